/*
 * Tests the reminders for rentals past their agreed return and for vehicles due for inspection,
 * with the forms that list them, record inspections and edit the WARN settings. A test fills the
 * database and, where it needs them, the WARN keys before it builds a form, because rows and
 * limits are expected to be there as soon as the form exists. Messages are caught by
 * ScriptedMessages and dialogs opened by commands by a ScriptedForms handler, so the tests can
 * compare what was said, shown and stored. The last test makes the configuration unusable and
 * expects error messages.
 */
#include "bookinglistdlg.h"
#include "bookingscommands.h"
#include "commands.h"
#include "datefield.h"
#include "formservice.h"
#include "inifile.h"
#include "vehiclecheckrows.h"
#include "messages.h"
#include "leaseduedlg.h"
#include "reminders.h"
#include "report/reportbuilder.h"
#include "remindersettingsdlg.h"
#include "vehiclecheckdlg.h"
#include "../../leasing/tests/leasingfixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableWidget>
#include <QSqlQueryModel>
#include <QTest>

class TestReminderForms : public QObject
{
    Q_OBJECT

private slots:
    void rentalDueBoundaries_data();
    void rentalDueBoundaries();
    void inspectionFormChecks_data() { EngineDb::addRows(); }
    void inspectionFormChecks();
    void inspectionFormConfirms_data() { EngineDb::addRows(); }
    void inspectionFormConfirms();
    void inspectionFormReadOnlyWithoutVehicleRight_data() { EngineDb::addRows(); }
    void inspectionFormReadOnlyWithoutVehicleRight();
    void leaseExpiryListShowsDetails_data() { EngineDb::addRows(); }
    void leaseExpiryListShowsDetails();
    void settingsForm_data() { EngineDb::addRows(); }
    void settingsForm();
    void startupReminders_data();
    void startupReminders();
    void unreachableConfigurationKeepsFormsOpen_data();
    void unreachableConfigurationKeepsFormsOpen();
};

namespace {

// Stores one key of the WARN section in the session's configuration. A null value leaves the key
// unwritten, which lets a data row stand for an absent setting; an empty but non-null string would
// still be written.
void writeWarn(const QString &key, const QString &value)
{
    if (value.isNull())
        return;
    Session::ini().writeString(QStringLiteral("WARN"), key, value);
}

} // namespace

// Probes the limit from both sides. It is midnight at the start of the day srd days before today,
// and a return agreed for exactly that minute is already due. With srd 3, three days ago at 00:00
// is due and 09:00 on the same day is not. With srd -1 the limit moves to tomorrow 00:00, so 00:01
// is just outside it.
void TestReminderForms::rentalDueBoundaries_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("srd");
    QTest::addColumn<int>("daysAgo");  // the agreed return day, counted back from today
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("due");
    const QString open = QStringLiteral("未结算");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8() + ' ';
        QTest::newRow(e + "SRD 3, four days ago 18:00") << engine << 3 << 4 << QTime(18, 0) << open << true;
        QTest::newRow(e + "SRD 3, three days ago 00:00") << engine << 3 << 3 << QTime(0, 0) << open << true;
        QTest::newRow(e + "SRD 3, three days ago 09:00") << engine << 3 << 3 << QTime(9, 0) << open << false;
        // The second -1 is daysAgo and gives tomorrow, as the test subtracts it from today. The
        // first is srd: settingsForm finds the same -1 in an untouched configuration.
        QTest::newRow(e + "SRD missing, tomorrow 00:00") << engine << -1 << -1 << QTime(0, 0) << open << true;
        QTest::newRow(e + "SRD missing, tomorrow 00:01") << engine << -1 << -1 << QTime(0, 1) << open << false;
        QTest::newRow(e + "SRD 0, yesterday 23:59") << engine << 0 << 1 << QTime(23, 59) << open << true;
        QTest::newRow(e + "SRD 0, today 08:00") << engine << 0 << 0 << QTime(8, 0) << open << false;
        // One installment paid does not make an overdue rental any less overdue.
        QTest::newRow(e + "paid in part") << engine << 3 << 4 << QTime(18, 0) << QStringLiteral("部分结算") << true;
        // This row and the next share the date of the first case, which is due; only the
        // settlement state keeps them out.
        QTest::newRow(e + "on account") << engine << 3 << 4 << QTime(18, 0) << QStringLiteral("挂帐") << false;
        QTest::newRow(e + "settled") << engine << 3 << 4 << QTime(18, 0) << QStringLiteral("已结算") << false;
    }
}

