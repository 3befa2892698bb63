#pragma once

#include "money.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Extra income and expense (额外收支) and the preset remarks offered for them (收支预制).
namespace OtherMoney {

struct Entry
{
    QDate date;        // today when invalid
    QString kind;      // "支出" or "收入"
    Money amount;
    QString handler;   // 经手人
    QString remark;
    QString vehicle;   // 涉及车辆, optional and not checked against the register
};

// Inserts one entry (texts trimmed).
Outcome saveothermoney(const Entry &entry);
// The statement of the list, newest first.
QString listStatement();

// The preset remarks in the table's order.
Result<QStringList> presetRemarks();
// Replaces the preset remarks with these, in this order, blanks left out; all or nothing.
Outcome replacePresetRemarks(const QStringList &remarks);

inline QString storeFailedText() { return QStringLiteral("数据库发生异常，存储失败！"); }
inline QString readFailedText() { return QStringLiteral("数据库发生异常，读取失败！"); }

} // namespace OtherMoney
