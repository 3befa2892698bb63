#pragma once

#include "messages.h"
#include "outcome.h"
#include "personkind.h"

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QWidget;

// Form-side companions of core reads: they fill inputs and speak to the operator.

// The value a read answered, or after telling the operator what failed, the fallback: for the
// pick lists and panels a form fills, which stay usable without what could not be read.
template <typename T>
T valueOrSaid(const Result<T> &read, const T &fallback = T())
{
    if (read)
        return read.value();
    Messages::error(read.message());
    return fallback;
}

// Refills a pick list with every plate of 车辆档案 in plate order.
void fillplates(QComboBox *pickList);

// True when no customer or member holds the number; otherwise warns
// "该编号已存在,系统将重新生成一个编号,请您重新保存数据!" and answers false. A failed lookup
// is reported and counts as taken, so nothing is stored under a number that may exist.
bool numberfree(const QString &number, NumberKind kind);

// The texts typed for columns of a table, as (input, column): the first one too long for its
// column is told, gets the focus, and the answer is false. Forms that write through an
// operation check before it runs, so that the embedded file (which keeps any length) and the
// server refuse the same texts in the same words.
bool lengthsAccepted(const QString &table, const QList<QPair<QWidget *, QString>> &inputs);
