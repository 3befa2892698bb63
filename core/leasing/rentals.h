#pragma once

#include "money.h"
#include "outcome.h"
#include "rentalterms.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// A booking (车辆预租) as rental entry takes it over.
struct Booking : RentalTerms
{
};

// Every booking number in number order.
QStringList bookingNumbers();
// The booking with this number; nothing when there is none.
std::optional<Booking> readBooking(const QString &number);

struct RentalVehicle
{
    QString plate;
    QVariant mileage; // the odometer to write into the register; null keeps it unknown
};

// What rental entry stores: one row of 车辆出租 and the state of its vehicles.
struct RentalInput
{
    QString customerNumber;
    bool member = false;
    bool multiple = false; // "多车租赁"
    QString mode;
    QDateTime start;
    QDateTime end;
    QString drivers;       // plate list of names
    Money deposit;
    Money rent;
    QString handler;       // 经手人
    QDate registerDate;
    QString remark;
    QString operatorName;
    QList<RentalVehicle> vehicles;
    bool guarantor = false;
    QString guarantorName;
    QString guarantorDocument;
    QString guarantorDocumentNumber;
    QString guarantorPhone;
    QString guarantorEmployer;
    QString bookingNumber; // the booking taken over, empty for none
};

// Stores a rental in one transaction: the rental row under the day's next contract number, every
// listed vehicle rented with its mileage, the vehicles of a taken-over booking that were not
// rented freed again, and the booking deleted. A vehicle rented out by another workstation since
// it was listed refuses the whole rental. Two rentals stored at once cannot share a number: the
// second is refused by the database's unique key and draws the next number.
class RentalStore
{
public:
    // Answers the new contract number.
    Result<QString> store(const RentalInput &input) const;

    // Called with each contract number drawn, before it is written; lets a test play another
    // workstation taking the same number.
    std::function<void(const QString &)> numberDrawn;

    static QString storeFailedText() { return QStringLiteral("数据库发生异常，导致存储失败！"); }
    static QString rentedText() { return QStringLiteral("该车已经租出，请您选择其他车辆！"); }
    static constexpr int attempts = 5;
};

// Sets the status of every vehicle of the rental's plate list in one statement. A missing
// rental or a refused update is refused with "车辆状态更新失败!" and changes nothing.
Outcome setrentalcarstatus(const QString &contractNumber, const QString &status);

// 车辆出租.备注 of the rental, or an empty text.
QString getrentalremark(const QString &contractNumber);
// Writes the trimmed remark; a failure is silent and answers false.
bool setrentalremark(const QString &contractNumber, const QString &remark);
