/*
 * Decides a login against 管理员, sets up the card reader and answers questions about rights, all in
 * static functions that keep no state of their own. login() returns at the first check that fails,
 * and its outcome tells the window what to say and which field to focus; on success it carries the
 * operator's row, in which granted() can look up rights. openCardReader() works from the PORT
 * section and reports trouble as text.
 */
#include "operatorlogin.h"
#include "bast.h"
#include "cardreader.h"
#include "operationlog.h"
#include "outcome.h"
#include "secrets.h"
#include "session.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

// A closed connection or a failed query gives an empty list, not an error.
QStringList OperatorLogin::operatorNames()
{
    QStringList names;
    if (!Session::db().isOpen())
        return names;
    QSqlQuery query(Session::db());
    if (query.exec(QStringLiteral("select 名称 from 管理员 order by 名称")))
        while (query.next())
            names << query.value(0).toString();
    return names;
}

LoginOutcome OperatorLogin::login(const QString &name, const QString &password)
{
    LoginOutcome outcome;
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty()) {
        outcome.message = QStringLiteral("请您输入管理员名称！");
        outcome.focus = LoginOutcome::NameField;
        return outcome;
    }
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select * from 管理员 where 名称 = :name order by ID"));
    query.bindValue(QStringLiteral(":name"), trimmedName);
    if (!query.exec()) {
        // The driver's text goes to the log with the refusal, never to the screen.
        outcome.message = Outcome::refused(QStringLiteral("数据库发生异常，无法读取管理员信息！请您检查数据库后重新登陆。"),
                                           query.lastError().text())
                              .message();
        outcome.focus = LoginOutcome::NameField;
        outcome.databaseError = true;
        return outcome;
    }
    // Should several rows share the name, only the first, the one with the lowest ID, is checked.
    if (!query.next()) {
        OperationLog::record(QStringLiteral("登录"), trimmedName, QStringLiteral("登录失败：没有该管理员"), trimmedName);
        outcome.message = QStringLiteral("不存在拥有该名称的管理员，请您重新输入！");
        outcome.focus = LoginOutcome::NameField;
        outcome.selectText = true;
        return outcome;
    }
    const QString trimmedPassword = password.trimmed();
    if (trimmedPassword.isEmpty()) {
        outcome.message = QStringLiteral("请您输入登陆密码！");
        outcome.focus = LoginOutcome::PasswordField;
        return outcome;
    }
    if (!Secrets::verifyPassword(trimmedPassword, query.value(QStringLiteral("密码")).toString())) {
        query.finish();
        OperationLog::record(QStringLiteral("登录"), trimmedName, QStringLiteral("登录失败：密码错误"), trimmedName);
        outcome.message = QStringLiteral("密码错误！请您重新输入！");
        outcome.focus = LoginOutcome::PasswordField;
        outcome.selectText = true;
        return outcome;
    }
    outcome.ok = true;
    // The row is copied before finish(), because a finished query has no current record values to
    // give.
    outcome.row = query.record();
    query.finish();
    OperationLog::record(QStringLiteral("登录"), trimmedName, QStringLiteral("登录成功"), trimmedName);
    return outcome;
}

QString OperatorLogin::openCardReader()
{
    const TIniIo &ini = Session::ini();
    // The device is chosen even when it is not opened here: reads and writes still use it.
    const Result<QString> cardFile = ini.readString(QStringLiteral("PORT"), QStringLiteral("CARDFILE"));
    if (!cardFile)
        return cardFile.message();
    // An empty entry or the word NULL selects no card file. Any other value is resolved against
    // the program folder: a relative name is looked for there, while an absolute path stays as it
    // is.
    CardReader::setCardFile(cardFile.value().isEmpty() || cardFile.value() == QLatin1String("NULL")
                                ? QString()
                                : QDir(Session::home()).absoluteFilePath(cardFile.value()));
    const Result<bool> open = ini.readBool(QStringLiteral("PORT"), QStringLiteral("OPENCARD"));
    if (!open)
        return open.message();
    if (!open.value())
        return QString();
    const Result<int> port = ini.readInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST"));
    if (!port)
        return port.message();
    // Any result other than 0 is taken as a failed start.
    if (HCE300_Open(port.value()) != 0)
        return QStringLiteral("读卡机初始化失败！请在系统设置里进行设置！");
    return QString();
}

// A right whose column the row lacks is refused, so an empty record grants nothing.
bool OperatorLogin::granted(const QSqlRecord &row, const QString &right)
{
    return row.contains(right) && SqlRead::yes(row.value(right));
}
