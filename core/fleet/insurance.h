#pragma once

#include "outcome.h"

#include <QSqlRecord>
#include <QVariant>

// The insurance register's reads apart from any form.
class Policies
{
public:
    static QString table() { return QStringLiteral("车辆保险"); }
    static QString listStatement() { return QStringLiteral("select * from 车辆保险 order by ID"); }
    // The registered vehicle the policy insures (its 上保车辆), or an empty record.
    static Result<QSqlRecord> vehicleOf(const QVariant &policyId);
};
