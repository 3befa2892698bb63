/*
 * Tests how the counter decides a request made on the web. Each test submits a request, opens the
 * Tfrmwebbooking list on it and calls the list's methods, while a ScriptedForms handler plays the
 * clerk in the dialogs that open. Confirming leads to the booking form Tfrmblease and from there
 * to the vehicle picker; refusing leads to Tfrmwebrefusal. The handlers share local variables with
 * the test body, which then compares the request, booking, customer and log rows in the database.
 */
#include "../../leasing/tests/leasingfixture.h"
#include "bookingentrydlg.h"
#include "datagrid.h"
#include "datefield.h"
#include "detailpanels.h"
#include "formservice.h"
#include "messages.h"
#include "onlinebookings.h"
#include "webrequestrows.h"
#include "otherworkstation.h"
#include "rentals.h"
#include "vehiclepickerdlg.h"
#include "webbookingdlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace OnlineBookings;

// The counter's list of web requests: 确认 through the pre-lease form, 拒绝 with its reason.
class TestWebBookingForm : public QObject
{
    Q_OBJECT

private slots:
    void confirmingStoresTheBookingWithTheRequest_data() { EngineDb::addRows(); }
    void confirmingStoresTheBookingWithTheRequest();
    void refusalKeepsItsReason_data() { EngineDb::addRows(); }
    void refusalKeepsItsReason();
    void abandonedOrRefusedBookingAddsNoCustomer_data() { EngineDb::addRows(); }
    void abandonedOrRefusedBookingAddsNoCustomer();
    void vehiclePickerOpensOnTheRequestedKind_data() { EngineDb::addRows(); }
    void vehiclePickerOpensOnTheRequestedKind();
};

namespace {

// Counts the log entries for added customers. It is checked next to the row count of 客户档案, so an
// entry left behind without its customer would be noticed.
qlonglong customerLogRows(const EngineDb &db)
{
    return db.scalar(QStringLiteral("select count(*) from 操作日志 where 操作 = ?"), {QStringLiteral("客户档案-添加")})
        .toLongLong();
}

// The plates a picker lists, in its order.
QStringList listedPlates(const Tfrmchosecar *picker)
{
    // Plates are trimmed so that padding in the stored value cannot upset the comparison.
    QStringList plates;
    for (int row = 0; row < picker->grid()->totalRows(); ++row)
        plates << picker->grid()->value(row, QStringLiteral("车牌号")).toString().trimmed();
    return plates;
}

} // namespace

