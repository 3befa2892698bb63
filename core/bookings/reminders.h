#pragma once

#include "outcome.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TIniIo;

// The reminder settings of section WARN: thresholds in days (−1 when missing) and whether each
// reminder shows itself when the program starts. A configuration that cannot be read or
// written is refused with the file's message.
struct WarnSettings
{
    int rentalDays = -1;     // SRD
    int inspectionDays = -1; // STD
    bool rentalAtStart = false;     // SRW
    bool inspectionAtStart = false; // STW

    static Result<WarnSettings> read(const TIniIo &ini);
    // All four keys in one rewrite of the file.
    Outcome write(TIniIo &ini) const;
};

// A rental is due once its agreed return lies at or before the start of the day `rentalDays`
// before today, and while it is not settled: "未结算", and "部分结算" too (a rental paid in
// part is still out past its return). Rentals on account or settled never are.
QDateTime leaseDueLimit(int rentalDays, const QDate &today = QDate::currentDate());
// The due rentals, every column of 车辆出租, ordered by contract number.
QString dueRentalsSql();
QVariantList dueRentalsValues(int rentalDays, const QDate &today = QDate::currentDate());
// How many rentals are due; refused when the database cannot be read.
Result<qlonglong> leaseduecheck(int rentalDays, const QDate &today = QDate::currentDate());

// A vehicle is due for inspection when its next inspection date is at most `inspectionDays`
// days ahead (or already past); one without a next date never is.
struct InspectionRow
{
    QString plate;
    QDate last;   // 上次验车, null when never inspected
    QDate due;    // 下次验车: the inspection now due
    QDate next;   // the next date the operator sets, null until he does
};
Result<QList<InspectionRow>> dueInspections(int inspectionDays, const QDate &today = QDate::currentDate());
Result<qlonglong> inspectionduecheck(int inspectionDays, const QDate &today = QDate::currentDate());

// Whether the logged-in operator may record inspections: they write the vehicle register.
bool mayRecordInspections();

// Records the inspections of the given rows in one transaction: the due date becomes the last
// inspection and the entered date the next one. A row without a next date refuses them all,
// and so does an operator without the right to the vehicle register.
Outcome confirminspections(const QList<InspectionRow> &rows);

namespace ReminderText {
inline QString noRentals() { return QStringLiteral("暂无租赁到期的记录！"); }
inline QString noInspections() { return QStringLiteral("暂无即将验车的车辆！"); }
inline QString neverInspected() { return QStringLiteral("暂无记录"); }
inline QString needNextDate() { return QStringLiteral("请为选择验车处理的车辆设置下次验车时间！"); }
inline QString readFailed() { return QStringLiteral("数据读取失败！"); }
inline QString storeFailed() { return QStringLiteral("数据库发生异常，验车处理失败！"); }
inline QString noRight() { return QStringLiteral("您没有车辆管理的权限，只能查看待验车辆，不能进行验车处理！"); }
} // namespace ReminderText