// With a single rental in the database the expected count is 1 or 0. The limit reaches the check
// as an argument but the list through the configuration, so SRD has to be written before the list
// is built.
void TestReminderForms::rentalDueBoundaries()
{
    ENGINE_DB(db);
    QFETCH(int, srd);
    QFETCH(int, daysAgo);
    QFETCH(QTime, time);
    QFETCH(QString, state);
    QFETCH(bool, due);
    const QDateTime end(today.addDays(-daysAgo), time);
    addRental(db, QStringLiteral("2026010100001"), QStringLiteral("00001"), QStringLiteral("京A10001/"), end.addDays(-5), end, 500,
              500, state);
    // Takes the limit and the day as arguments and returns a failure in its Result.
    // leaseDueCheck(), spelled differently only in its capitals, takes no arguments and reports a
    // failure as a message.
    const Result<qlonglong> count = leaseduecheck(srd, today);
    QVERIFY(count.ok());
    QCOMPARE(count.value(), due ? 1 : 0);
    // The list shows the same rentals the check counts.
    writeWarn(QStringLiteral("SRD"), QString::number(srd));
    Tfrmoutlimit list;
    QCOMPARE(list.grid()->totalRows(), due ? 1 : 0);
}

// Walks through the refusals of confirminspections() in order: no vehicles, vehicles but no tick,
// a tick but no next date. Each has its own message, and the stored date must survive the last
// one. With STD 0 the vehicles due today and yesterday are both listed.
void TestReminderForms::inspectionFormChecks()
{
    ENGINE_DB(db);
    grantVehicleRight(true);
    writeWarn(QStringLiteral("STD"), QStringLiteral("0"));
    ScriptedMessages messages;
    {
        Tfrmwarnyc empty;
        QVERIFY(!empty.confirminspections());
        QCOMPARE(messages.lastText(), QStringLiteral("当前没有可供验车处理的车辆！"));
        empty.printinspections();
        QCOMPARE(messages.lastText(), QStringLiteral("数据为空,没有可以打印的项目!"));
        QCOMPARE(messages.lastKind(), Messages::Warning);
    }
    addInspected(db, QStringLiteral("京C30001"), QVariant(), today);
    addInspected(db, QStringLiteral("京C30002"), QDate(2025, 3, 1), today.addDays(-1));
    Tfrmwarnyc form;
    // A child widget counts as visible only while its window is shown, so the editor checks below
    // depend on this call.
    form.show();
    QCOMPARE(form.table()->rowCount(), 2);
    // Row 0 is 京C30001 although 京C30002 fell due a day earlier, so the rows do not follow the due
    // date. The row numbers used below rest on this. A vehicle without a last inspection gets a
    // text instead of a date.
    QCOMPARE(form.table()->item(0, Tfrmwarnyc::LastColumn)->text(), QStringLiteral("暂无记录"));
    QCOMPARE(form.table()->item(1, Tfrmwarnyc::LastColumn)->text(), QStringLiteral("2025-03-01"));
    QVERIFY(!form.confirminspections());
    QCOMPARE(messages.lastText(), QStringLiteral("请选择要进行验车处理的车辆！"));
    // Ticked without a next date: refused, nothing written.
    form.table()->item(1, Tfrmwarnyc::TickColumn)->setCheckState(Qt::Checked);
    QVERIFY(form.editor()->isVisible());
    QVERIFY(form.editor()->isEmpty());
    QVERIFY(!form.confirminspections());
    QCOMPARE(messages.lastText(), QStringLiteral("请为选择验车处理的车辆设置下次验车时间！"));
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 下次验车 from 车辆档案 where 车牌号 = '京C30002'"))), today.addDays(-1));
    // The editor writes into the cell; unticking empties it and hides the editor.
    form.editor()->setValue(QDate(2027, 5, 1));
    QCOMPARE(form.table()->item(1, Tfrmwarnyc::NextColumn)->text(), QStringLiteral("2027-05-01"));
    form.setTicked(1, false);
    QVERIFY(form.table()->item(1, Tfrmwarnyc::NextColumn)->text().isEmpty());
    QVERIFY(!form.editor()->isVisible());
}

