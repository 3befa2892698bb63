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
// Stores what an editor changed in the remarks it loaded: removed ones are deleted, new ones
// added (blanks left out), all or nothing; remarks another workstation added meanwhile stay.
Outcome savePresetRemarks(const QStringList &loaded, const QStringList &edited);

inline QString storeFailedText() { return QStringLiteral("数据库发生异常，存储失败！"); }
inline QString readFailedText() { return QStringLiteral("数据库发生异常，读取失败！"); }

} // namespace OtherMoney
