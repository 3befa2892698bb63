/*
 * Builds a day-by-day occupancy grid of vehicles from the rental, booking, servicing and repair
 * tables, and turns its cells into short marks. One union statement reads what touches the window,
 * occupations() turns its rows into Occupation values, and arrange() lays those over a
 * vehicle-by-day grid; schedule() chains the two. Reading needs the session's database, while
 * arrange(), stateMark() and cellText() work on their arguments alone. The vehicle list is passed
 * in, and its order becomes the order of the grid's rows.
 */
#include "availability.h"
#include "helpers.h"
#include "session.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace Availability {

namespace {

// Bound, together with partState(), as a wanted state in the first rental branch of
// windowStatement() and as an excluded one in the second, so the two branches cannot return the
// same rental twice.
const QString &openState()
{
    static const QString s = QStringLiteral("未结算");
    return s;
}

const QString &partState()
{
    static const QString s = QStringLiteral("部分结算");
    return s;
}

// Reads a stored time. The file keeps "yyyy-MM-dd hh:mm:ss" text, read here digit by digit:
// parsing it through a format costs tens of microseconds, which a window of some ten thousand
// rentals turns into a second.
QDateTime storedTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // Gives -1 at the first character that is no digit. It checks no bounds itself: the size
        // test below guarantees 19 characters, and the last read ends at index 18.
        const auto number = [&text](int from, int length) {
            int n = 0;
            for (int i = from; i < from + length; ++i) {
                const QChar c = text.at(i);
                if (!c.isDigit())
                    return -1;
                n = n * 10 + c.digitValue();
            }
            return n;
        };
        // Only the length and two separators are compared. Text of another shape, such as one with
        // a T between date and time, or with a month 13, goes to the general reader at the end.
        if (text.size() == 19 && text.at(4) == QLatin1Char('-') && text.at(10) == QLatin1Char(' ')) {
            const QDate day(number(0, 4), number(5, 2), number(8, 2));
            const QTime time(number(11, 2), number(14, 2), number(17, 2));
            if (day.isValid() && time.isValid())
                return QDateTime(day, time);
        }
    }
    return SqlRead::dateTime(value);
}

QString timeText(const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("MM-dd hh:mm")) : QString(); }

// The renter's name, from the customer or member register as the renter reference says: looked
// up per row through the registers' unique numbers, which costs far less than joining them.
QString renterName(const QString &alias, SqlStatement &s, int n)
{
    // The number keeps the placeholder names apart, as one statement uses this expression several
    // times: 1 gives :walkin1 and :member1. The values are bound into s while only the text is
    // returned, so the text must end up in that same statement.
    const QString walkin = QStringLiteral(":walkin%1").arg(n);
    const QString member = QStringLiteral(":member%1").arg(n);
    s.bind(walkin, QStringLiteral("普通"));
    s.bind(member, QStringLiteral("会员"));
    return QStringLiteral("coalesce((select c.姓名 from 客户档案 c where %1.客户类型 = %2 and c.客户编号 = %1.客户编号), "
                          "(select m.姓名 from 会员档案 m where %1.客户类型 = %3 and m.会员编号 = %1.客户编号), '')")
        .arg(alias, walkin, member);
}

// The last day an occupation holds: a span ending at midnight leaves that day free.
QDate lastDay(const QDateTime &end) { return end.time() == QTime(0, 0) ? end.date().addDays(-1) : end.date(); }

// A returned rental shows its actual return, one still out its due time. The overdue remark takes
// the place of the stored state, so a line carries at most one of the two.
QString note(const Occupation &o, const QDateTime &now)
{
    switch (o.kind) {
    case Occupation::Rental: {
        QString text = QStringLiteral("出租 %1 %2 %3 至 %4")
                           .arg(o.number, o.renter, timeText(o.start), timeText(o.returned.isValid() ? o.returned : o.due));
        if (o.isOverdue(now))
            text += QStringLiteral(" 已超期");
        else if (!o.state.isEmpty())
            text += QLatin1Char(' ') + o.state;
        return text;
    }
    case Occupation::Booking:
        return QStringLiteral("预租 %1 %2 %3 至 %4").arg(o.number, o.renter, timeText(o.start), timeText(o.due));
    case Occupation::Servicing:
        return QStringLiteral("保养");
    case Occupation::Repair:
        return QStringLiteral("维修");
    }
    return {};
}

} // namespace