// Two vehicles that differ only in their plate are due, and the first alone is ticked. Confirming
// moves its old due date into 上次验车 and the typed date into 下次验车, so the last inspection becomes
// today + 2, not the day of confirming. The report is built beforehand, while the typed date
// exists only in the form.
void TestReminderForms::inspectionFormConfirms()
{
    ENGINE_DB(db);
    grantVehicleRight(true);
    writeWarn(QStringLiteral("STD"), QStringLiteral("3"));
    const QDate due = today.addDays(2);
    addInspected(db, QStringLiteral("京C30001"), QDate(2025, 3, 1), due);
    addInspected(db, QStringLiteral("京C30002"), QDate(2025, 3, 1), due);
    ScriptedMessages messages;
    Tfrmwarnyc form;
    form.show();
    QVERIFY(child<QPushButton>(&form, "okButton")->isEnabled());
    QVERIFY(!child<QLabel>(&form, "readOnlyNote")->isVisible());
    form.setTicked(0, true);
    form.editor()->setValue(QDate(2027, 6, 30));
    const ReportDocument report = form.inspectionReport();
    QVERIFY(report.texts().contains(QStringLiteral("待验车辆列表")));
    QVERIFY(report.texts().contains(QStringLiteral("2027-06-30")));
    QVERIFY(form.confirminspections());
    QCOMPARE(messages.lastText(), QStringLiteral("操作完成！"));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 上次验车 from 车辆档案 where 车牌号 = '京C30001'"))), due);
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 下次验车 from 车辆档案 where 车牌号 = '京C30001'"))), QDate(2027, 6, 30));
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 上次验车 from 车辆档案 where 车牌号 = '京C30002'"))), QDate(2025, 3, 1));
}

// Without the right the form is for reading only, and the test checks this at three levels: the
// controls are disabled, the form's own methods refuse when called directly, and the free function
// confirminspections() refuses with no form involved.
void TestReminderForms::inspectionFormReadOnlyWithoutVehicleRight()
{
    ENGINE_DB(db);
    grantVehicleRight(false);
    writeWarn(QStringLiteral("STD"), QStringLiteral("3"));
    const QDate due = today.addDays(1);
    addInspected(db, QStringLiteral("京C30001"), QDate(2025, 3, 1), due);
    ScriptedMessages messages;
    Tfrmwarnyc form;
    form.show();
    // The vehicles due are shown, but nothing offers to record an inspection.
    QCOMPARE(form.table()->rowCount(), 1);
    QCOMPARE(form.table()->item(0, Tfrmwarnyc::PlateColumn)->text(), QStringLiteral("京C30001"));
    QVERIFY(!(form.table()->item(0, Tfrmwarnyc::TickColumn)->flags() & Qt::ItemIsUserCheckable));
    QVERIFY(!child<QPushButton>(&form, "okButton")->isEnabled());
    QVERIFY(child<QLabel>(&form, "readOnlyNote")->isVisible());
    form.setTicked(0, true);
    QVERIFY(!form.isTicked(0));
    QVERIFY(!form.editor()->isVisible());
    QVERIFY(!form.confirminspections());
    QCOMPARE(messages.lastText(), ReminderText::noRight());
    QVERIFY(form.isVisible());
    // The operation refuses too, whoever calls it.
    const Outcome refused = confirminspections({InspectionRow{QStringLiteral("京C30001"), QDate(2025, 3, 1), due, today.addYears(1)}});
    QCOMPARE(refused.message(), ReminderText::noRight());
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 下次验车 from 车辆档案 where 车牌号 = '京C30001'"))), due);
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 上次验车 from 车辆档案 where 车牌号 = '京C30001'"))), QDate(2025, 3, 1));
    // Printing the list stays open to him.
    QVERIFY(form.inspectionReport().texts().contains(QStringLiteral("京C30001")));
}

