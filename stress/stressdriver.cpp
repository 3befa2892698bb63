// Runs random counter operations through the core on a shared shop, as one workstation does,
// and checks the shop's invariants. Usage:
//   stressdriver (--file PATH | --server HOST:PORT --catalog NAME) create [VEHICLES CUSTOMERS]
//   stressdriver ... run SEED [OPERATIONS]     (0 operations: until killed)
//   stressdriver ... check
// "run" ends by printing one line per kind of answer: "<count>\t<kind>\t<message>".
#include "cancellation.h"
#include "error.h"
#include "installments.h"
#include "modification.h"
#include "onaccount.h"
#include "personrecords.h"
#include "prelease.h"
#include "renewal.h"
#include "rentals.h"
#include "violationdeposits.h"
#include "session.h"
#include "settlement.h"
#include "shop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>
#include <functional>

namespace {

// Reads the first column of each row as text. A query that fails gives an empty list just like one
// without rows, so callers answer both with a refusal in parentheses.
QStringList column(const QString &sql)
{
    QStringList values;
    QSqlQuery query(Session::db());
    if (query.exec(sql))
        while (query.next())
            values << query.value(0).toString();
    return values;
}

// Each operation reads its candidates fresh from the shared database, picks among them at random
// and hands the choice to the core. Nothing here holds a vehicle or contract between the reading
// and the call, so another workstation may change it meanwhile and a refusal is an ordinary
// answer.
class Workstation
{
public:
    // The seed fixes the sequence of random numbers, but the choices also depend on the clock and
    // on what the shop holds, so two runs with one seed may differ.
    explicit Workstation(quint32 seed) : m_random(seed) {}

    // One random operation; answers its kind and outcome.
    std::pair<QString, Outcome> step()
    {
        // Renting is listed twice, so it is drawn in 2 of 15 cases and supplies more contracts to
        // the operations that need one.
        static const QList<std::pair<QString, Outcome (Workstation::*)()>> operations{
            {QStringLiteral("rent"), &Workstation::rent},       {QStringLiteral("rent"), &Workstation::rent},
            {QStringLiteral("settle"), &Workstation::settle},   {QStringLiteral("on account"), &Workstation::onAccount},
            {QStringLiteral("convert"), &Workstation::convert},   {QStringLiteral("pay off"), &Workstation::payOff},
            {QStringLiteral("book"), &Workstation::book},         {QStringLiteral("cancel"), &Workstation::cancel},
            {QStringLiteral("take over"), &Workstation::takeOver}, {QStringLiteral("pay"), &Workstation::pay},
            {QStringLiteral("edit payment"), &Workstation::editPayment},
            {QStringLiteral("delete payment"), &Workstation::deletePayment},
            {QStringLiteral("renew"), &Workstation::renew},       {QStringLiteral("modify"), &Workstation::modify},
            {QStringLiteral("deposit"), &Workstation::deposit},
        };
        const auto &[kind, operation] = operations.at(int(m_random.bounded(quint32(operations.size()))));
        return {kind, (this->*operation)()};
    }

private:
    // Returns a pointer into the list, or null when it is empty, so the list must outlive the
    // result; callers keep it in a local variable. An empty list has no valid index for at(),
    // hence the test first.
    template <typename T>
    const T *pick(const QList<T> &values)
    {
        return values.isEmpty() ? nullptr : &values.at(int(m_random.bounded(quint32(values.size()))));
    }

    Outcome rent()
    {
        const QStringList free = column(QStringLiteral("select 车牌号 from 车辆档案 where 状态 = '待租'"));
        const QStringList customers = column(QStringLiteral("select 客户编号 from 客户档案"));
        if (free.isEmpty() || customers.isEmpty())
            return Outcome::refused(QStringLiteral("(nothing to rent)"));
        RentalInput input;
        input.customerNumber = *pick(customers);
        input.mode = QStringLiteral("日租");
        // Starts 1 to 48 hours ago and lasts 1 to 5 days, so a rental may already be overdue: one
        // day from 48 hours back ended 24 hours ago.
        input.start = QDateTime::currentDateTime().addSecs(-3600 * qint64(1 + m_random.bounded(48)));
        const int days = 1 + int(m_random.bounded(5));
        input.end = input.start.addDays(days);
        // 2000 and 200 are the deposit and daily price that create() gives each vehicle. Three
        // days make 3 * 200 * 10000 units of rent, whatever the number of vehicles.
        input.deposit = Money::fromUnits(2000 * 10000);
        input.rent = Money::fromUnits(qint64(days) * 200 * 10000);
        input.handler = QStringLiteral("压力");
        input.registerDate = QDate::currentDate();
        input.operatorName = Session::operatorName();
        // One rental in four tries for two vehicles. Both draws can hit the same plate, which is
        // then kept once, so multiple is taken from the list and not from this count.
        const int count = m_random.bounded(4) == 0 ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            const QString plate = *pick(free);
            if (std::none_of(input.vehicles.cbegin(), input.vehicles.cend(), [&](const RentalVehicle &v) { return v.plate == plate; }))
                input.vehicles << RentalVehicle{plate, QVariant()};
        }
        input.multiple = input.vehicles.size() > 1;
        return RentalStore().store(input);
    }

