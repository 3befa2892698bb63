// The rules of rental entry without a window: which input is refused first and where the focus
// goes, and what the counter quotes for the vehicles it lists.
#include "enginedb.h"
#include "rentalentrycheck.h"
#include "rentals.h"
#include "rentquote.h"

#include <QTest>

Q_DECLARE_METATYPE(EntryField)
Q_DECLARE_METATYPE(RentalEntry)

class TestRentalEntry : public QObject
{
    Q_OBJECT

private slots:
    void firstRefusal_data();
    void firstRefusal();
    void rentRequiredOnlyWhenAutomatic();
    void quoteFollowsTheList();
    void quoteOfTheRegister_data() { EngineDb::addRows(); }
    void quoteOfTheRegister();
};

namespace {

const QDateTime t0(QDate(2024, 5, 1), QTime(9, 0));

// An entry that passes every check; each row spoils one thing.
RentalEntry complete()
{
    RentalEntry e;
    e.renterChosen = true;
    e.vehicleCount = 1;
    e.mode = QStringLiteral("日租");
    e.start = t0;
    e.end = t0.addDays(1);
    e.registerDate = t0.date();
    e.guarantor = RentalGuarantor{
        QStringLiteral("赵六"), QStringLiteral("身份证"), QStringLiteral("123"), QStringLiteral("139"), QStringLiteral("某公司")};
    e.depositText = QStringLiteral("1000");
    e.rentText = QStringLiteral("300");
    return e;
}

VehicleRates rates(const QString &plate, float daily, float hourly, double deposit)
{
    VehicleRates r;
    r.plate = plate;
    r.prices.daily = daily;
    r.prices.hourly = hourly;
    r.deposit = deposit;
    return r;
}

} // namespace

void TestRentalEntry::firstRefusal_data()
{
    QTest::addColumn<RentalEntry>("entry");
    QTest::addColumn<QString>("text"); // empty: accepted
    QTest::addColumn<EntryField>("field");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("retype"); // the input is to be typed over
    // Each row spoils one or two inputs of a complete entry; the first in the counter's order counts.
    using Spoil = std::function<void(RentalEntry &)>;
    const auto row = [](const char *name, const QString &text, EntryField field, bool warning, bool retype, const Spoil &spoil) {
        RentalEntry entry = complete();
        spoil(entry);
        QTest::newRow(name) << entry << text << field << warning << retype;
    };
    const auto accepted
        = [&](const char *name, const Spoil &spoil) { row(name, QString(), EntryField::Renter, false, false, spoil); };
    const QString period = QStringLiteral("请您输入租赁起始日期和时间！");
    const QString guarantor = QStringLiteral("担保人信息填写不全!");
    const EntryField start = EntryField::Start;
    const EntryField end = EntryField::End;

    accepted("complete", [](RentalEntry &) {});
    row("no renter, nothing else", QStringLiteral("请您填写客户信息！"), EntryField::Renter, false, false,
        [](RentalEntry &e) { e = RentalEntry(); });
    row("no vehicle, no mode", QStringLiteral("请您选择车辆！"), EntryField::Plate, false, false, [](RentalEntry &e) {
        e.vehicleCount = 0;
        e.mode.clear();
    });
    row("no mode, no start", QStringLiteral("请您选择租赁模式！"), EntryField::Mode, false, false, [](RentalEntry &e) {
        e.mode.clear();
        e.start = QDateTime();
    });
    row("typed mode", QStringLiteral("租赁模式只能是时租、日租、月租或年租，请您重新选择！"), EntryField::Mode, false, true,
        [](RentalEntry &e) { e.mode = QStringLiteral("周租"); });
    row("no start", period, start, false, false, [](RentalEntry &e) { e.start = QDateTime(); });
    row("no end", period, end, false, false, [](RentalEntry &e) { e.end = QDateTime(); });
    row("neither end", period, start, false, false, [](RentalEntry &e) { e.start = e.end = QDateTime(); });
    row("return on an earlier day", QStringLiteral("您输入的起始日期有误，请您重新输入！"), start, false, false,
        [](RentalEntry &e) { e.end = t0.addSecs(-3600 * 10); });
    row("return earlier the same day", RentalStore::periodText(), end, false, false,
        [](RentalEntry &e) { e.end = t0.addSecs(-60); });
    row("return at the start", RentalStore::periodText(), end, false, false, [](RentalEntry &e) { e.end = t0; });
    row("no register date", QStringLiteral("请您输入登记日期！"), EntryField::RegisterDate, false, false,
        [](RentalEntry &e) { e.registerDate = QDate(); });
    // The guarantor's fields in the counter's order; blanks count as empty.
    row("guarantor name", guarantor, EntryField::GuarantorName, true, false, [](RentalEntry &e) {
        e.guarantor->name = QStringLiteral("  ");
        e.guarantor->phone.clear();
    });
    row("guarantor document number", guarantor, EntryField::GuarantorDocumentNumber, true, false, [](RentalEntry &e) {
        e.guarantor->documentNumber.clear();
        e.guarantor->document.clear();
    });
    row("guarantor employer", guarantor, EntryField::GuarantorEmployer, true, false, [](RentalEntry &e) {
        e.guarantor->employer.clear();
        e.guarantor->phone.clear();
    });
    row("guarantor phone", guarantor, EntryField::GuarantorPhone, true, false, [](RentalEntry &e) {
        e.guarantor->phone.clear();
        e.guarantor->document.clear();
    });
    row("guarantor document", guarantor, EntryField::GuarantorDocument, true, false,
        [](RentalEntry &e) { e.guarantor->document.clear(); });
    accepted("no guarantor asked for", [](RentalEntry &e) { e.guarantor.reset(); });
    row("deposit no number", QStringLiteral("押金金额输入有误，请您输入正确的金额！"), EntryField::Deposit, true, true,
        [](RentalEntry &e) {
            e.depositText = QStringLiteral("1e400");
            e.rentText = QStringLiteral("x");
        });
    row("rent no number", QStringLiteral("租金金额输入有误，请您输入正确的金额！"), EntryField::Rent, true, true,
        [](RentalEntry &e) { e.rentText = QStringLiteral("12元"); });
    // Amounts below 0 (a vehicle taken off a booking taken over) and empty ones are numbers.
    accepted("negative and empty amounts", [](RentalEntry &e) {
        e.depositText = QStringLiteral("-100");
        e.rentText.clear();
    });
}