// Covers the detail panel and the report for two overdue rentals: one with a known renter, two
// vehicles and two drivers, the other with renter number 00009, which is never added. Plates and
// drivers are stored as one text with a slash after each entry, so 京A10001/京A10002/ must give two
// rows, not three.
void TestReminderForms::leaseExpiryListShowsDetails()
{
    ENGINE_DB(db);
    writeWarn(QStringLiteral("SRD"), QStringLiteral("0"));
    addVehicle(db, TestVehicle(QStringLiteral("京A10001")));
    addVehicle(db, TestVehicle(QStringLiteral("京A10002")));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    const QDateTime end(today.addDays(-2), QTime(10, 0));
    addRental(db, QStringLiteral("2026010100002"), QStringLiteral("00001"), QStringLiteral("京A10001/京A10002/"), end.addDays(-3), end,
              600);
    // There is no where clause, so this must run while 2026010100002 is the only rental; after the
    // next addRental() both would get these drivers.
    db.exec(QStringLiteral("update 车辆出租 set 司机 = '张三/李四/'"));
    addRental(db, QStringLiteral("2026010100001"), QStringLiteral("00009"), QStringLiteral("京A10001/"), end.addDays(-3), end, 300);
    Tfrmoutlimit list;
    QCOMPARE(list.grid()->totalRows(), 2);
    // Added second but current when the form opens, so the list does not follow the order of
    // insertion.
    QCOMPARE(list.grid()->currentValue(QStringLiteral("合同号")).toString(), QStringLiteral("2026010100001"));
    // An unknown renter leaves the customer details empty.
    QVERIFY(list.details()->customerValue(QStringLiteral("姓    名：")).isEmpty());
    list.grid()->selectRow(QStringLiteral("合同号"), QStringLiteral("2026010100002"));
    QCOMPARE(list.details()->customerValue(QStringLiteral("姓    名：")), QStringLiteral("王一"));
    QCOMPARE(list.details()->customerValue(QStringLiteral("类    型：")), QStringLiteral("普通"));
    QCOMPARE(list.details()->vehicles()->rowCount(), 2);
    QCOMPARE(list.details()->drivers()->rowCount(), 2);
    QCOMPARE(list.details()->drivers()->item(1, 0)->text(), QStringLiteral("李四"));

    // The report is fed by the grid's own statement, so it is built from the same query as the
    // list. The unique_ptr owns the rows and must outlive the call that borrows them.
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(list.grid()->statement());
    const ReportDocument report = bookingBlocksReport(QStringLiteral("出租到期明细"), rows.get(), QStringLiteral("登记日期"),
                                                      QStringLiteral("租赁信息"));
    QVERIFY(report.texts().contains(QStringLiteral("出租到期明细")));
    QVERIFY(report.texts().contains(QStringLiteral("王一")));
    QVERIFY(report.texts().contains(QStringLiteral("京A10001/京A10002")));
}

