/*
 * Checks the main window: its menus and bars, what rights and registered openers enable, the
 * status bar, the background and the ways to close it. A command is usable when the operator's
 * rights allow it and the registry has an opener for it, so a test fixes one side to examine the
 * other. Tests that depend on openers register them before building the window. The registry
 * belongs to the process and is cleaned by guards or destructors, while init() gives each test and
 * data row a new home folder and an empty operator. Only the web request test needs a database.
 */
#include "backdrop.h"
#include "commandmap.h"
#include "commands.h"
#include "connection.h"
#include "enginedb.h"
#include "maindlg.h"
#include "messages.h"
#include "session.h"
#include "shellcommands.h"
#include "shelltest.h"
#include "uisetup.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The names serve both as field names in an operator row and as the rights that the command map
// asks for, so they have to agree with both.
const QStringList rightColumns{QStringLiteral("系统管理"), QStringLiteral("车辆管理"), QStringLiteral("人员管理"),
                               QStringLiteral("租车管理"), QStringLiteral("系统查询"), QStringLiteral("账目统计"),
                               QStringLiteral("排名统计"), QStringLiteral("数据维护"), QStringLiteral("修改删除")};

// An operator row holding the given rights.
QSqlRecord operatorRow(const QStringList &granted)
{
    // Built in memory, so the rights tests need no database. Rights not granted are present as
    // false, not missing. A misspelt name in `granted` matches no field and so grants nothing.
    QSqlRecord row;
    for (const QString &right : rightColumns) {
        QSqlField field(right, QMetaType(QMetaType::Bool));
        field.setValue(granted.contains(right));
        row.append(field);
    }
    return row;
}

// Captions of a bar's buttons, in order.
QStringList captions(const QToolBar *bar)
{
    // Separators are left out, so the expected lists show order but not grouping.
    QStringList result;
    for (QAction *action : bar->actions())
        if (!action->isSeparator())
            result << action->text();
    return result;
}

// Unlike the version for bars, this one keeps separators; one in a menu would appear as an extra
// entry and fail the comparison.
QStringList captions(const QMenu *menu)
{
    QStringList result;
    for (QAction *action : menu->actions())
        result << action->text();
    return result;
}

// Looks at the two bars only, not at the entries of their drop-downs. The result is sorted, so a
// caller has to sort its expected list as well.
QStringList enabledButtons(const TfrmMain &main)
{
    QStringList result;
    for (QToolBar *bar : {main.topBar(), main.sideBar()})
        for (QAction *action : bar->actions())
            if (!action->isSeparator() && action->isEnabled())
                result << action->text();
    result.sort();
    return result;
}

// Every command of the map gets an opener that records its calls; removed on leaving.
struct EveryCommand
{
    // Filled together with `parents`, one entry in each per call, so that a test can check both
    // which command ran and which window it was given.
    QStringList opened;
    QList<QWidget *> parents;
    EveryCommand()
    {
        // Each opener keeps a pointer to this object and its own copy of the key. The object must
        // therefore not be copied or moved while registered, and it has to outlive any triggering.
        for (const QString &key : CommandMap::keys())
            Commands::add(key, [this, key](QWidget *parent) {
                opened << key;
                parents << parent;
            });
    }
    // Necessary because the openers point into this object. It empties the registry for all keys
    // of the map, including openers that other code had registered for them before.
    ~EveryCommand()
    {
        for (const QString &key : CommandMap::keys())
            Commands::add(key, {});
    }
};

} // namespace

class TestMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UiSetup::apply(*qApp); }
    // Qt Test calls this before each test and also before each data row.
    void init();
    void layoutOfCommands();
    void rights_data();
    void rights();
    void registryGatesCommands();
    void statusBarAndSideBar();
    void webRequestsOnStatusBar_data() { EngineDb::addRows(); }
    void webRequestsOnStatusBar();
    void background();
    void chosenAndDefaultBackground();
    void reconfigureDatabase_data();
    void reconfigureDatabase();
    void closing();
    void help();
    void startupReminders();

private:
    QTemporaryDir *m_home = nullptr;
};

