/*
 * Exercises the renewal of a rental, from the quote for the extra period to the stored new return,
 * the raised total and the printed voucher. A typical test inserts a rental, loads its number into
 * Tfrmcarrelet, sets a new end, calls renewrental() and then compares both the database row and
 * the messages shown. The calls build on one another: the quote needs a loaded contract, and the
 * voucher button needs a completed renewal. Expected sums rest on a daily rent of 200 and on the
 * 2.25 days from agreedEnd (2024-05-01 10:00) to renewedEnd (2024-05-03 16:00).
 */
#include "renewaldlg.h"
#include "datefield.h"
#include "detailpanels.h"
#include "leasingfixture.h"
#include "messages.h"
#include "renewal.h"
#include "renewalrows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

// Qt Test runs the private slots in declaration order and pairs a test with its data slot by the
// _data suffix, so the two must be renamed together. A test body runs once per data row.
class TestRenewalForm : public QObject
{
    Q_OBJECT

private slots:
    void renewByTwoAndAQuarterDays_data();
    void renewByTwoAndAQuarterDays();
    void changedElsewhereMeanwhile_data();
    void changedElsewhereMeanwhile();
    void onlyRunningRentalsOffered_data() { EngineDb::addRows(); }
    void onlyRunningRentalsOffered();
    void formQuotesAndRenews_data() { EngineDb::addRows(); }
    void formQuotesAndRenews();
    void formRefusesWhatCannotBeRenewed_data() { EngineDb::addRows(); }
    void formRefusesWhatCannotBeRenewed();
    void typedChargeMustBeANumber_data();
    void typedChargeMustBeANumber();
};

namespace {

// Enters the number as text and confirms it with Return, as a user would. That also allows numbers
// the drop-down does not offer, which the refusal tests rely on. The key event goes straight to
// the line edit, so the form may still be hidden.
void load(Tfrmcarrelet &form, const QString &number)
{
    QComboBox *field = child<QComboBox>(&form, "contractNumber");
    field->setEditText(number);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
}

} // namespace

void TestRenewalForm::renewByTwoAndAQuarterDays_data()
{
    // The column order must match the order of the << values in the rows below, and the types must
    // match too: the charge is a double, hence 450.0 and not 450.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("plates");
    QTest::addColumn<double>("charge");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " one vehicle") << engine << QStringLiteral("京R1/") << 450.0;
        // Each vehicle's rent for the extra period, added up: 200 and 300 a day.
        QTest::newRow(e + " two vehicles") << engine << QStringLiteral("京R1/京R2/") << 1125.0;
    }
}

// Checks the same charge at three points: the bare quote, the form's field and the stored total.
// One vehicle costs 2.25 × 200 = 450; two cost 2.25 × (200 + 300) = 1125.
void TestRenewalForm::renewByTwoAndAQuarterDays()
{
    ENGINE_DB(db);
    QFETCH(QString, plates);
    QFETCH(double, charge);
    dailyRental(db);
    // Added for the one-vehicle row as well, where the contract does not list it. There it shows
    // that a plate outside the contract neither raises the charge nor changes status.
    addVehicle(db, TestVehicle(QStringLiteral("京R2")).withDaily(300).withStatus(QStringLiteral("租出")));
    // Puts the row's plates on the contract before the form loads it, since the form's vehicle
    // list is compared with them afterwards.
    db.exec(QStringLiteral("update 车辆出租 set 车牌号 = ? where 合同号 = ?"), {plates, contract});
    QCOMPARE(Renewal::quoterenewal(PlateList::split(plates), QStringLiteral("日租"), agreedEnd, renewedEnd), Money::fromDouble(charge));
    ScriptedMessages messages;
    Tfrmcarrelet form;
    load(form, contract);
    QCOMPARE(form.vehicleList()->plates(), PlateList::split(plates));
    // A new end before the agreed return costs nothing (renewing to it is refused).
    child<DateTimeField>(&form, "newEnd")->setValue(agreedEnd.addDays(-1));
    QCOMPARE(text(&form, "charge"), QStringLiteral("0"));
    child<DateTimeField>(&form, "newEnd")->setValue(renewedEnd);
    QCOMPARE(text(&form, "charge"), QString::number(charge));
    QVERIFY(form.renewrental());
    // The charge is added to the 600 already agreed, giving 1050 or 1725. The pair is compared
    // with ==, without the tolerance QCOMPARE gives plain doubles, so the total has to match
    // exactly.
    QCOMPARE(stored(db), qMakePair(renewedEnd, 600.0 + charge));
    QVERIFY(renewalVoucherReport(form.voucher()).texts().contains(QString::number(charge) + QStringLiteral("元")));
    // State, deposit and the vehicles are left alone.
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆出租 where 合同号 = ?"), {contract}).toString(), QStringLiteral("未结算"));
    QCOMPARE(db.scalar(QStringLiteral("select 押金 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 500.0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京R1")), QStringLiteral("租出"));
    QCOMPARE(vehicleStatus(db, QStringLiteral("京R2")), QStringLiteral("租出"));
    // Renewing to exactly the agreed return passes with nothing to pay.
    QCOMPARE(Renewal::quoterenewal({QStringLiteral("京R1")}, QStringLiteral("日租"), renewedEnd, renewedEnd), Money());
    // The contract now ends at renewedEnd, so this is the earliest return that is still accepted.
    // Adding a zero charge leaves the total as it was.
    QVERIFY(Renewal::renewrental(contract, renewedEnd, Money()).ok());
    QCOMPARE(stored(db), qMakePair(renewedEnd, 600.0 + charge));
}

