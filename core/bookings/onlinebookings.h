#pragma once

#include "money.h"
#include "outcome.h"
#include "personrecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Transaction;

// The booking page's requests (网上预订): what a customer asked for on the web, until the
// counter turns it into a booking or refuses it. What the page reads here is the vehicle kinds
// and their day rates, and the customer's own request: never a plate, a contract or another
// customer's data.
namespace OnlineBookings {

QString pendingState(); // 待确认
QString confirmedState(); // 已确认
QString refusedState(); // 已拒绝
QString cancelledState(); // 已取消
// Who the operation log names for a request submitted on the booking page.
QString webOperator();

// A kind of vehicle the page offers: 车型 and 车名, how many of it are free, its lowest day rate.
struct FreeKind
{
    QString type;
    QString name;
    int free = 0;
    Money dayRate;
};

// The kinds with a vehicle free over the whole of [start, end): no rental, booking, servicing
// or repair entry of the availability board overlaps the period (an overdue rental holds its
// vehicle until it is back). type keeps one 车型, nameText the 车名 holding it; in type and
// name order.
Result<QList<FreeKind>> freeKinds(
    const QDateTime &start, const QDateTime &end, const QString &type = {}, const QString &nameText = {});
// The plates of one kind free over the period, for the counter that confirms a request.
Result<QStringList> freePlates(const QDateTime &start, const QDateTime &end, const QString &type, const QString &name);
// The 车型 of the vehicle register, for the page's choice.
Result<QStringList> vehicleTypes();

// The fields of an application/x-www-form-urlencoded body or query.
using FormFields = QHash<QString, QString>;
struct FormLimits
{
    int maxBytes = 8192;
    int maxFields = 16;
    int maxValue = 1024; // characters of one decoded value
};
// Decodes the body into fields; false, with the reason, for a body over the limits, a field
// named twice or without a name, a malformed %-escape, bytes that are not UTF-8, or a control
// character in a value.
bool parseForm(const QByteArray &body, FormFields &fields, QString *error, const FormLimits &limits = {});
// The inverse, for links and tests: every byte outside the unreserved set escaped.
QByteArray encodeForm(const QList<std::pair<QString, QString>> &fields);

// What a customer asks for.
struct RequestInput
{
    QString name;
    QString mobile;
    QString idNumber; // 证件号码: the 18-character resident identity number
    QString type; // 车型
    QString vehicleName; // 车名
    QDateTime start;
    QDateTime end;
    QString remark;
};

// A mainland mobile number: 11 digits, 1 then 3–9.
bool validMobile(const QString &mobile);
// An 18-character resident identity number: 17 digits, a real birth date, and the ISO 7064
// MOD 11-2 check character (a digit or X) at the end.
bool validIdNumber(const QString &idNumber);
// A time as the page's datetime-local input sends it ("yyyy-MM-ddThh:mm", seconds allowed),
// invalid for anything else.
QDateTime parseTime(const QString &text);
// The same form, for the page's inputs.
QString timeText(const QDateTime &time);
// The period the page accepts: both times given, the start after now and within a year, the
// end after the start and at most 90 days later. Empty when accepted, else the page's words.
QString periodFault(const QDateTime &start, const QDateTime &end, const QDateTime &now);

inline int maxNameLength() { return 20; }
inline int maxRemarkLength() { return 200; }

// The request in the fields (name, mobile, idno, type, model, start, end, remark), each
// checked in that order; the first fault in the page's words. Names hold letters, spaces and
// "·" only; the remark letters, digits, spaces and common punctuation, never markup or quotes.
Result<RequestInput> readRequest(const FormFields &fields, const QDateTime &now);

// Stores the request as 待确认 under a new request number (12 digits, the day's date and six
// drawn at random, so that numbers cannot be counted through), answered. Refused when the kind
// has no vehicle free over the period any longer.
Result<QString> submit(const RequestInput &input, const QDateTime &now = QDateTime::currentDateTime());

// A stored request.
struct Request
{
    QString number;
    QString state;
    QString name;
    QString mobile;
    QString idNumber;
    QString type;
    QString vehicleName;
    QDateTime start;
    QDateTime end;
    QString remark;
    QDateTime submitted;
    QString decidedBy;
    QDateTime decided;
    QString bookingNumber;
    QString refusal;
};

// The request of this number whose mobile is mobile; empty when there is none, so that a wrong
// mobile and a wrong number read alike.
Result<std::optional<Request>> lookup(const QString &number, const QString &mobile);
// The request of this number, for the counter; empty when there is none.
Result<std::optional<Request>> request(const QString &number);

// How many requests wait for the counter.
Result<qlonglong> pendingCount();
// The counter's list, newest first.
QString listStatement();

// Refuses a pending request with the reason the customer's look-up shows; refused when another
// workstation decided it meanwhile or the reason is empty or too long.
Outcome refuse(const QString &number, const QString &reason, const QString &operatorName);
// Withdraws a pending request (the customer called it off).
Outcome cancel(const QString &number, const QString &operatorName);
// Inside the storing transaction of a booking: marks the pending request confirmed with the
// booking's number; refuses the booking when the request was decided meanwhile.
void markConfirmed(Transaction &t, const QString &number, const QString &bookingNumber, const QString &operatorName);

// Who the booking of a request is for: the walk-in customer or member holding its 证件号码
// (customers first), or else a walk-in customer made from the request, added only when the
// booking is stored (BookingInput::newCustomer), so that an abandoned one leaves nobody behind.
struct Renter
{
    QString number; // empty for one still to be added
    bool member = false;
    std::optional<NewCustomer> toAdd;
};
Result<Renter> renterFor(const Request &request);

inline QString decidedText() { return QStringLiteral("该网上预订已被处理，请刷新后再操作！"); }
inline QString failedText() { return QStringLiteral("数据库发生异常，网上预订处理失败！"); }

} // namespace OnlineBookings
