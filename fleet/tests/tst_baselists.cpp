/*
 * Drives the form of the four base lists through its actions and checks the open buttons, the
 * messages and the table contents, then opens forms through the registered commands. The _data
 * slots supply the engine rows, and ENGINE_DB gives a test its database. ScriptedMessages stands
 * in for the message boxes: it answers questions from `answers` and records the texts, so it has
 * to exist before an action asks anything. ScriptedForms does the like for dialogs.
 */
#include "baselistsdlg.h"
#include "commands.h"
#include "enginedb.h"
#include "fleetcommands.h"
#include "formservice.h"
#include "insurancedlg.h"
#include "messages.h"
#include "oildlg.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// Qt Test calls a slot once for each row of the slot with the same name and the ending _data, so
// the two must be renamed together.
class TestBaseLists : public QObject
{
    Q_OBJECT

private slots:
    void browseAndEditStates_data() { EngineDb::addRows(); }
    void browseAndEditStates();
    void pagesKeepTheirPendingRows_data() { EngineDb::addRows(); }
    void pagesKeepTheirPendingRows();
    void blankAndRepeatedWordsRefused_data();
    void blankAndRepeatedWordsRefused();
    void emptyListMessages_data() { EngineDb::addRows(); }
    void emptyListMessages();
    void commandsOpenForms_data() { EngineDb::addRows(); }
    void commandsOpenForms();
};

// Takes the fuel page through add, cancel, save, edit and delete, checking the state of the
// actions between the steps.
void TestBaseLists::browseAndEditStates()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    Tfrmcarcolor form;
    QCOMPARE(form.windowTitle(), QStringLiteral("车辆基本设置"));
    QCOMPARE(form.tabs()->count(), 4);
    QCOMPARE(form.tabs()->tabText(0), QStringLiteral("类型"));
    QCOMPARE(form.tabs()->tabText(3), QStringLiteral("燃油"));
    QCOMPARE(form.tabs()->currentIndex(), 0);
    BaseListPage *fuels = form.page(BaseList::Fuels);
    // Checks the state as a whole: browsing opens 添加, 修改, 删除 and the grid and closes 保存 and 取消,
    // and a pending row turns all of it round. A QCOMPARE that fails in here returns from the
    // lambda alone, so the test still goes on to its next step.
    auto browsing = [&](bool browse) {
        QCOMPARE(form.isBrowsing(), browse);
        for (RegisterForm::Command c : {RegisterForm::Add, RegisterForm::Edit, RegisterForm::Delete})
            QCOMPARE(form.action(c)->isEnabled(), browse);
        for (RegisterForm::Command c : {RegisterForm::Save, RegisterForm::Cancel})
            QCOMPARE(form.action(c)->isEnabled(), !browse);
        QCOMPARE(form.activePage()->grid()->view()->isEnabled(), browse);
    };
    browsing(true);
    QVERIFY(!fuels->wordEdit()->isEnabled());

    // 取消 after 添加 leaves no new fuel.
    form.tabs()->setCurrentIndex(3);
    form.action(RegisterForm::Add)->trigger();
    browsing(false);
    QVERIFY(fuels->wordEdit()->isEnabled());
    fuels->wordEdit()->setText(QStringLiteral("柴油"));
    form.action(RegisterForm::Cancel)->trigger();
    browsing(true);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆燃油")).toLongLong(), 0LL);

    // Words keep the order in which they were entered.
    for (const QString &word : {QStringLiteral("乙醇"), QStringLiteral("93号汽油"), QStringLiteral("0号柴油"), QStringLiteral("97号汽油")}) {
        form.action(RegisterForm::Add)->trigger();
        fuels->wordEdit()->setText(word);
        form.action(RegisterForm::Save)->trigger();
        browsing(true);
    }
    // Four words, not five: the cancelled 柴油 does not count.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆燃油")).toLongLong(), 4LL);
    // The words are entered out of text order. In a sorted list 0号柴油 would come before 乙醇.
    QCOMPARE(fuels->grid()->value(0, QStringLiteral("燃油")).toString(), QStringLiteral("乙醇"));
    QCOMPARE(BaseList::of(BaseList::Fuels).words().value().first(), QStringLiteral("乙醇"));

    QVERIFY(fuels->grid()->selectRow(QStringLiteral("燃油"), QStringLiteral("乙醇")));
    form.action(RegisterForm::Edit)->trigger();
    browsing(false);
    // 修改 selects the whole word, so that typing replaces it.
    QCOMPARE(fuels->wordEdit()->selectedText(), QStringLiteral("乙醇"));
    fuels->wordEdit()->setText(QStringLiteral("乙醇汽油"));
    form.action(RegisterForm::Save)->trigger();
    browsing(true);
    // The changed word keeps the first place; an edit must not move it to the end as a new word.
    QCOMPARE(BaseList::of(BaseList::Fuels).words().value().first(), QStringLiteral("乙醇汽油"));

    // Deleting a word leaves the vehicles that carry it as they are.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 燃油类型) values ('京T1', '乙醇汽油')"));
    QVERIFY(fuels->grid()->selectRow(QStringLiteral("燃油"), QStringLiteral("乙醇汽油")));
    // Queued before the trigger, because the question is asked while the action runs.
    messages.answers = {true};
    form.action(RegisterForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("您确信要删除此条纪录吗？"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆燃油")).toLongLong(), 3LL);
    QCOMPARE(db.scalar(QStringLiteral("select 燃油类型 from 车辆档案")).toString(), QStringLiteral("乙醇汽油"));
}

// A row pending on one page must survive 保存 and 取消 given on another page.
void TestBaseLists::pagesKeepTheirPendingRows()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    Tfrmcarcolor form;
    BaseListPage *types = form.page(BaseList::Types);
    BaseListPage *colours = form.page(BaseList::Colours);
    form.action(RegisterForm::Add)->trigger();
    types->wordEdit()->setText(QStringLiteral("轿车"));
    // The tabs stay usable; 保存 on a page without a pending row stores nothing there.
    form.tabs()->setCurrentWidget(colours);
    QVERIFY(form.tabs()->isEnabled());
    QVERIFY(!colours->wordEdit()->isEnabled());
    form.action(RegisterForm::Save)->trigger();
    // isBrowsing() speaks for the whole form: the row pending on 类型 keeps it false while 颜色 is in
    // front.
    QVERIFY(!form.isBrowsing());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆类型")).toLongLong(), 0LL);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆颜色")).toLongLong(), 0LL);
    form.action(RegisterForm::Cancel)->trigger();
    // 取消 here found nothing to discard on 颜色 and left 类型 alone; 轿车 is still in its input below.
    QVERIFY(!form.isBrowsing());
    form.tabs()->setCurrentWidget(types);
    QVERIFY(types->wordEdit()->isEnabled());
    QCOMPARE(types->wordEdit()->text(), QStringLiteral("轿车"));
    form.action(RegisterForm::Save)->trigger();
    QVERIFY(form.isBrowsing());
    QCOMPARE(db.scalar(QStringLiteral("select 类型 from 车辆类型")).toString(), QStringLiteral("轿车"));

    // 取消 discards the row of the page shown.
    form.tabs()->setCurrentWidget(colours);
    form.action(RegisterForm::Add)->trigger();
    colours->wordEdit()->setText(QStringLiteral("红"));
    form.action(RegisterForm::Cancel)->trigger();
    QVERIFY(form.isBrowsing());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆颜色")).toLongLong(), 0LL);
    // The 保存 and 取消 on the page without a pending row were silent as well.
    QVERIFY(messages.shown.isEmpty());
}