// Follows one request to a stored booking. The customer is unknown at first, so the form shows a
// placeholder number; storing the booking adds the customer, and the form must then show the
// number the database holds.
void TestWebBookingForm::confirmingStoresTheBookingWithTheRequest()
{
    ENGINE_DB(db);
    addFleet(db);
    const QString number = submit(goodInput(), now).value();
    ScriptedMessages messages;
    Tfrmwebbooking list;
    QCOMPARE(list.grid()->currentValue(QStringLiteral("预订号")).toString(), number);
    QSignalSpy decided(&list, &Tfrmwebbooking::decided);
    QString booking;
    ScriptedForms forms([&](QDialog *dialog) {
        auto *form = qobject_cast<Tfrmblease *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        // Filled from the request: the walk-in customer still to be added, the period, a free
        // vehicle of the kind.
        [&] {
            // The QCOMPARE and QVERIFY macros leave the enclosing function with a plain return,
            // which does not fit a handler returning int. The inner lambda takes that return, so
            // after a failed check the handler still goes on to book.
            QCOMPARE(rowCount(db, QStringLiteral("客户档案")), 0);
            QCOMPARE(form->customerBox()->number(), RenterEntry::newNumberText());
            QCOMPARE(form->customerBox()->cellText(1), QStringLiteral("张三"));
            QCOMPARE(form->customerBox()->cellText(4), validId);
            QCOMPARE(child<DateTimeField>(form, "startTime")->value(), start);
            QCOMPARE(child<DateTimeField>(form, "endTime")->value(), start.addDays(2));
            QCOMPARE(form->vehicleList()->plates(), QStringList{QStringLiteral("京A1")});
            QVERIFY(child<QLabel>(form, "prefillNote")->text().contains(QStringLiteral("京A2")));
        }();
        child<QLineEdit>(form, "deposit")->setText(QStringLiteral("500"));
        form->bookvehicles();
        // Kept outside the handler for the checks below; it stays empty if nothing was booked, and
        // the failure then prints the messages that were shown.
        booking = form->bookingNumber();
        [&] {
            QCOMPARE(form->customerBox()->number().trimmed(),
                db.scalar(QStringLiteral("select 客户编号 from 客户档案")).toString().trimmed());
        }();
        return int(QDialog::Accepted);
    });
    list.confirmrequest();
    QVERIFY2(!booking.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    // The customer was added with the booking, which names him.
    QCOMPARE(rowCount(db, QStringLiteral("客户档案")), 1);
    QCOMPARE(customerLogRows(db), 1);
    // Found by the identity number, name and phone from the request; the booking must then carry
    // the same customer number.
    const QString customer
        = db.scalar(QStringLiteral("select 客户编号 from 客户档案 where 证件号码 = ? and 姓名 = ? and 联系手机 = ?"),
                {validId, QStringLiteral("张三"), QStringLiteral("13812345678")})
              .toString()
              .trimmed();
    QVERIFY(!customer.isEmpty());
    QCOMPARE(
        db.scalar(QStringLiteral("select 客户编号 from 车辆预租 where 合同号 = ?"), {booking}).toString().trimmed(), customer);
    QCOMPARE(stored(db, number, QStringLiteral("状态")), confirmedState());
    QCOMPARE(stored(db, number, QStringLiteral("预租编号")), booking);
    QCOMPARE(stored(db, number, QStringLiteral("处理人")), Session::operatorName());
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("预租"));
    QCOMPARE(decided.count(), 1);
    QCOMPARE(pendingCount().value(), 0);
    // A second 确认 of the same row is told it was decided.
    messages.clear();
    list.confirmrequest();
    QCOMPARE(messages.lastText(), decidedText());
}

// Refuses the same request twice, first without a reason and then with one. The handler holds the
// reason by reference, so assigning it between the calls changes what is typed the second time.
void TestWebBookingForm::refusalKeepsItsReason()
{
    ENGINE_DB(db);
    addFleet(db);
    const QString number = submit(goodInput(), now).value();
    ScriptedMessages messages;
    Tfrmwebbooking list;
    QString reason;
    ScriptedForms forms([&](QDialog *dialog) {
        auto *refusal = qobject_cast<Tfrmwebrefusal *>(dialog);
        if (!refusal)
            return int(QDialog::Rejected);
        refusal->reasonField()->setText(reason);
        return int(QDialog::Accepted);
    });
    // No reason: told, still pending.
    list.refuserequest();
    QCOMPARE(messages.lastText(), QStringLiteral("请您输入拒绝的原因！"));
    QCOMPARE(stored(db, number, QStringLiteral("状态")), pendingState());
    reason = QStringLiteral("该时段车辆已订满");
    list.refuserequest();
    QCOMPARE(stored(db, number, QStringLiteral("状态")), refusedState());
    // The lookup goes by request number and phone, and it must return the reason but no booking
    // number.
    const std::optional<Request> seen = lookup(number, QStringLiteral("13812345678")).value();
    QVERIFY(seen.has_value());
    QCOMPARE(seen->refusal, reason);
    QVERIFY(seen->bookingNumber.isEmpty());
    // Decided requests cannot be withdrawn any more.
    messages.answers << true;
    list.cancelrequest();
    QCOMPARE(messages.lastText(), decidedText());
    QCOMPARE(stored(db, number, QStringLiteral("状态")), refusedState());
}

