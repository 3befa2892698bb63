/*
 * Drives the query dialog Tfrmsearches and the value picker Tfrmvaluelist against a real database,
 * once for each row EngineDb::addRows adds. A typical test builds a dialog over a QSqlQueryModel,
 * adds condition rows, and lets runsearch turn the expression text, or failing that the rows
 * themselves, into a statement with bound values. It then checks the statement, the messages
 * recorded by ScriptedMessages and the rows left in the model. Other tests work through the
 * buttons and cell editors, or through opensearch, where ScriptedForms plays the user.
 */
#include "enginedb.h"
#include "formservice.h"
#include "messages.h"
#include "searchesdlg.h"
#include "session.h"
#include "valuelistdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Four vehicles: two 京A of which one is rented, one 京B booked, one 京a (lower case) booked.
void addVehicles(const EngineDb &db)
{
    // Plate, status, mileage and colour. The values are spread so that a condition cuts the set at
    // a known place: 里程 >= 2000, for example, leaves 京A2, 京B3 and 京a4.
    const QList<QVariantList> rows{{QStringLiteral("京A1"), QStringLiteral("待租"), 1000.0, QStringLiteral("红")},
                                   {QStringLiteral("京A2"), QStringLiteral("租出"), 2000.0, QStringLiteral("蓝")},
                                   {QStringLiteral("京B3"), QStringLiteral("预租"), 3000.0, QString()},
                                   {QStringLiteral("京a4"), QStringLiteral("预租"), 4000.0, QStringLiteral("红")}};
    for (const QVariantList &row : rows)
        db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态, 里程, 颜色) values (?, ?, ?, ?)"), row);
    // Sets a true NULL in SQL, so the row does not depend on how a driver binds the null QString()
    // above. valueList needs it beside an empty text.
    db.exec(QStringLiteral("update 车辆档案 set 颜色 = NULL where 车牌号 = '京B3'"));
}

// Returns one column of the model as sorted text, so tests can compare rows without caring about
// the order the database returns them in. The sort goes by character code: capitals come before
// small letters, which is why 京a4 stands after 京B3 in the expected lists.
QStringList column(QSqlQueryModel *model, const QString &name)
{
    // QSqlQueryModel loads rows in blocks where the driver cannot tell the result size, and
    // rowCount() counts only what is loaded.
    while (model->canFetchMore())
        model->fetchMore();
    QStringList values;
    // A name the result lacks gives -1 here, and then an empty text for each row.
    const int c = model->record().indexOf(name);
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, c).data().toString();
    values.sort();
    return values;
}

// The engine's own pattern operator. It fills %1 in the expected statements, so one expected text
// serves whichever engine the row selects.
QString like() { return Session::bast().likeOp(); }

} // namespace

// Each test pairs with a _data slot, which Qt Test calls first to learn the rows to run on. The
// tests share no state and count records exactly, so they rely on ENGINE_DB(db) giving each run
// tables without records from an earlier one.
class TestSearches : public QObject
{
    Q_OBJECT

private slots:
    void itemsAndKinds_data() { EngineDb::addRows(); }
    void itemsAndKinds();
    void conditionsOfAllRows_data() { EngineDb::addRows(); }
    void conditionsOfAllRows();
    void joinKeptWithFieldmode1_data() { EngineDb::addRows(); }
    void joinKeptWithFieldmode1();
    void parentheses_data() { EngineDb::addRows(); }
    void parentheses();
    void brokenExpressionFallsBack_data() { EngineDb::addRows(); }
    void brokenExpressionFallsBack();
    void bothAttemptsRefused_data() { EngineDb::addRows(); }
    void bothAttemptsRefused();
    void emptyResults_data() { EngineDb::addRows(); }
    void emptyResults();
    void yesNoAndDays_data() { EngineDb::addRows(); }
    void yesNoAndDays();
    void removalOrder_data() { EngineDb::addRows(); }
    void removalOrder();
    void cellEditors_data() { EngineDb::addRows(); }
    void cellEditors();
    void connectorChosenLast_data() { EngineDb::addRows(); }
    void connectorChosenLast();
    void valueList_data() { EngineDb::addRows(); }
    void valueList();
    void opensearchThroughForms_data() { EngineDb::addRows(); }
    void opensearchThroughForms();
};