// Each case runs on both engines. The words 甲 and 乙 are already in the list when a case starts.
void TestBaseLists::blankAndRepeatedWordsRefused_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("refusal"); // empty: stored
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        // The engine is part of the row's name, so the same case has a distinct name on each
        // engine.
        const auto row = [&](const char *name, BaseList::Kind list, bool editing, const QString &word, const QString &refusal) {
            QTest::newRow(qPrintable(engine + QLatin1Char('/') + QString::fromUtf8(name)))
                << engine << int(list) << editing << word << refusal;
        };
        row("blank type", BaseList::Types, false, QString(), QStringLiteral("请您填写车辆类型！"));
        row("blanks only", BaseList::Names, false, QStringLiteral("   "), QStringLiteral("请您填写车辆名称！"));
        row("repeated colour", BaseList::Colours, false, QStringLiteral("甲"), QStringLiteral("车辆颜色[甲]已经存在，请勿重复录入！"));
        // The word is compared after trimming, and the refusal quotes it trimmed.
        row("repeated with blanks", BaseList::Fuels, false, QStringLiteral(" 甲 "),
            QStringLiteral("车辆燃油[甲]已经存在，请勿重复录入！"));
        row("changed to another word", BaseList::Types, true, QStringLiteral("乙"),
            QStringLiteral("车辆类型[乙]已经存在，请勿重复录入！"));
        row("changed to blank", BaseList::Types, true, QString(), QStringLiteral("请您填写车辆类型！"));
        // Saving 甲 unchanged must not be taken for a repetition of its own row.
        row("kept word", BaseList::Colours, true, QStringLiteral("甲"), QString());
        row("new word", BaseList::Fuels, false, QStringLiteral(" 丙 "), QString());
    }
}

