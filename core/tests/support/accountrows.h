#pragma once

// A rental returned on account, as return and settlement leave it; shared by the on-account
// tests of the core and of the form.

#include "bookingsrows.h"

const QString contract = QStringLiteral("2024050100001");

// A rental returned on account, as return and settlement leaves it.
inline void accountRental(const EngineDb &db, bool installments = false)
{
    addTwoVehicleRental(db, contract, 1000, 300, QStringLiteral("挂帐"));
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = 0, 续交金额 = 0, 抹零金额 = 0, 备注 = '旧备注', 分期结算 = ? "
                           "where 合同号 = ?"),
        {installments, contract});
}
