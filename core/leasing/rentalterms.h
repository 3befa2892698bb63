#pragma once

#include "money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QSqlQuery;
class TBast;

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

    // The placeholders bind() fills, in the order of columns(), for an insert into either table.
    static QString placeholders();
    // Binds the terms, trimmed as they are stored, to a statement prepared with columns() and
    // placeholders(); times and the deposit in the engine's form.
    void bind(QSqlQuery &query, const TBast &bast) const;

    // 租赁类型 of a rental or booking of one vehicle or several.
    static QString leaseTypeText(bool multiple);
};

// What the counter's entry forms take for a new rental or booking alike: the renter, the terms
// and who registers it. The inputs of both stores build on it.
struct EntryTerms
{
    QString customerNumber;
    bool member = false;
    bool multiple = false; // "多车租赁"
    QString mode;          // one of rateModes()
    QDateTime start;
    QDateTime end;
    QString drivers;       // plate list of names
    Money deposit;
    QString handler;       // 经手人
    QDate registerDate;
    QString operatorName;

    // The terms stored under the number with these plates (RentalTerms::bind()), trimmed.
    RentalTerms terms(const QString &number, const QStringList &plates) const;
};
