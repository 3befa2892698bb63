#pragma once

#include "report.h"
#include "vehiclecondition.h"

// The vehicle's condition on paper: per vehicle the drawing with its numbered marks, the fuel
// level, the odometer and the marks listed, then lines for both parties' signatures. Marks new at
// return are set in a heavy box, the hand-over's in a thin one.
namespace ConditionPrint {

// One vehicle's block across width; the signature lines, when given, close its right column.
ReportBlock vehicleBlock(const Condition::VehicleCondition &condition, double width, bool back, const QStringList &signatures);
// "油量：■■■■■■□□ 3/4".
QString fuelLine(int eighths);
// The heading, every vehicle's block and, with the last one, the signature lines; nothing when
// there is no record.
void add(ReportComposer &composer, const QString &heading, const QList<Condition::VehicleCondition> &conditions, bool back,
    const QStringList &signatures);

} // namespace ConditionPrint