void TestMain::init()
{
    // Deleting the null pointer of the first call does nothing; later calls remove the previous
    // home folder with its ini and pictures.
    delete m_home;
    m_home = new QTemporaryDir;
    // The picture path is empty, so a window shows its default background unless the test writes a
    // path before building it.
    writeConfiguration(m_home->path(), {QStringLiteral("[LT]"), QStringLiteral("DATAOBJECT=ACCESS"), QStringLiteral("[PICPATH]"),
                                        QStringLiteral("PATH=")});
    Session::currentOperator() = CurrentOperator();
}

void TestMain::layoutOfCommands()
{
    // No rights are applied here, as only captions and order are compared, not what is enabled.
    TfrmMain main;
    QCOMPARE(main.windowTitle(), QStringLiteral("岚拓汽车租赁管理系统"));
    QStringList shownMenus;
    // Hidden menus are skipped: 帮助 is missing from the expected titles although the menu itself
    // exists, as checked right after.
    for (QAction *action : main.menuBar()->actions())
        if (action->isVisible())
            shownMenus << action->text();
    QCOMPARE(shownMenus, (QStringList{QStringLiteral("系统管理"), QStringLiteral("车辆管理"), QStringLiteral("人员管理"),
                                      QStringLiteral("租车管理"), QStringLiteral("系统查询"), QStringLiteral("账目统计"),
                                      QStringLiteral("排名统计"), QStringLiteral("数据维护")}));
    QVERIFY(main.menu(QStringLiteral("帮助")));
    QCOMPARE(captions(main.menu(QStringLiteral("系统管理"))),
             (QStringList{QStringLiteral("管理员设置"), QStringLiteral("背景设置"), QStringLiteral("合同设置"), QStringLiteral("提醒设置"),
                          QStringLiteral("违章押金设置"), QStringLiteral("读写卡器端口设置"), QStringLiteral("数据库库配制"),
                          QStringLiteral("系统初始化"), QStringLiteral("操作日志"), QStringLiteral("退出")}));
    QCOMPARE(captions(main.menu(QStringLiteral("系统管理/背景设置"))), (QStringList{QStringLiteral("自选背景"), QStringLiteral("默认背景")}));
    QCOMPARE(captions(main.menu(QStringLiteral("人员管理"))),
             (QStringList{QStringLiteral("司机档案"), QStringLiteral("客户档案"), QStringLiteral("会员档案")}));
    QCOMPARE(main.menu(QStringLiteral("租车管理"))->actions().size(), 14);
    // Entries count from zero, so this is the second one in the menu.
    QCOMPARE(main.menu(QStringLiteral("租车管理"))->actions().at(1)->text(), QStringLiteral("网上预订"));
    QCOMPARE(main.menu(QStringLiteral("系统查询"))->actions().size(), 13);
    QCOMPARE(main.menu(QStringLiteral("系统查询"))->actions().last()->text(), QStringLiteral("车辆排期"));
    QCOMPARE(captions(main.menu(QStringLiteral("数据维护"))),
             (QStringList{QStringLiteral("数据备份"), QStringLiteral("数据还原"), QStringLiteral("修改口令")}));

    QCOMPARE(captions(main.topBar()),
             (QStringList{QStringLiteral("车辆档案"), QStringLiteral("会员档案"), QStringLiteral("额外收支"), QStringLiteral("加油"),
                          QStringLiteral("保养"), QStringLiteral("维修"), QStringLiteral("账目统计"), QStringLiteral("排名统计"),
                          QStringLiteral("离开挂起"), QStringLiteral("修改口令"), QStringLiteral("帮助"), QStringLiteral("退出系统")}));
    QCOMPARE(captions(main.sideBar()),
             (QStringList{QStringLiteral("车辆预租"), QStringLiteral("预租撤消"), QStringLiteral("车辆出租"), QStringLiteral("租赁修改"),
                          QStringLiteral("车辆续租"), QStringLiteral("还车结算"), QStringLiteral("分期结算"), QStringLiteral("挂帐结算"),
                          QStringLiteral("押金扣除"), QStringLiteral("到期提醒")}));
    QCOMPARE(main.topBar()->iconSize(), QSize(32, 32));
    QCOMPARE(main.sideBar()->iconSize(), QSize(50, 50));
    QCOMPARE(main.sideBar()->orientation(), Qt::Vertical);
    QCOMPARE(main.topBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    // The drop-downs open their menus on a click, with the menu's entries.
    const QList<QPair<QAction *, QStringList>> dropDowns{
        {main.commandAction(CommandPlace::TopBar, QStringLiteral("账目统计")),
         {QStringLiteral("今日账目"), QStringLiteral("本周账目"), QStringLiteral("本月账目"), QStringLiteral("历史账目"), QStringLiteral("车辆消耗"),
          QStringLiteral("单车利润")}},
        {main.commandAction(CommandPlace::TopBar, QStringLiteral("排名统计")), captions(main.menu(QStringLiteral("排名统计")))},
        {main.commandAction(CommandPlace::SideBar, QStringLiteral("到期提醒")), {QStringLiteral("租赁到期提醒"), QStringLiteral("验车到期提醒")}},
    };
    for (const auto &[action, entries] : dropDowns) {
        QVERIFY(action->menu());
        QCOMPARE(captions(action->menu()), entries);
        // widgetForAction() gives null for an action of another bar, so the bar that holds this
        // one is looked up first.
        QToolBar *bar = main.topBar()->actions().contains(action) ? main.topBar() : main.sideBar();
        // With InstantPopup a click anywhere on the button opens the menu, and the button's own
        // action is not triggered.
        QCOMPARE(qobject_cast<QToolButton *>(bar->widgetForAction(action))->popupMode(), QToolButton::InstantPopup);
    }
    QCOMPARE(captions(main.menu(QStringLiteral("排名统计"))).size(), 9);
    // The button's drop-down and the menu bar's menu must offer the same entries in the same
    // order.
    QCOMPARE(captions(main.menu(QStringLiteral("账目统计"))), captions(dropDowns.first().first->menu()));
}

void TestMain::rights_data()
{
    QTest::addColumn<QStringList>("granted");
    // Each row grants a single right, so a button that hangs on the wrong one shows up as missing
    // in one row and surplus in another. For 租车管理 the test expects fifteen buttons: ten on the
    // side bar, 额外收支 on the top bar and the four ungated ones.
    QTest::addColumn<QStringList>("buttons"); // enabled besides the four that no right gates
    QTest::newRow("系统管理") << QStringList{QStringLiteral("系统管理")} << QStringList();
    QTest::newRow("车辆管理") << QStringList{QStringLiteral("车辆管理")}
                          << QStringList{QStringLiteral("车辆档案"), QStringLiteral("加油"), QStringLiteral("保养"), QStringLiteral("维修")};
    QTest::newRow("人员管理") << QStringList{QStringLiteral("人员管理")} << QStringList{QStringLiteral("会员档案")};
    QTest::newRow("租车管理") << QStringList{QStringLiteral("租车管理")}
                          << QStringList{QStringLiteral("车辆预租"), QStringLiteral("预租撤消"), QStringLiteral("车辆出租"),
                                         QStringLiteral("租赁修改"), QStringLiteral("车辆续租"), QStringLiteral("还车结算"),
                                         QStringLiteral("分期结算"), QStringLiteral("挂帐结算"), QStringLiteral("押金扣除"),
                                         QStringLiteral("到期提醒"), QStringLiteral("额外收支")};
    QTest::newRow("系统查询") << QStringList{QStringLiteral("系统查询")} << QStringList();
    QTest::newRow("账目统计") << QStringList{QStringLiteral("账目统计")} << QStringList{QStringLiteral("账目统计")};
    QTest::newRow("排名统计") << QStringList{QStringLiteral("排名统计")} << QStringList{QStringLiteral("排名统计")};
    QTest::newRow("数据维护") << QStringList{QStringLiteral("数据维护")} << QStringList();
    // This right governs changing and deleting, not opening, so it enables no button of its own.
    QTest::newRow("修改删除 only") << QStringList{QStringLiteral("修改删除")} << QStringList();
}

void TestMain::rights()
{
    QFETCH(QStringList, granted);
    QFETCH(QStringList, buttons);
    // Declared before the window, so that the openers exist when it is built and are removed only
    // after it is gone. With openers everywhere, rights alone decide what is enabled.
    EveryCommand every;
    TfrmMain main;
    main.applyrights(operatorRow(granted));
    buttons << QStringLiteral("离开挂起") << QStringLiteral("修改口令") << QStringLiteral("帮助") << QStringLiteral("退出系统");
    buttons.sort();
    QCOMPARE(enabledButtons(main), buttons);
    // The availability board sits under 系统查询 but belongs to whoever may manage rentals.
    const QHash<QString, QString> ownRight{{QStringLiteral("车辆排期"), QStringLiteral("租车管理")}};
    for (const auto &[title, right] : CommandMap::menus()) {
        // A menu without a right has nothing to compare and is skipped.
        if (right.isEmpty())
            continue;
        QCOMPARE(main.menu(title)->menuAction()->isEnabled(), granted.contains(right));
        // The entry's own right wins over that of its menu. With only 租车管理 granted, 系统查询 is
        // disabled but its entry 车辆排期 is enabled; with only 系统查询 it is the other way round.
        for (QAction *entry : main.menu(title)->actions())
            QCOMPARE(entry->isEnabled(), granted.contains(ownRight.value(entry->text(), right)));
    }
}

void TestMain::registryGatesCommands()
{
    // Relies on an empty registry: openers left by an earlier test would enable more than the four
    // entries expected below. All rights are granted, so only the registry decides.
    TfrmMain main;
    main.applyrights(operatorRow(rightColumns));
    // Without openers only the window's own commands can be used.
    QStringList usable;
    for (QAction *action : main.findChildren<QAction *>())
        if (action->objectName().startsWith(QLatin1String("menu:")) && action->isEnabled())
            usable << action->text();
    usable.sort();
    // Written in the order that sort() gives, by character code: 帮, 自, 退, 默.
    QCOMPARE(usable, (QStringList{QStringLiteral("帮助"), QStringLiteral("自选背景"), QStringLiteral("退出"), QStringLiteral("默认背景")}));
    // These two buttons need no right, but without an opener they are still disabled.
    QVERIFY(!main.commandAction(CommandPlace::TopBar, QStringLiteral("离开挂起"))->isEnabled());
    QVERIFY(!main.commandAction(CommandPlace::TopBar, QStringLiteral("修改口令"))->isEnabled());

    // A registered form is opened by its entry and by the buttons that act as it.
    EveryCommand every;
    // A second window, built once the openers are registered; the first one was built without
    // them.
    TfrmMain registered;
    registered.applyrights(operatorRow(rightColumns));
    // The key that runs is not always the caption. The top bar's 额外收支 opens 额外收支录入, while the menu
    // entry of the same caption opens 额外收支.
    const QList<QPair<QAction *, QString>> triggers{
        {registered.commandAction(CommandPlace::Menu, QStringLiteral("车辆入库")), QStringLiteral("车辆入库")},
        {registered.commandAction(CommandPlace::TopBar, QStringLiteral("车辆档案")), QStringLiteral("车辆入库")},
        {registered.commandAction(CommandPlace::TopBar, QStringLiteral("加油")), QStringLiteral("车辆加油")},
        {registered.commandAction(CommandPlace::SideBar, QStringLiteral("预租撤消")), QStringLiteral("预租取消")},
        {registered.commandAction(CommandPlace::DropDown, QStringLiteral("本周账目"), QStringLiteral("账目统计")), QStringLiteral("本周账目")},
        {registered.commandAction(CommandPlace::DropDown, QStringLiteral("验车到期提醒")), QStringLiteral("车辆检验")},
        {registered.commandAction(CommandPlace::DropDown, QStringLiteral("租赁到期提醒")), QStringLiteral("租赁到期查询")},
        {registered.commandAction(CommandPlace::TopBar, QStringLiteral("额外收支")), QStringLiteral("额外收支录入")},
        {registered.commandAction(CommandPlace::Menu, QStringLiteral("额外收支")), QStringLiteral("额外收支")},
    };
    for (const auto &[action, key] : triggers) {
        // The pointer is tested first, so a button that is not found fails with its key as the
        // message instead of crashing.
        QVERIFY2(action && action->isEnabled(), qPrintable(key));
        // Cleared for each trigger, so the comparison also fails when one click opens two forms.
        every.opened.clear();
        action->trigger();
        QCOMPARE(every.opened, QStringList{key});
        QCOMPARE(every.parents.last(), &registered);
    }
}

void TestMain::statusBarAndSideBar()
{
    // Set before the window is built, since the panel takes the name from the session. The blanks
    // around it are kept in the text.
    Session::currentOperator().name = QStringLiteral(" 值班员 ");
    TfrmMain main;
    main.resize(1000, 900);
    main.show();
    QCOMPARE(main.operatorPanel()->text(), QStringLiteral("操作人员： 值班员 "));
    QCOMPARE(main.operatorPanel()->width(), 200);
    QCOMPARE(main.operatorPanel()->alignment(), Qt::AlignCenter);
    // Goes to a larger size and then to one below the first, so the picture and the bar have to
    // shrink as well as grow.
    for (const QSize &size : {QSize(1000, 900), QSize(1400, 1000), QSize(700, 500)}) {
        main.resize(size);
        // The layout may follow the resize a little later, so this waits for it. The side bar is
        // measured afterwards, against the backdrop's new height.
        QTRY_COMPARE(main.backdrop()->size(), main.centralWidget()->size());
        QCOMPARE(main.sideBar()->x(), 2);
        QVERIFY(main.sideBar()->geometry().bottom() <= main.backdrop()->height());
    }
}

void TestMain::webRequestsOnStatusBar()
{
    ENGINE_DB(db);
    const auto addRequest = [&db](const QString &number, const QString &state) {
        db.exec(QStringLiteral("insert into 网上预订 (预订号, 状态) values (?, ?)"), {number, state});
    };
    // Two of the three requests are waiting. The confirmed one between them shows that the count
    // goes by state and not by rows.
    addRequest(QStringLiteral("270101000001"), QStringLiteral("待确认"));
    addRequest(QStringLiteral("270101000002"), QStringLiteral("已确认"));
    addRequest(QStringLiteral("270101000003"), QStringLiteral("待确认"));
    TfrmMain main;
    main.show();
    QCOMPARE(main.webRequestsPanel()->text(), QStringLiteral("网上预订待确认：2"));
    // A command that decides requests (here: one arriving meanwhile) is followed by a new count.
    Commands::add(QStringLiteral("__test_request"), [&](QWidget *) { addRequest(QStringLiteral("270101000004"), QStringLiteral("待确认")); });
    // runCommand() accepts a key that is not in the map. The opener adds one waiting request, and
    // the recount after it turns 2 into 3 without a call from the test.
    main.runCommand(QStringLiteral("__test_request"));
    QCOMPARE(main.webRequestsPanel()->text(), QStringLiteral("网上预订待确认：3"));
    // So is the half-minute's reading, and a table that cannot be read shows nothing.
    db.exec(QStringLiteral("update 网上预订 set 状态 = '已拒绝' where 预订号 = '270101000001'"));
    // Called directly, so that the test need not wait for the timer. One of the three waiting
    // requests has been refused, which leaves 2.
    main.refreshWebRequests();
    QCOMPARE(main.webRequestsPanel()->text(), QStringLiteral("网上预订待确认：2"));
    db.exec(QStringLiteral("drop table 网上预订"));
    main.refreshWebRequests();
    // Empty and not zero: a count that could not be read must not look like an empty list.
    QCOMPARE(main.webRequestsPanel()->text(), QString());
}

void TestMain::background()
{
    // A picture that loads is shown; a moved-away one leaves the built-in picture silently.
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = m_home->filePath(QStringLiteral("red.png"));
    QVERIFY(red.save(file));
    Session::ini().writeString(QStringLiteral("PICPATH"), QStringLiteral("PATH"), file);
    // Declared before both windows, so that the last check covers loading the picture as well as
    // failing to load it.
    ScriptedMessages messages;
    {
        // The block closes this window before the file is removed; the next one has to look for
        // the picture anew.
        TfrmMain main;
        main.show();
        // The size identifies the picture: the backdrop keeps it as loaded, not scaled to the
        // window.
        QCOMPARE(main.backdrop()->picture().size(), QSize(64, 48));
    }
    QVERIFY(QFile::remove(file));
    TfrmMain main;
    main.show();
    // Compared as images, because QPixmap has no comparison of contents.
    QCOMPARE(main.backdrop()->picture().toImage(), Backdrop::builtIn().toImage());
    // Without this the comparison above could pass with two null images.
    QVERIFY(!Backdrop::builtIn().isNull());
    QVERIFY(messages.shown.isEmpty());
}

void TestMain::chosenAndDefaultBackground()
{
    ScriptedMessages messages;
    TfrmMain main;
    main.applyrights(operatorRow(rightColumns));
    main.show();
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString file = m_home->filePath(QStringLiteral("blue.png"));
    QVERIFY(blue.save(file));
    // The chooser captures this variable by reference, so assigning to it changes what the next
    // choice returns.
    QString offered = file;
    // Takes the place of the file dialog, which would wait for a user.
    main.setPictureChooser([&](QWidget *) { return offered; });

    main.commandAction(CommandPlace::Menu, QStringLiteral("自选背景"))->trigger();
    QCOMPARE(main.backdrop()->picture().size(), QSize(40, 30));
    QCOMPARE(Session::ini().readString(QStringLiteral("PICPATH"), QStringLiteral("PATH")).value(), file);

    // A file that is no picture changes nothing and says so.
    offered = Connection::iniPath();
    // The ini file exists and can be read but is no picture, so the refusal comes from loading it
    // and not from a missing file. Both the setting and the picture on screen stay as they were.
    main.commandAction(CommandPlace::Menu, QStringLiteral("自选背景"))->trigger();
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(Session::ini().readString(QStringLiteral("PICPATH"), QStringLiteral("PATH")).value(), file);
    QCOMPARE(main.backdrop()->picture().size(), QSize(40, 30));
    messages.clear();

    // 默认背景 without photo/main.jpg: the setting is cleared and takes effect at the next start.
    main.commandAction(CommandPlace::Menu, QStringLiteral("默认背景"))->trigger();
    QCOMPARE(Session::ini().readString(QStringLiteral("PICPATH"), QStringLiteral("PATH")).value(), QString());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您的设置将在软件重新启动后生效！")});
    // The blue picture stays on screen although its path is already gone from the ini.
    QCOMPARE(main.backdrop()->picture().size(), QSize(40, 30));

    // With photo/main.jpg it is shown at once.
    messages.clear();
    QDir(m_home->path()).mkpath(QStringLiteral("photo"));
    // The file has to exist before the command is triggered, as its presence decides between
    // showing it at once and the notice about a restart.
    QVERIFY(Backdrop::paint(QSize(320, 200)).save(Session::path(QStringLiteral("photo/main.jpg"))));
    main.commandAction(CommandPlace::Menu, QStringLiteral("默认背景"))->trigger();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(main.backdrop()->picture().size(), QSize(320, 200));
}

void TestMain::reconfigureDatabase_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes restarts") << true;
    QTest::newRow("No changes nothing") << false;
}

