/*
 * Keeps the rows of 管理员, the operators who log in with a name, a hashed password and a set of
 * yes/no rights, and checks the current operator's password. Input checks run first and answer
 * without touching the database. The remaining checks, the write and its operation log row then
 * share one transaction, so they stand or fall together. The code after each t.refuse relies on
 * that call leaving the lambda, so results needed outside are put in captured variables
 * beforehand. The signed-in operator's row held by Session is what passwords are checked against,
 * so a password change must update it as well as the table.
 */
#include "operators.h"
#include "operationlog.h"
#include "secrets.h"
#include "session.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Operators {

namespace {

// Names the right that at least one operator must keep. The same column is also spelled out in the
// SQL of otherAdministrators and remove, so a rename has to reach those statements too.
const QString kAdminRight = QStringLiteral("系统管理");

// Pairs a refused outcome with the input it concerns. The select flag is passed through unchanged:
// add sets it for a confirmation that differs, but not for an empty one.
Check refusal(const QString &message, Field field, bool select = false)
{
    return Check{Outcome::refused(message), field, select};
}

Check done() { return Check{}; }

// True when another operator than id holds the trimmed name.
bool nameTaken(Transaction &t, const QString &name, int id)
{
    QSqlQuery &q = t.prepare(QStringLiteral("select count(*) from 管理员 where 名称 = :name and ID <> :id"));
    q.bindValue(QStringLiteral(":name"), name);
    q.bindValue(QStringLiteral(":id"), id);
    t.exec(q);
    return q.next() && q.value(0).toInt() > 0;
}

// How many operators other than id hold 系统管理.
int otherAdministrators(Transaction &t, int id)
{
    QSqlQuery &q = t.prepare(QStringLiteral("select count(*) from 管理员 where ID <> :id and 系统管理 = :yes"));
    q.bindValue(QStringLiteral(":id"), id);
    q.bindValue(QStringLiteral(":yes"), true);
    t.exec(q);
    return q.next() ? q.value(0).toInt() : 0;
}

// An operator's row as it stands, for the log.
OperatorRow rowOf(Transaction &t, int id)
{
    QSqlQuery &q = t.prepare(QStringLiteral("select * from 管理员 where ID = :id"));
    q.bindValue(QStringLiteral(":id"), id);
    t.exec(q);
    OperatorRow row;
    if (q.next()) {
        row.id = id;
        row.name = q.value(QStringLiteral("名称")).toString();
        for (const QString &right : rightColumns())
            row.rights.insert(right, SqlRead::yes(q.value(right)));
    }
    // Releases the result set before the caller goes on to change the same row.
    q.finish();
    return row;
}

// The rights granted, or for a change the rights granted and taken away.
QString rightsContent(const QMap<QString, bool> &before, const QMap<QString, bool> &after)
{
    QStringList granted;
    QStringList taken;
    for (const QString &right : rightColumns()) {
        if (after.value(right, false) && !before.value(right, false))
            granted << right;
        if (!after.value(right, false) && before.value(right, false))
            taken << right;
    }
    OperationLog::Content content;
    if (!granted.isEmpty())
        content.add(QStringLiteral("授予权限"), granted.join(QStringLiteral("、")));
    if (!taken.isEmpty())
        content.add(QStringLiteral("取消权限"), taken.join(QStringLiteral("、")));
    return content;
}

const QString kNameTaken = QStringLiteral("该管理员名称已经存在，请您重新输入！");
const QString kLastAdministrator = QStringLiteral("至少要保留一个拥有系统管理权限的管理员！");

} // namespace

// These strings serve both as map keys and as column names joined straight into SQL, so each must
// be an existing column of 管理员 and must never come from input. Their order also fixes which
// placeholder each right is bound to in add and modify.
QStringList rightColumns()
{
    return {kAdminRight,          QStringLiteral("车辆管理"), QStringLiteral("人员管理"),
            QStringLiteral("租车管理"), QStringLiteral("系统查询"), QStringLiteral("账目统计"),
            QStringLiteral("排名统计"), QStringLiteral("数据维护"), QStringLiteral("修改删除")};
}

