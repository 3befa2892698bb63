#pragma once

#include "outcome.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Cancels a booking in one transaction: copies it into 预租撤消 with the day of cancelling and
// the operator, deletes it from 车辆预租 and frees its vehicles. A vehicle is freed only while it
// is still booked and no other open booking names it, so a vehicle rented out meanwhile or
// booked twice keeps its state. A booking that is gone (cancelled or taken over elsewhere)
// is refused and nothing changes.
Outcome cancelbooking(const QString &number, const QString &operatorName, const QDate &today = QDate::currentDate());
Outcome cancelbooking(const QSqlDatabase &db, const QString &number, const QString &operatorName, const QDate &today);

namespace CancelText {
inline QString gone() { return QStringLiteral("该预租合同已不存在，可能已被撤消或租出，请您刷新后重试！"); }
inline QString failed() { return QStringLiteral("数据库发生异常，预租撤消失败！"); }
} // namespace CancelText
