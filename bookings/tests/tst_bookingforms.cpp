/*
 * Drives the booking form and the booking cancellation form through their widgets and checks the
 * messages, the database rows and the vehicle states that result, and also checks the Code 39
 * encoder used for the voucher's barcode. The form tests follow one pattern: open the test
 * database, add the fleet, install ScriptedMessages so that message boxes are recorded and
 * answered, then build the form. fillBookingForm supplies a complete booking that a test then
 * spoils or confirms. The form tests get their rows per database engine from the _data slots.
 */
#include "../../leasing/tests/leasingfixture.h"
#include "bookingcancellationdlg.h"
#include "bookingentrydlg.h"
#include "cancellation.h"
#include "datefield.h"
#include "detailpanels.h"
#include "formservice.h"
#include "messages.h"
#include "prelease.h"
#include "rentals.h"
#include "report/barcode.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Qt Test runs the private slots as tests and calls the slot with the same name plus _data first
// to get the rows. Renaming a test without its _data partner would leave it without the engine
// rows it needs.
class TestBookingForms : public QObject
{
    Q_OBJECT

private slots:
    void formRefusesDepositThatIsNoNumber_data();
    void formRefusesDepositThatIsNoNumber();
    void formRefusesTypedModeAndReversedTimes_data() { EngineDb::addRows(); }
    void formRefusesTypedModeAndReversedTimes();
    void formListsTypedPlateBeforeModeAndPeriod_data() { EngineDb::addRows(); }
    void formListsTypedPlateBeforeModeAndPeriod();
    void formBooksTwoVehiclesAndPrintsVoucher_data() { EngineDb::addRows(); }
    void formBooksTwoVehiclesAndPrintsVoucher();
    void cancelFormNeedsAShownBooking_data() { EngineDb::addRows(); }
    void cancelFormNeedsAShownBooking();
    void cancelFormCancels_data() { EngineDb::addRows(); }
    void cancelFormCancels();
    void code39CheckCharacter_data();
    void code39CheckCharacter();
};

namespace {

// Two days ahead at 09:00, so the booked period lies in the future whatever day the tests run.
const QDateTime start(QDate::currentDate().addDays(2), QTime(9, 0));

// The date part of a booking number. The tests append the five-digit counter to it.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// Enters customer, mode, a two-day period and the plates by way of the widgets. An empty plate
// list is allowed and gives a form with no vehicle, for tests that list one themselves.
void fillBookingForm(Tfrmblease &form, const QStringList &plates)
{
    QLineEdit *number = child<QLineEdit>(&form, "customerNumber");
    number->setText(QStringLiteral("00001"));
    QTest::keyClick(number, Qt::Key_Return);
    // Switched before the first plate is typed; with one plate or none the form keeps its default.
    if (plates.size() > 1)
        child<QRadioButton>(&form, "leaseMultiple")->setChecked(true);
    child<QComboBox>(&form, "rentMode")->setCurrentText(QStringLiteral("日租"));
    child<DateTimeField>(&form, "startTime")->setValue(start);
    child<DateTimeField>(&form, "endTime")->setValue(start.addDays(2));
    // Plates go in last, so the vehicles are quoted for the mode and period already set. Enter is
    // what lists a plate; setting the text alone does not.
    for (const QString &plate : plates) {
        QLineEdit *field = child<QLineEdit>(&form, "plate");
        field->setText(plate);
        QTest::keyClick(field, Qt::Key_Return);
    }
}

} // namespace

// Crosses two engines with three bad deposits, giving six rows whose names join both values, so a
// failure names its engine and its text.
void TestBookingForms::formRefusesDepositThatIsNoNumber_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("deposit");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const QString deposit : {QStringLiteral("1.2.3"), QStringLiteral("abc"), QStringLiteral(".")})
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + deposit)) << engine << deposit;
}

// A deposit that is no number must stop the booking with one warning, leave the database untouched
// and keep the typed text for correction.
void TestBookingForms::formRefusesDepositThatIsNoNumber()
{
    ENGINE_DB(db);
    QFETCH(QString, deposit);
    fleet(db);
    ScriptedMessages messages;
    Tfrmblease form;
    form.show();
    fillBookingForm(form, {QStringLiteral("京A10001")});
    // Confirms that a vehicle is listed, so the refusal below comes from the deposit and not from
    // an empty list.
    QCOMPARE(form.vehicleList()->count(), 1);
    // The field filters keys; a pasted or programmatic text can still be anything.
    child<QLineEdit>(&form, "deposit")->setText(deposit);
    // Drops whatever was recorded while filling the form, so the count of one covers the booking
    // attempt alone.
    messages.clear();
    QVERIFY(!form.bookvehicles());
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.lastText(), QStringLiteral("押金金额输入有误，请您输入正确的金额！"));
    // Asks the form for its focus child, which works even when the test window is not the active
    // one.
    QCOMPARE(form.focusWidget(), child<QLineEdit>(&form, "deposit"));
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("待租"));
    QCOMPARE(text(&form, "deposit"), deposit);
}

