/*
 * Checks the availability board from its vehicle query up to the form, its dialogs and its
 * printout. Vehicles come sorted from Availability::vehicles(), and ScheduleModel places a heading
 * row above each group of the same type and name. Column 0 names the vehicle and column n stands
 * for the day first() + n - 1, so expected marks depend on where the window starts. Test data is
 * dated relative to today because the form opens there.
 */
#include "availability.h"
#include "formservice.h"
#include "rentalhubdlg.h"
#include "leasingfixture.h"
#include "messages.h"
#include "availabilityboarddlg.h"

#include <QTableView>
#include <QTest>

using Availability::State;

// The availability board's form: its vehicles grouped and filtered, and what it opens.
class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds this by its name plus _data and runs it first to supply the rows for the test.
    void vehiclesGroupedAndFiltered_data() { EngineDb::addRows(); }
    void vehiclesGroupedAndFiltered();
    void formShowsAndOpens_data() { EngineDb::addRows(); }
    void formShowsAndOpens();
};

void TestSchedule::vehiclesGroupedAndFiltered()
{
    ENGINE_DB(db);
    // Inserted in the order C9, C1, C5, C2, which differs from the expected result, so an unsorted
    // query would fail. Vehicles without a type or name set here fall under 轿车 and 桑塔纳.
    TestVehicle van(QStringLiteral("京C9"));
    van.type = QStringLiteral("面包车");
    van.name = QStringLiteral("金杯");
    addVehicle(db, van);
    TestVehicle red(QStringLiteral("京C1"));
    red.name = QStringLiteral("捷达");
    red.color = QStringLiteral("红色");
    addVehicle(db, red);
    addVehicle(db, TestVehicle(QStringLiteral("京C5")));
    addVehicle(db, TestVehicle(QStringLiteral("京C2")));

    Result<QList<Availability::Vehicle>> all = Availability::vehicles();
    QVERIFY(all.ok());
    QStringList plates;
    for (const Availability::Vehicle &v : all.value())
        plates << v.plate;
    // By type, then name, then plate.
    QCOMPARE(
        plates, (QStringList{QStringLiteral("京C1"), QStringLiteral("京C2"), QStringLiteral("京C5"), QStringLiteral("京C9")}));
    // The spaces around the value are deliberate: the filter has to ignore them and still find the
    // red car.
    const Result<QList<Availability::Vehicle>> reds = Availability::vehicles(QStringLiteral("颜色"), QStringLiteral(" 红色 "));
    QVERIFY(reds.ok());
    QCOMPARE(reds->size(), 1);
    QCOMPARE(reds->first().plate, QStringLiteral("京C1"));
    const Result<QList<Availability::Vehicle>> vans = Availability::vehicles(QStringLiteral("车型"), QStringLiteral("面包车"));
    QCOMPARE(vans->size(), 1);
    QCOMPARE(vans->first().name, QStringLiteral("金杯"));

    // The form heads each type and name with its count.
    ScriptedMessages messages;
    Tfrmschedule form;
    ScheduleModel *model = form.model();
    // Four vehicles and three headings: 轿车 with 捷达, 轿车 with 桑塔纳, and 面包车 with 金杯.
    QCOMPARE(model->rowCount(), 4 + 3);
    QVERIFY(model->isHeading(0));
    int headings = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->isHeading(r))
            ++headings;
    QCOMPARE(headings, 3);
    // C2 sorts first in its group, so the row above it is the heading and C5 comes right below.
    const int c2 = model->rowOf(QStringLiteral("京C2"));
    QVERIFY(model->isHeading(c2 - 1));
    QCOMPARE(model->index(c2 - 1, 0).data().toString(), QStringLiteral("轿车 · 桑塔纳（2辆）"));
    QCOMPARE(model->rowOf(QStringLiteral("京C5")), c2 + 1);
    // The tree's colour filter keeps the red one alone.
    form.filterVehicles(QStringLiteral("颜色"), QStringLiteral("红色"));
    // One heading and one vehicle remain; a group left without vehicles loses its heading too.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("京C1"));
    // An empty column and value lift the filter, bringing back the 4 + 3 rows.
    form.filterVehicles({}, {});
    QCOMPARE(model->rowCount(), 7);
    QVERIFY(messages.shown.isEmpty());
}