// The field text means opposite things by mode: in mode 0 it names what to leave out, in mode 1
// what to offer. Both readings are checked here, together with the kind each column gets.
void TestSearches::itemsAndKinds()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    QSqlQueryModel model;
    // Mode 0: every column but the named ones, whatever their case; the empty table still
    // tells its columns.
    Tfrmsearches all({QStringLiteral("车辆档案"), QStringLiteral("车辆编号, 图片路径"), 0, {}}, &model);
    QStringList names;
    for (const QueryItem &item : all.queryItems())
        names << item.name;
    // 车辆编号 is left out, so 车牌号 leads the list. opensearchThroughForms counts on that when it picks
    // row 0.
    QCOMPARE(names.first(), QStringLiteral("车牌号"));
    QVERIFY(!names.contains(QStringLiteral("车辆编号")));
    QVERIFY(!names.contains(QStringLiteral("图片路径")));
    QVERIFY(names.contains(QStringLiteral("备注")));
    // Gives the kind as an int, with -1 for an item that is not offered, so one helper checks both
    // kind and absence.
    auto kind = [](const Tfrmsearches &dialog, const QString &name) {
        for (const QueryItem &item : dialog.queryItems())
            if (item.name == name)
                return int(item.kind);
        return -1;
    };
    QCOMPARE(kind(all, QStringLiteral("车牌号")), int(QueryItem::Text));
    QCOMPARE(kind(all, QStringLiteral("里程")), int(QueryItem::Number));
    QCOMPARE(kind(all, QStringLiteral("租车押金")), int(QueryItem::Number));
    QCOMPARE(kind(all, QStringLiteral("违规次数")), int(QueryItem::Number));
    QCOMPARE(kind(all, QStringLiteral("下次验车")), int(QueryItem::Date));
    QCOMPARE(kind(all, QStringLiteral("备注")), int(QueryItem::Text));
    QCOMPARE(all.findChild<QListWidget *>(QStringLiteral("lstItems"))->count(), all.queryItems().size());

    // The key ID is never offered.
    Tfrmsearches rentals({QStringLiteral("车辆出租"), QStringLiteral("合同号"), 0, {}}, &model);
    // Only 合同号 is named for exclusion; the key drops out by itself. Both spellings are tried
    // because engines may report column names in different case.
    QCOMPARE(kind(rentals, QStringLiteral("ID")), -1);
    QCOMPARE(kind(rentals, QStringLiteral("id")), -1);
    QCOMPARE(kind(rentals, QStringLiteral("合同号")), -1);
    QCOMPARE(kind(rentals, QStringLiteral("分期结算")), int(QueryItem::YesNo));
    QCOMPARE(kind(rentals, QStringLiteral("租车时间")), int(QueryItem::Date));

    // Mode 1: the items as written, named by alias or by the part after the table.
    Tfrmsearches joined({QStringLiteral("车辆出租, 分期结算"),
                         QStringLiteral("车辆出租.合同号, 车辆出租.租车时间 as 起租, 分期结算.结算金额, 分期结算.id"),
                         1, QStringLiteral("车辆出租.合同号=分期结算.关联合同")},
                        &model);
    // Four fields are written, but 分期结算.id is dropped as the key. That leaves indexes 0 to 2: 合同号,
    // 起租 and 结算金额.
    QCOMPARE(joined.queryItems().size(), 3);
    QCOMPARE(joined.queryItems().at(1).name, QStringLiteral("起租"));
    // The alias is only the name shown. A condition has to use the qualified column, since
    // standard SQL does not let a where clause refer to a select alias.
    QCOMPARE(joined.queryItems().at(1).expression, QStringLiteral("车辆出租.租车时间"));
    QCOMPARE(int(joined.queryItems().at(1).kind), int(QueryItem::Date));
    QCOMPARE(int(joined.queryItems().at(2).kind), int(QueryItem::Number));

    QCOMPARE(QueryBuilder::operatorsFor(QueryItem::Text).first(), QStringLiteral("近似"));
    QVERIFY(!QueryBuilder::operatorsFor(QueryItem::FixedText).contains(QStringLiteral("近似")));
    QCOMPARE(QueryBuilder::operatorsFor(QueryItem::YesNo), (QStringList{QStringLiteral("等于"), QStringLiteral("不等于")}));
    QCOMPARE(QueryBuilder::operatorsFor(QueryItem::Number).size(), 6);
}

