/*
 * Each test pairs a table of data rows with a body that runs once for each row. Conditions are
 * written as short texts that fill() replays on a QueryBuilder, so the statement tests and the
 * database tests go in through the same calls. editing, statementText, refused and names need no
 * database and compare lists and SQL text; found and discovered get one from ENGINE_DB and use the
 * dialect of Session::bast(). Where statementText or found has an empty expression, the body takes
 * the one the builder made from its rows.
 */
#include "bast.h"
#include "enginedb.h"
#include "querybuilder.h"
#include "session.h"

#include <QSqlQuery>
#include <QTest>

// The query builder without its dialog: the list of conditions, the expression that follows
// it, and the statement made from them, first as text for each dialect, then run on both
// engines; and the shown name and expression of a listed column.

namespace {

using Rows = QStringList; // one condition a line: "item|operator|value" or "item|operator|value|connector"

// Name and expression are the same for each item here, because 车辆档案 is searched alone and no
// column needs its table in front.
QList<QueryItem> vehicleItems()
{
    return {{QStringLiteral("车牌号"), QStringLiteral("车牌号"), QueryItem::Text},
            {QStringLiteral("状态"), QStringLiteral("状态"), QueryItem::Text},
            {QStringLiteral("里程"), QStringLiteral("里程"), QueryItem::Number},
            {QStringLiteral("颜色"), QStringLiteral("颜色"), QueryItem::Text}};
}

// Serves both the rentals and the installments request. It has one item for each kind the
// statement tests need, so a new kind needs an entry here before a row can name it.
QList<QueryItem> rentalItems()
{
    // The first text is the SQL expression and the second the name a row uses: 结算金额 in a row
    // becomes 分期结算.结算金额 in the statement.
    return {{QStringLiteral("合同号"), QStringLiteral("合同号"), QueryItem::FixedText},
            {QStringLiteral("分期结算"), QStringLiteral("分期结算"), QueryItem::YesNo},
            {QStringLiteral("租车时间"), QStringLiteral("租车时间"), QueryItem::Date},
            {QStringLiteral("车辆出租.车牌号"), QStringLiteral("车牌号"), QueryItem::Text},
            {QStringLiteral("分期结算.结算金额"), QStringLiteral("结算金额"), QueryItem::Number}};
}

// With fieldmode 0 the second text does not choose the selected columns, the statement being
// "select *". It names columns that are not offered as items, as the discovered test checks for
// ID.
const SearchRequest vehicles{QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}};
const SearchRequest rentals{QStringLiteral("车辆出租"), QStringLiteral("ID"), 0, {}};
const QString installmentFields = QStringLiteral("车辆出租.车牌号, 分期结算.结算金额");
// The last text is the join of the two tables. It has to stay in the statement whether or not the
// operator enters a condition.
const SearchRequest installments{QStringLiteral("车辆出租,分期结算"), installmentFields, 1,
                                 QStringLiteral("车辆出租.合同号=分期结算.关联合同")};

// Adds the rows as the dialog would: item, then operator, value and connector of that row.
void fill(QueryBuilder &builder, const Rows &rows)
{
    for (const QString &line : rows) {
        // The bar separates the cells, so a test value cannot contain one. A missing cell reads as
        // an empty text through value().
        const QStringList cells = line.split(QLatin1Char('|'));
        builder.addcondition(cells.value(0));
        // The builder starts with one empty row that the first item fills, so the count is still 1
        // after the first call. The last row is therefore the one just added, in that case too.
        const int row = builder.count() - 1;
        builder.setOperator(row, cells.value(1));
        builder.setValue(row, cells.value(2));
        // An empty connector leaves the row's 并且 in place, so rows written with three cells are
        // joined by "and".
        builder.setConnector(row, cells.value(3));
    }
}

TBast dialectOf(Engine kind) { return TBast(kind); }

QStringList plates(QSqlQuery &query)
{
    // The column is read by name because "select *" gives no fixed position to rely on.
    QStringList found;
    while (query.next())
        found << query.value(QStringLiteral("车牌号")).toString();
    // The statements have no "order by", so the engine may return rows in either order. Sorting
    // goes by character code, which puts 京B3 before 京a4; expected lists must be written that way.
    found.sort();
    return found;
}

} // namespace