// A round trip through the configuration. The first form shows -1 for both limits, saves new
// values and is destroyed, so WarnSettings::read() and the second form can only find what was
// stored. The rental box is left alone to show that the two boxes are kept apart.
void TestReminderForms::settingsForm()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    {
        Tfrmwarnset form;
        QCOMPARE(text(&form, "rentalDays"), QStringLiteral("-1"));
        QCOMPARE(text(&form, "inspectionDays"), QStringLiteral("-1"));
        QVERIFY(!child<QCheckBox>(&form, "rentalAtStart")->isChecked());
        child<QLineEdit>(&form, "rentalDays")->setText(QStringLiteral("3"));
        child<QLineEdit>(&form, "inspectionDays")->setText(QStringLiteral("15"));
        child<QCheckBox>(&form, "inspectionAtStart")->setChecked(true);
        QVERIFY(form.savewarnsettings());
        QCOMPARE(messages.lastText(), QStringLiteral("设置成功！"));
    }
    const Result<WarnSettings> read = WarnSettings::read(Session::ini());
    QVERIFY(read.ok());
    const WarnSettings &s = read.value();
    QCOMPARE(s.rentalDays, 3);
    QCOMPARE(s.inspectionDays, 15);
    QVERIFY(!s.rentalAtStart);
    QVERIFY(s.inspectionAtStart);
    Tfrmwarnset again;
    QCOMPARE(text(&again, "inspectionDays"), QStringLiteral("15"));
    QVERIFY(child<QCheckBox>(&again, "inspectionAtStart")->isChecked());
}

// SRW switches the rental reminder at startup and STW the inspection reminder. A null srw leaves
// its key out, so "both off" covers an absent switch as well as one set to 0.
void TestReminderForms::startupReminders_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("srw");
    QTest::addColumn<QString>("stw");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("said");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8() + ' ';
        QTest::newRow(e + "both off") << engine << QString() << QStringLiteral("0") << QStringList() << QStringList();
        // The test stores an overdue rental and an inspection 30 days ahead, with both limits at
        // 0. The rental side therefore opens its list, while the inspection side has only a
        // message to give.
        QTest::newRow(e + "both on") << engine << QStringLiteral("1") << QStringLiteral("1")
                                     << QStringList{QStringLiteral("Tfrmoutlimit")} << QStringList{QStringLiteral("暂无即将验车的车辆！")};
        QTest::newRow(e + "lease only") << engine << QStringLiteral("1") << QStringLiteral("0")
                                        << QStringList{QStringLiteral("Tfrmoutlimit")} << QStringList();
    }
}

void TestReminderForms::startupReminders()
{
    ENGINE_DB(db);
    QFETCH(QString, srw);
    QFETCH(QString, stw);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, said);
    writeWarn(QStringLiteral("SRW"), srw);
    writeWarn(QStringLiteral("STW"), stw);
    writeWarn(QStringLiteral("SRD"), QStringLiteral("0"));
    writeWarn(QStringLiteral("STD"), QStringLiteral("0"));
    const QDateTime end(today.addDays(-2), QTime(10, 0));
    addRental(db, QStringLiteral("2026010100001"), QStringLiteral("00001"), QStringLiteral("京A10001/"), end.addDays(-3), end, 300);
    addInspected(db, QStringLiteral("京C30001"), QVariant(), today.addDays(30));
    registerBookingsCommands();
    ScriptedMessages messages;
    QStringList forms;
    // Answers for the user: it notes each dialog's object name and returns Rejected. It holds the
    // list of names by reference, so that list is declared first and outlives it.
    ScriptedForms scripted([&](QDialog *dialog) {
        forms << dialog->objectName();
        return int(QDialog::Rejected);
    });
    const Commands::Opener reminders = Commands::find(QStringLiteral("__startup_reminders"));
    QVERIFY(reminders);
    QWidget parent;
    reminders(&parent);
    QCOMPARE(forms, opened);
    QCOMPARE(messages.texts(), said);
}