// The plain path, with the expression left as the dialog wrote it. Of the four vehicles 京A1 fails
// on its mileage of 1000 and 京B3 on its plate, while 京A2 passes at exactly 2000 because the
// operator is 大于等于.
void TestSearches::conditionsOfAllRows()
{
    ENGINE_DB(db);
    addVehicles(db);
    ScriptedMessages messages;
    QSqlQueryModel model;
    Tfrmsearches dialog({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
    dialog.addcondition(QStringLiteral("车牌号"));
    dialog.setOperator(0, QStringLiteral("近似"));
    // The blanks are trimmed before the text is wrapped in percent signs, so the bound value
    // becomes %京A%.
    dialog.setValue(0, QStringLiteral(" 京A "));
    dialog.addcondition(QStringLiteral("里程"));
    dialog.setOperator(1, QStringLiteral("大于等于"));
    // Entered as text but bound as the number 2000.0, because the item is of kind Number.
    dialog.setValue(1, QStringLiteral("2000"));
    QCOMPARE(dialog.cell(1, Tfrmsearches::ConnectorColumn), QStringLiteral("并且"));
    QCOMPARE(dialog.expressionText(), QStringLiteral("[1] 并且 [2]"));

    dialog.findChild<QPushButton *>(QStringLiteral("btnSearch"))->click();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.targetChanged());
    // Values stay out of the statement; it holds only the placeholders :c1 and :c2. The doubled
    // backslash in the C++ text is a single one in the SQL, where it is the escape character for
    // the pattern.
    QCOMPARE(dialog.lastStatement(),
             QStringLiteral("select * from 车辆档案 where 车牌号 %1 :c1 escape '\\' and 里程 >= :c2").arg(like()));
    QCOMPARE(dialog.lastValues(), (QVariantList{QStringLiteral("%京A%"), 2000.0}));
    // 近似 ignores letter case on both engines: 京a4 is found too.
    QCOMPARE(column(&model, QStringLiteral("车牌号")), (QStringList{QStringLiteral("京A2"), QStringLiteral("京a4")}));
}

// The first contract has instalments of 50 and 150, the second one of 300. An amount above 100
// leaves 150 and 300, and a plate like 京a leaves only 150. Without the join condition 京A1 would
// also pair with the 300 of the other contract and give two rows.
void TestSearches::joinKeptWithFieldmode1()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 车牌号, 状态) values ('2024050100001', '京A1/', '部分结算')"));
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 车牌号, 状态) values ('2024050100002', '京B2/', '部分结算')"));
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values ('2024050100001', ?, 50)"),
            {Session::bast().dateValue(QDate(2024, 5, 2))});
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values ('2024050100001', ?, 150)"),
            {Session::bast().dateValue(QDate(2024, 5, 3))});
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values ('2024050100002', ?, 300)"),
            {Session::bast().dateValue(QDate(2024, 5, 3))});
    ScriptedMessages messages;
    QSqlQueryModel model;
    const QString fields = QStringLiteral("分期结算.id as idkey, 车辆出租.合同号, 车辆出租.车牌号, 分期结算.结算日期, 分期结算.结算金额");
    Tfrmsearches dialog({QStringLiteral("车辆出租,分期结算"), fields, 1, QStringLiteral("车辆出租.合同号=分期结算.关联合同")},
                        &model);
    dialog.addcondition(QStringLiteral("结算金额"));
    dialog.setOperator(0, QStringLiteral("大于"));
    dialog.setValue(0, QStringLiteral("100"));
    dialog.addcondition(QStringLiteral("车牌号"));
    dialog.setOperator(1, QStringLiteral("近似"));
    dialog.setValue(1, QStringLiteral("京a"));
    dialog.runsearch();
    QVERIFY(messages.shown.isEmpty());
    // The parentheses keep the user's conditions together behind the join condition: with 或者
    // between them, a bare or would let through rows that do not belong together. The short item
    // names are replaced by their qualified columns. The arg() call applies to the last literal
    // only, so the field text is not searched for %1.
    QCOMPARE(dialog.lastStatement(),
             QStringLiteral("select ") + fields
                 + QStringLiteral(" from 车辆出租,分期结算 where 车辆出租.合同号=分期结算.关联合同 and "
                                  "(分期结算.结算金额 > :c1 and 车辆出租.车牌号 %1 :c2 escape '\\')")
                       .arg(like()));
    QCOMPARE(column(&model, QStringLiteral("结算金额")).size(), 1);
    QCOMPARE(column(&model, QStringLiteral("合同号")), QStringList{QStringLiteral("2024050100001")});
}