void TestBookingForms::formRefusesTypedModeAndReversedTimes()
{
    ENGINE_DB(db);
    fleet(db);
    ScriptedMessages messages;
    Tfrmblease form;
    form.show();
    fillBookingForm(form, {});
    // A typed mode outside the four: a typed plate is still listed (Enter asks for no mode),
    // but "选择" and "确定" refuse it.
    child<QComboBox>(&form, "rentMode")->setEditText(QStringLiteral("周租"));
    // Listing directly skips the plate field, but must behave the same while the mode is invalid.
    form.addbookingcar(QStringLiteral("京A10001"));
    QCOMPARE(form.vehicleList()->count(), 1);
    QVERIFY(messages.shown.isEmpty());
    // Not quoted from a mode of the four, so the mode can still be chosen.
    QVERIFY(child<QComboBox>(&form, "rentMode")->isEnabled());
    const QString typedModeText = QStringLiteral("租赁模式只能是时租、日租、月租或年租，请您重新选择！");
    // The picker is refused at the mode check, before a dialog could open and block the test.
    form.choosecar();
    QCOMPARE(messages.lastText(), typedModeText);
    QVERIFY(!form.bookvehicles());
    QCOMPARE(messages.lastText(), typedModeText);
    // Same day, end before start: refused as rental entry refuses it.
    child<QComboBox>(&form, "rentMode")->setCurrentText(QStringLiteral("时租"));
    // One hour before the start, so 08:00 against 09:00 on the same day. The mode was made valid
    // just above, because the mode check would otherwise answer first.
    child<DateTimeField>(&form, "endTime")->setValue(start.addSecs(-3600));
    QVERIFY(!form.bookvehicles());
    QCOMPARE(messages.lastText(), RentalStore::periodText());
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
}

void TestBookingForms::formListsTypedPlateBeforeModeAndPeriod()
{
    ENGINE_DB(db);
    fleet(db);
    ScriptedMessages messages;
    // Counts the dialogs the form tries to open. The handler answers Rejected in place of a user,
    // so an unexpected picker shows up as a count and does not hang the run.
    int pickers = 0;
    ScriptedForms forms([&](QDialog *) {
        ++pickers;
        return int(QDialog::Rejected);
    });
    Tfrmblease form;
    form.show();
    QLineEdit *number = child<QLineEdit>(&form, "customerNumber");
    number->setText(QStringLiteral("00001"));
    QTest::keyClick(number, Qt::Key_Return);
    // Enter in the plate field asks for no mode or period first.
    QLineEdit *plate = child<QLineEdit>(&form, "plate");
    plate->setText(QStringLiteral("京A10001"));
    QTest::keyClick(plate, Qt::Key_Return);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京A10001")});
    // The deposit belongs to the vehicle and is known at once; the rent depends on mode and period
    // and stays 0 until they are set.
    QCOMPARE(text(&form, "deposit"), QStringLiteral("1000"));
    QCOMPARE(text(&form, "rent"), QStringLiteral("0"));
    // "选择" does ask, and opens no picker without them.
    click(&form, "chooseCarButton");
    // Comparing the whole list proves that a single message came, about the mode, although the
    // period is missing too.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请您选择租赁模式！")});
    QCOMPARE(pickers, 0);
    // The mode and period chosen afterwards quote the vehicle already listed.
    QComboBox *mode = child<QComboBox>(&form, "rentMode");
    QVERIFY(mode->isEnabled());
    mode->setCurrentText(QStringLiteral("日租"));
    child<DateTimeField>(&form, "startTime")->setValue(start);
    child<DateTimeField>(&form, "endTime")->setValue(start.addDays(2));
    // 200 for the two days, recalculated for the listed vehicle without typing its plate again.
    QCOMPARE(text(&form, "rent"), QStringLiteral("200"));
    // A vehicle listed with them complete fixes them, as always.
    child<QRadioButton>(&form, "leaseMultiple")->setChecked(true);
    plate->setText(QStringLiteral("京A10002"));
    QTest::keyClick(plate, Qt::Key_Return);
    // The second vehicle adds 2000 to the deposit (1000 + 2000 = 3000) and 360 to the rent (200 +
    // 360 = 560).
    QCOMPARE(text(&form, "deposit"), QStringLiteral("3000"));
    QCOMPARE(text(&form, "rent"), QStringLiteral("560"));
    QVERIFY(!mode->isEnabled());
    QVERIFY(form.bookvehicles());
    // Both vehicles share one booking row, with a "/" after each plate, the last one included.
    QCOMPARE(db.scalar(QStringLiteral("select 车牌号 from 车辆预租")).toString(), QStringLiteral("京A10001/京A10002/"));
    QCOMPARE(db.scalar(QStringLiteral("select 租赁模式 from 车辆预租")).toString(), QStringLiteral("日租"));
}

