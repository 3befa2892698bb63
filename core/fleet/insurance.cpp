/*
 * Finds the vehicle behind an insurance policy by joining the two tables on the plate text.
 */
#include "insurance.h"
#include "session.h"
#include "vehicles.h"

#include <QSqlError>

#include <QSqlQuery>

Result<QSqlRecord> Policies::vehicleOf(const QVariant &policyId)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 车辆档案.* from 车辆档案 join 车辆保险 on 车辆档案.车牌号 = 车辆保险.上保车辆 "
                                 "where 车辆保险.ID = :id"));
    query.bindValue(QStringLiteral(":id"), policyId);
    if (!query.exec())
        return Outcome::refused(VehicleRegister::readFailedText(), query.lastError().text());
    // A missing policy and a plate with no registered vehicle both end here, as an empty record
    // and not as a refusal.
    if (!query.next())
        return QSqlRecord();
    return query.record();
}