// QtTest runs the private slots as tests and takes a slot ending in _data as the supplier of rows
// for the slot named before the ending. Renaming one of a pair without the other separates them.
class TestQueryBuilder : public QObject
{
    Q_OBJECT

private slots:
    void editing_data();
    void editing();
    void statementText_data();
    void statementText();
    void refused_data();
    void refused();
    void found_data();
    void found();
    void discovered_data();
    void discovered();
    void names_data();
    void names();
};

void TestQueryBuilder::editing_data()
{
    // steps: "+item" adds, "-n" removes row n, "n=word" sets the connector of row n, "clear".
    QTest::addColumn<QStringList>("steps");
    // Row numbers in the steps and in the expression count from 1, while the builder's own methods
    // count from 0; editing() converts.
    QTest::addColumn<QStringList>("rows"); // connector and item of each row
    QTest::addColumn<QString>("expression");
    QTest::newRow("first item fills row 1") << QStringList{QStringLiteral("+车牌号")}
                                            << QStringList{QStringLiteral("|车牌号")} << QStringLiteral("[1]");
    QTest::newRow("further items join with 并且")
        << QStringList{QStringLiteral("+车牌号"), QStringLiteral("+状态"), QStringLiteral("+里程")}
        << QStringList{QStringLiteral("|车牌号"), QStringLiteral("并且|状态"), QStringLiteral("并且|里程")}
        << QStringLiteral("[1] 并且 [2] 并且 [3]");
    // The expression is made from the current connectors, so a change after the last row was added
    // still shows up in it.
    QTest::newRow("connector changed last")
        << QStringList{QStringLiteral("+车牌号"), QStringLiteral("+状态"), QStringLiteral("+里程"), QStringLiteral("3=或者")}
        << QStringList{QStringLiteral("|车牌号"), QStringLiteral("并且|状态"), QStringLiteral("或者|里程")}
        << QStringLiteral("[1] 并且 [2] 或者 [3]");
    // Two calls that must change nothing: a connector for row 1, which has no row before it, and
    // an empty word for row 2.
    QTest::newRow("row 1 takes no connector")
        << QStringList{QStringLiteral("+车牌号"), QStringLiteral("+状态"), QStringLiteral("1=或者"), QStringLiteral("2=")}
        << QStringList{QStringLiteral("|车牌号"), QStringLiteral("并且|状态")} << QStringLiteral("[1] 并且 [2]");
    // The last row fills the gap instead of the rows moving up. 颜色 takes row 2 and brings its 或者
    // along, 里程 stays in row 3 with 并且, so the order of the conditions changes.
    QTest::newRow("removing row 2 of 4 moves row 4 into its place")
        << QStringList{QStringLiteral("+车牌号"), QStringLiteral("+状态"), QStringLiteral("+里程"), QStringLiteral("+颜色"),
                       QStringLiteral("4=或者"), QStringLiteral("-2")}
        << QStringList{QStringLiteral("|车牌号"), QStringLiteral("或者|颜色"), QStringLiteral("并且|里程")}
        << QStringLiteral("[1] 或者 [2] 并且 [3]");
    // 里程 moves from row 3 to row 1 and must lose its 并且, since an expression cannot begin with a
    // connector. 状态 stays in row 2 and keeps 或者.
    QTest::newRow("removing row 1 leaves the moved row without connector")
        << QStringList{QStringLiteral("+车牌号"), QStringLiteral("+状态"), QStringLiteral("+里程"), QStringLiteral("2=或者"),
                       QStringLiteral("-1")}
        << QStringList{QStringLiteral("|里程"), QStringLiteral("或者|状态")} << QStringLiteral("[1] 或者 [2]");
    QTest::newRow("removing the last row") << QStringList{QStringLiteral("+车牌号"), QStringLiteral("+状态"), QStringLiteral("-2")}
                                           << QStringList{QStringLiteral("|车牌号")} << QStringLiteral("[1]");
    // The list never shrinks below one row: the row stays, blank, and the expression remains [1].
    QTest::newRow("removing the only row empties it")
        << QStringList{QStringLiteral("+车牌号"), QStringLiteral("-1")} << QStringList{QStringLiteral("|")} << QStringLiteral("[1]");
    QTest::newRow("an emptied row 1 takes the next item")
        << QStringList{QStringLiteral("+车牌号"), QStringLiteral("-1"), QStringLiteral("+状态")}
        << QStringList{QStringLiteral("|状态")} << QStringLiteral("[1]");
    QTest::newRow("clear leaves one empty row")
        << QStringList{QStringLiteral("+车牌号"), QStringLiteral("+状态"), QStringLiteral("clear")}
        << QStringList{QStringLiteral("|")} << QStringLiteral("[1]");
}

