#pragma once

#include "money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QSqlQuery;

// The renter and period that a booking (车辆预租) and a rental (车辆出租) both keep, under the
// same column names in both tables.
struct RentalTerms
{
    QString number;       // 合同号
    QString customerNumber;
    QString customerKind; // "普通" or "会员"
    QStringList plates;
    QString leaseType;    // "单车租赁" or "多车租赁"
    QString mode;
    QDateTime start;
    QDateTime end;
    QString drivers;
    Money deposit;

    // The select list read() expects first, in its order.
    static QString columns();
    static constexpr int columnCount = 10;
    // Reads the terms from the current row, whose first columns are columns().
    void read(const QSqlQuery &query);
};
