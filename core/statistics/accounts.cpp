/*
 * Adds up money columns from the rental, deposit, expense and fleet tables and derives the totals
 * and the profit from them. accountstatistics describes each figure as a Sum and passes it to
 * total, which builds one select, adds the period's date condition and turns the result into Money
 * through moneyOf. A failing select throws, which skips the figures still to come and yields a
 * refusal. The derived totals are computed after the last read, from figures already held, and
 * chartOrder pairs the finished values with their captions.
 */
#include "accounts.h"
#include "session.h"
#include "transaction.h"

#include <QSqlError>
#include <QSqlQuery>

// The position in this list is the order of the chart and differs from the order of the fields, so
// a new figure needs an entry here as well as a field.
QList<QPair<QString, Money>> AccountFigures::chartOrder() const
{
    return {{QStringLiteral("租金总计"), rent},       {QStringLiteral("租车押金"), rentalDeposit},
            {QStringLiteral("预租押金"), bookingDeposit}, {QStringLiteral("押金总计"), deposits},
            {QStringLiteral("额外支出"), extraExpense}, {QStringLiteral("额外收入"), extraIncome},
            {QStringLiteral("加油支出"), fuel},       {QStringLiteral("维修支出"), repair},
            {QStringLiteral("保养支出"), servicing},   {QStringLiteral("交纳保金"), insurance},
            {QStringLiteral("违章罚金"), fines},       {QStringLiteral("事故损失"), accidents},
            {QStringLiteral("收入总计"), income},      {QStringLiteral("支出总计"), expense},
            {QStringLiteral("利润总计"), profit},      {QStringLiteral("违章押金"), violationDeposit},
            {QStringLiteral("扣除押金"), deducted},    {QStringLiteral("返还押金"), refunded}};
}

namespace Accounts {

namespace {

// A sum as the database gives it: the server's numeric as exact text, the file's number as a
// double that holds four decimals exactly enough.
Money moneyOf(const QVariant &value)
{
    // The SQL sum of no rows is null, which is no error: nothing was recorded in the period.
    if (value.isNull())
        return Money();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const Money m = Money::fromText(value.toString(), &ok);
        if (ok)
            return m;
    }
    // Takes numbers from the database, and also text that Money could not read.
    return Money::fromDouble(value.toDouble());
}

// Describes one select. Its names and filter are joined into the SQL as text, so they must come
// from the code; only the filter values are bound. The filter's placeholders must differ from
// those the period adds to the same statement.
struct Sum
{
    QString amount;      // column summed
    QString table;
    QString dateColumn;  // tested against the period
    QString filter;      // further condition with its own placeholders, or empty
    QList<QPair<QString, QVariant>> filterValues;
};

// Runs one summing statement; throws Refusal when the database refuses it.
Money total(const Sum &sum, const Period &period)
{
    SqlStatement s;
    QStringList conditions;
    if (!sum.filter.isEmpty()) {
        conditions << sum.filter;
        s.values += sum.filterValues;
    }
    // With a filter and a period the two conditions are joined by "and"; with neither, the where
    // is left out. A filter containing "or" would need its own brackets.
    if (period)
        conditions << period->condition(sum.dateColumn, s);
    s.sql = QStringLiteral("select ") + Session::bast().nullsum(sum.amount) + QStringLiteral(" from ") + sum.table;
    if (!conditions.isEmpty())
        s.sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    bool ok = false;
    QSqlQuery query = s.run(Session::db(), &ok);
    // A sum without grouping gives one row even over an empty table, so no row means failure. The
    // table's name goes into the cause to show which of the many sums failed.
    if (!ok || !query.next())
        throw Refusal{failedText(), sum.table + QStringLiteral(": ") + query.lastError().text()};
    return moneyOf(query.value(0));
}

} // namespace