void TestRentalEntry::firstRefusal()
{
    QFETCH(RentalEntry, entry);
    QFETCH(QString, text);
    QFETCH(EntryField, field);
    QFETCH(bool, warning);
    QFETCH(bool, retype);
    const std::optional<EntryRefusal> refusal = RentalEntryCheck::check(entry);
    if (text.isEmpty()) {
        QVERIFY2(!refusal, qPrintable(refusal ? refusal->text : QString()));
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->text, text);
    QCOMPARE(refusal->field, field);
    QCOMPARE(refusal->warning, warning);
    QCOMPARE(refusal->retype, retype);
    // Vehicles are added under the same terms check, which gives the same answer for them.
    if (field == EntryField::Mode || field == EntryField::Start || field == EntryField::End) {
        const std::optional<EntryRefusal> terms = RentalEntryCheck::checkTerms(entry.mode, entry.start, entry.end);
        QVERIFY(terms);
        QCOMPARE(terms->text, text);
        QCOMPARE(terms->field, field);
    }
}

void TestRentalEntry::rentRequiredOnlyWhenAutomatic()
{
    RentalEntry entry = complete();
    for (const QString &zero : {QStringLiteral("0"), QStringLiteral(""), QStringLiteral("0.00")}) {
        entry.rentText = zero;
        entry.automatic = true;
        const std::optional<EntryRefusal> refusal = RentalEntryCheck::checkRent(entry);
        QVERIFY(refusal);
        QCOMPARE(refusal->text, QStringLiteral("请您输入租车租金！"));
        QCOMPARE(refusal->field, EntryField::Rent);
        QVERIFY(refusal->warning);
        entry.automatic = false;
        QVERIFY(!RentalEntryCheck::checkRent(entry));
    }
    entry.automatic = true;
    entry.rentText = QStringLiteral("1");
    QVERIFY(!RentalEntryCheck::checkRent(entry));
}