// Replays the steps on a fresh builder, then compares the whole list and the expression once at
// the end, so the states between steps are not checked.
void TestQueryBuilder::editing()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(QString, expression);
    const TBast dialect;
    QueryBuilder builder(vehicles, vehicleItems(), dialect);
    QCOMPARE(builder.count(), 1);
    for (const QString &step : steps) {
        // "clear" is tested first as a whole word. Of the others, "-2" becomes removecondition(1)
        // and "3=或者" becomes setConnector(2, 或者); "2=" passes an empty word.
        if (step == QLatin1String("clear"))
            builder.clear();
        else if (step.startsWith(QLatin1Char('+')))
            builder.addcondition(step.mid(1));
        else if (step.startsWith(QLatin1Char('-')))
            builder.removecondition(step.mid(1).toInt() - 1);
        else
            builder.setConnector(step.section(QLatin1Char('='), 0, 0).toInt() - 1, step.section(QLatin1Char('='), 1));
    }
    QStringList shown;
    // Connector and item are joined by a bar, so an emptied row reads "|" and a first row "|车牌号".
    for (const QueryCondition &c : builder.conditions()) {
        shown << c.connector + QLatin1Char('|') + c.item;
        // A new row compares with 等于; an emptied row has no operator.
        QCOMPARE(c.op, c.item.isEmpty() ? QString() : QStringLiteral("等于"));
    }
    QCOMPARE(shown, rows);
    QCOMPARE(builder.expression(), expression);
}

