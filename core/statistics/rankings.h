#pragma once

#include "money.h"
#include "outcome.h"
#include "sqlstatement.h"
#include "statperiod.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// The rankings of vehicles (from the settled ranking rows 租赁排名), members and walk-in
// customers (from the rentals), for a period or all history.
namespace Rankings {

enum class Subject { Vehicles, Members, Walkins };
enum class Order { ByCount, ByAmount };

// One ranked row: the vehicle's plate, or the person's number and name.
struct Row
{
    QString key;
    QString name;       // empty for vehicles
    qlonglong count = 0;
    double hours = 0;   // vehicles only
    QVariant amount;    // null when nothing was received (walk-in customers)
};

// The vehicle ranking: every vehicle's settled rentals, hours and rent, most rentals first.
// Ranking rows without a rental are skipped, never deleted. plate limits it to one vehicle.
SqlStatement rankcars(const Period &period, const QString &plate = {});
// Members (nullcount/nullsum: a member whose rentals were never settled shows 0) and walk-in
// customers (plain count and sum: such a customer shows no amount), every rental counting
// whatever its state, ranked by count or by amount.
SqlStatement rankmembers(const Period &period, Order order);
SqlStatement rankwalkins(const Period &period, Order order);

// The ranked rows of one of the statements above (at most limit rows; -1 for all).
Result<QList<Row>> rows(Subject subject, const SqlStatement &statement, int limit = -1);
// One row of such a statement's result, or of a kept ranking's.
Row rowOf(Subject subject, const QSqlRecord &record);

// The latest ranking of a form, grouped once into a table of the shared connection alone: the
// list, its count and footers, its pages and the chart's first ten all read those rows instead
// of grouping the whole history again for each. Dropped when it goes.
class KeptRanking
{
public:
    explicit KeptRanking(Subject subject);
    ~KeptRanking();
    KeptRanking(const KeptRanking &) = delete;
    KeptRanking &operator=(const KeptRanking &) = delete;

    // Groups the ranking (rankcars / rankmembers / rankwalkins) into the kept rows, replacing
    // the last; answers the statement that reads them in the ranking's order.
    Result<SqlStatement> keep(const SqlStatement &ranking);

private:
    void drop();
    Subject m_subject;
    QString m_table;
    bool m_made = false; // whether the table may exist (dropped before it is made again)
};

// Whether a vehicle with this plate is in the register; a failed lookup is refused.
Result<bool> vehicleExists(const QString &plate);

inline QString readFailedText() { return QStringLiteral("数据库发生异常，统计失败！"); }

} // namespace Rankings
