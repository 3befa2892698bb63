#pragma once

#include "money.h"
#include "outcome.h"
#include "sqlstatement.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The availability board: which vehicle is rented, booked, on account or in the workshop on
// which day of a window of days. A day is the half-open span from its midnight to the next, and
// anything that overlaps part of it holds it: a rental returned at 08:00 holds its return day.
namespace Availability {

// What a day of a vehicle shows, weakest first; a day holding several shows the strongest.
enum class State { Free, Workshop, Booked, OnAccount, Rented, Overdue };

struct Vehicle
{
    QString plate;
    QString type; // 车型
    QString name; // 车名
    QString colour;
    QString status; // 待租, 租出, 预租
    Money dayRate;  // 日租价格
};

// What touches the window: a rental, a booking, or a servicing or repair entry of the registers.
struct Occupation
{
    enum Kind { Rental, Booking, Servicing, Repair };
    Kind kind = Rental;
    QString number; // contract or booking number; the entry's key for the registers
    QStringList plates;
    QString renter; // the renter's name
    QDateTime start; // rental and booking: 租车时间; registers: the day's midnight
    QDateTime due; // rental and booking: 还车时间
    QDateTime returned; // rental: 实际还车时间, invalid while out
    QString state; // rental: 车辆出租.状态

    bool isOpen() const { return kind == Rental && !returned.isValid(); }
    bool isOverdue(const QDateTime &now) const { return isOpen() && due.isValid() && due < now; }
    // Until when it holds the vehicle: a returned rental to its return, others to their due
    // time, a register entry for its day. An overdue rental has no end (invalid): it holds the
    // vehicle until it comes back, to the end of any window.
    QDateTime end(const QDateTime &now) const;
};

struct Cell
{
    State state = State::Free;
    QString rental; // the contract shown (an open one before returned ones, the latest first)
    QString renter;
    QString booking; // the booking shown (the earliest that day)
    bool returnDue = false; // an open rental is due back that day
    bool servicing = false;
    bool repair = false;
    QStringList notes; // one line per occupation, for the cell's hint
};

struct Board
{
    QDate first;
    int days = 0;
    QDateTime now;
    QList<Vehicle> vehicles;
    QList<QList<Cell>> cells; // [vehicle][day]

    QDate day(int column) const { return first.addDays(column); }
    const Cell &cell(int vehicle, int column) const { return cells.at(vehicle).at(column); }
};

// The register's vehicles in board order (type, name, plate); column (车型, 车名 or 颜色, never
// the operator's) and text keep those equal to the text.
Result<QList<Vehicle>> vehicles(const QString &column = {}, const QString &text = {});

// The one statement of a window: rentals still out or returned since its first day that began
// before its end, bookings overlapping it, and the servicing and repair entries of its days.
SqlStatement windowStatement(const QDate &first, int days);
// Its rows.
Result<QList<Occupation>> occupations(const QDate &first, int days);

// The board of the vehicles over days from first (what now is decides what is overdue).
Result<Board> schedule(
    const QList<Vehicle> &vehicles, const QDate &first, int days, const QDateTime &now = QDateTime::currentDateTime());
// The same from occupations already read.
Board arrange(
    const QList<Vehicle> &vehicles, const QList<Occupation> &occupations, const QDate &first, int days, const QDateTime &now);

// The short mark of a state in a printed or exported board ("租", "预", "挂", "超", "修", "").
QString stateMark(const Cell &cell);
// The cell's text in a printout or spreadsheet: its mark, with "还" when a return is due.
QString cellText(const Cell &cell);

inline QString failedText() { return QStringLiteral("数据库发生异常，读取车辆排期失败！"); }

} // namespace Availability