void TestQueryBuilder::statementText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("request"); // 0 vehicles, 1 rentals, 2 installments (fieldmode 1, joined)
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("expression"); // empty: the builder's own
    QTest::addColumn<QString>("sql");        // %like is the dialect's case-blind match
    QTest::addColumn<QVariantList>("values");

    // The start shared by the vehicle statements, so that the rows below show just the condition
    // that differs.
    const auto vehicle = [](const QString &condition) {
        return QStringLiteral("select * from 车辆档案 where ") + condition;
    };
    for (const Engine kind : {Engine::Embedded, Engine::Server}) {
        const bool file = kind == Engine::Embedded;
        const char *engine = file ? "file" : "server";
        // SQLite's date() returns text, so the day is bound as text there; the server compares
        // real dates and gets a QDate.
        const QVariant may1 = file ? QVariant(QStringLiteral("2024-05-01")) : QVariant(QDate(2024, 5, 1));
        // The blanks around 京A are typed on purpose: the bound value has lost them and has a
        // percent sign on either side.
        QTest::addRow("%s: 近似 looks for the text anywhere", engine)
            << int(kind) << 0 << Rows{QStringLiteral("车牌号|近似| 京A ")} << QString()
            << vehicle(QStringLiteral("车牌号 %like :c1 escape '\\'")) << QVariantList{QStringLiteral("%京A%")};
        // Each percent sign, underscore and backslash gets a backslash in front, so a%b_c\d is
        // bound as %a\%b\_c\\d% and the escape clause names that character.
        QTest::addRow("%s: 近似 escapes what LIKE would read as wildcards", engine)
            << int(kind) << 0 << Rows{QStringLiteral("车牌号|近似|a%b_c\\d")} << QString()
            << vehicle(QStringLiteral("车牌号 %like :c1 escape '\\'")) << QVariantList{QStringLiteral("%a\\%b\\_c\\\\d%")};
        // Placeholders count up in the order the conditions appear, and 2000 is bound as a
        // floating-point number, not as the typed text.
        QTest::addRow("%s: rows joined with 并且", engine)
            << int(kind) << 0 << Rows{QStringLiteral("车牌号|近似|京A"), QStringLiteral("里程|大于等于|2000")} << QString()
            << vehicle(QStringLiteral("车牌号 %like :c1 escape '\\' and 里程 >= :c2")) << QVariantList{QStringLiteral("%京A%"), 2000.0};
        QTest::addRow("%s: 或者 chosen after the row was added", engine)
            << int(kind) << 0 << Rows{QStringLiteral("状态|等于|租出"), QStringLiteral("状态|等于|预租|或者")} << QString()
            << vehicle(QStringLiteral("状态 = :c1 or 状态 = :c2"))
            << QVariantList{QStringLiteral("租出"), QStringLiteral("预租")};
        // The typed parentheses reach the SQL, and the three placeholders keep the order of the
        // rows.
        QTest::addRow("%s: parentheses typed by the operator", engine)
            << int(kind) << 0
            << Rows{QStringLiteral("车牌号|近似|京A"), QStringLiteral("状态|等于|租出"), QStringLiteral("状态|等于|预租|或者")}
            << QStringLiteral("[1] 并且 ([2] 或者 [3])")
            << vehicle(QStringLiteral("车牌号 %like :c1 escape '\\' and ( 状态 = :c2 or 状态 = :c3 )"))
            << QVariantList{QStringLiteral("%京A%"), QStringLiteral("租出"), QStringLiteral("预租")};
        // Of the typed line just [1] reaches the statement. The value with its quotes is bound
        // whole and never becomes part of the SQL text.
        QTest::addRow("%s: typed SQL is left out", engine)
            << int(kind) << 0 << Rows{QStringLiteral("车牌号|等于|京A1' or '1'='1")}
            << QStringLiteral("[1] or 1=1; drop table 车辆档案 --") << vehicle(QStringLiteral("车牌号 = :c1"))
            << QVariantList{QStringLiteral("京A1' or '1'='1")};
        QTest::addRow("%s: yes", engine) << int(kind) << 1 << Rows{QStringLiteral("分期结算|等于|是")} << QString()
                                         << QStringLiteral("select * from 车辆出租 where 分期结算 = :c1")
                                         << QVariantList{true};
        // The operator and the truth value are carried over separately: 不等于 否 becomes "<> false"
        // and is not turned round into "= true".
        QTest::addRow("%s: no", engine) << int(kind) << 1 << Rows{QStringLiteral("分期结算|不等于|否")} << QString()
                                        << QStringLiteral("select * from 车辆出租 where 分期结算 <> :c1")
                                        << QVariantList{false};
        // Both sides are cut to the day, so a rental at 10:00 on 2024-05-01 does not count as
        // later than 2024-05-01; the first match is on 2024-05-02.
        QTest::addRow("%s: a date-time compares by day", engine)
            << int(kind) << 1 << Rows{QStringLiteral("租车时间|大于|2024-05-01")} << QString()
            << QStringLiteral("select * from 车辆出租 where ")
                   + (file ? QStringLiteral("date(租车时间)") : QStringLiteral("CAST(租车时间 AS date)"))
                   + QStringLiteral(" > :c1")
            << QVariantList{may1};
        // The number consists of digits alone and must still be bound as text, or its type would
        // differ from the column's.
        QTest::addRow("%s: fixed-length text compares as text", engine)
            << int(kind) << 1 << Rows{QStringLiteral("合同号|等于|2024050100001")} << QString()
            << QStringLiteral("select * from 车辆出租 where 合同号 = :c1") << QVariantList{QStringLiteral("2024050100001")};
        // The conditions stand in parentheses after the join. Without them "join and a or b" would
        // read as "(join and a) or b", and rows meeting b would come back for unrelated contracts.
        QTest::addRow("%s: fieldmode 1 keeps the join", engine)
            << int(kind) << 2 << Rows{QStringLiteral("结算金额|大于|100"), QStringLiteral("车牌号|近似|京a")} << QString()
            << QStringLiteral("select ") + installmentFields
                   + QStringLiteral(" from 车辆出租,分期结算 where 车辆出租.合同号=分期结算.关联合同 and "
                                    "(分期结算.结算金额 > :c1 and 车辆出租.车牌号 %like :c2 escape '\\')")
            << QVariantList{100.0, QStringLiteral("%京a%")};
        // With no rows given, the builder still has its empty first row and the expression [1];
        // that row adds nothing and the join stands without a trailing "and".
        QTest::addRow("%s: fieldmode 1 without condition", engine)
            << int(kind) << 2 << Rows{} << QString()
            << QStringLiteral("select ") + installmentFields
                   + QStringLiteral(" from 车辆出租,分期结算 where 车辆出租.合同号=分期结算.关联合同")
            << QVariantList{};
    }
}

