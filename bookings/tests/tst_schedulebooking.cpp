/*
 * Checks the path from a double click on the availability board to the booking list. Two bookings
 * are stored, the board's signal is emitted for one of them, and a ScriptedForms handler reads the
 * opened list in place of a user. The commands must be registered before the click, as the test
 * sets no opener itself.
 */
#include "../../leasing/tests/leasingfixture.h"
#include "bookinglistdlg.h"
#include "bookingscommands.h"
#include "formservice.h"
#include "messages.h"
#include "availabilityboarddlg.h"

#include <QTableView>
#include <QTest>

// The availability board opens a booking in the booking list, which shows that booking alone.
class TestScheduleBooking : public QObject
{
    Q_OBJECT

private slots:
    void boardOpensTheBooking_data() { EngineDb::addRows(); }
    void boardOpensTheBooking();
};

void TestScheduleBooking::boardOpensTheBooking()
{
    ENGINE_DB(db);
    registerBookingsCommands();
    addVehicle(db, TestVehicle(QStringLiteral("京E1")).withStatus(QStringLiteral("预租")));
    addVehicle(db, TestVehicle(QStringLiteral("京E2")).withStatus(QStringLiteral("预租")));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    const QDate today = QDate::currentDate();
    // Both bookings share renter and period, so only number and plate tell them apart. A list that
    // was not narrowed would show 2 rows instead of 1.
    addBooking(db, QStringLiteral("2099010100001"), QStringLiteral("00001"), QStringLiteral("京E1/"), QStringLiteral("日租"),
        QDateTime(today.addDays(1), QTime(9, 0)), QDateTime(today.addDays(2), QTime(9, 0)), 300);
    addBooking(db, QStringLiteral("2099010100002"), QStringLiteral("00001"), QStringLiteral("京E2/"), QStringLiteral("日租"),
        QDateTime(today.addDays(1), QTime(9, 0)), QDateTime(today.addDays(2), QTime(9, 0)), 300);

    ScriptedMessages messages;
    Tfrmschedule board;
    QStringList seen;
    ScriptedForms forms([&](QDialog *dialog) {
        if (auto *list = qobject_cast<Tfrmbleasefind *>(dialog)) {
            seen << QString::number(list->grid()->totalRows()) << list->grid()->currentValue(QStringLiteral("合同号")).toString()
                 << list->details()->customerValue(QStringLiteral("姓    名："));
        }
        return int(QDialog::Rejected);
    });
    // The cell must lie within the booking, from tomorrow 09:00 to the day after; if those dates
    // move, column 2 may have to move too.
    emit board.view()->doubleClicked(board.model()->index(board.model()->rowOf(QStringLiteral("京E2")), 2));
    QCOMPARE(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2099010100002"), QStringLiteral("王一")}));
    QVERIFY(messages.shown.isEmpty());
    Tfrmschedule::setBookingOpener({});
}

QTEST_MAIN(TestScheduleBooking)
#include "tst_schedulebooking.moc"