// The return wins over the due time, so a rental brought back early frees its remaining days and a
// late one holds the days past its due time. Callers must ask isOverdue() before using the result,
// as an overdue rental gives an invalid time.
QDateTime Occupation::end(const QDateTime &now) const
{
    switch (kind) {
    case Rental:
        if (returned.isValid())
            return returned;
        return isOverdue(now) ? QDateTime() : due;
    case Booking:
        return due;
    case Servicing:
    case Repair:
        // The next midnight, which lastDay() turns back into the entry's own day: an entry of 3
        // May holds 3 May alone.
        return start.addDays(1);
    }
    return {};
}

Result<QList<Vehicle>> vehicles(const QString &column, const QString &text)
{
    QSqlQuery query(Session::db());
    const bool filtered = !column.isEmpty();
    // The column becomes part of the statement's text, since a placeholder can stand for a value
    // but not for a column name; the text to compare is bound.
    query.prepare(QStringLiteral("select 车牌号, 车型, 车名, 颜色, 状态, 日租价格 from 车辆档案")
        + (filtered ? QStringLiteral(" where ") + column + QStringLiteral(" = :text") : QString())
        + QStringLiteral(" order by 车型, 车名, 车牌号"));
    if (filtered)
        query.bindValue(QStringLiteral(":text"), text.trimmed());
    if (!query.exec())
        return Outcome::refused(failedText(), query.lastError().text());
    QList<Vehicle> result;
    // The plate is trimmed because arrange() finds a vehicle's row by exact match with the plates
    // of the occupations.
    while (query.next())
        result << Vehicle{query.value(0).toString().trimmed(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString(), Money::fromVariant(query.value(5))};
    return result;
}

SqlStatement windowStatement(const QDate &first, int days)
{
    const TBast &b = Session::bast();
    SqlStatement s;
    // The first day past the window, used as an exclusive bound: 1 May and 7 days give 8 May, so a
    // rental starting at midnight of 8 May is left out.
    const QDate after = first.addDays(days);
    const QVariant start = b.dateTimeValue(first.startOfDay());
    const QVariant end = b.dateTimeValue(after.startOfDay());
    // The first branch gives every column its type (the server matches the branches' types
    // pairwise from the left), so each of its columns is a real one; the day is read for the
    // register entries only.
    const QString rentalColumns = QStringLiteral("select 'R' as kind, r%1.合同号 as number, r%1.车牌号 as plates, %2 as renter, "
                                                 "r%1.租车时间 as starts, r%1.还车时间 as due, r%1.实际还车时间 as returned, "
                                                 "r%1.状态 as state, r%1.登记日期 as day from 车辆出租 r%1");
    // Rentals still out (few, found by their state) and those returned since the first day
    // (found by the return's index), each begun before the window ends.
    QString sql = rentalColumns.arg(1).arg(renterName(QStringLiteral("r1"), s, 1))
        + QStringLiteral(" where r1.状态 in (:open1, :part1) and r1.租车时间 < :end1");
    s.bind(QStringLiteral(":open1"), openState());
    s.bind(QStringLiteral(":part1"), partState());
    s.bind(QStringLiteral(":end1"), end);
    // The bound on the return is inclusive, so a rental returned exactly at the first midnight is
    // read too; arrange() then drops it, as its last day is the day before, column -1. The state
    // tests matter because union all removes no duplicates.
    sql += QStringLiteral(" union all ") + rentalColumns.arg(2).arg(renterName(QStringLiteral("r2"), s, 2))
        + QStringLiteral(" where r2.实际还车时间 >= :start2 and r2.租车时间 < :end2 and r2.状态 <> :open2 and r2.状态 <> :part2");
    s.bind(QStringLiteral(":start2"), start);
    s.bind(QStringLiteral(":end2"), end);
    s.bind(QStringLiteral(":open2"), openState());
    s.bind(QStringLiteral(":part2"), partState());
    // The columns follow the first branch's order, with nulls for the return and the state. Both
    // comparisons are strict: a booking that ends at the first midnight or starts at the closing
    // one does not overlap the window.
    sql += QStringLiteral(" union all select 'B', r3.合同号, r3.车牌号, %1, r3.租车时间, r3.还车时间, null, null, r3.登记日期 "
                          "from 车辆预租 r3")
               .arg(renterName(QStringLiteral("r3"), s, 3))
        + QStringLiteral(" where r3.租车时间 < :end3 and r3.还车时间 > :start3");
    s.bind(QStringLiteral(":end3"), end);
    s.bind(QStringLiteral(":start3"), start);
    const QList<std::pair<QString, QString>> registers{
        {QStringLiteral("车辆保养"), QStringLiteral("保养日期")}, {QStringLiteral("维修登记"), QStringLiteral("维修日期")}};
    // Numbering goes on after the 1 to 3 used above. The value 4 also decides the kind letter
    // below, so the servicing table must stay first in the list.
    int n = 4;
    for (const auto &[table, column] : registers) {
        sql += QStringLiteral(
            " union all select '%1', null, 车牌号, null, null, null, null, null, %2 from %3 where %2 >= :from%4 and %2 < :to%4")
                   .arg(n == 4 ? QStringLiteral("S") : QStringLiteral("M"), column, table)
                   .arg(n);
        s.bind(QStringLiteral(":from%1").arg(n), b.dateValue(first));
        s.bind(QStringLiteral(":to%1").arg(n), b.dateValue(after));
        ++n;
    }
    s.sql = sql;
    return s;
}

Result<QList<Occupation>> occupations(const QDate &first, int days)
{
    QSqlQuery query(Session::db());
    // Read once, front to back: the driver then keeps no copy of the rows.
    query.setForwardOnly(true);
    if (!windowStatement(first, days).prepare(query) || !query.exec())
        return Outcome::refused(failedText(), query.lastError().text());
    QList<Occupation> result;
    while (query.next()) {
        Occupation o;
        const QString kind = query.value(0).toString();
        // The letters are those windowStatement() selects; M is the one left over for Repair.
        o.kind = kind == QLatin1String("R") ? Occupation::Rental
            : kind == QLatin1String("B")    ? Occupation::Booking
            : kind == QLatin1String("S")    ? Occupation::Servicing
                                            : Occupation::Repair;
        o.number = query.value(1).toString().trimmed();
        o.plates = PlateList::split(query.value(2).toString());
        o.renter = query.value(3).toString().trimmed();
        if (o.kind == Occupation::Rental || o.kind == Occupation::Booking) {
            o.start = storedTime(query.value(4));
            o.due = storedTime(query.value(5));
            o.returned = storedTime(query.value(6));
            o.state = query.value(7).toString().trimmed();
        } else {
            // A register entry has only a day, in the last column. Ten characters of text get a
            // midnight appended, which makes the 19 that the quick path of storedTime() expects.
            const QVariant day = query.value(8);
            o.start = day.typeId() == QMetaType::QString && day.toString().size() == 10
                ? storedTime(day.toString() + QStringLiteral(" 00:00:00"))
                : SqlRead::date(day).startOfDay();
        }
        result << o;
    }
    // next() returns false at the end and on an error alike. Without this test a read that broke
    // off would pass for a complete one, and occupied vehicles would look free.
    if (query.lastError().isValid())
        return Outcome::refused(failedText(), query.lastError().text());
    return result;
}

Board arrange(
    const QList<Vehicle> &vehicles, const QList<Occupation> &occupations, const QDate &first, int days, const QDateTime &now)
{
    Board board;
    board.first = first;
    board.days = days;
    board.now = now;
    board.vehicles = vehicles;
    // Maps a plate to its row in the grid. If a plate is listed twice, the later row replaces the
    // earlier one here and receives the occupations.
    QHash<QString, int> rows;
    rows.reserve(vehicles.size());
    for (int i = 0; i < vehicles.size(); ++i)
        rows.insert(vehicles.at(i).plate, i);
    board.cells.fill(QList<Cell>(days), vehicles.size());

    // The rental a cell shows is the last one laid on it: returned ones first, then open ones,
    // each in the order they began. Bookings keep the first laid, the earliest.
    QList<const Occupation *> order;
    order.reserve(occupations.size());
    for (const Occupation &o : occupations)
        order << &o;
    // isOpen() holds for rentals alone, so bookings and register entries sort among the returned
    // rentals by their start. Equal starts keep the order in which they were passed in.
    std::stable_sort(order.begin(), order.end(), [](const Occupation *a, const Occupation *b) {
        if (a->isOpen() != b->isOpen())
            return !a->isOpen();
        return a->start < b->start;
    });

    for (const Occupation *o : order) {
        if (!o->start.isValid())
            continue;
        const bool overdue = o->isOverdue(now);
        const QDateTime end = o->end(now);
        // An overdue rental passes although its end is invalid. For the others, an invalid end or
        // one not after the start covers no time.
        if (!overdue && (!end.isValid() || end <= o->start))
            continue;
        // Clips the span to the window's columns. With 7 days from 1 May, a rental from 29 April
        // to 3 May 08:00 gives from = max(0, -2) = 0 and to = min(6, 2) = 2, so three cells are
        // filled.
        const int from = std::max(0, int(first.daysTo(o->start.date())));
        const int to = overdue ? days - 1 : std::min(days - 1, int(first.daysTo(lastDay(end))));
        if (from > to)
            continue;
        const QString line = note(*o, now);
        for (const QString &plate : o->plates) {
            const auto row = rows.constFind(plate);
            // Occupations are read for all vehicles, so one whose plate is not in the given list
            // is passed over.
            if (row == rows.cend())
                continue;
            QList<Cell> &line_ = board.cells[*row];
            for (int d = from; d <= to; ++d) {
                Cell &cell = line_[d];
                const QDate day = first.addDays(d);
                cell.notes << line;
                switch (o->kind) {
                case Occupation::Rental: {
                    State state = o->state == QStringLiteral("挂帐") ? State::OnAccount : State::Rented;
                    // Days before the due date keep their ordinary state: due 3 May 18:00 and
                    // still out on 5 May, 2 May stays Rented while 3 May and later show Overdue.
                    if (overdue && day >= o->due.date())
                        state = State::Overdue;
                    // Compares by the order in which State declares its values, so reordering that
                    // enum changes what the board shows. The contract and renter below are
                    // overwritten without comparison, which is why the laying order matters.
                    cell.state = std::max(cell.state, state);
                    cell.rental = o->number;
                    cell.renter = o->renter;
                    // A due time of midnight counts for the day before: due 3 May 00:00 marks 2
                    // May.
                    if (o->isOpen() && o->due.isValid() && lastDay(o->due) == day)
                        cell.returnDue = true;
                    break;
                }
                case Occupation::Booking:
                    cell.state = std::max(cell.state, State::Booked);
                    if (cell.booking.isEmpty())
                        cell.booking = o->number;
                    break;
                case Occupation::Servicing:
                case Occupation::Repair:
                    cell.state = std::max(cell.state, State::Workshop);
                    (o->kind == Occupation::Servicing ? cell.servicing : cell.repair) = true;
                    break;
                }
            }
        }
    }
    return board;
}

Result<Board> schedule(const QList<Vehicle> &vehicles, const QDate &first, int days, const QDateTime &now)
{
    // A refused read is passed on as a refusal; an empty board in its place would show every
    // vehicle as free.
    const Result<QList<Occupation>> read = occupations(first, days);
    if (!read)
        return Outcome(read);
    return arrange(vehicles, read.value(), first, days, now);
}

QString stateMark(const Cell &cell)
{
    switch (cell.state) {
    case State::Free:
        return {};
    case State::Workshop:
        // Servicing and repair share one state, so the flags tell them apart, and a day with both
        // gets a joint mark.
        return cell.servicing && cell.repair ? QStringLiteral("保修")
            : cell.servicing                 ? QStringLiteral("保")
                                             : QStringLiteral("修");
    case State::Booked:
        return QStringLiteral("预");
    case State::OnAccount:
        return QStringLiteral("挂");
    case State::Rented:
        return QStringLiteral("租");
    case State::Overdue:
        return QStringLiteral("超");
    }
    return {};
}

QString cellText(const Cell &cell)
{
    // The strongest state's mark comes first, then what it hides. A rented day with a return due,
    // a booking and a servicing gives 租还/预/保.
    QStringList parts;
    QString main = stateMark(cell);
    if (cell.returnDue)
        main += QStringLiteral("还");
    if (!main.isEmpty())
        parts << main;
    if (cell.state > State::Booked && !cell.booking.isEmpty())
        parts << QStringLiteral("预");
    // A Workshop cell already names its servicing and repair through stateMark(), so they are
    // added for stronger states only.
    if (cell.state > State::Workshop && cell.servicing)
        parts << QStringLiteral("保");
    if (cell.state > State::Workshop && cell.repair)
        parts << QStringLiteral("修");
    return parts.join(QLatin1Char('/'));
}

} // namespace Availability