void TestSearches::parentheses()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    addVehicles(db);
    QSqlQueryModel model;
    // Fills the same three rows for both dialogs. Rows 2 and 3 keep the default operator 等于, hence
    // the = in the statement below. A failed QCOMPARE in here leaves only the lambda, though the
    // test still counts as failed.
    auto prepare = [&model](Tfrmsearches &dialog) {
        dialog.addcondition(QStringLiteral("车牌号"));
        dialog.setOperator(0, QStringLiteral("近似"));
        dialog.setValue(0, QStringLiteral("京A"));
        dialog.addcondition(QStringLiteral("状态"));
        dialog.setValue(1, QStringLiteral("租出"));
        dialog.addcondition(QStringLiteral("状态"));
        dialog.setConnector(2, QStringLiteral("或者"));
        dialog.setValue(2, QStringLiteral("预租"));
        // Builds the expression from the rows and their connectors, so that it shows the 或者 just
        // set on row 3.
        dialog.rewriteExpression();
        QCOMPARE(dialog.expressionText(), QStringLiteral("[1] 并且 [2] 或者 [3]"));
    };
    Tfrmsearches grouped({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
    prepare(grouped);
    // The operator sets the parentheses with the two buttons and types the rest.
    auto *box = grouped.findChild<QLineEdit *>(QStringLiteral("edtExpression"));
    box->setText(QStringLiteral("[1] 并且 [2] 或者 [3]"));
    // Position 7: three characters for [1], a blank, two for 并且 and another blank. The button puts
    // its parenthesis at the cursor, here just before [2].
    box->setCursorPosition(QStringLiteral("[1] 并且 ").size());
    grouped.findChild<QPushButton *>(QStringLiteral("btnOpenParenthesis"))->click();
    // Moves to the end without selecting (false), so the closing parenthesis lands behind [3] and
    // replaces nothing.
    box->end(false);
    grouped.findChild<QPushButton *>(QStringLiteral("btnCloseParenthesis"))->click();
    QCOMPARE(grouped.expressionText(), QStringLiteral("[1] 并且 ([2] 或者 [3])"));
    grouped.runsearch();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char(' '))));
    // Row references become conditions, 并且 becomes and, 或者 becomes or, and the parentheses pass
    // through. 京A1 is neither rented nor booked and 京B3 fails on the plate, so two vehicles
    // remain.
    QCOMPARE(grouped.lastStatement(),
             QStringLiteral("select * from 车辆档案 where 车牌号 %1 :c1 escape '\\' and ( 状态 = :c2 or 状态 = :c3 )").arg(like()));
    QCOMPARE(column(&model, QStringLiteral("车牌号")), (QStringList{QStringLiteral("京A2"), QStringLiteral("京a4")}));

    // Without parentheses "and" binds first: 京B3 (booked) is found as well.
    Tfrmsearches plain({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
    prepare(plain);
    // The database now reads (京A and 租出) or 预租. The first part finds 京A2, the second finds 京B3 and
    // 京a4 whatever their plate.
    plain.runsearch();
    QCOMPARE(column(&model, QStringLiteral("车牌号")),
             (QStringList{QStringLiteral("京A2"), QStringLiteral("京B3"), QStringLiteral("京a4")}));
}

// runsearch has two attempts: the edited expression first and, if that is unusable or refused, a
// statement built from the rows and their own connectors. The user is not told of the switch as
// long as the second attempt finds rows.
void TestSearches::brokenExpressionFallsBack()
{
    ENGINE_DB(db);
    addVehicles(db);
    ScriptedMessages messages;
    QSqlQueryModel model;
    struct Case
    {
        QString expression;
        QString statement;
    };
    // The fallback statement: both rows in grid order, joined by the 或者 that row 2 carries.
    const QString fromRows = QStringLiteral("select * from 车辆档案 where 车牌号 %1 :c1 escape '\\' or 状态 = :c2").arg(like());
    // In the last case everything but [1] is stripped, and what is left is valid. So no fallback
    // takes place, and the condition of row 2 is not used, as the expression does not refer to it.
    const QList<Case> cases{
        // Unbalanced parentheses: the grid rows decide.
        {QStringLiteral("[1] 或者 ([2]"), fromRows},
        {QStringLiteral("[1] 或者 [2])"), fromRows},
        // Two conditions without a connector are refused by the database.
        {QStringLiteral("[1] [2]"), fromRows},
        // Anything but row references, parentheses and the connectors is left out.
        {QStringLiteral("[1] or 1=1; drop table 车辆档案 --"),
         QStringLiteral("select * from 车辆档案 where 车牌号 %1 :c1 escape '\\'").arg(like())},
    };
    // A new dialog for each case keeps the expression and result of one from reaching the next.
    // Only the model is shared.
    for (const Case &c : cases) {
        Tfrmsearches dialog({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
        dialog.addcondition(QStringLiteral("车牌号"));
        dialog.setOperator(0, QStringLiteral("近似"));
        dialog.setValue(0, QStringLiteral("京B"));
        dialog.addcondition(QStringLiteral("状态"));
        dialog.setConnector(1, QStringLiteral("或者"));
        dialog.setValue(1, QStringLiteral("租出"));
        dialog.setExpressionText(c.expression);
        dialog.runsearch();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(c.expression));
        QCOMPARE(dialog.lastStatement(), c.statement);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案")).toLongLong(), 4);
    // The model still holds the last case, [1] alone, so only the plate counts. The fallback
    // statement would have added the rented 京A2.
    QCOMPARE(column(&model, QStringLiteral("车牌号")), QStringList{QStringLiteral("京B3")});
}

void TestSearches::bothAttemptsRefused()
{
    ENGINE_DB(db);
    addVehicles(db);
    ScriptedMessages messages;
    QSqlQueryModel model;
    // Filled first, so that the emptied model at the end can be told from one that never had any
    // columns.
    model.setQuery(QStringLiteral("select * from 车辆档案"), Session::db());
    QCOMPARE(model.rowCount(), 4);
    Tfrmsearches dialog({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
    dialog.addcondition(QStringLiteral("里程"));
    // This cannot be read as a number. The fallback takes its value from the same row, so a second
    // attempt cannot succeed either.
    dialog.setValue(0, QStringLiteral("1.2.3"));
    dialog.runsearch();
    // One message for the whole search, not one for each attempt.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("查询语句有误!")});
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(messages.shown.last().caption, QStringLiteral("系统提示"));
    // False does not mean that the model was left alone: the last check finds it without columns.
    // A caller that wants its former rows back has to query again.
    QVERIFY(!dialog.targetChanged());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The target is closed: the grid shows nothing.
    QCOMPARE(model.columnCount(), 0);
}

void TestSearches::emptyResults()
{
    ENGINE_DB(db);
    addVehicles(db);
    ScriptedMessages messages;
    QSqlQueryModel model;
    {
        // No condition: the dialog stays.
        Tfrmsearches dialog({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
        dialog.runsearch();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请添加查询条件!")});
        QCOMPARE(messages.lastKind(), Messages::Warning);
        QVERIFY(!dialog.targetChanged());
        // The same dialog then runs once a condition is added.
        dialog.addcondition(QStringLiteral("状态"));
        dialog.setValue(0, QStringLiteral("租出"));
        dialog.runsearch();
        QVERIFY(dialog.targetChanged());
        // Still only the warning from the empty run; the successful one adds nothing.
        QCOMPARE(messages.shown.size(), 1);
    }
    // The blocks below compare the complete list of messages, so the earlier warning has to go
    // first.
    messages.clear();
    {
        // A first attempt that finds nothing closes without a word.
        Tfrmsearches dialog({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
        dialog.addcondition(QStringLiteral("状态"));
        // No vehicle in addVehicles has this status, so the statement is valid but finds nothing.
        dialog.setValue(0, QStringLiteral("报废"));
        dialog.runsearch();
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(dialog.targetChanged());
        QCOMPARE(model.rowCount(), 0);
    }
    {
        // The fallback that finds nothing says so.
        Tfrmsearches dialog({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
        dialog.addcondition(QStringLiteral("状态"));
        dialog.setValue(0, QStringLiteral("报废"));
        // Two parentheses opened and none closed make the expression unusable, which sends
        // runsearch to the rows. The condition is the same as in the block above, so the message
        // comes from the path taken and not from the empty result alone.
        dialog.setExpressionText(QStringLiteral("(([1]"));
        dialog.runsearch();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("当前条件下的检索值为空!")});
        QCOMPARE(messages.lastKind(), Messages::Warning);
        QVERIFY(dialog.targetChanged());
        QCOMPARE(model.rowCount(), 0);
        // An empty result keeps its columns, unlike the refused query in bothAttemptsRefused, so a
        // grid can still show its headers.
        QCOMPARE(model.record().indexOf(QStringLiteral("车牌号")) >= 0, true);
    }
}

// The two contracts lie on either side of a day boundary: one at 10:30 on 1 May, the other at the
// midnight that opens 2 May. Comparing the full time with 2024-05-01 would miss the first for 等于
// and wrongly include it for 大于.
void TestSearches::yesNoAndDays()
{
    ENGINE_DB(db);
    const TBast &bast = Session::bast();
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 租车时间, 分期结算) values ('2024050100001', ?, ?)"),
            {bast.dateTimeValue(QDateTime(QDate(2024, 5, 1), QTime(10, 30))), true});
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 租车时间, 分期结算) values ('2024050200001', ?, ?)"),
            {bast.dateTimeValue(QDateTime(QDate(2024, 5, 2), QTime(0, 0))), false});
    ScriptedMessages messages;
    QSqlQueryModel model;
    struct Case
    {
        QString item;
        QString op;
        QString value;
        QStringList found;
    };
    const QString first = QStringLiteral("2024050100001");
    const QString second = QStringLiteral("2024050200001");
    // Expected numbers are written in ascending order, because column() sorts what it reads.
    const QList<Case> cases{
        {QStringLiteral("分期结算"), QStringLiteral("等于"), QStringLiteral("是"), {first}},
        {QStringLiteral("分期结算"), QStringLiteral("不等于"), QStringLiteral("是"), {second}},
        {QStringLiteral("分期结算"), QStringLiteral("等于"), QStringLiteral("否"), {second}},
        // A date-time matches on its day.
        {QStringLiteral("租车时间"), QStringLiteral("等于"), QStringLiteral("2024-05-01"), {first}},
        {QStringLiteral("租车时间"), QStringLiteral("大于"), QStringLiteral("2024-05-01"), {second}},
        {QStringLiteral("租车时间"), QStringLiteral("小于等于"), QStringLiteral("2024-05-02"), {first, second}},
    };
    for (const Case &c : cases) {
        Tfrmsearches dialog({QStringLiteral("车辆出租"), QStringLiteral("ID"), 0, {}}, &model);
        dialog.addcondition(c.item);
        dialog.setOperator(0, c.op);
        dialog.setValue(0, c.value);
        dialog.runsearch();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(c.item + c.op + c.value));
        QCOMPARE(column(&model, QStringLiteral("合同号")), c.found);
    }
    QCOMPARE(Tfrmsearches({QStringLiteral("车辆出租"), QStringLiteral("ID"), 0, {}}, &model).queryItems().isEmpty(), false);
}

void TestSearches::removalOrder()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    QSqlQueryModel model;
    Tfrmsearches dialog({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
    const QStringList items{QStringLiteral("车牌号"), QStringLiteral("车型"), QStringLiteral("颜色"), QStringLiteral("状态")};
    for (const QString &item : items)
        dialog.addcondition(item);
    // Only row 4 carries 或者, so the connector shows where that row goes. After the first removal
    // it stands between [1] and [2], while 颜色 keeps its 并且 as row 3.
    dialog.setConnector(3, QStringLiteral("或者"));
    // Joins number and item, such as 1车牌号, so one comparison covers both the numbering and the
    // order.
    auto rowItems = [&dialog] {
        QStringList list;
        for (int row = 0; row < dialog.conditionCount(); ++row)
            list << dialog.cell(row, Tfrmsearches::NumberColumn) + dialog.cell(row, Tfrmsearches::ItemColumn);
        return list;
    };
    // Removing row 2 of four moves row 4 into its place: 1, 4, 3.
    auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("grdConditions"));
    // btnRemove works on the current row of the grid, so a cell is made current first. Index 1 is
    // the row numbered 2.
    grid->setCurrentCell(1, Tfrmsearches::NumberColumn);
    dialog.findChild<QPushButton *>(QStringLiteral("btnRemove"))->click();
    QCOMPARE(rowItems(), (QStringList{QStringLiteral("1车牌号"), QStringLiteral("2状态"), QStringLiteral("3颜色")}));
    QCOMPARE(dialog.expressionText(), QStringLiteral("[1] 或者 [2] 并且 [3]"));

    // Removing row 1 leaves the moved row without a connector.
    dialog.removecondition(0);
    // The last row, 颜色, has moved to the top. Its 并且 is cleared, since the first condition has
    // nothing before it to join.
    QCOMPARE(rowItems(), (QStringList{QStringLiteral("1颜色"), QStringLiteral("2状态")}));
    QCOMPARE(dialog.cell(0, Tfrmsearches::ConnectorColumn), QString());
    QCOMPARE(dialog.expressionText(), QStringLiteral("[1] 或者 [2]"));

    // << leaves one empty row, which the next item fills.
    dialog.findChild<QPushButton *>(QStringLiteral("btnRemoveAll"))->click();
    QCOMPARE(dialog.conditionCount(), 1);
    QCOMPARE(dialog.cell(0, Tfrmsearches::ItemColumn), QString());
    QCOMPARE(dialog.cell(0, Tfrmsearches::OperatorColumn), QString());
    // The blank row still counts, so the expression reads [1] and is not empty.
    QCOMPARE(dialog.expressionText(), QStringLiteral("[1]"));

    // > adds the selected items in list order; >> adds every item.
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstItems"));
    // Selected in reverse, 2 before 0, to show that the order of selection plays no part. The
    // first item added takes over the blank row, so the result is two rows and not three.
    list->item(2)->setSelected(true);
    list->item(0)->setSelected(true);
    dialog.findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
    QCOMPARE(rowItems(), (QStringList{QStringLiteral("1") + list->item(0)->text(), QStringLiteral("2") + list->item(2)->text()}));
    QCOMPARE(dialog.cell(1, Tfrmsearches::OperatorColumn), QStringLiteral("等于"));
    dialog.findChild<QPushButton *>(QStringLiteral("btnAddAll"))->click();
    // The items are added behind the two rows already there, without skipping those in use: the
    // same item may stand in several conditions.
    QCOMPARE(dialog.conditionCount(), 2 + list->count());
}

void TestSearches::cellEditors()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    QSqlQueryModel model;
    Tfrmsearches dialog({QStringLiteral("车辆出租"), QStringLiteral("ID"), 0, {}}, &model);
    // The grid has to be laid out, because the helper below asks for the rectangle of a cell and
    // clicks its centre.
    dialog.show();
    dialog.addcondition(QStringLiteral("分期结算"));
    dialog.addcondition(QStringLiteral("押金"));
    dialog.addcondition(QStringLiteral("租车时间"));
    auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("grdConditions"));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // grid itself. The editors are looked up there too, as its children.
    auto click = [grid](int row, int column) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };

    // A yes/no value starts empty; a choice is written at once.
    dialog.setValue(0, QStringLiteral("否"));
    click(0, Tfrmsearches::ValueColumn);
    auto *yesNo = grid->viewport()->findChild<QComboBox *>(QStringLiteral("yesNoChoice"));
    QVERIFY(yesNo);
    // The box is blank although the cell held 否 when it was opened, so the old value is not taken
    // for a new choice.
    QCOMPARE(yesNo->currentText(), QString());
    yesNo->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test has to send it.
    emit yesNo->activated(1);
    QCOMPARE(dialog.cell(0, Tfrmsearches::ValueColumn), QStringLiteral("是"));

    // The operators of a yes/no row.
    click(0, Tfrmsearches::OperatorColumn);
    auto *operators = grid->viewport()->findChild<QComboBox *>(QStringLiteral("operatorChoice"));
    QVERIFY(operators);
    QCOMPARE(operators->count(), 2);

    // A number takes digits and points only.
    click(1, Tfrmsearches::ValueColumn);
    auto *number = grid->viewport()->findChild<QLineEdit *>(QStringLiteral("numberValue"));
    QVERIFY(number);
    // The letter and the minus sign are refused as they are typed, which leaves 12.5. The cell
    // already holds it while the editor is open, without Enter or a change of focus.
    QTest::keyClicks(number, QStringLiteral("12a-.5"));
    QCOMPARE(number->text(), QStringLiteral("12.5"));
    QCOMPARE(dialog.cell(1, Tfrmsearches::ValueColumn), QStringLiteral("12.5"));

    // The date editor writes the day as it shows it.
    click(2, Tfrmsearches::ValueColumn);
    auto *date = grid->viewport()->findChild<QDateEdit *>(QStringLiteral("dateValue"));
    QVERIFY(date);
    // Changing the date is enough to write the cell, in the form year-month-day that the
    // conditions expect.
    date->setDate(QDate(2024, 6, 30));
    QCOMPARE(dialog.cell(2, Tfrmsearches::ValueColumn), QStringLiteral("2024-06-30"));

    // Row 1 has no connector to choose.
    click(0, Tfrmsearches::ConnectorColumn);
    QVERIFY(!grid->viewport()->findChild<QComboBox *>(QStringLiteral("connectorChoice")));
    click(1, Tfrmsearches::ConnectorColumn);
    auto *connector = grid->viewport()->findChild<QComboBox *>(QStringLiteral("connectorChoice"));
    QVERIFY(connector);
    connector->setCurrentIndex(1);
    emit connector->activated(1);
    QCOMPARE(dialog.cell(1, Tfrmsearches::ConnectorColumn), QStringLiteral("或者"));
}

// Follows a user from the item list to the search with simulated input. The point is the order:
// the connector is changed last and the search comes straight after, so a cell editor that wrote
// its value only on leaving would fail here.
void TestSearches::connectorChosenLast()
{
    ENGINE_DB(db);
    addVehicles(db);
    ScriptedMessages messages;
    QSqlQueryModel model;
    Tfrmsearches dialog({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
    dialog.show();
    // Mouse and key events go to real widgets, so the window has to be on screen before the first
    // one.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstItems"));
    auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("grdConditions"));
    auto *expression = dialog.findChild<QLineEdit *>(QStringLiteral("edtExpression"));
    // Unlike the helper in cellEditors, this one returns the widget now set on the cell, or null
    // if the click opened no editor.
    auto click = [grid](int row, int column) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        return grid->indexWidget(grid->model()->index(row, column));
    };

    // 状态 twice, through the list and >.
    list->setCurrentItem(list->findItems(QStringLiteral("状态"), Qt::MatchExactly).value(0));
    // The selection survives the click, so the second press adds 状态 again as row 2.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QCOMPARE(expression->text(), QStringLiteral("[1] 并且 [2]"));
    const QStringList values{QStringLiteral("租出"), QStringLiteral("预租")};
    for (int row = 0; row < 2; ++row) {
        QWidget *editor = click(row, Tfrmsearches::ValueColumn);
        QVERIFY(editor);
        // Chinese arrives from the input method as committed text.
        QInputMethodEvent typed;
        typed.setCommitString(values.at(row));
        // sendEvent() delivers the event before it returns, so the cell can be checked on the next
        // line. The editor is a container here, and the text field is its child valueText.
        QApplication::sendEvent(editor->findChild<QLineEdit *>(QStringLiteral("valueText")), &typed);
        QCOMPARE(dialog.cell(row, Tfrmsearches::ValueColumn), values.at(row));
    }

    // The connector is the last thing changed: the expression follows it without another click.
    auto *connector = qobject_cast<QComboBox *>(click(1, Tfrmsearches::ConnectorColumn));
    QVERIFY(connector);
    QCOMPARE(connector->currentText(), QStringLiteral("并且"));
    // Down moves the box from 并且 to the next entry and counts as the user's own choice, so
    // activated() need not be sent by hand as in cellEditors.
    QTest::keyClick(connector, Qt::Key_Down);
    QCOMPARE(dialog.cell(1, Tfrmsearches::ConnectorColumn), QStringLiteral("或者"));
    QCOMPARE(expression->text(), QStringLiteral("[1] 或者 [2]"));

    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char(' '))));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The values are bound in row order: 租出 is :c1 and 预租 is :c2. Had the search used the former
    // 并且, no vehicle could match, since 状态 cannot be both at once.
    QCOMPARE(dialog.lastStatement(), QStringLiteral("select * from 车辆档案 where 状态 = :c1 or 状态 = :c2"));
    QCOMPARE(dialog.lastValues(), (QVariantList{QStringLiteral("租出"), QStringLiteral("预租")}));
    QCOMPARE(column(&model, QStringLiteral("车牌号")),
             (QStringList{QStringLiteral("京A2"), QStringLiteral("京B3"), QStringLiteral("京a4")}));
}

