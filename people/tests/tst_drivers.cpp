/*
 * Drives the driver list and its entry form through their own buttons and actions, on SQLite and
 * on PostgreSQL, and then checks the database rows, the messages and the grid. A test sets up its
 * database with ENGINE_DB, puts ScriptedMessages in place where messages matter, and builds the
 * form last. Where a list action opens a dialog, a ScriptedForms handler plays the user: it fills
 * the form, presses a button and returns the dialog's result. Rows come either from the form
 * itself or from plain SQL, so that display and storage can be tested apart. All tests share the
 * 司机档案 table and address widgets by the name of the column they edit.
 */
#include "datefield.h"
#include "enginedb.h"
#include "formservice.h"
#include "genderchoice.h"
#include "messages.h"
#include "motormanadlg.h"
#include "motormandlg.h"
#include "peopletesting.h"
#include "report/reportpreview.h"
#include "reportgeometry.h"
#include "session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace PeopleTesting;

namespace {

// Stores a driver by plain SQL, past the form's own checks. The fixed values are relied on
// elsewhere: editMode expects 大专 and 2 violations, printedBlocks expects 1980-01-02, 2000-03-04
// and the counts 1 and 2. 邮编 and 备注 stay unset.
void insertDriver(const EngineDb &db, const QString &name, const QString &gender)
{
    // Five values are bound, in the order 姓名, 性别, 出生年月, 领照日期, 聘用日期; the other nine are literals
    // between them. A column added in the middle has to be added at the same place in the values
    // list.
    db.exec(QStringLiteral("insert into 司机档案 (姓名, 性别, 出生年月, 学历, 领照日期, 驾驶证号, 准驾车型, 证件, 证件号码, "
                           "住址, 联系电话, 聘用日期, 违章次数, 出险次数) values (?, ?, ?, '大专', ?, 'L-1', 'B2', '身份证', "
                           "'110', '北京', '139', ?, 2, 1)"),
            {name, gender, Session::bast().dateValue(QDate(1980, 1, 2)), Session::bast().dateValue(QDate(2000, 3, 4)),
             Session::bast().dateValue(QDate(2020, 5, 6))});
}

// Counts in the table itself and not in the list, so a test can tell a row that was stored from
// one that is merely shown.
qlonglong driverCount(const EngineDb &db) { return db.scalar(QStringLiteral("select count(*) from 司机档案")).toLongLong(); }

// Fills every required field of the driver form.
void fillDriver(QWidget *form, const QString &name)
{
    // The widgets are found by the column name they edit, so renaming a column in the form breaks
    // these lookups. The values differ from those of insertDriver.
    child<QLineEdit>(form, QStringLiteral("姓名"))->setText(name);
    child<QLineEdit>(form, QStringLiteral("驾驶证号"))->setText(QStringLiteral("L-9"));
    child<QLineEdit>(form, QStringLiteral("证件号码"))->setText(QStringLiteral("220"));
    child<QLineEdit>(form, QStringLiteral("联系电话"))->setText(QStringLiteral("138"));
    child<DateField>(form, QStringLiteral("出生年月"))->setValue(QDate(1975, 7, 8));
    child<DateField>(form, QStringLiteral("领照日期"))->setValue(QDate(1995, 9, 10));
    child<DateField>(form, QStringLiteral("聘用日期"))->setValue(QDate(2015, 11, 12));
    // setEditText puts free text into the combo box, so the value does not have to be among the
    // entries it offers.
    child<QComboBox>(form, QStringLiteral("准驾车型"))->setEditText(QStringLiteral("A1"));
    child<QComboBox>(form, QStringLiteral("证件"))->setEditText(QStringLiteral("护照"));
}

} // namespace

