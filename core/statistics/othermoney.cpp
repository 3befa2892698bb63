/*
 * Records extra income and expense entries and maintains the preset remarks offered for them. An
 * entry and its operation log line are written through one Transaction, while the remarks are read
 * directly on the session's connection. Remarks are saved as the difference between the loaded
 * list and the edited one, so a caller must keep the list it loaded.
 */
#include "othermoney.h"
#include "operationlog.h"
#include "recordstore.h"
#include "session.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace OtherMoney {

Outcome saveothermoney(const Entry &entry)
{
    return Transaction::run(storeFailedText(), [&](Transaction &t) {
        QSqlQuery &insert = t.prepare(QStringLiteral(
            "insert into 额外收支 (日期, 收支类型, 金额, 经手人, 备注, 涉及车辆) values (:day, :kind, :amount, :handler, :remark, :vehicle)"));
        insert.bindValue(QStringLiteral(":day"),
                         Session::bast().dateValue(entry.date.isValid() ? entry.date : QDate::currentDate()));
        insert.bindValue(QStringLiteral(":kind"), entry.kind);
        insert.bindValue(QStringLiteral(":amount"), entry.amount.toVariant());
        insert.bindValue(QStringLiteral(":handler"), entry.handler.trimmed());
        insert.bindValue(QStringLiteral(":remark"), entry.remark.trimmed());
        insert.bindValue(QStringLiteral(":vehicle"), entry.vehicle.trimmed());
        t.exec(insert);
        // Logged through the same transaction object as the insert, so that the entry and its log
        // line belong to one unit of work.
        OperationLog::append(t, QStringLiteral("额外收支录入"), entry.vehicle,
                             OperationLog::Content()
                                 .add(QStringLiteral("日期"), entry.date.isValid() ? entry.date : QDate::currentDate())
                                 .add(QStringLiteral("收支类型"), entry.kind)
                                 .add(QStringLiteral("金额"), entry.amount.exactText())
                                 .add(QStringLiteral("经手人"), entry.handler)
                                 .add(QStringLiteral("备注"), entry.remark));
    });
}

// The id orders entries of the same day, the higher id first.
QString listStatement() { return QStringLiteral("select * from 额外收支 order by 日期 desc, id desc"); }

Result<QStringList> presetRemarks()
{
    QSqlQuery query(Session::db());
    if (!query.exec(QStringLiteral("select 收支备注信息 from 收支预制")))
        return Outcome::refused(readFailedText(), query.lastError().text());
    QStringList remarks;
    while (query.next())
        remarks << query.value(0).toString();
    return remarks;
}

Outcome savePresetRemarks(const QStringList &loaded, const QStringList &edited)
{
    // The first list must be the remarks as they were loaded: with A and B loaded and B and C
    // edited, A is removed, C is added and B is left alone.
    return WordListChanges::between(loaded, edited).apply(QStringLiteral("收支预制"), QStringLiteral("收支备注信息"), storeFailedText());
}

} // namespace OtherMoney
