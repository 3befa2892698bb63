#pragma once

#include "money.h"
#include "outcome.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Transaction;

// The vehicle's condition at hand-over (出车) and at return (还车): fuel in eighths, the
// odometer, damage marks placed on the drawing of the vehicle, photos and a remark, one record
// per contract, plate and stage (车况记录, 车况标记, 车况照片). The record is written by the
// rental and the settlement inside their own transaction, so it lands with them or not at all.
namespace Condition {

// Hand-over and return of a contract; the register's own record of a vehicle (no contract).
enum class Stage { Out, Back, Register };
QString stageText(Stage stage); // "出车" / "还车" / "登记"

inline QStringList markKinds()
{
    return {QStringLiteral("划痕"), QStringLiteral("凹陷"), QStringLiteral("破损"), QStringLiteral("其他")};
}

// A damage mark: where on which view of the drawing (the point in 0..1 of the view's width and
// height), what and a note. A mark found at return that the rental's record did not have is new.
struct Mark
{
    int number = 0;
    QString view;
    QPointF at;
    QString kind;
    QString note;
    bool fresh = false;

    bool operator==(const Mark &) const = default;
};

constexpr int fullTank = 8; // eighths
constexpr int fuelUnknown = -1;

// The fuel level as the counter says it: "未记录", "空", "3/8", "1/2", "满".
QString fuelText(int eighths);

struct VehicleCondition
{
    QString plate;
    int fuel = fuelUnknown;
    QVariant mileage; // the odometer the counter form holds; null when not typed
    QList<Mark> marks;
    QStringList photos; // stored files, relative to the program folder ("photo/<合同号>/…")
    QStringList newPhotos; // files chosen now, copied into the program folder when stored
    QString remark;
    Money fuelCharge; // at return: the fuel below the rental's level, charged by the eighth
    Money damage; // at return: what the clerk charges for the new marks

    QList<Mark> freshMarks() const;
    // The number the next mark placed gets.
    int nextNumber() const;
};

// The condition of the plate in the list; an empty one of unknown fuel when it has none.
VehicleCondition conditionOf(const QList<VehicleCondition> &conditions, const QString &plate);

// One line per mark, "1 划痕(左侧) 后门下沿", the reason a damage charge is made for.
QString marksText(const QList<Mark> &marks);

// The shop's settings (SYS CONDITION, SYS FUELFEE). The page is off where the key is missing,
// so that a shop that never turned it on works exactly as before; a fuel fee that is missing
// or below 0 charges nothing.
bool enabled();
Money fuelFee();

// The record of a vehicle of a contract at a stage; nothing when none was recorded.
Result<std::optional<VehicleCondition>> find(const QString &contract, const QString &plate, Stage stage);
// The vehicle as it was last recorded (the last return, the last hand-over or the register's
// record, whichever is latest): where the record at hand-over starts. Photos and remark are not carried over; nothing recorded
// yet is an empty condition of unknown fuel.
Result<VehicleCondition> current(const QString &plate);
// Where the record at return starts: the hand-over's fuel, marks (not new) and nothing else.
// A rental recorded without the page starts from the vehicle's current condition.
Result<VehicleCondition> atReturn(const QString &contract, const QString &plate);
inline QString readFailedText() { return QStringLiteral("数据库发生异常，车况记录读取失败！"); }

// Replaces the register's record of the vehicle (its known damage, say after a repair or when it
// joins the fleet), in one transaction; from then on it is the vehicle's current condition.
Outcome recordregister(const QString &plate, const QList<Mark> &marks, const QString &operatorName);
inline QString registerFailedText() { return QStringLiteral("数据库发生异常，车况保存失败！"); }

// What changed between hand-over and return, for the clerk to charge for before storing.
struct Differences
{
    QString plate;
    int fuelShort = 0; // eighths below the level at hand-over
    QList<Mark> freshMarks;
    double beyondAllowance = 0; // kilometres beyond the mileage allowance

    bool any() const { return fuelShort > 0 || !freshMarks.isEmpty() || beyondAllowance > 0; }
    QStringList lines() const;
};
// allowed: the kilometres the rental allows (null when unlimited); start: the odometer at
// hand-over (null when unknown).
Differences differences(
    const VehicleCondition &out, const VehicleCondition &back, const QVariant &start, const QVariant &allowed);
// The differences as the return lists them, on the page and before the store: the allowance is
// the vehicle's daily limit over the days it counts, from its odometer at hand-over. days 0: the
// allowance is not known (a stored record looked at later) and the kilometres are not compared.
Differences returnDifferences(const VehicleCondition &out, const VehicleCondition &back, int days);
Money fuelChargeFor(int eighthsShort, Money fee);

// Writes the records of a contract's vehicles at a stage inside the storing transaction: copies
// the new photos into photo/<contract>/ first, then the rows. When the transaction is refused
// the store calls discard(), which removes the copies again, so a refused store leaves no file.
class Writer
{
public:
    Writer(QList<VehicleCondition> conditions, Stage stage, QString operatorName);
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    bool empty() const { return m_conditions.isEmpty(); }
    // Refuses the transaction (photoFailedText) when a photo cannot be copied, and with the
    // store's message when a row is refused (a record of the stage already stored).
    void write(Transaction &t, const QString &contract);
    void discard();
    // The files written by the last write(), relative to the program folder.
    QStringList copied() const { return m_copied; }
    // What the operation log keeps of the records: per vehicle its fuel, its marks (the new
    // ones at return), photos and charges; empty when there are none.
    QString logText() const;

private:
    QList<VehicleCondition> m_conditions;
    Stage m_stage;
    QString m_operator;
    QStringList m_copied;
};
inline QString photoFailedText() { return QStringLiteral("车况照片复制失败，请您检查照片文件和程序目录下的photo文件夹！"); }

} // namespace Condition