    // Returns a random open rental, either settled or put on account. The two paths differ in the
    // deposit and in the core function called at the end.
    Outcome finish(bool onAccount)
    {
        const Result<QStringList> open = openContractNumbers();
        if (!open)
            return open;
        const QString *number = pick(open.value());
        if (!number)
            return Outcome::refused(QStringLiteral("(nothing to return)"));
        const Result<std::optional<RentalRecord>> found = findRental(*number);
        if (!found)
            return found;
        // The number came from an earlier query, so the rental may no longer be found by now; the
        // core's own text answers that.
        if (!found.value())
            return Outcome::refused(Settlement::notFoundText());
        const RentalRecord &rental = *found.value();
        SettlementInput input;
        input.contractNumber = *number;
        input.returnTime = QDateTime::currentDateTime();
        input.amountDue = rental.rentTotal;
        input.received = unpaidRent(rental);
        for (const QString &plate : rental.plates)
            input.vehicles << ReturnedVehicle{plate, QVariant()};
        // A deposit goes with about half of the settlements and never with a return on account,
        // since violations() accepts deposits only for settled rentals.
        input.takeDeposit = !onAccount && m_random.bounded(2) == 0;
        input.depositAmount = Money::fromUnits(500 * 10000);
        input.operatorName = Session::operatorName();
        input.loaded = rental;
        return onAccount ? Settlement::returnonaccount(input) : Settlement::settlerental(input);
    }
    Outcome settle() { return finish(false); }
    Outcome onAccount() { return finish(true); }

    Outcome convert()
    {
        // customertomember() is given the ID of the record, not the 客户编号 that rent() and book()
        // use.
        const QStringList ids = column(QStringLiteral("select ID from 客户档案"));
        // Keep customers to rent to: convert only while there are plenty.
        if (ids.size() < 20)
            return Outcome::refused(QStringLiteral("(few customers left)"));
        return customertomember(QVariant(*pick(ids)));
    }

    Outcome payOff()
    {
        const Result<QStringList> numbers = OnAccount::accountContractNumbers();
        if (!numbers)
            return numbers;
        const QString *number = pick(numbers.value());
        if (!number)
            return Outcome::refused(QStringLiteral("(nothing on account)"));
        const Result<std::optional<RentalRecord>> found = OnAccount::findAccount(*number);
        if (!found)
            return found;
        if (!found.value())
            return Outcome::refused(OnAccount::notFoundText());
        // The proposal is accepted as it stands, so the amounts are those propose() works out from
        // the record just read.
        const AccountProposal proposal = OnAccount::propose(*found.value());
        return OnAccount::payoffaccount({*number, proposal.continued, proposal.writeOff, proposal.received, QString()});
    }

    Outcome book()
    {
        const QStringList free = column(QStringLiteral("select 车牌号 from 车辆档案 where 状态 = '待租'"));
        const QStringList customers = column(QStringLiteral("select 客户编号 from 客户档案"));
        if (free.isEmpty() || customers.isEmpty())
            return Outcome::refused(QStringLiteral("(nothing to book)"));
        BookingInput input;
        input.customerNumber = *pick(customers);
        input.mode = QStringLiteral("日租");
        // Bookings start 1 to 48 hours ahead, where rent() starts in the past.
        input.start = QDateTime::currentDateTime().addSecs(3600 * qint64(1 + m_random.bounded(48)));
        input.end = input.start.addDays(1 + int(m_random.bounded(5)));
        input.deposit = Money::fromUnits(1000 * 10000);
        input.handler = QStringLiteral("压力");
        input.registerDate = QDate::currentDate();
        input.operatorName = Session::operatorName();
        input.plates << *pick(free);
        return BookingStore().bookvehicles(input);
    }

    Outcome cancel()
    {
        const Result<QStringList> bookings = bookingNumbers();
        if (!bookings)
            return bookings;
        const QString *number = pick(bookings.value());
        if (!number)
            return Outcome::refused(QStringLiteral("(no booking)"));
        return cancelbooking(*number, Session::operatorName());
    }