void TestReminderForms::unreachableConfigurationKeepsFormsOpen_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("place"); // what stands where the configuration should be
    QTest::addColumn<bool>("readable");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8() + ' ';
        QTest::newRow(e + "file gone") << engine << QStringLiteral("gone") << false;
        QTest::newRow(e + "a folder in its place") << engine << QStringLiteral("folder") << false;
        // Readable, but no file can be written beside it.
        QTest::newRow(e + "read-only place") << engine << QStringLiteral("/proc/version") << true;
    }
}

// Spoils the configuration before any form is built, then tries the settings form and the
// reminders. The rental is overdue and the inspection falls today, so an empty list later on comes
// from the failed read and not from missing data.
void TestReminderForms::unreachableConfigurationKeepsFormsOpen()
{
    ENGINE_DB(db);
    QFETCH(QString, place);
    QFETCH(bool, readable);
    const QString path = Session::ini().IniFilePath();
    // A leading slash marks a path to be used as it stands; the other places are words that say
    // what to do with the session's own file.
    if (place.startsWith(QLatin1Char('/'))) {
        if (!QFileInfo(place).isFile())
            QSKIP("this system has no read-only file to stand for the configuration");
        Session::ini().setIniFilePath(place);
    } else {
        QVERIFY(QFile::remove(path));
        if (place == QStringLiteral("folder"))
            QVERIFY(QDir().mkpath(path));
    }
    const QDateTime end(today.addDays(-2), QTime(10, 0));
    addRental(db, QStringLiteral("2026010100001"), QStringLiteral("00001"), QStringLiteral("京A10001/"), end.addDays(-3), end, 300);
    addInspected(db, QStringLiteral("京C30001"), QVariant(), today);
    grantVehicleRight(true);
    ScriptedMessages messages;
    // True if the latest message since the previous call was an error. It also clears the
    // messages, so every step has to produce its own. The emptiness check comes first so that
    // lastKind() is asked only when there is a message.
    const auto saidError = [&messages] {
        const bool said = !messages.shown.isEmpty() && messages.lastKind() == Messages::Error;
        messages.clear();
        return said;
    };

    // The settings form says what is wrong, keeps what was typed and stays open.
    Tfrmwarnset settings;
    settings.show();
    QCOMPARE(saidError(), !readable);
    child<QLineEdit>(&settings, "rentalDays")->setText(QStringLiteral("3"));
    child<QLineEdit>(&settings, "inspectionDays")->setText(QStringLiteral("15"));
    child<QPushButton>(&settings, "saveButton")->click();
    QVERIFY(saidError());
    QVERIFY(settings.isVisible());
    // Rejected is also what a QDialog holds before it is closed, so this proves something only
    // together with the visibility check.
    QCOMPARE(settings.result(), int(QDialog::Rejected));
    QCOMPARE(text(&settings, "rentalDays"), QStringLiteral("3"));

    if (readable)
        return; // the reminders read it as an empty configuration
    // The reminders and their forms say it too, and open nothing.
    QVERIFY(!leaseDueCheck());
    QVERIFY(saidError());
    QVERIFY(!inspectionDueCheck());
    QVERIFY(saidError());
    Tfrmoutlimit list;
    QVERIFY(saidError());
    // Zero although a rental is two days overdue: falling back on a limit of -1 would have listed
    // it.
    QCOMPARE(list.grid()->totalRows(), 0);
    Tfrmwarnyc inspections;
    QVERIFY(saidError());
    QCOMPARE(inspections.table()->rowCount(), 0);
    registerBookingsCommands();
    QStringList opened;
    ScriptedForms scripted([&](QDialog *dialog) {
        opened << dialog->objectName();
        return int(QDialog::Rejected);
    });
    QWidget parent;
    Commands::find(QStringLiteral("__startup_reminders"))(&parent);
    QVERIFY(saidError());
    Commands::find(QStringLiteral("验车到期提醒"))(&parent);
    QVERIFY(saidError());
    // The handler would have noted any dialog, so an empty list shows that both commands stopped
    // before opening one.
    QVERIFY(opened.isEmpty());
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestReminderForms)
#include "tst_reminderforms.moc"