void TestRentalEntry::quoteFollowsTheList()
{
    // Two and a half days: 2.5 × 100 and 2.5 × 250; deposits in whole yuan.
    RentQuote quote(QStringLiteral("日租"), t0, t0.addSecs(3600 * 60));
    QCOMPARE(quote.deposit(), Money());
    quote.add(rates(QStringLiteral("京A1"), 100, 30, 1000.4));
    quote.add(rates(QStringLiteral("京A2 "), 250, 30, 2000));
    QCOMPARE(quote.rent(), Money::fromDouble(875));
    QCOMPARE(quote.deposit(), Money::fromDouble(3000));
    QCOMPARE(quote.rentOf(QStringLiteral("京A2")), Money::fromDouble(625));
    // A vehicle quoted twice counts once; removing it takes its line off.
    quote.add(rates(QStringLiteral("京A1"), 100, 30, 1000));
    QCOMPARE(quote.lines().size(), 2);
    QCOMPARE(quote.rent(), Money::fromDouble(875));
    quote.remove(QStringLiteral("京A1"));
    QCOMPARE(quote.rent(), Money::fromDouble(625));
    QCOMPARE(quote.deposit(), Money::fromDouble(2000));
    QCOMPARE(quote.rentOf(QStringLiteral("京A1")), Money());

    // The mode picks the price; each line is rounded to whole yuan before the sum (37.5 → 38).
    const RentQuote hourly = RentQuote::of(QStringLiteral("时租"), t0, t0.addSecs(90 * 60),
        {rates(QStringLiteral("京A1"), 100, 25, 0), rates(QStringLiteral("京A2"), 100, 25, 0)});
    QCOMPARE(hourly.rent(), Money::fromDouble(76));
    // A mode other than the four quotes no rent, but still the deposits.
    const RentQuote unknown
        = RentQuote::of(QStringLiteral("周租"), t0, t0.addDays(7), {rates(QStringLiteral("京A1"), 100, 25, 500)});
    QCOMPARE(unknown.rent(), Money());
    QCOMPARE(unknown.deposit(), Money::fromDouble(500));
}

void TestRentalEntry::quoteOfTheRegister()
{
    ENGINE_DB(db);
    db.exec(
        QStringLiteral(
            "insert into 车辆档案 (车牌号, 状态, 时租价格, 日租价格, 月租价格, 年租价格, 租车押金) values (?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("京A10001"), QStringLiteral("待租"), 45, 180, 120, 90, 2000});
    const Result<VehicleRates> kept = readVehicleRates(QStringLiteral(" 京A10001 "));
    QVERIFY(kept);
    QCOMPARE(kept->plate, QStringLiteral("京A10001"));
    QCOMPARE(kept->deposit, 2000.0);
    const RentQuote quote = RentQuote::of(QStringLiteral("月租"), t0, t0.addDays(2), {kept.value()});
    QCOMPARE(quote.rent(), Money::fromDouble(240));
    // The quote of the register matches the rent quoted plate by plate.
    QCOMPARE(quote.rent(), wholeYuan(quoterent(QStringLiteral("京A10001"), QStringLiteral("月租"), t0, t0.addDays(2))));
    // An unknown plate has no rates: it quotes nothing, and that is no failure.
    const Result<VehicleRates> unknown = readVehicleRates(QStringLiteral("京X9"));
    QVERIFY(unknown);
    QCOMPARE(RentQuote::of(QStringLiteral("日租"), t0, t0.addDays(1), {unknown.value()}).rent(), Money());
    QCOMPARE(unknown->deposit, 0.0);
    // A failed read says so.
    db.exec(QStringLiteral("alter table 车辆档案 rename to 车辆档案_x"));
    const Result<VehicleRates> failed = readVehicleRates(QStringLiteral("京A10001"));
    QVERIFY(!failed);
    QVERIFY(!failed.message().isEmpty());
}

QTEST_GUILESS_MAIN(TestRentalEntry)
#include "tst_rentalentry.moc"