// Qt Test pairs each slot with the one of the same name plus "_data" and runs it once for each row
// found there. Six of the seven tests need just the engine as a variable.
class TestDrivers : public QObject
{
    Q_OBJECT

private slots:
    // Has its own rows because the test also varies the button that is pressed.
    void checkOrder_data();
    void checkOrder();
    void refusedStore_data() { EngineDb::addRows(); }
    void refusedStore();
    void listShape_data() { EngineDb::addRows(); }
    void listShape();
    void addThroughList_data() { EngineDb::addRows(); }
    void addThroughList();
    void editMode_data() { EngineDb::addRows(); }
    void editMode();
    void printedBlocks_data() { EngineDb::addRows(); }
    void printedBlocks();
    void deleteAndEmptyList_data() { EngineDb::addRows(); }
    void deleteAndEmptyList();
};

// Makes four rows, two engines times two buttons. The column name "continuing" must match the
// QFETCH in checkOrder.
void TestDrivers::checkOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("continuing");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        // The row name joins engine and button, so a failure report shows at once which of the
        // four runs it came from.
        QTest::newRow(qPrintable(engine + QStringLiteral("/保存继续"))) << engine << true;
        QTest::newRow(qPrintable(engine + QStringLiteral("/保存退出"))) << engine << false;
    }
}

