#include "insurance.h"
#include "session.h"

#include <QSqlQuery>

QSqlRecord Policies::vehicleOf(const QVariant &policyId)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 车辆档案.* from 车辆档案 join 车辆保险 on 车辆档案.车牌号 = 车辆保险.上保车辆 "
                                 "where 车辆保险.ID = :id"));
    query.bindValue(QStringLiteral(":id"), policyId);
    if (!query.exec() || !query.next())
        return QSqlRecord();
    return query.record();
}