void TestRenewalForm::changedElsewhereMeanwhile_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " renewed") << engine << QStringLiteral("renewed") << Renewal::changedText();
        QTest::newRow(e + " settled") << engine << QStringLiteral("settled") << Renewal::settledText();
    }
}

// Covers the gap between quoting and saving. The form holds the terms it read at load, so
// renewrental() has to notice that the stored rental no longer matches them and refuse without
// writing.
void TestRenewalForm::changedElsewhereMeanwhile()
{
    ENGINE_DB(db);
    QFETCH(QString, change);
    QFETCH(QString, message);
    dailyRental(db);
    ScriptedMessages messages;
    Tfrmcarrelet form;
    load(form, contract);
    // One day beyond what the other workstation will store, so the refusal cannot come from the
    // new end being too early. The quote is 3.25 × 200 = 650.
    child<DateTimeField>(&form, "newEnd")->setValue(renewedEnd.addDays(1));
    QCOMPARE(text(&form, "charge"), QStringLiteral("650"));
    // Another workstation renews (or settles) the rental after it was quoted here.
    OtherWorkstation other;
    QVERIFY(other.isOpen());
    // The settled row keeps the original return and total, leaving the state as the sole
    // difference, which ties its message to the state. For the renewed row 1050 is 600 + 450.
    const QPair<QDateTime, double> elsewhere
        = change == QStringLiteral("renewed") ? qMakePair(renewedEnd, 1050.0) : qMakePair(agreedEnd, 600.0);
    // Has to run after load() and the quote; done earlier, the form would simply read the changed
    // terms and have nothing to detect.
    QVERIFY(other.exec(QStringLiteral("update 车辆出租 set 还车时间 = ?, 租金总计 = ?, 状态 = ? where 合同号 = ?"),
                       {Session::bast().dateTimeValue(elsewhere.first), elsewhere.second,
                        change == QStringLiteral("renewed") ? QStringLiteral("未结算") : QStringLiteral("已结算"), contract}));
    // Leaves just the messages of renewrental() for the comparison below.
    messages.clear();
    // The charge was quoted from the old return: the period renewed elsewhere is not charged twice.
    QVERIFY(!form.renewrental());
    QCOMPARE(messages.texts(), QStringList{message});
    // The other workstation's values must survive. Adding the 650 to its 1050 would give 1700 and
    // charge the first 2.25 days twice.
    QCOMPARE(stored(db), elsewhere);
    QVERIFY(!child<QPushButton>(&form, "voucherButton")->isEnabled());
}