void TestSchedule::formShowsAndOpens()
{
    ENGINE_DB(db);
    addVehicle(db, TestVehicle(QStringLiteral("京D1")));
    addVehicle(db, TestVehicle(QStringLiteral("京D2")));
    addRenter(db, true, QStringLiteral("00007"), QStringLiteral("李会员"));
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // Runs from yesterday to the day after tomorrow, so it fills columns 1 to 3, with the return
    // in column 3. Starting before the window shows that a rental already under way is marked from
    // the first day.
    addRental(db, QStringLiteral("2099010100001"), QStringLiteral("00001"), QStringLiteral("京D1/"),
        QDateTime(today.addDays(-1), QTime(9, 0)), QDateTime(today.addDays(2), QTime(9, 0)), 600);
    // Starts three days from today, hence in column 4, and leaves column 3 of that vehicle blank.
    addBooking(db, QStringLiteral("2099010100009"), QStringLiteral("00007"), QStringLiteral("京D2/"), QStringLiteral("日租"),
        QDateTime(today.addDays(3), QTime(9, 0)), QDateTime(today.addDays(5), QTime(9, 0)), 300, QStringLiteral("单车"),
        QStringLiteral("会员"));

    ScriptedMessages messages;
    Tfrmschedule form;
    ScheduleModel *model = form.model();
    QCOMPARE(form.first(), today);
    QCOMPARE(form.days(), 31);
    // One vehicle column plus 31 days.
    QCOMPARE(model->columnCount(), 32);
    // Today's heading is marked.
    QVERIFY(model->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    QVERIFY(!model->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    const int d1 = model->rowOf(QStringLiteral("京D1"));
    const int d2 = model->rowOf(QStringLiteral("京D2"));
    QCOMPARE(model->index(d1, 1).data().toString(), QStringLiteral("租"));
    QCOMPARE(model->index(d1, 3).data().toString(), QStringLiteral("租还"));
    // The return day carries an extra mark but keeps the colour of a rented day.
    QCOMPARE(model->index(d1, 3).data(Qt::BackgroundRole).value<QColor>(), ScheduleModel::colourOf(State::Rented));
    QVERIFY(model->index(d1, 1).data(Qt::ToolTipRole).toString().contains(QStringLiteral("2099010100001")));
    QCOMPARE(model->index(d2, 4).data().toString(), QStringLiteral("预"));
    // The renter's name comes from the record added above under 00007, the number the booking
    // refers to.
    QVERIFY(model->index(d2, 4).data(Qt::ToolTipRole).toString().contains(QStringLiteral("李会员")));
    QCOMPARE(model->index(d2, 3).data().toString(), QString());

    // A week, moved by a day and back to today.
    form.showWindow(today, Tfrmschedule::Week);
    QCOMPARE(model->columnCount(), 8);
    form.shift(1);
    QCOMPARE(form.first(), today.addDays(1));
    // With the window starting tomorrow, the return day moves from column 3 to column 2 while the
    // vehicle keeps its row.
    QCOMPARE(model->index(d1, 2).data().toString(), QStringLiteral("租还"));
    // Also restores the column positions that the double clicks below count on.
    form.showToday();
    QCOMPARE(form.first(), today);

    // A double click on the rental opens the rental list showing that contract alone.
    QStringList opened;
    {
        // Stands in for the user when a dialog opens: it notes what the rental list shows and
        // returns Rejected so that the test goes on. Another kind of dialog would add nothing to
        // the list.
        ScriptedForms forms([&](QDialog *dialog) {
            auto *list = qobject_cast<Tfrmleasecarfind *>(dialog);
            if (list) {
                opened << QStringLiteral("rental");
                opened << QString::number(list->grid()->totalRows());
                opened << list->grid()->currentValue(QStringLiteral("合同号")).toString();
            }
            return int(QDialog::Rejected);
        });
        QString booking;
        // The opener is static and captures the local booking by reference. It has to be reset
        // before this block ends, or it would refer to a variable that no longer exists.
        Tfrmschedule::setBookingOpener([&](QWidget *, const QString &number) { booking = number; });
        emit form.view()->doubleClicked(model->index(d1, 2));
        QCOMPARE(opened, (QStringList{QStringLiteral("rental"), QStringLiteral("1"), QStringLiteral("2099010100001")}));
        emit form.view()->doubleClicked(model->index(d2, 4));
        QCOMPARE(booking, QStringLiteral("2099010100009"));
        // Emptied so that the number from the previous click cannot be mistaken for a new one.
        booking.clear();
        emit form.view()->doubleClicked(model->index(d2, 1)); // a free day opens nothing
        QVERIFY(booking.isEmpty());
        // Still the three entries of the first double click, so neither the booking nor the free
        // day opened the rental list.
        QCOMPARE(opened.size(), 3);
        Tfrmschedule::setBookingOpener({});
    }

    // The printout: landscape, a row per vehicle with the day's marks.
    const ReportDocument report = form.report();
    QCOMPARE(report.orientation, QPageLayout::Landscape);
    const QStringList texts = report.texts();
    QVERIFY(texts.contains(QStringLiteral("车辆排期表")));
    QVERIFY(texts.contains(QStringLiteral("京D1")));
    QVERIFY(texts.contains(QStringLiteral("租还")));
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