void TestMain::reconfigureDatabase()
{
    QFETCH(bool, yes);
    // Gives the entry its real opener. It is registered here because EveryCommand, used by earlier
    // tests, empties the registry for the map's keys when it is destroyed.
    registerShellCommands();
    ProgramWatch program;
    ScriptedMessages messages;
    // The answer has to be queued before the entry is triggered, since the question is asked
    // during trigger().
    messages.answers << yes;
    TfrmMain main;
    main.applyrights(operatorRow({QStringLiteral("系统管理")}));
    QAction *entry = main.commandAction(CommandPlace::Menu, QStringLiteral("数据库库配制"));
    QVERIFY(entry->isEnabled());
    entry->trigger();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("    您确定要重新配制数据库么？这样软件将启动数据库\n配置界面！确定请按【Yes】,退出请按【No】！")});
    QCOMPARE(messages.lastKind(), Messages::Confirmation);
    // The setting follows the answer: Yes stores true for the next start to find, after No it
    // still reads as false.
    QCOMPARE(Session::ini().readBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN")).value(), yes);
    QCOMPARE(program.ends, yes ? 1 : 0);
    QCOMPARE(program.starts.size(), yes ? 1 : 0);
    if (yes) {
        QCOMPARE(program.starts.first().first, QCoreApplication::applicationFilePath());
        // The new process gets the current home folder, so that it reads the same ini in which the
        // setting was just written.
        QCOMPARE(program.starts.first().second, (QStringList{QStringLiteral("--home"), Session::home()}));
    }
}