// 甲 is selected before the action, so an editing case changes 甲, while an adding case has both
// words beside the new one.
void TestBaseLists::blankAndRepeatedWordsRefused()
{
    ENGINE_DB(db);
    QFETCH(int, list);
    QFETCH(bool, editing);
    QFETCH(QString, word);
    QFETCH(QString, refusal);
    const BaseList &base = BaseList::of(BaseList::Kind(list));
    // Table and column names cannot be bound as parameters, so they are joined into the statement;
    // the word itself is bound.
    for (const QString &stored : {QStringLiteral("甲"), QStringLiteral("乙")})
        db.exec(QStringLiteral("insert into ") + base.table + QStringLiteral(" (") + base.column + QStringLiteral(") values (?)"),
                {stored});
    ScriptedMessages messages;
    Tfrmcarcolor form;
    // The list's kind doubles as the tab index, so the tabs must stay in the order of
    // BaseList::Kind.
    form.tabs()->setCurrentIndex(list);
    BaseListPage *page = form.page(BaseList::Kind(list));
    page->reload();
    QVERIFY(page->grid()->selectRow(base.column, QStringLiteral("甲")));
    form.action(editing ? RegisterForm::Edit : RegisterForm::Add)->trigger();
    page->wordEdit()->setText(word);
    form.action(RegisterForm::Save)->trigger();
    if (refusal.isEmpty()) {
        QVERIFY(form.isBrowsing());
        // Keeping 甲 leaves the list as it was; the new word is appended without its blanks, so " 丙
        // " gives 甲, 乙, 丙.
        QCOMPARE(base.words().value(), editing ? (QStringList{QStringLiteral("甲"), QStringLiteral("乙")})
                                       : (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), word.trimmed()}));
        return;
    }
    // Refused: the message, the word kept for correction, nothing stored.
    QCOMPARE(messages.texts(), QStringList{refusal});
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QVERIFY(!form.isBrowsing());
    // Compared with the text as typed, blanks included: a refusal does not trim the input.
    QCOMPARE(page->wordEdit()->text(), word);
    QCOMPARE(base.words().value(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
}

void TestBaseLists::emptyListMessages()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    Tfrmcarcolor form;
    form.tabs()->setCurrentIndex(1);
    // Answering no ends the action, so the question stays the only message.
    messages.answers = {false};
    form.action(RegisterForm::Delete)->trigger();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您确信要删除此条纪录吗？")});
    messages.clear();
    messages.answers = {true};
    form.action(RegisterForm::Delete)->trigger();
    // The question comes first, then the empty list is reported.
    QCOMPARE(messages.texts(),
             QStringList({QStringLiteral("您确信要删除此条纪录吗？"), QStringLiteral("数据为空，没有可以删除的对象！")}));
    // 修改 has no question to ask and reports the empty list at once, without leaving the browsing
    // state.
    form.action(RegisterForm::Edit)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以修改的对象！"));
    QVERIFY(form.isBrowsing());
}

// Looks up all fourteen captions, then opens four of the forms through the command map.
void TestBaseLists::commandsOpenForms()
{
    ENGINE_DB(db);
    registerFleetCommands();
    for (const char *caption : {"基本设置", "车辆入库", "车辆保险", "车辆保养", "车辆加油", "车辆维修", "违章登记", "事故登记",
                                "车保明细查询", "加油明细查询", "保养明细查询", "维修明细查询", "违章明细查询", "事故明细查询"})
        QVERIFY2(Commands::has(QString::fromUtf8(caption)), caption);
    QWidget parent;
    QStringList opened;
    // Runs in place of the dialog's own loop, so no operator is needed. A wrong parent is noted in
    // the same list as the titles, which makes the comparison below fail.
    ScriptedForms forms([&](QDialog *dialog) {
        opened << dialog->windowTitle();
        if (dialog->parentWidget() != &parent)
            opened << QStringLiteral("wrong parent");
        return int(QDialog::Rejected);
    });
    for (const char *caption : {"基本设置", "车保明细查询", "车辆加油", "违章明细查询"})
        Commands::find(QString::fromUtf8(caption))(&parent);
    // 车保明细查询 must open Tfrminsurance in its Query use, which is told from the title 车辆保险查询.
    QCOMPARE(opened, QStringList({QStringLiteral("车辆基本设置"), QStringLiteral("车辆保险查询"), QStringLiteral("车辆加油"),
                                  QStringLiteral("违章明细查询")}));
    QCOMPARE(parent.findChildren<QDialog *>().size(), 0); // each one destroyed after closing
}

// Supplies main(). The .moc file is included because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TestBaseLists)
#include "tst_baselists.moc"
