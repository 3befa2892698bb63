/*
 * Finds rentals past their agreed return and vehicles near their inspection date, and stores the
 * dates once an inspection is done. Day thresholds come from the settings file and are turned into
 * a cut-off date that the queries compare with the stored columns. Each reminder has a count and a
 * list, whose conditions must stay the same or the two will disagree. Inspection rows are read
 * without a next date, get one from the operator, and then go back to be written and logged in one
 * transaction.
 */
#include "reminders.h"
#include "operationlog.h"
#include "bast.h"
#include "inifile.h"
#include "session.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString section = QStringLiteral("WARN");

} // namespace

// Every value is checked before the struct is filled, so a failed read returns its own error and
// never half-read settings.
Result<WarnSettings> WarnSettings::read(const TIniIo &ini)
{
    const Result<int> rentalDays = ini.readInteger(section, QStringLiteral("SRD"));
    if (!rentalDays)
        return rentalDays;
    const Result<int> inspectionDays = ini.readInteger(section, QStringLiteral("STD"));
    if (!inspectionDays)
        return inspectionDays;
    const Result<bool> rentalAtStart = ini.readBool(section, QStringLiteral("SRW"));
    if (!rentalAtStart)
        return rentalAtStart;
    const Result<bool> inspectionAtStart = ini.readBool(section, QStringLiteral("STW"));
    if (!inspectionAtStart)
        return inspectionAtStart;
    WarnSettings s;
    s.rentalDays = rentalDays.value();
    s.inspectionDays = inspectionDays.value();
    s.rentalAtStart = rentalAtStart.value();
    s.inspectionAtStart = inspectionAtStart.value();
    return s;
}

Outcome WarnSettings::write(TIniIo &ini) const
{
    const auto yesNo = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return OperationLog::writeSettings(ini, QStringLiteral("提醒设置"), section, {{QStringLiteral("SRW"), yesNo(rentalAtStart)},
                                      {QStringLiteral("STW"), yesNo(inspectionAtStart)},
                                      {QStringLiteral("SRD"), QString::number(rentalDays)},
                                      {QStringLiteral("STD"), QString::number(inspectionDays)}});
}

// The threshold counts backwards: with 3 days and today the 10th, the limit is the 7th at 00:00,
// so a return agreed for the 7th at 09:00 is not due until the 11th. A threshold of −1 gives
// tomorrow's midnight.
QDateTime leaseDueLimit(int rentalDays, const QDate &today)
{
    return QDateTime(today.addDays(-rentalDays), QTime(0, 0));
}

QString dueRentalsSql()
{
    // A range on the indexed return time and a list of states, no function around a column.
    return QStringLiteral("select * from 车辆出租 where 状态 in (?, ?) and 还车时间 <= ? order by 合同号");
}

// The order must follow the question marks: two states, then the limit. The count below binds the
// same list.
QVariantList dueRentalsValues(int rentalDays, const QDate &today)
{
    return {QStringLiteral("未结算"), QStringLiteral("部分结算"), Session::bast().dateTimeValue(leaseDueLimit(rentalDays, today))};
}

Result<qlonglong> leaseduecheck(int rentalDays, const QDate &today)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select count(*) from 车辆出租 where 状态 in (?, ?) and 还车时间 <= ?"));
    for (const QVariant &value : dueRentalsValues(rentalDays, today))
        query.addBindValue(value);
    // A count yields a row even when nothing matches, so no due rentals answers 0, and a missing
    // row is treated as a failure.
    if (!query.exec() || !query.next())
        return Outcome::refused(ReminderText::readFailed(), query.lastError().text());
    return query.value(0).toLongLong();
}

Result<QList<InspectionRow>> dueInspections(int inspectionDays, const QDate &today)
{
    QSqlQuery query(Session::db());
    // The limit day itself is included: 7 days from the 1st reaches the 8th. A null 下次验车 fails the
    // comparison, which keeps vehicles without a date out.
    query.prepare(QStringLiteral("select 车牌号, 上次验车, 下次验车 from 车辆档案 where 下次验车 <= :limit order by 车辆编号"));
    query.bindValue(QStringLiteral(":limit"), Session::bast().dateValue(today.addDays(inspectionDays)));
    if (!query.exec())
        return Outcome::refused(ReminderText::readFailed(), query.lastError().text());
    QList<InspectionRow> rows;
    while (query.next())
        rows << InspectionRow{query.value(0).toString().trimmed(), SqlRead::date(query.value(1)), SqlRead::date(query.value(2)), {}};
    return rows;
}

Result<qlonglong> inspectionduecheck(int inspectionDays, const QDate &today)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select count(*) from 车辆档案 where 下次验车 <= :limit"));
    query.bindValue(QStringLiteral(":limit"), Session::bast().dateValue(today.addDays(inspectionDays)));
    if (!query.exec() || !query.next())
        return Outcome::refused(ReminderText::readFailed(), query.lastError().text());
    return query.value(0).toLongLong();
}

bool mayRecordInspections() { return Session::granted(QStringLiteral("车辆管理")); }

Outcome confirminspections(const QList<InspectionRow> &rows)
{
    if (!mayRecordInspections())
        return Outcome::refused(ReminderText::noRight());
    // Checked before the transaction opens, so one incomplete row stops the batch before anything
    // is written.
    for (const InspectionRow &row : rows)
        if (!row.next.isValid())
            return Outcome::refused(ReminderText::needNextDate());
    const TBast &bast = Session::bast();
    return Transaction::run(ReminderText::storeFailed(), [&](Transaction &t) {
        QSqlQuery &update = t.prepare(QStringLiteral("update 车辆档案 set 上次验车 = :last, 下次验车 = :next where 车牌号 = :plate"));
        for (const InspectionRow &row : rows) {
            // The last inspection becomes the date that was due, not the day of recording: due on
            // 10 March and confirmed on the 15th, it is stored as 10 March.
            update.bindValue(QStringLiteral(":last"), bast.dateValue(row.due));
            update.bindValue(QStringLiteral(":next"), bast.dateValue(row.next));
            update.bindValue(QStringLiteral(":plate"), row.plate);
            t.exec(update);
        }
        OperationLog::Content content;
        for (const InspectionRow &row : rows)
            content.add(row.plate, OperationLog::valueText(row.due) + QStringLiteral(" → ") + OperationLog::valueText(row.next));
        // The log entry is filed under the plate only for a single row; for several, the plates
        // stand in the content alone.
        OperationLog::append(t, QStringLiteral("车辆检验"), rows.size() == 1 ? rows.first().plate : QString(),
                             QStringLiteral("上次验车 → 下次验车：") + content.text());
    });
}