void TestMain::closing()
{
    // The shell's own exit dialog may have been registered by an earlier test.
    Commands::add(QStringLiteral("退出"), {});
    ScriptedMessages messages;
    TfrmMain main;
    main.applyrights(operatorRow({}));
    // Counts the window's closed() signal, which must come only when a close succeeds, not when it
    // is refused.
    QSignalSpy closed(&main, &TfrmMain::closed);
    main.show();

    // No exit dialog yet: a plain question; No keeps the window.
    messages.answers << false;
    main.commandAction(CommandPlace::TopBar, QStringLiteral("退出系统"))->trigger();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您确定要退出系统吗？")});
    QVERIFY(main.isVisible());
    QCOMPARE(closed.count(), 0);

    // Once the exit dialog is registered it replaces the question, for every way of closing.
    messages.clear();
    QList<QWidget *> asked;
    bool allow = false;
    // The opener cannot close the window itself; it can only permit that through setExitAllowed().
    // The cast holds because the parent it is given is the main window, as the comparison of
    // `asked` confirms.
    Commands::add(QStringLiteral("退出"), [&](QWidget *parent) {
        asked << parent;
        if (allow)
            static_cast<TfrmMain *>(parent)->setExitAllowed(true);
    });
    // The opener refers to local variables and must be gone before they are. The guard is declared
    // after them and so runs first.
    auto unregister = qScopeGuard([] { Commands::add(QStringLiteral("退出"), {}); });
    main.close();
    main.commandAction(CommandPlace::TopBar, QStringLiteral("退出系统"))->trigger();
    // Closing the window and pressing the button each ask once, with the main window as parent,
    // and the plain question does not appear.
    QCOMPARE(asked, (QList<QWidget *>{&main, &main}));
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(main.isVisible());
    QCOMPARE(closed.count(), 0);

    // The exit dialog's backup allows closing.
    allow = true;
    // The opener runs during this close and sets the permission, so the same attempt goes through
    // and no second one is needed.
    main.close();
    QVERIFY(!main.isVisible());
    QCOMPARE(closed.count(), 1);
}