void TestRenewalForm::onlyRunningRentalsOffered()
{
    ENGINE_DB(db);
    // The first two states can be renewed, the last two cannot. The loop numbers the rentals in
    // this order with a three-digit suffix, so index 0 becomes 2024050100001 and the expected list
    // is the numbers ending in 001 and 002.
    const QStringList states{QStringLiteral("未结算"), QStringLiteral("部分结算"), QStringLiteral("挂帐"), QStringLiteral("已结算")};
    for (int i = 0; i < states.size(); ++i)
        addRental(db, QStringLiteral("2024050100%1").arg(i + 1, 3, 10, QLatin1Char('0')), QStringLiteral("00001"),
                  QStringLiteral("京R1/"), start, agreedEnd, 600, 500, states.at(i));
    QCOMPARE(Renewal::renewableNumbers().value(), (QStringList{QStringLiteral("2024050100001"), QStringLiteral("2024050100002")}));
    ScriptedMessages messages;
    Tfrmcarrelet form;
    QComboBox *numbers = child<QComboBox>(&form, "contractNumber");
    // The list is already filled when the constructor returns, which is why the rentals are
    // inserted before the form is created.
    QCOMPARE(numbers->count(), 2);
    QCOMPARE(numbers->itemText(1), QStringLiteral("2024050100002"));
}