void TestQueryBuilder::statementText()
{
    QFETCH(int, kind);
    QFETCH(int, request);
    QFETCH(Rows, rows);
    QFETCH(QString, expression);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    const TBast dialect = dialectOf(Engine(kind));
    // The order must match the numbers in the request column: 0 vehicles, 1 rentals, 2
    // installments.
    const SearchRequest requests[] = {vehicles, rentals, installments};
    QueryBuilder builder(requests[request], request == 0 ? vehicleItems() : rentalItems(), dialect);
    fill(builder, rows);
    const std::optional<SqlStatement> statement =
        builder.statement(expression.isEmpty() ? builder.expression() : expression);
    // Ends the test here when no statement was made, before the lines below read through the
    // optional.
    QVERIFY(statement);
    // The expected text is written once for both dialects; the replacement works on a copy and
    // gives "like" for the file engine and "ilike" for the server.
    QCOMPARE(statement->sql, QString(sql).replace(QStringLiteral("%like"), Engine(kind) == Engine::Embedded ? QStringLiteral("like")
                                                                                             : QStringLiteral("ilike")));
    QVariantList bound;
    for (const auto &value : statement->values)
        bound << value.second;
    QCOMPARE(bound, values);
    // Equal values may still differ in type (true and 1): yes/no is bound as a truth value.
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(bound.at(i).metaType(), values.at(i).metaType());
    // Without typed parentheses the rows alone give the same statement.
    if (expression.isEmpty())
        QCOMPARE(builder.statementFromRows()->sql, statement->sql);
}

void TestQueryBuilder::refused_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("expression");
    // Tells a fault in the typed expression from a fault in a condition: in the first case the
    // rows can still be used by themselves.
    QTest::addColumn<bool>("rowsBuild"); // the rows alone still give a statement
    // Both rows are valid, so the two cases that use them can fail only through the expression.
    const Rows two{QStringLiteral("车牌号|近似|京B"), QStringLiteral("状态|等于|租出|或者")};
    QTest::newRow("parenthesis left open") << two << QStringLiteral("[1] 或者 ([2]") << true;
    // One opening and one closing parenthesis balance by count, so this case fails only if their
    // order is checked as well.
    QTest::newRow("parenthesis closed first") << two << QStringLiteral("[1] 或者 [2])(") << true;
    QTest::newRow("not a number") << Rows{QStringLiteral("里程|大于|1.2.3")} << QStringLiteral("[1]") << false;
    // The text has the shape of a day, but there is no month 13, so checking the shape alone would
    // let it through.
    QTest::newRow("not a day") << Rows{QStringLiteral("租车时间|等于|2024-13-01")} << QStringLiteral("[1]") << false;
    QTest::newRow("近似 on fixed-length text") << Rows{QStringLiteral("合同号|近似|2024")} << QStringLiteral("[1]") << false;
    QTest::newRow("近似 on a number") << Rows{QStringLiteral("结算金额|近似|1")} << QStringLiteral("[1]") << false;
    QTest::newRow("unknown operator") << Rows{QStringLiteral("车牌号|包含|京")} << QStringLiteral("[1]") << false;
}

void TestQueryBuilder::refused()
{
    QFETCH(Rows, rows);
    QFETCH(QString, expression);
    QFETCH(bool, rowsBuild);
    const TBast dialect;
    QList<QueryItem> items = vehicleItems() + rentalItems();
    // The joined list has nine items and index 7 is 车辆出租.车牌号. Taking it out leaves the plain 车牌号
    // of the vehicles, which the expected statement below relies on.
    items.removeAt(items.size() - 2); // one 车牌号
    QueryBuilder builder(vehicles, items, dialect);
    fill(builder, rows);
    QVERIFY(!builder.statement(expression));
    // statementFromRows() takes no expression, so it succeeds for the two parenthesis cases and
    // fails where the condition itself cannot be built.
    QCOMPARE(bool(builder.statementFromRows()), rowsBuild);
    if (rowsBuild)
        QCOMPARE(builder.statementFromRows()->sql,
                 QStringLiteral("select * from 车辆档案 where 车牌号 like :c1 escape '\\' or 状态 = :c2"));
}

