#pragma once
// The counter operations as the benchmarks time them; links the core only, so that the same
// measurement runs with the program's core and with the core built without the operation log.

#include <QList>
#include <QString>
#include <QVariant>

namespace Bench {

double median(QList<double> values);
// The first value of a statement's first row on the shared connection (said on stderr when refused).
QVariant scalar(const QString &sql);
// Rent and settle, rent and return on account, book and cancel, pay an installment (each seven
// times, the median printed), and the next customer and member numbers.
void counter();

} // namespace Bench