    Outcome takeOver()
    {
        const Result<QStringList> bookings = bookingNumbers();
        if (!bookings)
            return bookings;
        const QString *number = pick(bookings.value());
        if (!number)
            return Outcome::refused(QStringLiteral("(no booking)"));
        const std::optional<Booking> booking = readBooking(*number);
        if (!booking)
            return Outcome::refused(QStringLiteral("(booking gone)"));
        // Customer, mode, deposit and plates come from the booking, and bookingNumber names the
        // booking being taken over. The plates are not looked up among the free vehicles, because
        // a booked vehicle stands as 预租, not 待租.
        RentalInput input;
        input.customerNumber = booking->customerNumber;
        input.member = booking->customerKind == QStringLiteral("会员");
        input.mode = booking->mode;
        input.start = QDateTime::currentDateTime().addSecs(-3600);
        input.end = input.start.addDays(2);
        input.deposit = booking->deposit;
        input.rent = Money::fromUnits(400 * 10000);
        input.handler = QStringLiteral("压力");
        input.registerDate = QDate::currentDate();
        input.operatorName = Session::operatorName();
        for (const QString &plate : booking->plates)
            input.vehicles << RentalVehicle{plate, QVariant()};
        input.multiple = input.vehicles.size() > 1;
        input.bookingNumber = *number;
        return RentalStore().store(input);
    }

    Outcome pay()
    {
        const Result<QStringList> numbers = Installments::payableContractNumbers();
        if (!numbers)
            return numbers;
        const QString *number = pick(numbers.value());
        if (!number)
            return Outcome::refused(QStringLiteral("(nothing to pay)"));
        // bounded(100) gives 0 to 99, so the payment is a whole amount from 1 to 100 and never
        // zero.
        return Installments::payinstallment(*number, QDate::currentDate(), Money::fromUnits(qint64(1 + m_random.bounded(100)) * 10000));
    }

    // Returns a pointer into the caller's list, or null if there is no payment. The list belongs
    // to the caller so that the pointer stays valid after the return.
    QString *pickPayment(QStringList &ids)
    {
        // Only payments of open rentals qualify, in the same two states that isOpen() in shop.cpp
        // accepts.
        ids = column(QStringLiteral("select p.id from 分期结算 p join 车辆出租 r on r.合同号 = p.关联合同 "
                                    "where r.状态 in ('未结算', '部分结算')"));
        return ids.isEmpty() ? nullptr : &ids[int(m_random.bounded(quint32(ids.size())))];
    }

    Outcome editPayment()
    {
        QStringList ids;
        const QString *id = pickPayment(ids);
        if (!id)
            return Outcome::refused(QStringLiteral("(no payment)"));
        return Installments::editinstallment(QVariant(*id), QDate::currentDate(), Money::fromUnits(qint64(1 + m_random.bounded(100)) * 10000));
    }

    Outcome deletePayment()
    {
        QStringList ids;
        const QString *id = pickPayment(ids);
        if (!id)
            return Outcome::refused(QStringLiteral("(no payment)"));
        // With pay() and editPayment() this covers adding, changing and removing payments, whose
        // sum violations() compares with 实收金额.
        return Installments::deleteinstallment(QVariant(*id));
    }

    Outcome renew()
    {
        const Result<QStringList> numbers = Renewal::renewableNumbers();
        if (!numbers)
            return numbers;
        const QString *number = pick(numbers.value());
        if (!number)
            return Outcome::refused(QStringLiteral("(nothing to renew)"));
        const Result<std::optional<RentalRecord>> found = findRental(*number);
        if (!found)
            return found;
        if (!found.value())
            return Outcome::refused(Renewal::notFoundText());
        const RentalRecord &rental = *found.value();
        // Extends from the agreed end, not from now, and the quote covers just the added day: an
        // end on the 3rd moves to the 4th even if the 3rd has passed.
        const QDateTime newEnd = rental.end.addDays(1);
        return Renewal::renewrental(*number, newEnd, Renewal::quoterenewal(rental.plates, rental.mode, rental.end, newEnd));
    }

    // Swaps one vehicle of a running rental for a free one.
    Outcome modify()
    {
        const Result<QStringList> open = openContractNumbers();
        if (!open)
            return open;
        const QString *number = pick(open.value());
        const QStringList free = column(QStringLiteral("select 车牌号 from 车辆档案 where 状态 = '待租'"));
        if (!number || free.isEmpty())
            return Outcome::refused(QStringLiteral("(nothing to modify)"));
        const Result<std::optional<ModifiableRental>> found = Modification::readmodification(*number);
        if (!found)
            return found;
        if (!found.value())
            return Outcome::refused(Modification::notFoundText(*number));
        const ModifiableRental &rental = *found.value();
        ModificationInput input;
        input.contractNumber = *number;
        // The free vehicle takes the first place and the loop starts at 1, so the old first
        // vehicle drops out: plates 1 and 2 with 3 free become 3 and 2.
        input.vehicles << RentalVehicle{*pick(free), QVariant()};
        for (int i = 1; i < rental.plates.size(); ++i)
            input.vehicles << RentalVehicle{rental.plates.at(i), QVariant()};
        input.single = input.vehicles.size() == 1;
        input.loaded = rental;
        return Modification::savemodification(input);
    }