void TestMain::help()
{
    ProgramWatch program;
    ScriptedMessages messages;
    TfrmMain main;
    // An operator without a single right must still be able to open the help.
    main.applyrights(operatorRow({}));
    QAction *button = main.commandAction(CommandPlace::TopBar, QStringLiteral("帮助"));
    QVERIFY(button->isEnabled());
    button->trigger();
    QCOMPARE(messages.lastKind(), Messages::Warning);
    // Without the help file there is a warning and nothing is handed to the system to open.
    QVERIFY(program.opened.isEmpty());

    messages.clear();
    QFile file(Session::path(QStringLiteral("help.html")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An empty file is enough, as only its presence matters here.
    file.close();
    button->trigger();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(program.opened, QList<QUrl>{QUrl::fromLocalFile(file.fileName())});
}

void TestMain::startupReminders()
{
    int runs = 0;
    QWidget *parent = nullptr;
    // Registered before the window is built. The opener writes to local variables, so the guard
    // below removes it before they go.
    Commands::add(QStringLiteral("__startup_reminders"), [&](QWidget *p) {
        ++runs;
        parent = p;
    });
    auto unregister = qScopeGuard([] { Commands::add(QStringLiteral("__startup_reminders"), {}); });
    TfrmMain main;
    // Lets the event loop run, so a reminder already queued by the constructor would be counted
    // and fail the next line.
    QTest::qWait(20);
    QCOMPARE(runs, 0);
    main.show();
    // Showing the window brings the reminders, possibly a moment later through the event loop,
    // hence the retry.
    QTRY_COMPARE(runs, 1);
    QCOMPARE(parent, &main);
    main.hide();
    main.show();
    // The wait gives a second run time to happen. The count stays at one: reminders belong to the
    // first showing of a window, not to each.
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

QTEST_MAIN(TestMain)
#include "tst_main.moc"