// Proves the order of the required-field checks. Each click must complain about the first field
// still missing; that one field is then filled, and the next click must complain about the next.
// After nine rounds the same button stores the row.
void TestDrivers::checkOrder()
{
    ENGINE_DB(db);
    QFETCH(bool, continuing);
    // Declared before the form, so it is destroyed after it and still catches a message the form
    // might raise while closing.
    ScriptedMessages messages;
    Tfrmmotormana form;
    form.setMode(QStringLiteral("append"));
    form.show();
    // The focus checks below need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("添加司机档案"));
    // 女 is not the default, so finding it in the stored row proves that the choice was saved. It
    // also makes the return to 男 visible after 保存继续.
    form.gender()->femaleButton()->setChecked(true);
    QPushButton *button = continuing ? form.saveContinueButton() : form.saveExitButton();

    // One round of the check: the widget that must be complained about, the exact warning, and the
    // action that puts the field right for the next round.
    struct Step
    {
        // Serves both as the widget's object name and as the label of a failed focus check.
        QString field;
        QString message;
        std::function<void(QWidget *)> fill;
    };
    // The three helpers return closures that capture by value, because the closures are run later,
    // when the arguments they were made from are gone.
    const auto line = [](const QString &name, const QString &text) {
        return [name, text](QWidget *f) { child<QLineEdit>(f, name)->setText(text); };
    };
    const auto date = [](const QString &name, QDate d) {
        return [name, d](QWidget *f) { child<DateField>(f, name)->setValue(d); };
    };
    const auto pick = [](const QString &name, const QString &text) {
        return [name, text](QWidget *f) { child<QComboBox>(f, name)->setEditText(text); };
    };
    // The order of this list is the order being asserted: four text fields, then three dates, then
    // two combo boxes. The first name has a blank on either side, and the stored value checked
    // further down has none.
    const QList<Step> steps{
        {QStringLiteral("姓名"), QStringLiteral("请您填写司机姓名！"), line(QStringLiteral("姓名"), QStringLiteral(" 张三 "))},
        {QStringLiteral("驾驶证号"), QStringLiteral("请您填写驾驶证号！"), line(QStringLiteral("驾驶证号"), QStringLiteral("L-7"))},
        {QStringLiteral("证件号码"), QStringLiteral("请您填写证件号码！"), line(QStringLiteral("证件号码"), QStringLiteral("330"))},
        {QStringLiteral("联系电话"), QStringLiteral("请您填写联系电话！"), line(QStringLiteral("联系电话"), QStringLiteral("137"))},
        {QStringLiteral("出生年月"), QStringLiteral("请您填写出生年月！"), date(QStringLiteral("出生年月"), QDate(1970, 1, 31))},
        {QStringLiteral("领照日期"), QStringLiteral("请您填写领照日期！"), date(QStringLiteral("领照日期"), QDate(1990, 2, 28))},
        {QStringLiteral("聘用日期"), QStringLiteral("请您填写聘用日期！"), date(QStringLiteral("聘用日期"), QDate(2010, 3, 31))},
        {QStringLiteral("准驾车型"), QStringLiteral("请您填写准驾车型！"), pick(QStringLiteral("准驾车型"), QStringLiteral("C1"))},
        {QStringLiteral("证件"), QStringLiteral("请您填写证件！"), pick(QStringLiteral("证件"), QStringLiteral("身份证"))},
    };
    for (const Step &step : steps) {
        // Fetched as a plain QWidget because a step may stand for a line edit, a date field or a
        // combo box. The cast that follows picks out the line edits.
        QWidget *field = child<QWidget>(&form, step.field);
        // Blanks alone do not fill a text field.
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->setText(QStringLiteral("   "));
        // Cleared before each click, so the count of 1 below means one warning for this click and
        // not a running total.
        messages.clear();
        button->click();
        // Exactly one message: the form stops at the first missing field instead of listing them
        // all.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.lastKind(), Messages::Warning);
        QCOMPARE(messages.lastText(), step.message);
        QVERIFY2(focusIn(&form, field), qPrintable(step.field));
        // Nothing may reach the table while a required field is still missing.
        QCOMPARE(driverCount(db), 0);
        // Fills just this step's field. Once 姓名 is set, for example, the next click passes it and
        // has to stop at 驾驶证号.
        step.fill(&form);
    }
    // All nine fields are filled now, so the same button that refused before must store silently.
    messages.clear();
    button->click();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(driverCount(db), 1);
    // Selects every column and reads by name, so the checks do not depend on the order of the
    // columns in the table.
    QSqlQuery row(db.db());
    QVERIFY(row.exec(QStringLiteral("select * from 司机档案")) && row.next());
    QCOMPARE(row.value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    QCOMPARE(row.value(QStringLiteral("性别")).toString(), QStringLiteral("女"));
    // Goes through SqlRead::date and compares as QDate, so the check is the same for both engines,
    // whatever type their drivers return.
    QCOMPARE(SqlRead::date(row.value(QStringLiteral("出生年月"))), QDate(1970, 1, 31));
    QCOMPARE(SqlRead::date(row.value(QStringLiteral("聘用日期"))), QDate(2010, 3, 31));
    QCOMPARE(row.value(QStringLiteral("准驾车型")).toString(), QStringLiteral("C1"));
    // The form was never told a count. A null would also read as 0 here.
    QCOMPARE(row.value(QStringLiteral("违章次数")).toLongLong(), 0);

    if (continuing) {
        // A fresh row waits with the focus on 姓名 and "男" chosen.
        QVERIFY(form.isVisible());
        QVERIFY(child<QLineEdit>(&form, QStringLiteral("姓名"))->text().isEmpty());
        QVERIFY(child<DateField>(&form, QStringLiteral("出生年月"))->isEmpty());
        QVERIFY(form.gender()->maleButton()->isChecked());
        QVERIFY(focusIn(&form, child<QWidget>(&form, QStringLiteral("姓名"))));
        // A second store through the same form shows that the reset row can really be used.
        // fillDriver leaves the gender alone, so the 男 found below comes from the reset.
        fillDriver(&form, QStringLiteral("李四"));
        form.saveContinueButton()->click();
        QCOMPARE(driverCount(db), 2);
        QCOMPARE(db.scalar(QStringLiteral("select 性别 from 司机档案 where 姓名 = ?"), {QStringLiteral("李四")}).toString(),
                 QStringLiteral("男"));
    } else {
        // 保存退出 closes the form with Accepted, which is the value the caller of the dialog gets.
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
}

// Checks that a store refused by the database, and not by the form, reports an error and leaves
// the form open with its input, so the user can try again.
void TestDrivers::refusedStore()
{
    ENGINE_DB(db);
    // Has to come after ENGINE_DB and before the click. From here on, writes to 司机档案 fail.
    refuseWrites(db, QStringLiteral("司机档案"));
    ScriptedMessages messages;
    Tfrmmotormana form;
    form.setMode(QStringLiteral("append"));
    form.show();
    // All required fields are valid, so the form's own checks pass and the error can come from the
    // database alone.
    fillDriver(&form, QStringLiteral("王五"));
    form.saveExitButton()->click();
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(messages.lastText(), QStringLiteral("数据库发生异常，造成存储失败！"));
    QVERIFY(form.isVisible());
    QCOMPARE(child<QLineEdit>(&form, QStringLiteral("姓名"))->text(), QStringLiteral("王五"));
    QCOMPARE(driverCount(db), 0);
}

// Checks what the list shows without touching it: title, footer count, row order, visible columns,
// and the settings handed to 查找 and EXCEL.
void TestDrivers::listShape()
{
    ENGINE_DB(db);
    insertDriver(db, QStringLiteral("甲"), QStringLiteral("男"));
    insertDriver(db, QStringLiteral("乙"), QStringLiteral("女"));
    insertDriver(db, QStringLiteral("丙"), QStringLiteral("男"));
    Tfrmmotorman form;
    QCOMPARE(form.windowTitle(), QStringLiteral("司机管理"));
    // The footer counts the rows, so three inserts give 总计:3人. The rows stand in the order they
    // were inserted: 甲 first, 丙 last.
    QCOMPARE(form.grid()->footerText(QStringLiteral("姓名")), QStringLiteral("总计:3人"));
    QCOMPARE(form.grid()->value(0, QStringLiteral("姓名")).toString(), QStringLiteral("甲"));
    QCOMPARE(form.grid()->value(2, QStringLiteral("姓名")).toString(), QStringLiteral("丙"));

    // The columns expected on screen, in this order. 邮编 and 备注 belong here although insertDriver
    // leaves them empty. 学历 is stored but must not be shown.
    const QStringList expected{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生年月"),
                               QStringLiteral("领照日期"), QStringLiteral("驾驶证号"), QStringLiteral("准驾车型"),
                               QStringLiteral("证件"), QStringLiteral("证件号码"), QStringLiteral("住址"),
                               QStringLiteral("邮编"), QStringLiteral("联系电话"), QStringLiteral("聘用日期"),
                               QStringLiteral("违章次数"), QStringLiteral("出险次数"), QStringLiteral("备注")};
    QStringList shown;
    const QSqlRecord record = form.grid()->model()->record();
    // Collects the names of the visible columns in the order of the model's record, so the
    // comparison below checks their order as well as which ones are there.
    for (int c = 0; c < record.count(); ++c)
        if (!form.grid()->view()->isColumnHidden(c))
            shown << record.fieldName(c);
    QCOMPARE(shown, expected);
    QVERIFY(form.grid()->view()->isColumnHidden(form.grid()->columnOf(QStringLiteral("ID"))));

    // 查找 offers every column but ID; EXCEL and 打印 carry the list's titles.
    QCOMPARE(form.description().searchTables, QStringLiteral("司机档案"));
    QCOMPARE(form.description().searchFields, QStringLiteral("ID"));
    // Mode 0 goes with a field list that names exclusions: ID above is left out of the search, not
    // offered.
    QCOMPARE(form.description().searchFieldMode, 0);
    QCOMPARE(form.description().excelTitle, QStringLiteral("司机档案一览表"));
}

// Adds two drivers through one opened dialog, the first with 保存继续 and the second with 保存退出. The
// handler runs while trigger is still at work, so what it notes in the local variables can be
// checked right after.
void TestDrivers::addThroughList()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    Tfrmmotorman list;
    QCOMPARE(list.grid()->footerText(QStringLiteral("姓名")), QStringLiteral("总计:0人"));
    // Starts at -1 so that a handler that never ran fails the comparison with 1.
    qlonglong rowsAfterFirst = -1;
    bool offered = false;
    ScriptedForms forms([&](QDialog *dialog) {
        auto *form = qobject_cast<Tfrmmotormana *>(dialog);
        // A dialog of another type is turned away, which leaves the variables at their failing
        // start values.
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        // Noted here and verified after trigger, because QVERIFY contains a bare return and does
        // not compile in a lambda that returns int.
        offered = form->saveContinueButton()->isVisible();
        fillDriver(form, QStringLiteral("赵六"));
        form->saveContinueButton()->click();
        // The list behind follows each store at once.
        rowsAfterFirst = list.grid()->totalRows();
        // 保存继续 left an empty row behind, so all required fields have to be filled again.
        fillDriver(form, QStringLiteral("钱七"));
        form->saveExitButton()->click();
        return form->result();
    });
    trigger(&list, QStringLiteral("actAdd"));
    QVERIFY2(offered, "保存继续 is offered when adding");
    QCOMPARE(rowsAfterFirst, 1);
    // One row from each button.
    QCOMPARE(list.grid()->totalRows(), 2);
    QCOMPARE(list.grid()->footerText(QStringLiteral("姓名")), QStringLiteral("总计:2人"));
    QVERIFY(messages.shown.isEmpty());
}

// Edits two drivers in turn, checks what the form loads, changes two fields and looks for both
// changes in the stored row.
void TestDrivers::editMode()
{
    ENGINE_DB(db);
    // The blanks around 男 are deliberate: the form must still choose the male button for this row.
    insertDriver(db, QStringLiteral("甲"), QStringLiteral(" 男 "));
    insertDriver(db, QStringLiteral("乙"), QStringLiteral("女"));
    ScriptedMessages messages;
    Tfrmmotorman list;
    for (const auto &[name, male] : {std::pair{QStringLiteral("甲"), true}, std::pair{QStringLiteral("乙"), false}}) {
        // actEdit works on the row chosen here, so each pass opens its own driver.
        QVERIFY(list.grid()->selectRow(QStringLiteral("姓名"), name));
        // Becomes true at the end of the inner checks, so one failed comparison or a handler that
        // never ran is noticed after trigger.
        bool checked = false;
        ScriptedForms forms([&](QDialog *dialog) {
            auto *form = qobject_cast<Tfrmmotormana *>(dialog);
            if (!form)
                return int(QDialog::Rejected);
            form->show();
            // The checks sit in a lambda without a result because QCOMPARE leaves with a bare
            // return. A failure leaves this inner lambda, and the handler around it still saves
            // and returns its int.
            [&] {
                QCOMPARE(form->mode(), QStringLiteral("edit"));
                // The title is the same as when adding; the mode shows in the hidden 保存继续 and in
                // the captions 保存 and 取消.
                QCOMPARE(form->windowTitle(), QStringLiteral("添加司机档案"));
                QVERIFY(!form->saveContinueButton()->isVisible());
                QCOMPARE(form->saveExitButton()->text(), QStringLiteral("保存"));
                QCOMPARE(form->cancelButton()->text(), QStringLiteral("取消"));
                QCOMPARE(form->gender()->maleButton()->isChecked(), male);
                QCOMPARE(child<QLineEdit>(form, QStringLiteral("姓名"))->text(), name);
                // 2 and 大专 are the fixed values of insertDriver, so they must have been loaded
                // from the row.
                QCOMPARE(child<QSpinBox>(form, QStringLiteral("违章次数"))->value(), 2);
                QCOMPARE(child<QComboBox>(form, QStringLiteral("学历"))->currentText(), QStringLiteral("大专"));
                checked = true;
            }();
            // 甲 becomes 甲改 and 乙 becomes 乙改. The new name is used below to find the row again.
            child<QLineEdit>(form, QStringLiteral("姓名"))->setText(name + QStringLiteral("改"));
            child<QSpinBox>(form, QStringLiteral("出险次数"))->setValue(5);
            form->saveExitButton()->click();
            return form->result();
        });
        messages.clear();
        trigger(&list, QStringLiteral("actEdit"));
        QVERIFY(checked);
        // A stored edit is confirmed with a message, whereas adding a driver shows none.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据修改成功！")});
        QCOMPARE(messages.lastKind(), Messages::Information);
        // Found by the new name and holding 5 instead of the inserted 1, the row proves that both
        // changes were stored together.
        QCOMPARE(db.scalar(QStringLiteral("select 出险次数 from 司机档案 where 姓名 = ?"), {name + QStringLiteral("改")})
                     .toLongLong(),
                 5);
    }
    // Still two rows: editing updates and does not insert.
    QCOMPARE(driverCount(db), 2);
    // The list shows the changes.
    QCOMPARE(list.grid()->value(0, QStringLiteral("姓名")).toString(), QStringLiteral("甲改"));
}

// Covers the commands on an empty list, a deletion answered with No, and one answered with Yes
// while a rental still names the driver.
void TestDrivers::deleteAndEmptyList()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    {
        // Lives in its own block, so this list is gone before any rows are inserted. Both commands
        // must report an error without asking or opening a form.
        Tfrmmotorman empty;
        trigger(&empty, QStringLiteral("actEdit"));
        trigger(&empty, QStringLiteral("actDelete"));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("数据为空，没有可以修改的对象！"),
                                                QStringLiteral("数据为空，没有可以删除的对象！")}));
        QCOMPARE(messages.shown.at(0).kind, Messages::Error);
        QCOMPARE(messages.shown.at(1).kind, Messages::Error);
    }
    insertDriver(db, QStringLiteral("甲"), QStringLiteral("男"));
    insertDriver(db, QStringLiteral("乙"), QStringLiteral("男"));
    // A rental that names the driver does not hold the deletion back, and keeps the name.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 客户类型, 车牌号, 司机, 状态) "
                           "values ('2024010100001', '00001', '普通', '京A1/', '乙/', '未结算')"));
    // Built after the inserts, so it loads both drivers without a refresh.
    Tfrmmotorman list;
    QVERIFY(list.grid()->selectRow(QStringLiteral("姓名"), QStringLiteral("乙")));
    messages.clear();
    // The scripted reply to the next question: false stands for No, and the row must survive.
    messages.answers = {false};
    trigger(&list, QStringLiteral("actDelete"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您确信要删除此条记录吗？")});
    QCOMPARE(messages.lastKind(), Messages::Confirmation);
    QCOMPARE(driverCount(db), 2);

    messages.answers = {true};
    // Selects the row again, so the second deletion does not depend on what the refused one left
    // selected.
    QVERIFY(list.grid()->selectRow(QStringLiteral("姓名"), QStringLiteral("乙")));
    trigger(&list, QStringLiteral("actDelete"));
    QCOMPARE(driverCount(db), 1);
    QCOMPARE(db.scalar(QStringLiteral("select 姓名 from 司机档案")).toString(), QStringLiteral("甲"));
    // The rental holds the driver by name, as the text 乙/, and that text is still there once the
    // driver's row is gone.
    QCOMPARE(db.scalar(QStringLiteral("select 司机 from 车辆出租")).toString(), QStringLiteral("乙/"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("姓名")), QStringLiteral("总计:1人"));
}

// Checks the printout twice: that the print action opens a preview of the right document, and then
// the blocks of the document itself, first with ordinary and then with very long values.
void TestDrivers::printedBlocks()
{
    ENGINE_DB(db);
    insertDriver(db, QStringLiteral("甲"), QStringLiteral("男"));
    insertDriver(db, QStringLiteral("乙"), QStringLiteral("女"));
    Tfrmmotorman list;
    QString previewTitle;
    // Takes the title from the preview and closes it with Rejected, so nothing waits for a user.
    ScriptedForms forms([&](QDialog *dialog) {
        if (auto *preview = qobject_cast<ReportPreview *>(dialog))
            previewTitle = preview->document().title;
        return int(QDialog::Rejected);
    });
    trigger(&list, QStringLiteral("actPrint"));
    QCOMPARE(previewTitle, QStringLiteral("司机档案"));

    // Asks the list for the document directly, which needs no dialog.
    const ReportDocument report = list.report();
    QCOMPARE(report.pages.size(), 1);
    const ReportPage &page = report.pages.first();
    QCOMPARE(page.texts(QStringLiteral("title")), QStringList{QStringLiteral("司机档案")});
    QCOMPARE(page.texts(QStringLiteral("pageHeader")),
             QStringList{QStringLiteral("打印时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    QCOMPARE(page.texts(QStringLiteral("pageFooter")), QStringList{QStringLiteral("第1页")});
    // The 16 captions of one driver in printing order. The values follow the same order, so an
    // index here is an index there: 0 学历, 1 姓名, 12 领照日期, 15 违章次数.
    const QStringList oneBlock{QStringLiteral("学   历"), QStringLiteral("姓   名"), QStringLiteral("性   别"),
                               QStringLiteral("出生年月"), QStringLiteral("出险次数"), QStringLiteral("证   件"),
                               QStringLiteral("证件号码"), QStringLiteral("驾驶证号"), QStringLiteral("准驾车型"),
                               QStringLiteral("联系电话"), QStringLiteral("住   址"), QStringLiteral("邮   编"),
                               QStringLiteral("领照日期"), QStringLiteral("备   注"), QStringLiteral("聘用日期"),
                               QStringLiteral("违章次数")};
    QCOMPARE(page.texts(QStringLiteral("label")), oneBlock + oneBlock);
    // An empty field must still yield an entry. 邮编 and 备注 are unset, yet the second driver's
    // values are expected exactly 16 places after the first's.
    const QStringList values = page.texts(QStringLiteral("value"));
    QCOMPARE(values.mid(0, 5), (QStringList{QStringLiteral("大专"), QStringLiteral("甲"), QStringLiteral("男"),
                                            QStringLiteral("1980-01-02"), QStringLiteral("1")}));
    // 16 + 1 = 17, the 姓名 of the second block.
    QCOMPARE(values.at(oneBlock.size() + 1), QStringLiteral("乙"));
    QCOMPARE(values.at(oneBlock.size() + 12), QStringLiteral("2000-03-04"));
    // 违章次数 closes the block, so the last value on the page is the 2 from insertDriver.
    QCOMPARE(values.last(), QStringLiteral("2"));
    QVERIFY(page.ofKind(ReportItem::Picture).isEmpty());

    // Identity and licence numbers of 18 characters print whole at full size, a phone number
    // with extension too; nothing runs into its neighbour.
    const QString id = QStringLiteral("44030519800203123X");
    // Gives 甲 long values while 乙 keeps the short ones. The 60 digits in 备注 contain no blank at
    // which a line could break.
    db.exec(QStringLiteral("update 司机档案 set 证件号码 = ?, 驾驶证号 = ?, 联系电话 = ?, 住址 = ?, 备注 = ? where 姓名 = '甲'"),
            {id, id, QStringLiteral("0755-83456789-888"), QStringLiteral("广东省深圳市南山区粤海街道科技园").repeated(3),
             QString(60, QLatin1Char('8'))});
    // The list has not been reloaded since the update, so the new values can be found only if
    // report() picks up the rows afresh.
    const ReportDocument full = list.report();
    ReportGeometry::checkTextsFit(full);
    const QList<ReportItem> ids = ReportGeometry::itemsWithText(full, id);
    // Two items, because 证件号码 and 驾驶证号 were given the same text.
    QCOMPARE(ids.size(), 2);
    for (const ReportItem &item : ids)
        QCOMPARE(item.style.pointSize, 9.0);
    QCOMPARE(ReportGeometry::itemsWithText(full, QStringLiteral("0755-83456789-888")).first().style.pointSize, 9.0);
}

// Supplies main() with a QApplication. The moc file has to be included after the class, since a
// class with Q_OBJECT is defined here in a source file.
QTEST_MAIN(TestDrivers)
#include "tst_drivers.moc"
