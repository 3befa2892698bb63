#pragma once

#include "outcome.h"

#include <QString>

// The lessor's words on every printed contract, kept in the one row of 租赁合同.
struct ContractFooter
{
    QString lessor;         // 出租方
    QString address;        // 地址
    QString postcode;       // 邮编
    QString phone;          // 电话
    QString fax;            // 传真
    QString representative; // 授权代表

    // The first row of 租赁合同; all fields empty when the table is empty.
    static ContractFooter read();
    // Writes the fields into the first row, starting it on an empty table, in one transaction.
    Outcome save() const;
};