// Follows a booking from entry through saving and the voucher to the reset, checking the buttons
// at each stage.
void TestBookingForms::formBooksTwoVehiclesAndPrintsVoucher()
{
    ENGINE_DB(db);
    fleet(db);
    ScriptedMessages messages;
    Tfrmblease form;
    form.show();
    fillBookingForm(form, {QStringLiteral("京A10001"), QStringLiteral("京A10002")});
    QCOMPARE(text(&form, "deposit"), QStringLiteral("3000"));
    QCOMPARE(text(&form, "rent"), QStringLiteral("560"));
    // Listed vehicles lock the mode and period.
    QVERIFY(!child<QComboBox>(&form, "rentMode")->isEnabled());
    // A deposit with a fraction is stored and printed as typed, not rounded.
    child<QLineEdit>(&form, "deposit")->setText(QStringLiteral("3000.5"));
    QVERIFY(form.bookvehicles());
    QCOMPARE(messages.lastText(), QStringLiteral("预租成功！"));
    // The table starts empty, so this is the first number of the day: eight date digits followed
    // by 00001.
    QCOMPARE(form.bookingNumber(), today() + QStringLiteral("00001"));
    QCOMPARE(db.scalar(QStringLiteral("select 车牌号 from 车辆预租")).toString(), QStringLiteral("京A10001/京A10002/"));
    // One half has an exact binary value, so reading the column as a double loses nothing.
    QCOMPARE(db.scalar(QStringLiteral("select 押金 from 车辆预租")).toDouble(), 3000.5);
    // Once saved, the booking can be printed but not confirmed again, and the reset button changes
    // its caption to offer the next booking.
    QVERIFY(!child<QPushButton>(&form, "okButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "printButton")->isEnabled());
    QCOMPARE(child<QPushButton>(&form, "resetButton")->text(), QStringLiteral("继续"));

    // Builds the report straight from the voucher data, so its contents can be checked without a
    // preview or a printer.
    const ReportDocument voucher = bookingVoucherReport(form.voucher());
    QCOMPARE(voucher.pages.size(), 1);
    const QStringList texts = voucher.texts();
    QVERIFY(texts.contains(QStringLiteral("预租凭据")));
    // The voucher separates the plates with "、", unlike the stored list, which ends each plate
    // with "/".
    QVERIFY(texts.contains(QStringLiteral("京A10001、京A10002")));
    QVERIFY(texts.contains(QStringLiteral("3000.5元")));
    QVERIFY(texts.contains(QStringLiteral("王一")));
    QVERIFY(texts.contains(QStringLiteral("无"))); // no driver chosen
    const QList<ReportItem> barcodes = voucher.pages.first().ofKind(ReportItem::Barcode);
    QCOMPARE(barcodes.size(), 1);
    QCOMPARE(barcodes.first().barcode, BarcodeType::Code39);
    // The barcode item holds the bare booking number; start, stop and check characters are added
    // when the symbol is encoded.
    QCOMPARE(barcodes.first().text, form.bookingNumber());

    // The reset must bring back the entry state: empty list, confirm enabled, print disabled and
    // the first caption.
    click(&form, "resetButton");
    QCOMPARE(form.vehicleList()->count(), 0);
    QVERIFY(child<QPushButton>(&form, "okButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&form, "printButton")->isEnabled());
    QCOMPARE(child<QPushButton>(&form, "resetButton")->text(), QStringLiteral("重置"));
}

// Cancelling works on the booking that was looked up, not on the text in the number field, so a
// typed number alone must change nothing in either table.
void TestBookingForms::cancelFormNeedsAShownBooking()
{
    ENGINE_DB(db);
    fleet(db);
    addBooking(db, today() + QStringLiteral("00001"), QStringLiteral("00001"), QStringLiteral("京A10001/"),
               QStringLiteral("日租"), start, start.addDays(1), 100);
    ScriptedMessages messages;
    Tfrmbleasecancel form;
    form.show();
    // A number typed but not looked up is no booking shown.
    child<QComboBox>(&form, "bookingNumber")->setEditText(today() + QStringLiteral("00001"));
    QVERIFY(!form.cancelbooking());
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.lastText(), QStringLiteral("请您先输入预租编号并查询出要撤消的预租合同！"));
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 1);
    QCOMPARE(rowCount(db, QStringLiteral("预租撤消")), 0);
    // An unknown number is refused by the lookup.
    QVERIFY(!form.showbooking(QStringLiteral("2000010100001")));
    QCOMPARE(messages.lastText(), QStringLiteral("没有查询到拥有该编号的预租合同，请您核对合同号是否输入正确！"));
}

void TestBookingForms::cancelFormCancels()
{
    ENGINE_DB(db);
    fleet(db);
    const QString number = today() + QStringLiteral("00001");
    addBooking(db, number, QStringLiteral("00001"), QStringLiteral("京A10001/京A10002/"), QStringLiteral("日租"), start,
               start.addDays(1), 100);
    // Marks both vehicles as booked, so that finding them at 待租 after the cancellation proves a
    // change.
    for (const QString plate : {QStringLiteral("京A10001"), QStringLiteral("京A10002")})
        db.exec(QStringLiteral("update 车辆档案 set 状态 = '预租' where 车牌号 = ?"), {plate});
    ScriptedMessages messages;
    Tfrmbleasecancel form;
    // Checked before any lookup: the constructor alone has already filled the number list.
    QCOMPARE(child<QComboBox>(&form, "bookingNumber")->count(), 1);
    QVERIFY(form.showbooking(number));
    QCOMPARE(form.vehicleList()->count(), 2);
    QCOMPARE(form.vehicleList()->cell(0, 4), QStringLiteral("预租"));
    QCOMPARE(form.customerBox()->cellText(1), QStringLiteral("王一"));
    QCOMPARE(form.termText(QStringLiteral("已交押金")), QStringLiteral("100"));
    // No at the question clears the form and changes nothing.
    messages.answers = {false};
    QVERIFY(!form.cancelbooking());
    QVERIFY(form.currentBooking().isEmpty());
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 1);

    // The No cleared the form, so the booking must be looked up again before the second attempt.
    QVERIFY(form.showbooking(number));
    // Answers are queued in order; two are supplied so that the cancellation can run to its end.
    messages.answers = {true, true};
    QVERIFY(form.cancelbooking());
    // The booking leaves one table and appears in the other, both vehicles become available again,
    // and the number drops out of the form's list.
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    QCOMPARE(rowCount(db, QStringLiteral("预租撤消")), 1);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10001")), QStringLiteral("待租"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A10002")), QStringLiteral("待租"));
    QCOMPARE(child<QComboBox>(&form, "bookingNumber")->count(), 0);
    QVERIFY(form.currentBooking().isEmpty());
}

