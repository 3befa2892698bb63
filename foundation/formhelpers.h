#pragma once

#include "personkind.h"

#include <QString>

class QComboBox;

// Form-side companions of core reads: they fill inputs and speak to the operator.

// Refills a pick list with every plate of 车辆档案 in plate order.
void fillplates(QComboBox *pickList);

// True when no customer or member holds the number; otherwise warns
// "该编号已存在,系统将重新生成一个编号,请您重新保存数据!" and answers false. A failed lookup
// is reported and counts as taken, so nothing is stored under a number that may exist.
bool numberfree(const QString &number, NumberKind kind);