// Follows one form through its whole life: empty, loaded, quoted, charge typed by hand, renewed,
// voucher printed. The steps share that form, so their order matters.
void TestRenewalForm::formQuotesAndRenews()
{
    ENGINE_DB(db);
    dailyRental(db);
    ScriptedMessages messages;
    Tfrmcarrelet form;
    // Has to be attached before renewrental(), as a spy records only what is emitted after its
    // construction.
    QSignalSpy renewed(&form, &Tfrmcarrelet::renewed);
    form.show();
    QVERIFY(!child<QPushButton>(&form, "renewButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&form, "voucherButton")->isEnabled());
    load(form, contract);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(text(&form, "name"), QStringLiteral("王一"));
    QCOMPARE(text(&form, "kind"), QStringLiteral("普通客户"));
    QCOMPARE(text(&form, "endTime"), QStringLiteral("2024-05-01 10:00"));
    QCOMPARE(text(&form, "rentTotal"), QStringLiteral("600"));
    QCOMPARE(form.vehicleList()->cell(0, Tfrmcarrelet::StatusColumn), QStringLiteral("租出"));
    QVERIFY(child<QPushButton>(&form, "renewButton")->isEnabled());

    // Without a new return there is nothing to renew.
    QVERIFY(!form.renewrental());
    QCOMPARE(messages.lastText(), QStringLiteral("请您输入续租到期的日期和时间！"));

    auto *newEnd = child<DateTimeField>(&form, "newEnd");
    newEnd->setValue(renewedEnd);
    QCOMPARE(text(&form, "charge"), QStringLiteral("450"));
    QVERIFY(child<QLineEdit>(&form, "charge")->isReadOnly());
    // A typed charge gives way to the quote when the return changes again.
    child<QRadioButton>(&form, "calcManual")->click();
    QCOMPARE(text(&form, "charge"), QStringLiteral("0"));
    QVERIFY(!child<QLineEdit>(&form, "charge")->isReadOnly());
    QTest::keyClicks(child<QLineEdit>(&form, "charge"), QStringLiteral("300"));
    QCOMPARE(text(&form, "charge"), QStringLiteral("300"));
    // Six hours less makes exactly two days, 2 × 200 = 400. A value different from 450 proves that
    // a fresh quote was made, not that an old one came back.
    newEnd->setValue(renewedEnd.addSecs(-6 * 3600));
    QCOMPARE(text(&form, "charge"), QStringLiteral("400"));
    newEnd->setValue(renewedEnd);
    QCOMPARE(text(&form, "charge"), QStringLiteral("450"));

    // A charge typed with a fraction is added and printed as typed.
    child<QRadioButton>(&form, "calcManual")->click();
    // Manual has to be chosen again because the last change of return put the quote back.
    child<QLineEdit>(&form, "charge")->setText(QStringLiteral("450.5"));
    messages.clear();
    QVERIFY(form.renewrental());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("操作完成！")});
    // 600 + 450.5. The half has an exact binary form, so the exact comparison of the pair holds.
    QCOMPARE(stored(db), qMakePair(renewedEnd, 1050.5));
    QCOMPARE(renewed.count(), 1);
    // After success the buttons swap: the same renewal cannot be sent again, and its voucher
    // becomes available.
    QVERIFY(!child<QPushButton>(&form, "renewButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "voucherButton")->isEnabled());
    // The shown terms stay those read at load: the voucher prints old and new returns.
    QCOMPARE(text(&form, "endTime"), QStringLiteral("2024-05-01 10:00"));

    const ReportDocument voucher = renewalVoucherReport(form.voucher());
    const QStringList texts = voucher.texts();
    QVERIFY(texts.contains(QStringLiteral("续租凭据")));
    QVERIFY(texts.contains(QStringLiteral("2024-05-01 10:00")));
    QVERIFY(texts.contains(QStringLiteral("2024-05-03 16:00")));
    QVERIFY(texts.contains(QStringLiteral("450.5元")));
    QVERIFY(texts.contains(QStringLiteral("王一")));
    QVERIFY(texts.contains(QStringLiteral("测试员")));
    // The contract number must appear as the one barcode on the first page, carrying exactly the
    // stored number so that a scan finds the rental.
    const QList<ReportItem> codes = voucher.pages.first().ofKind(ReportItem::Barcode);
    QCOMPARE(codes.size(), 1);
    QCOMPARE(codes.first().text, contract);
    QVERIFY(codes.first().barcode == BarcodeType::Code39);
}

void TestRenewalForm::formRefusesWhatCannotBeRenewed()
{
    ENGINE_DB(db);
    dailyRental(db, QStringLiteral("挂帐"));
    ScriptedMessages messages;
    Tfrmcarrelet form;
    form.show();
    // A number typed by hand is refused like a settled one.
    load(form, contract);
    // The kind of message differs by cause: a rental that exists but is on account gives an
    // information, an unknown number an error. Either way the form holds no contract that could be
    // renewed.
    QCOMPARE(messages.lastKind(), Messages::Information);
    QCOMPARE(messages.lastText(), Renewal::onAccountText());
    QVERIFY(!child<QPushButton>(&form, "renewButton")->isEnabled());
    QVERIFY(form.contractNumber().isEmpty());
    load(form, QStringLiteral("2099010100001"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(messages.lastText(), Renewal::notFoundText());

    // The number refused above loads once its state changes, which shows that the form reads the
    // database again on load.
    db.exec(QStringLiteral("update 车辆出租 set 状态 = ? where 合同号 = ?"), {QStringLiteral("未结算"), contract});
    load(form, contract);
    QVERIFY(child<QPushButton>(&form, "renewButton")->isEnabled());
    // A return before the agreed one is quoted at 0 but refused on saving, and the row keeps its
    // old return and total.
    child<DateTimeField>(&form, "newEnd")->setValue(agreedEnd.addDays(-1));
    messages.clear();
    QVERIFY(!form.renewrental());
    QCOMPARE(messages.texts(), QStringList{Renewal::earlyText()});
    QCOMPARE(stored(db), qMakePair(agreedEnd, 600.0));
}

void TestRenewalForm::typedChargeMustBeANumber_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    // The samples fail in different ways: a numeric start with a second point, no digits but
    // letters, and a lone point. The text is part of the row name so that a failure shows which
    // one it was.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const QString &typed : {QStringLiteral("1.2.3"), QStringLiteral("abc"), QStringLiteral(".")})
            QTest::newRow(QString(engine + QLatin1Char(' ') + typed).toUtf8()) << engine << typed;
}

void TestRenewalForm::typedChargeMustBeANumber()
{
    ENGINE_DB(db);
    QFETCH(QString, typed);
    dailyRental(db);
    ScriptedMessages messages;
    Tfrmcarrelet form;
    form.show();
    // Keyboard focus cannot be checked on a hidden window, and the test ends by asking whether the
    // charge field has it.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    load(form, contract);
    child<DateTimeField>(&form, "newEnd")->setValue(renewedEnd);
    child<QRadioButton>(&form, "calcManual")->click();
    auto *charge = child<QLineEdit>(&form, "charge");
    // setText() bypasses any validator on the field, so the text reaches the check in
    // renewrental() itself.
    charge->setText(typed);
    messages.clear();
    QVERIFY(!form.renewrental());
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.lastText(), QStringLiteral("续租金必须是数字，请您重新输入！"));
    QVERIFY(charge->hasFocus());
    QCOMPARE(stored(db), qMakePair(agreedEnd, 600.0));
}

// Widgets need a QApplication, which QTEST_MAIN creates. The .moc include follows because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRenewalForm)
#include "tst_renewalform.moc"