// The check character is the sum of the character values modulo 43, where digits count as
// themselves and A to Z as 10 to 35. The expected symbol includes the "*" at both ends.
void TestBookingForms::code39CheckCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbol");
    // 1+2+3 = 6; "CODE39": 12+24+13+14+3+9 = 75, 75 mod 43 = 32 = "W".
    QTest::newRow("digits") << QStringLiteral("123") << QStringLiteral("*1236*");
    QTest::newRow("letters") << QStringLiteral("CODE39") << QStringLiteral("*CODE39W*");
    // 2+0+2+6+1+2+1+4+0+0+0+0+1 = 19 = "J".
    QTest::newRow("booking number") << QStringLiteral("2026121400001") << QStringLiteral("*2026121400001J*");
    // The Chinese character is not in the Code 39 set, so encoding must fail; the empty symbol
    // marks that expectation.
    QTest::newRow("not encodable") << QStringLiteral("京A1") << QString();
}

void TestBookingForms::code39CheckCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, symbol);
    const BarcodeSymbol encoded = BarcodeSymbol::encode(text, BarcodeType::Code39);
    // Success is expected exactly when the row gives a symbol, and the encoded text is compared
    // only in that case.
    QCOMPARE(encoded.ok, !symbol.isEmpty());
    if (encoded.ok)
        QCOMPARE(encoded.encodedText, symbol);
}

// Supplies main with the application object the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestBookingForms)
#include "tst_bookingforms.moc"