void TestSearches::valueList()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    addVehicles(db);
    // An empty text beside the NULL of 京B3, so that both kinds of missing colour are present.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 颜色) values ('京C5', '')"));
    {
        Tfrmvaluelist list(QStringLiteral("车辆档案"), QStringLiteral("颜色"), QStringLiteral("颜色"), {});
        QCOMPARE(list.windowTitle(), QStringLiteral("可选条件-颜色"));
        QStringList values = list.values();
        // Sorted by the test, because no order is expected of the list before the first click on
        // its title.
        values.sort();
        // Distinct, and neither the empty text nor NULL is listed.
        QCOMPARE(values, (QStringList{QStringLiteral("红"), QStringLiteral("蓝")}));
        auto *view = list.findChild<QTableView *>(QStringLiteral("grdValues"));
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("颜色"));

        // Each click on the title switches the order, ascending first.
        view->horizontalHeader()->sectionClicked(0);
        // Compared without sorting, as the order is now what counts. The header signal is emitted
        // directly and stands for a mouse click on the title.
        QCOMPARE(list.values(), (QStringList{QStringLiteral("红"), QStringLiteral("蓝")}));
        QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        view->horizontalHeader()->sectionClicked(0);
        QCOMPARE(list.values(), (QStringList{QStringLiteral("蓝"), QStringLiteral("红")}));
        QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        list.findChild<QLineEdit *>(QStringLiteral("edtFilter"))->setText(QStringLiteral("蓝"));
        QCOMPARE(list.values(), QStringList{QStringLiteral("蓝")});
        // A lone quote is looked for like any other character. Put into the SQL as it is, it would
        // end the text literal early.
        list.findChild<QLineEdit *>(QStringLiteral("edtFilter"))->setText(QStringLiteral("'"));
        QCOMPARE(list.values(), QStringList());
        // Wildcards typed into the filter are looked for as they are.
        for (const QString &typed : {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("\\")}) {
            // As live wildcards, % and _ would each match both colours, so an empty list shows
            // that they were taken literally. The third text is a single backslash, the escape
            // character itself.
            list.findChild<QLineEdit *>(QStringLiteral("edtFilter"))->setText(typed);
            QCOMPARE(list.values(), QStringList());
        }
    }
    {
        // Plates filtered case-blind, with a join condition in front.
        Tfrmvaluelist list(QStringLiteral("车辆档案"), QStringLiteral("车牌号"), QStringLiteral("车牌号"),
                           QStringLiteral("状态 = '预租'"));
        // The filter alone would match 京A1, 京A2 and 京a4, the condition alone 京B3 and 京a4. Only 京a4
        // meets both.
        list.setFilter(QStringLiteral("京A"));
        QCOMPARE(list.values(), QStringList{QStringLiteral("京a4")});
    }
    {
        // A column whose values are all empty lists nothing; 选择 then only closes.
        Tfrmvaluelist list(QStringLiteral("车辆档案"), QStringLiteral("备注"), QStringLiteral("备注"), {});
        // addVehicles does not set 备注 for any vehicle, so there is no row to choose from.
        QVERIFY(list.values().isEmpty());
        list.findChild<QPushButton *>(QStringLiteral("btnChoose"))->click();
        QVERIFY(!list.hasValue());
        QCOMPARE(list.result(), int(QDialog::Rejected));
    }

    // From the query dialog: the chosen value lands in the condition cell.
    QSqlQueryModel model;
    Tfrmsearches dialog({QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, {}}, &model);
    dialog.addcondition(QStringLiteral("颜色"));
    QString caption;
    // pickvalue opens the list itself, so the test reaches it through ScriptedForms: the function
    // is given the opened dialog and returns its result. The caption is copied to an outer
    // variable because the list may be gone once pickvalue returns.
    ScriptedForms forms([&caption](QDialog *opened) {
        auto *list = qobject_cast<Tfrmvaluelist *>(opened);
        caption = opened->windowTitle();
        auto *view = list->findChild<QTableView *>(QStringLiteral("grdValues"));
        // Filtering leaves 蓝 as the only row, so index 0 is sure to be it whatever the order.
        list->setFilter(QStringLiteral("蓝"));
        view->setCurrentIndex(view->model()->index(0, 0));
        list->findChild<QPushButton *>(QStringLiteral("btnChoose"))->click();
        return list->result();
    });
    QVERIFY(dialog.pickvalue(0));
    QCOMPARE(caption, QStringLiteral("可选条件-颜色"));
    QCOMPARE(dialog.cell(0, Tfrmsearches::ValueColumn), QStringLiteral("蓝"));
}