Result<QList<OperatorRow>> list()
{
    QSqlQuery q(Session::db());
    if (!q.exec(QStringLiteral("select * from 管理员 order by ID")))
        return Outcome::refused(QStringLiteral("数据读取失败：管理员"), q.lastError().text());
    QList<OperatorRow> rows;
    while (q.next()) {
        OperatorRow row;
        row.id = q.value(QStringLiteral("ID")).toInt();
        row.name = q.value(QStringLiteral("名称")).toString();
        for (const QString &right : rightColumns())
            row.rights.insert(right, q.value(right).toBool());
        rows << row;
    }
    return rows;
}

Check add(const QString &name, const QString &password, const QString &confirmation, const QMap<QString, bool> &rights)
{
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        return refusal(QStringLiteral("管理员不能为空！"), Field::Name);
    if (password.trimmed().isEmpty())
        return refusal(QStringLiteral("管理口令不能为空！"), Field::Password);
    if (confirmation.trimmed().isEmpty())
        return refusal(QStringLiteral("请您确认口令！"), Field::Confirmation);
    if (password.trimmed() != confirmation.trimmed())
        return refusal(QStringLiteral("口令确认有误！"), Field::Confirmation, true);
    // The outcome alone does not tell a duplicate name from a database failure; this flag does,
    // and decides whether the answer points at the name field.
    bool taken = false;
    const Outcome stored = Transaction::run(QStringLiteral("数据库发生异常，数据保存失败！"), [&](Transaction &t) {
        if (nameTaken(t, trimmedName, -1)) {
            taken = true;
            t.refuse(kNameTaken);
        }
        // Two fixed columns and nine rights give eleven names and eleven question marks. The
        // values bound below must follow the same order: name, hash, then the rights.
        const QStringList columns = QStringList{QStringLiteral("名称"), QStringLiteral("密码")} + rightColumns();
        QSqlQuery &q = t.prepare(QStringLiteral("insert into 管理员 (%1) values (%2)")
                                     .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        q.addBindValue(trimmedName);
        q.addBindValue(Secrets::hashPassword(confirmation.trimmed()));
        for (const QString &right : rightColumns())
            q.addBindValue(rights.value(right, false));
        t.exec(q);
        OperationLog::append(t, QStringLiteral("管理员设置-添加"), trimmedName, rightsContent({}, rights));
    });
    if (!stored.ok())
        return Check{stored, taken ? Field::Name : Field::None, taken};
    return done();
}

Check modify(int id, const QString &name, const QMap<QString, bool> &rights)
{
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        return refusal(QStringLiteral("管理员不能为空！"), Field::Name);
    Field field = Field::None;
    const Outcome stored = Transaction::run(QStringLiteral("数据库发生异常，数据保存失败！"), [&](Transaction &t) {
        if (nameTaken(t, trimmedName, id)) {
            field = Field::Name;
            t.refuse(kNameTaken);
        }
        // With operators 1 and 2 and only 1 holding the right, taking it from 1 finds no other
        // holder and is refused, while saving 2 without it finds one and passes. A map that lacks
        // the key counts as taking the right away.
        if (!rights.value(kAdminRight, false) && otherAdministrators(t, id) == 0)
            t.refuse(kLastAdministrator);
        const OperatorRow before = rowOf(t, id);
        QStringList sets{QStringLiteral("名称 = ?")};
        for (const QString &right : rightColumns())
            sets << right + QStringLiteral(" = ?");
        QSqlQuery &q = t.prepare(QStringLiteral("update 管理员 set %1 where ID = ?").arg(sets.join(QLatin1Char(','))));
        q.addBindValue(trimmedName);
        for (const QString &right : rightColumns())
            q.addBindValue(rights.value(right, false));
        q.addBindValue(id);
        t.exec(q);
        // The row may have been deleted since the caller read it. Refusing here, ahead of the log
        // call, avoids logging a change that reached no row.
        if (q.numRowsAffected() == 0)
            t.refuse(QStringLiteral("该管理员已经不存在，请您刷新后重试！"));
        OperationLog::Content content;
        content.change(QStringLiteral("名称"), before.name, trimmedName);
        // Logged under the old name, so a renamed operator's entry is filed under the name held
        // until then; the new one appears in the content.
        OperationLog::append(t, QStringLiteral("管理员设置-修改"), before.name,
                             content.text() + (content.isEmpty() ? QString() : QStringLiteral("；"))
                                 + rightsContent(before.rights, rights));
    });
    // Serves success and failure alike: field leaves None only for a duplicate name, so the
    // last-administrator refusal and database errors point at no input.
    return Check{stored, field, field != Field::None};
}

Outcome remove(int id)
{
    return Transaction::run(QStringLiteral("数据库发生异常，删除失败！"), [&](Transaction &t) {
        QSqlQuery &others = t.prepare(QStringLiteral("select count(*) from 管理员 where ID <> :id"));
        others.bindValue(QStringLiteral(":id"), id);
        t.exec(others);
        // Keeps the table from becoming empty, whatever rights the remaining operator has; the
        // administrator rule is tested separately below.
        if (!others.next() || others.value(0).toInt() == 0)
            t.refuse(QStringLiteral("至少要保留一个管理员，不能删除！"));
        QSqlQuery &holds = t.prepare(QStringLiteral("select 系统管理 from 管理员 where ID = :id"));
        holds.bindValue(QStringLiteral(":id"), id);
        t.exec(holds);
        if (holds.next() && holds.value(0).toBool() && otherAdministrators(t, id) == 0)
            t.refuse(kLastAdministrator);
        holds.finish();
        const OperatorRow before = rowOf(t, id);
        QSqlQuery &q = t.prepare(QStringLiteral("delete from 管理员 where ID = :id"));
        q.bindValue(QStringLiteral(":id"), id);
        t.exec(q);
        // An ID that is already gone deletes nothing, so the call succeeds without a log row. With
        // an empty map as the before state, the entry lists the rights the deleted operator held.
        if (q.numRowsAffected() > 0)
            OperationLog::append(t, QStringLiteral("管理员设置-删除"), before.name, rightsContent({}, before.rights));
    });
}

Check changepassword(const QString &oldPassword, const QString &newPassword, const QString &confirmation)
{
    CurrentOperator &current = Session::currentOperator();
    if (!Secrets::verifyPassword(oldPassword.trimmed(), current.row.value(QStringLiteral("密码")).toString()))
        return refusal(QStringLiteral("您的口令不正确，请您重新输入！"), Field::OldPassword, true);
    const QString fresh = newPassword.trimmed();
    if (fresh.isEmpty())
        return refusal(QStringLiteral("请您输入您的新口令！"), Field::NewPassword);
    if (confirmation.trimmed() != fresh)
        return refusal(QStringLiteral("您输入的口令前后不一致，请您重新输入！"), Field::Confirmation);
    // Hashed once, so that the table and the session row receive the same string.
    const QString hash = Secrets::hashPassword(fresh);
    const Outcome stored = Transaction::run(QStringLiteral("数据库发生异常，口令修改失败！"), [&](Transaction &t) {
        QSqlQuery &q = t.prepare(QStringLiteral("update 管理员 set 密码 = :p where ID = :id"));
        q.bindValue(QStringLiteral(":p"), hash);
        q.bindValue(QStringLiteral(":id"), current.row.value(QStringLiteral("ID")));
        t.exec(q);
        if (q.numRowsAffected() == 0)
            t.refuse(QStringLiteral("该管理员已经不存在，口令修改失败！"));
        OperationLog::append(t, QStringLiteral("修改口令"), current.name, QStringLiteral("口令已修改"));
    });
    if (!stored.ok())
        return Check{stored, Field::None, false};
    // Done only after the transaction has succeeded. Without it, matchesCurrent and the next
    // password change would go on checking against the old hash until the session row was
    // reloaded.
    current.row.setValue(QStringLiteral("密码"), hash);
    return done();
}

bool matchesCurrent(const QString &typed)
{
    return Secrets::verifyPassword(typed, Session::currentOperator().row.value(QStringLiteral("密码")).toString());
}

// A correct password leaves no log row here. A failed attempt is recorded in a transaction of its
// own, and the outcome of that is ignored, so the answer stays false even if the log cannot be
// written.
bool unlock(const QString &typed)
{
    if (matchesCurrent(typed))
        return true;
    // Whoever tries the locked workstation's password is on record.
    OperationLog::record(QStringLiteral("离开挂起"), Session::operatorName(), QStringLiteral("解除挂起失败：口令错误"));
    return false;
}

} // namespace Operators