Result<AccountFigures> accountstatistics(const Period &period)
{
    const QVariant yes(true);
    const QVariant no(false);
    AccountFigures f;
    try {
        // Rentals paid in installments are left out of the first sum because their payments come
        // from the second, each under its own settlement date; otherwise that rent would count
        // twice.
        f.rent = total({QStringLiteral("实收金额"), QStringLiteral("车辆出租"), QStringLiteral("实际还车时间"),
                        QStringLiteral("分期结算 = :installments"), {{QStringLiteral(":installments"), no}}},
                       period)
                 + total({QStringLiteral("结算金额"), QStringLiteral("分期结算"), QStringLiteral("结算日期")}, period);
        f.rentalDeposit = total({QStringLiteral("押金"), QStringLiteral("车辆出租"), QStringLiteral("登记日期")}, period);
        f.bookingDeposit = total({QStringLiteral("押金"), QStringLiteral("车辆预租"), QStringLiteral("登记日期")}, period);
        f.violationDeposit = total({QStringLiteral("交纳金额"), QStringLiteral("违章押金"), QStringLiteral("交纳日期")}, period);
        // Kept as a variable because the refund below needs the same rows and dates with another
        // amount column.
        const Sum processed{QStringLiteral("扣除金额"), QStringLiteral("违章押金"), QStringLiteral("处理日期"),
                            QStringLiteral("已处理 = :processed"), {{QStringLiteral(":processed"), yes}}};
        f.deducted = total(processed, period);
        Sum processedPaid = processed;
        processedPaid.amount = QStringLiteral("交纳金额");
        // A processed violation deposit of 2000 with 300 deducted gives back 1700; a settled
        // rental's deposit of 1000 makes it 2700. Rental deposits count here by the actual return
        // but above by registration, so one deposit may be taken in one period and refunded in
        // another.
        f.refunded = (total(processedPaid, period) - f.deducted)
                     + total({QStringLiteral("押金"), QStringLiteral("车辆出租"), QStringLiteral("实际还车时间"),
                              QStringLiteral("状态 = :state"), {{QStringLiteral(":state"), QStringLiteral("已结算")}}},
                             period);
        f.extraExpense = total({QStringLiteral("金额"), QStringLiteral("额外收支"), QStringLiteral("日期"),
                                QStringLiteral("收支类型 = :kind"), {{QStringLiteral(":kind"), QStringLiteral("支出")}}},
                               period);
        f.extraIncome = total({QStringLiteral("金额"), QStringLiteral("额外收支"), QStringLiteral("日期"),
                               QStringLiteral("收支类型 = :kind"), {{QStringLiteral(":kind"), QStringLiteral("收入")}}},
                              period);
        f.fuel = total({QStringLiteral("总费用"), QStringLiteral("加油登记"), QStringLiteral("登记日期")}, period);
        f.repair = total({QStringLiteral("总费用"), QStringLiteral("维修登记"), QStringLiteral("登记日期")}, period);
        f.servicing = total({QStringLiteral("费用"), QStringLiteral("车辆保养"), QStringLiteral("登记日期")}, period);
        f.insurance = total({QStringLiteral("交纳保金"), QStringLiteral("车辆保险"), QStringLiteral("投保日期")}, period);
        f.fines = total({QStringLiteral("罚款金额"), QStringLiteral("违章登记"), QStringLiteral("登记日期")}, period);
        f.accidents = total({QStringLiteral("保外差额"), QStringLiteral("事故登记"), QStringLiteral("登记日期")}, period);
    } catch (const Refusal &refusal) {
        return Outcome::refused(refusal.message, refusal.cause);
    }
    // The order matters from here on: income needs deposits, and profit needs income and expense.
    f.deposits = f.rentalDeposit + f.bookingDeposit + f.violationDeposit;
    f.income = f.deposits + f.rent + f.extraIncome;
    f.expense = f.fuel + f.repair + f.servicing + f.insurance + f.fines + f.accidents + f.extraExpense;
    // With deposits of 3000, rent of 5000, extra income of 200 and expenses of 1200, income is
    // 8200 and profit 8200 - 1200 - 3000 = 4000, the same as without any deposit.
    f.profit = f.income - f.expense - f.deposits;
    return f;
}

} // namespace Accounts