void TestSearches::opensearchThroughForms()
{
    ENGINE_DB(db);
    addVehicles(db);
    ScriptedMessages messages;
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select * from 车辆档案 order by 车辆编号"), Session::db());
    QString caption;
    {
        // This script runs inside the opensearch call below and plays the user. Its return value
        // is the dialog's result, which must be Accepted for opensearch to return true.
        ScriptedForms forms([&caption](QDialog *opened) {
            caption = opened->windowTitle();
            auto *dialog = qobject_cast<Tfrmsearches *>(opened);
            // Row 0 is 车牌号, since 车辆编号 is excluded. The new condition keeps its default operator
            // 等于, hence the plain = in the statement.
            dialog->findChild<QListWidget *>(QStringLiteral("lstItems"))->setCurrentRow(0);
            dialog->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
            dialog->setValue(0, QStringLiteral("京B3"));
            dialog->findChild<QPushButton *>(QStringLiteral("btnSearch"))->click();
            return dialog->result();
        });
        SqlStatement shown;
        QVERIFY(opensearch(QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, &model, {}, nullptr, &shown));
        QCOMPARE(caption, QStringLiteral("数据查询"));
        QCOMPARE(shown.sql, QStringLiteral("select * from 车辆档案 where 车牌号 = :c1"));
        QCOMPARE(column(&model, QStringLiteral("车牌号")), QStringList{QStringLiteral("京B3")});
        // The statement can be run again exactly as shown.
        const SqlStatement again = SqlStatement::fromQuery(model.query());
        // The query in the model still carries its bound value 京B3, so fromQuery can take
        // statement and value together. The text alone would leave :c1 without a value.
        QCOMPARE(again.values.size(), 1);
        bool ok = false;
        QSqlQuery rerun = again.run(Session::db(), &ok);
        QVERIFY(ok);
        // A query that has just run stands before its first row, so next() has to come before
        // value().
        QVERIFY(rerun.next());
        QCOMPARE(rerun.value(QStringLiteral("车牌号")).toString(), QStringLiteral("京B3"));
    }
    {
        // 取消 leaves the model as it was.
        ScriptedForms forms([](QDialog *opened) {
            opened->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            return opened->result();
        });
        // False tells the caller that no search took place. The model keeps the one row found in
        // the block above and does not return to all four vehicles.
        QVERIFY(!opensearch(QStringLiteral("车辆档案"), QStringLiteral("车辆编号"), 0, &model));
        QCOMPARE(column(&model, QStringLiteral("车牌号")), QStringList{QStringLiteral("京B3")});
    }
    QVERIFY(messages.shown.isEmpty());
}

// The tests open widgets, so they need the main() that creates a QApplication, which this macro
// supplies when Qt Widgets is in use. The .moc file has to be included below because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestSearches)
#include "tst_searches.moc"
