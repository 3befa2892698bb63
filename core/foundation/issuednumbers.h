#pragma once

#include "outcome.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class Transaction;

// The numbers a series has issued, kept in 编号记录 (one row per series) so that a number is
// never issued again once the row that carried it is gone: a booking taken over by a rental, a
// rental deleted, a customer or member deleted, renumbered or made a member. A series is named
// by the table whose numbers it issues.
namespace IssuedNumbers {

// The last number kept for the series, empty when none; refused with the driver's text when
// the read fails.
Result<QString> last(const QSqlDatabase &db, const QString &series);
// Keeps number as the series' last, inside t (whose counter lock keeps writers in turn).
void keep(Transaction &t, const QString &series, const QString &number);
// Keeps number as the series' last when it is a number past the one kept (a person's number,
// given up); anything else leaves the series as it was.
void keepHighest(Transaction &t, const QString &series, const QString &number);

// The day's next number: proposed ("yyyyMMdd" and its serial, as nextdaynumber gives it), or
// the one after last when last was issued the same day and is not before it.
QString pastDayNumber(const QString &proposed, const QString &last, const QDate &day, int width);
// The next person number: proposed (as nextnumber gives it), or the one after last when last
// is a number not before it; padded to width.
QString pastNumber(const QString &proposed, const QString &last, int width);

} // namespace IssuedNumbers