    Outcome deposit()
    {
        const Result<QStringList> numbers = ViolationDeposits::openDepositNumbers();
        if (!numbers)
            return numbers;
        const QString *number = pick(numbers.value());
        if (!number)
            return Outcome::refused(QStringLiteral("(no deposit)"));
        // About half of the deposits drawn are refunded; from the others 100 is deducted, less
        // than the 500 that finish() sets.
        if (m_random.bounded(2) == 0)
            return ViolationDeposits::refunddeposit(*number, QDate::currentDate());
        return ViolationDeposits::deductdeposit(*number, QDate::currentDate(), Money::fromUnits(100 * 10000), QStringLiteral("违章罚款"));
    }

    // Every draw moves the generator on, so adding or reordering draws changes what the same seed
    // does afterwards.
    QRandomGenerator m_random;
};

// Reads where the shop is and leaves the index of the command in next. In "--file PATH run 7" the
// program name is 0, so next becomes 3; the server form takes two more words and gives 5. value()
// reads missing words as empty text, so a short command line is not read out of bounds.
StressShop::Target target(const QStringList &args, int *next)
{
    StressShop::Target t;
    if (args.value(1) == QLatin1String("--file")) {
        t.settings.kind = Engine::Embedded;
        t.settings.databaseFile = args.value(2);
        *next = 3;
    } else if (args.value(1) == QLatin1String("--server") && args.value(3) == QLatin1String("--catalog")) {
        t.settings.kind = Engine::Server;
        t.settings.server = args.value(2);
        t.settings.user = QStringLiteral("postgres");
        t.catalog = args.value(4);
        *next = 5;
    } else {
        throw FoundationError(QStringLiteral("usage: stressdriver (--file PATH | --server HOST:PORT --catalog NAME) "
                                             "(create [VEHICLES CUSTOMERS] | run SEED [OPERATIONS] | check)"));
    }
    return t;
}

} // namespace

// Exit codes: 0 when the command went through, 1 when check found broken invariants, 2 for a
// FoundationError. Refused or failed operations during a run are counted in the output and do not
// change the exit code.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        const QStringList args = app.arguments();
        int next = 0;
        const StressShop::Target shop = target(args, &next);
        const QString command = args.value(next);
        if (command == QLatin1String("create")) {
            // create() opens the shop itself, so this branch returns before the open below.
            StressShop::create(shop, args.value(next + 1, QStringLiteral("12")).toInt(), args.value(next + 2, QStringLiteral("60")).toInt());
            return 0;
        }
        // For check the seed is normally absent and reads as 0, which names the operator 工作站0;
        // each run is named after its own seed.
        const quint32 seed = args.value(next + 1).toUInt();
        StressShop::open(shop, QStringLiteral("工作站%1").arg(seed));
        if (command == QLatin1String("check")) {
            const QStringList broken = StressShop::violations();
            for (const QString &line : broken)
                out << line << Qt::endl;
            return broken.isEmpty() ? 0 : 1;
        }
        if (command != QLatin1String("run"))
            throw FoundationError(QStringLiteral("unknown command ") + command);
        // A missing number, or a word that is not a number, gives 0 and so a run without end.
        // Answers are printed after the loop, so such a run prints none.
        const int operations = args.value(next + 2, QStringLiteral("0")).toInt();
        Workstation station(seed);
        QMap<QString, int> answers;
        for (int i = 0; operations == 0 || i < operations; ++i) {
            const auto [kind, outcome] = station.step();
            // A generic failure names its cause, so that the fault can be found.
            QString answer = outcome.ok() ? QStringLiteral("done") : outcome.message();
            // The cause becomes part of the key, so different faults are counted apart.
            // simplified() turns tabs and line breaks into spaces, which keeps the added text on
            // one line and in its column.
            if (!outcome.ok() && answer.contains(QStringLiteral("数据库发生异常")))
                answer += QStringLiteral(" [") + outcome.cause().simplified().left(160) + QLatin1Char(']');
            answers[kind + QLatin1Char('\t') + answer] += 1;
        }
        // QMap keeps its keys sorted, so the answers of one kind come out together.
        for (auto it = answers.cbegin(); it != answers.cend(); ++it)
            out << it.value() << '\t' << it.key() << Qt::endl;
        return 0;
    } catch (const FoundationError &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 2;
    }
}