// A customer may be stored only along with the booking. The form is first closed without booking,
// then booking is tried and refused; both times there must be no customer, no log entry and a
// request still pending.
void TestWebBookingForm::abandonedOrRefusedBookingAddsNoCustomer()
{
    ENGINE_DB(db);
    addFleet(db);
    const QString number = submit(goodInput(), now).value();
    ScriptedMessages messages;
    Tfrmwebbooking list;
    bool shown = false;
    bool refused = false;
    ScriptedForms forms([&](QDialog *dialog) {
        auto *form = qobject_cast<Tfrmblease *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        shown = true;
        if (refused) {
            // Rented out at another workstation while the clerk typed.
            OtherWorkstation other;
            [&] {
                // The form was filled while 京A1 was free, so its picture is out of date once this
                // update is made. The deposit is typed as in the successful test, which leaves the
                // vehicle's new state as the difference that makes booking fail.
                QVERIFY(other.exec(QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 = ?"),
                    {QStringLiteral("租出"), QStringLiteral("京A1")}));
                child<QLineEdit>(form, "deposit")->setText(QStringLiteral("500"));
                QVERIFY(!form->bookvehicles());
                QCOMPARE(messages.lastText(), RentalStore::rentedText());
            }();
        }
        return int(QDialog::Rejected);
    });
    // Closed without storing.
    list.confirmrequest();
    QVERIFY(shown);
    QCOMPARE(rowCount(db, QStringLiteral("客户档案")), 0);
    QCOMPARE(customerLogRows(db), 0);
    QCOMPARE(stored(db, number, QStringLiteral("状态")), pendingState());
    // Refused by the store.
    refused = true;
    // Reset so that the check below proves the form opened again; without it the zero counts could
    // pass with no attempt made.
    shown = false;
    list.confirmrequest();
    QVERIFY(shown);
    QCOMPARE(rowCount(db, QStringLiteral("客户档案")), 0);
    QCOMPARE(customerLogRows(db), 0);
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    QCOMPARE(stored(db, number, QStringLiteral("状态")), pendingState());
}

// The kind asked for on the web must reach the picker as preset filters, yet not lock the clerk
// in: refreshing the picker brings back the whole fleet, including 京B1.
void TestWebBookingForm::vehiclePickerOpensOnTheRequestedKind()
{
    ENGINE_DB(db);
    addFleet(db);
    submit(goodInput(), now).value();
    ScriptedMessages messages;
    QStringList listed;
    QStringList shownKind;
    QStringList afterRefresh;
    ScriptedForms forms([&](QDialog *dialog) {
        // Called again from inside itself: the booking form's choosecar() opens the picker while
        // the handler is still busy with that form. Plates and filters are read before
        // refreshRows(), which changes the list.
        if (auto *picker = qobject_cast<Tfrmchosecar *>(dialog)) {
            listed = listedPlates(picker);
            shownKind
                = {child<QComboBox>(picker, "typeFilter")->currentText(), child<QComboBox>(picker, "nameFilter")->currentText()};
            picker->refreshRows();
            afterRefresh = listedPlates(picker);
            return int(QDialog::Rejected);
        }
        if (auto *form = qobject_cast<Tfrmblease *>(dialog))
            form->choosecar();
        return int(QDialog::Rejected);
    });
    // Opened from the request: the picker lists the kind asked for, the first free one listed.
    Tfrmwebbooking list;
    list.confirmrequest();
    QCOMPARE(listed, (QStringList{QStringLiteral("京A1"), QStringLiteral("京A2")}));
    QCOMPARE(shownKind, (QStringList{QStringLiteral("轿车"), QStringLiteral("桑塔纳")}));
    QCOMPARE(afterRefresh, (QStringList{QStringLiteral("京A1"), QStringLiteral("京A2"), QStringLiteral("京B1")}));

    // A booking typed at the counter lists every vehicle, as before.
    listed.clear();
    // Used directly, without the request list. The prefill holds only a period and no kind, so
    // both filters must be empty and all three plates listed.
    Tfrmblease form;
    BookingPrefill typed;
    typed.start = start;
    typed.end = start.addDays(2);
    form.prefill(typed);
    form.choosecar();
    QCOMPARE(listed, (QStringList{QStringLiteral("京A1"), QStringLiteral("京A2"), QStringLiteral("京B1")}));
    QCOMPARE(shownKind, (QStringList{QString(), QString()}));
}

QTEST_MAIN(TestWebBookingForm)
#include "tst_webbookingform.moc"