void TestQueryBuilder::found_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("found");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        // Has to outlive the addRow calls below, because the pointer taken from it refers to its
        // bytes.
        const QByteArray name = engine.toUtf8();
        const char *e = name.constData();
        // Used twice with the same rows, so the difference between the two results comes from the
        // parentheses alone.
        const Rows grouped{QStringLiteral("车牌号|近似|京A"), QStringLiteral("状态|等于|租出"), QStringLiteral("状态|等于|预租|或者")};
        QTest::addRow("%s: 近似 ignores letter case", e)
            << engine << Rows{QStringLiteral("车牌号|近似|京a")} << QString()
            << QStringList{QStringLiteral("京A1"), QStringLiteral("京A2"), QStringLiteral("京a4")};
        // Reads as (京A and 租出) or 预租. The first part finds 京A2, the second adds 京B3 and 京a4
        // whatever their plates.
        QTest::addRow("%s: and binds before or", e)
            << engine << grouped << QString()
            << QStringList{QStringLiteral("京A2"), QStringLiteral("京B3"), QStringLiteral("京a4")};
        // Now the plate must match in either case, which drops 京B3; 京A1 matches the plate but is
        // 待租.
        QTest::addRow("%s: parentheses group", e) << engine << grouped << QStringLiteral("[1] 并且 ([2] 或者 [3])")
                                                  << QStringList{QStringLiteral("京A2"), QStringLiteral("京a4")};
        QTest::addRow("%s: numbers compare as numbers", e)
            << engine << Rows{QStringLiteral("里程|大于等于|300")} << QString()
            << QStringList{QStringLiteral("京B3"), QStringLiteral("京a4")};
        // No plate equals the whole text. Were the quote to end the value, the "or" after it would
        // be true for each vehicle and all would be found.
        QTest::addRow("%s: a quote stays part of the value", e)
            << engine << Rows{QStringLiteral("车牌号|等于|京A1' or '1'='1")} << QString() << QStringList{};
        QTest::addRow("%s: 不等于 on a text", e)
            << engine << Rows{QStringLiteral("颜色|不等于|红")} << QString() << QStringList{QStringLiteral("京A2")};
        // A search text matches itself: percent sign, underscore and backslash are no wildcards
        // or escapes.
        QTest::addRow("%s: 近似 with a percent sign", e)
            << engine << Rows{QStringLiteral("车牌号|近似|%")} << QString() << QStringList{QStringLiteral("京C%6")};
        // An unescaped underscore stands for any one character, so c_ would also find 京C%6, 京C\7
        // and 京CX8.
        QTest::addRow("%s: 近似 with an underscore", e)
            << engine << Rows{QStringLiteral("车牌号|近似|c_")} << QString() << QStringList{QStringLiteral("京C_5")};
        QTest::addRow("%s: 近似 with a backslash", e)
            << engine << Rows{QStringLiteral("车牌号|近似|\\")} << QString() << QStringList{QStringLiteral("京C\\7")};
        // No plate has the two characters side by side. If the percent sign alone were escaped,
        // the pattern would read as a backslash followed by wildcards and find 京C\7.
        QTest::addRow("%s: 近似 with a backslash before a percent sign", e)
            << engine << Rows{QStringLiteral("车牌号|近似|\\%")} << QString() << QStringList{};
    }
}

void TestQueryBuilder::found()
{
    ENGINE_DB(db);
    QFETCH(Rows, rows);
    QFETCH(QString, expression);
    QFETCH(QStringList, found);
    // The first four vehicles differ in status, mileage and letter case; the last four share those
    // values and differ in the character after C. Expected lists depend on this table, so a new
    // vehicle must be checked against each search.
    const QList<QVariantList> vehiclesAdded{{QStringLiteral("京A1"), QStringLiteral("待租"), 100.0, QStringLiteral("红")},
                                            {QStringLiteral("京A2"), QStringLiteral("租出"), 200.0, QStringLiteral("蓝")},
                                            {QStringLiteral("京B3"), QStringLiteral("预租"), 300.0, QStringLiteral("红")},
                                            {QStringLiteral("京a4"), QStringLiteral("预租"), 4000.0, QStringLiteral("红")},
                                            {QStringLiteral("京C_5"), QStringLiteral("待租"), 10.0, QStringLiteral("红")},
                                            {QStringLiteral("京C%6"), QStringLiteral("待租"), 10.0, QStringLiteral("红")},
                                            {QStringLiteral("京C\\7"), QStringLiteral("待租"), 10.0, QStringLiteral("红")},
                                            {QStringLiteral("京CX8"), QStringLiteral("待租"), 10.0, QStringLiteral("红")}};
    for (const QVariantList &row : vehiclesAdded)
        db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态, 里程, 颜色) values (?, ?, ?, ?)"), row);
    // The items come from the real table here, not from vehicleItems(), so the kinds found by
    // discoverItems() are tested along with the search.
    QueryBuilder builder(vehicles, QueryBuilder::discoverItems(vehicles, db.db(), Session::bast()), Session::bast());
    fill(builder, rows);
    const std::optional<SqlStatement> statement =
        builder.statement(expression.isEmpty() ? builder.expression() : expression);
    QVERIFY(statement);
    bool ok = false;
    QSqlQuery query = statement->run(db.db(), &ok);
    // On failure the message shows the statement the engine refused.
    QVERIFY2(ok, qPrintable(statement->sql));
    QCOMPARE(plates(query), found);
    // The search must leave the table as it was filled: eight vehicles, also after the values with
    // quotes.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案")).toLongLong(), vehiclesAdded.size());
}

