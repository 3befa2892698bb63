#pragma once

#include "violationowners.h"

class QTableWidget;
class QWidget;

// A read-only table of traffic violations (date, time, place, offence, fine, outcome, and the
// contract when the violations are of several), as the deposit processing, the rental query
// and the renter lists show them.
namespace ViolationTable {

QTableWidget *create(QWidget *parent, const QString &objectName, bool withContract);
void fill(QTableWidget *table, const QList<OwnedViolation> &violations);

} // namespace ViolationTable
