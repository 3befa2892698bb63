#pragma once

#include "money.h"
#include "outcome.h"
#include "personrecords.h"
#include "rentalterms.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Transaction;

// What the pre-lease form stores: one row of 车辆预租, its vehicles marked "预租".
struct BookingInput : EntryTerms
{
    QStringList plates; // in list order
    // A walk-in customer to add as the renter in the booking's transaction (customerNumber is
    // then ignored); one holding the same document number by then is taken instead.
    std::optional<NewCustomer> newCustomer;
};

// Stores a booking in one transaction: the row under the day's next booking number and every
// listed vehicle marked booked. A vehicle rented out since it was listed refuses the whole
// booking, as does a renter no longer kept (checkrenter), a rate mode other than the four or a
// period whose end is not after its start (times taken to the whole second). The number is
// drawn under a lock inside the transaction.
class BookingStore
{
public:
    BookingStore();
    explicit BookingStore(const QSqlDatabase &db) : m_db(db) {}

    // Answers the new booking number; renterNumber, when given, gets the number of the renter
    // the booking names (the customer added for it).
    Result<QString> bookvehicles(const BookingInput &input, QString *renterNumber = nullptr) const;

    // Called with each number drawn, before it is written (a test plays another workstation).
    std::function<void(const QString &)> numberDrawn;
    // Further writes that belong with the booking (the web request it confirms), run in the
    // same transaction with its number once it is written; a refusal there refuses the booking.
    std::function<void(Transaction &, const QString &number)> also;

    static QString storeFailedText() { return QStringLiteral("数据库发生异常，导致存储失败！"); }
    static QString modeText() { return QStringLiteral("请您选择租赁模式！"); }

private:
    QSqlDatabase m_db;
};

// The day's next booking number, "yyyyMMdd" and five digits. Booking numbers of a day only
// grow: a number stays spent once issued, whether the booking is still open, was cancelled
// (预租撤消 keeps it) or was taken over by a rental. Run it inside the storing transaction.
Result<QString> nextbookingnumber(const QSqlDatabase &db, const QDate &day);