void TestQueryBuilder::discovered_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("request");
    // The digit is the number behind QueryItem's kind, so reordering that enum changes these
    // expectations.
    QTest::addColumn<QStringList>("items"); // "name=kind expression" in list order; "-name" is not offered
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray name = engine.toUtf8();
        const char *e = name.constData();
        QTest::addRow("%s: every column but those named", e)
            << engine << 1
            << QStringList{QStringLiteral("-ID"), QStringLiteral("-id"), QStringLiteral("合同号=0 合同号"),
                           QStringLiteral("分期结算=2 分期结算"), QStringLiteral("租车时间=3 租车时间"),
                           QStringLiteral("押金=4 押金"), QStringLiteral("车牌号=0 车牌号")};
        QTest::addRow("%s: the items as written", e)
            << engine << 2
            << QStringList{QStringLiteral("车牌号=0 车辆出租.车牌号"), QStringLiteral("结算金额=4 分期结算.结算金额")};
    }
}

void TestQueryBuilder::discovered()
{
    ENGINE_DB(db);
    QFETCH(int, request);
    QFETCH(QStringList, items);
    const SearchRequest requests[] = {vehicles, rentals, installments};
    const QList<QueryItem> offered = QueryBuilder::discoverItems(requests[request], db.db(), Session::bast());
    QStringList described;
    for (const QueryItem &item : offered)
        described << item.name + QLatin1Char('=') + QString::number(item.kind) + QLatin1Char(' ') + item.expression;
    QStringList expected;
    for (const QString &item : std::as_const(items)) {
        if (item.startsWith(QLatin1Char('-')))
            QVERIFY2(!described.join(QLatin1Char(',')).contains(item.mid(1) + QLatin1Char('=')), qPrintable(item));
        else
            expected << item;
    }
    // With fieldmode 1 the field list fixes both items and order, so the lists must be equal.
    // Otherwise the table may have further columns, and the expected ones need only be among those
    // offered.
    if (requests[request].fieldmode == 1) {
        QCOMPARE(described, expected);
    } else {
        for (const QString &item : std::as_const(expected))
            QVERIFY2(described.contains(item), qPrintable(described.join(QLatin1Char(','))));
    }
}

void TestQueryBuilder::names_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expression");
    // Blanks around an item disappear from both the name and the expression.
    QTest::newRow("plain") << QStringLiteral(" 车牌号 ") << QStringLiteral("车牌号") << QStringLiteral("车牌号");
    QTest::newRow("qualified") << QStringLiteral("车辆出租.合同号") << QStringLiteral("合同号") << QStringLiteral("车辆出租.合同号");
    // The alias becomes the shown name, and the expression loses it, since a condition has to
    // compare the column itself.
    QTest::newRow("alias") << QStringLiteral("车辆出租.租车时间 as 起租") << QStringLiteral("起租")
                           << QStringLiteral("车辆出租.租车时间");
    QTest::newRow("alias upper case") << QStringLiteral("押金 AS 定金") << QStringLiteral("定金") << QStringLiteral("押金");
}

void TestQueryBuilder::names()
{
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(QString, expression);
    QCOMPARE(QueryBuilder::displayName(item), name);
    QCOMPARE(QueryBuilder::expressionOf(item), expression);
    // The comma inside coalesce() does not split the item, and blanks around the others are
    // dropped. The parentheses around the expected list keep the macro from splitting it at its
    // commas.
    QCOMPARE(QueryBuilder::splitItems(QStringLiteral("a, coalesce(b, 0) as c ,d")),
             (QStringList{QStringLiteral("a"), QStringLiteral("coalesce(b, 0) as c"), QStringLiteral("d")}));
}

// Starts without a GUI application, so nothing tested here may create a widget. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestQueryBuilder)
#include "tst_querybuilder.moc"
