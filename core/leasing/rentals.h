#pragma once

#include "money.h"
#include "outcome.h"
#include "rentalterms.h"
#include "vehiclecondition.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>
#include <optional>

// A booking (车辆预租) as rental entry takes it over.
struct Booking : RentalTerms
{
};

// Every booking number in number order; a failed read is refused, never an empty list.
Result<QStringList> bookingNumbers();
// The booking with this number; nothing when there is none. A failed read is refused, never a
// missing booking.
Result<std::optional<Booking>> findBooking(const QString &number);
// The same where a failure may read as no booking.
std::optional<Booking> readBooking(const QString &number);
inline QString bookingReadFailedText() { return QStringLiteral("数据库发生异常，预租信息读取失败！"); }

struct RentalVehicle
{
    QString plate;
    QVariant mileage; // the odometer to write into the register; null keeps it unknown
};

// Who stands surety for a rental (担保人 and his 证件, 证件号码, 联系电话, 所属单位).
struct RentalGuarantor
{
    QString name;
    QString document;
    QString documentNumber;
    QString phone;
    QString employer;
};

// What rental entry stores: one row of 车辆出租 and the state of its vehicles.
struct RentalInput : EntryTerms
{
    Money rent;
    QString remark;
    QList<RentalVehicle> vehicles;
    std::optional<RentalGuarantor> guarantor; // none: the rental names no guarantor
    QString bookingNumber; // the booking taken over, empty for none
    // The vehicles' condition at hand-over, written with the rental; none when the shop does
    // not record it.
    QList<Condition::VehicleCondition> conditions;

    QStringList plates() const;
};

class Transaction;

// Refuses the operation (renterGoneText) unless a renter of the kind holds the number now.
void checkrenter(Transaction &t, const QString &customerNumber, bool member);

// The day's next contract number, "yyyyMMdd" and five digits. The day's numbers only grow: one
// stays spent once issued, even after its rental was deleted (the last issued is kept in
// 编号记录). Run it inside the storing transaction, under the counter lock.
Result<QString> nextcontractnumber(const QSqlDatabase &db, const QDate &day);

// Stores a rental in one transaction: the rental row under the day's next contract number, every
// listed vehicle rented with its mileage, the vehicles of a taken-over booking that were not
// rented freed again unless another open booking names them, and the booking deleted. A vehicle rented out by another workstation since
// it was listed refuses the whole rental, as does a renter no longer kept (deleted or made a
// member by another workstation). A period whose end is not after its start is refused; the
// times are taken to the whole second first.
// The contract number is drawn inside the transaction under a lock, so workstations storing at
// once get the day's numbers in turn; should a writer without the lock take a number first, the
// unique key refuses the row and the store draws again.
// The vehicles' condition is written with the rental, its photos copied under the drawn number
// and removed again when the store is refused.
class RentalStore
{
public:
    // Stores through the shared connection, or through db (another workstation in a test).
    RentalStore();
    explicit RentalStore(const QSqlDatabase &db) : m_db(db) {}

    // Answers the new contract number.
    Result<QString> store(const RentalInput &input) const;

    // Called with each contract number drawn, before it is written; lets a test play another
    // workstation taking the same number.
    std::function<void(const QString &)> numberDrawn;

    static QString storeFailedText() { return QStringLiteral("数据库发生异常，导致存储失败！"); }
    static QString rentedText() { return QStringLiteral("该车已经租出，请您选择其他车辆！"); }
    static QString periodText() { return QStringLiteral("还车时间必须晚于租车时间，请您重新输入！"); }
    static QString renterGoneText(bool member)
    {
        return member ? QStringLiteral("没有符合该编号的会员存在，请您核准会员编号是否填写正确！")
                      : QStringLiteral("没有符合该编号的客户存在，请您核准客户编号是否填写正确！");
    }
    static constexpr int attempts = 5;

private:
    QSqlDatabase m_db;
};

// Sets the status of every vehicle of the rental's plate list in one statement. A missing
// rental or a refused update is refused with "车辆状态更新失败!" and changes nothing.
Outcome setrentalcarstatus(const QString &contractNumber, const QString &status);

// 车辆出租.备注 of the rental, or an empty text.
QString getrentalremark(const QString &contractNumber);
// Writes the trimmed remark; a failure is silent and answers false.
bool setrentalremark(const QString &contractNumber, const QString &remark);
