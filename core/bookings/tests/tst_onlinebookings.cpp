/*
 * Takes booking requests from raw form text to a stored booking. The first tests check the pure
 * parts: identity numbers, form decoding and the rules for each field. The others run on each
 * database engine: free vehicles are counted for a period, a request is submitted and looked up,
 * and a BookingStore then books a vehicle for it. The confirmation is hooked into the booking's
 * own transaction, so the booking, a newly added customer and the request's state have to succeed
 * or fail together.
 */
#include "leasingrows.h"
#include "onlinebookings.h"
#include "webrequestrows.h"
#include "otherworkstation.h"
#include "personkind.h"
#include "prelease.h"
#include "rentals.h"
#include "transaction.h"

#include <QRegularExpression>
#include <QTest>

using namespace OnlineBookings;

// The booking page's requests in the core: the checks of what a customer sends, the free kinds,
// the store and look-up, and a confirmation that comes too late.
class TestOnlineBookings : public QObject
{
    Q_OBJECT

private slots:
    void identityNumbers_data();
    void identityNumbers();
    void formDecoding_data();
    void formDecoding();
    void requestChecks_data();
    void requestChecks();
    void freeKindsLeaveOutHeldVehicles_data() { EngineDb::addRows(); }
    void freeKindsLeaveOutHeldVehicles();
    void submitAndLookUp_data() { EngineDb::addRows(); }
    void submitAndLookUp();
    void requestDecidedMeanwhileRefusesTheBooking_data() { EngineDb::addRows(); }
    void requestDecidedMeanwhileRefusesTheBooking();
    void walkInCustomerIsAddedWithTheBooking_data() { EngineDb::addRows(); }
    void walkInCustomerIsAddedWithTheBooking();
};

namespace {

// The booking of the good request's period on 京A1, for the renter the test sets.
BookingInput requestBooking()
{
    // The customer is left unset: a test gives either the number of one on file or the data of one
    // to be added.
    BookingInput in;
    in.mode = QStringLiteral("日租");
    in.start = start;
    // Two days from start, the same period as the submitted request.
    in.end = start.addDays(2);
    in.registerDate = QDate::currentDate();
    in.operatorName = Session::operatorName();
    in.plates = {QStringLiteral("京A1")};
    return in;
}

// A store whose booking confirms the request.
BookingStore confirming(const QString &request)
{
    BookingStore store;
    // The store calls this with its open transaction and the new booking's number, so the request
    // is confirmed in the same transaction. The request number is captured by value because the
    // store outlives this function's argument.
    store.also
        = [request](Transaction &t, const QString &booking) { markConfirmed(t, request, booking, Session::operatorName()); };
    return store;
}

} // namespace

// The numbers have 18 characters, the last being a check character worked out from the 17 digits
// before it.
void TestOnlineBookings::identityNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("check X") << validId << true;
    // The weighted sum of the first 17 digits is 214, and 214 modulo 11 is 5, which stands for
    // check digit 7. The next row ends in 8 and fails.
    QTest::newRow("check digit") << QStringLiteral("110101199003074477") << true;
    QTest::newRow("wrong check") << QStringLiteral("110101199003074478") << false;
    // validIdNumber itself is strict about case. The request check further down accepts the same
    // number, so the upper-casing belongs to readRequest.
    QTest::newRow("lower-case x is upper-cased before") << QStringLiteral("11010519491231002x") << false;
    QTest::newRow("no such day") << QStringLiteral("110101199002300000") << false;
    QTest::newRow("17 digits") << QStringLiteral("11010519491231002") << false;
    QTest::newRow("15-digit old form") << QStringLiteral("110105491231002") << false;
    QTest::newRow("letters") << QStringLiteral("1101051949123100AX") << false;
}

void TestOnlineBookings::identityNumbers()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(validIdNumber(number), valid);
}

// The field and value columns matter for accepted bodies; the refused rows leave them empty.
void TestOnlineBookings::formDecoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // The three-byte escapes give one character each and the plus becomes a space.
    QTest::newRow("escapes and plus") << QByteArray("name=%E5%BC%A0+%E4%B8%89&x=1") << true << QStringLiteral("name")
                                      << QStringLiteral("张 三");
    // A field may have an empty value, whereas the row with an empty field name is refused.
    QTest::newRow("empty value") << QByteArray("remark=&name=a") << true << QStringLiteral("remark") << QString();
    // The last escape has one hex digit where two are needed. The next two rows fail differently:
    // ZZ is not hex, and FF FE is good hex but not UTF-8.
    QTest::newRow("cut escape") << QByteArray("name=%E5%B") << false << QString() << QString();
    QTest::newRow("bad hex") << QByteArray("name=%ZZ") << false << QString() << QString();
    QTest::newRow("not UTF-8") << QByteArray("name=%FF%FE") << false << QString() << QString();
    // The zero byte appears only after decoding, so the decoded text is what has to be checked.
    QTest::newRow("control character") << QByteArray("name=a%00b") << false << QString() << QString();
    // A repeated field is refused outright, so neither of the two values is picked.
    QTest::newRow("twice") << QByteArray("name=a&name=b") << false << QString() << QString();
    QTest::newRow("no name") << QByteArray("=a") << false << QString() << QString();
    // Seventeen fields, all with different names, so the refusal cannot come from a repeated one.
    QTest::newRow("too many") << QByteArray("a=1&b=2&c=3&d=4&e=5&f=6&g=7&h=8&i=9&j=10&k=11&l=12&m=13&n=14&o=15&p=16&q=17")
                              << false << QString() << QString();
    // A single well-formed field of 9005 bytes in all, so nothing but its length can be at fault.
    QTest::newRow("too long") << QByteArray("name=") + QByteArray(9000, 'a') << false << QString() << QString();
}

void TestOnlineBookings::formDecoding()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    QFETCH(QString, field);
    QFETCH(QString, value);
    FormFields fields;
    QString error;
    QCOMPARE(parseForm(body, fields, &error), accepted);
    if (accepted) {
        QCOMPARE(fields.value(field), value);
    } else {
        // A refused body must leave no fields behind, not even those read before the error, such
        // as the first name in "name=a&name=b".
        QVERIFY(fields.isEmpty());
        QVERIFY(!error.isEmpty());
    }
    // What encodeForm writes reads back as it was.
    if (accepted) {
        // encodeForm takes a list of pairs, so the decoded fields are copied into one first.
        QList<std::pair<QString, QString>> list;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            list.append({it.key(), it.value()});
        FormFields again;
        QVERIFY(parseForm(encodeForm(list), again, &error));
        // The decoded fields are compared and not the bytes, since the same fields can be written
        // with other escapes or in another order.
        QCOMPARE(again, fields);
    }
}

// Each row replaces one field of a good form, so a refusal can be put down to that field. The
// expected text is a fragment of the message, which leaves its other wording free.
void TestOnlineBookings::requestChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // a part of the refusal; empty: accepted
    const QString sql = QStringLiteral("' OR 1=1; DROP TABLE 网上预订; --");
    const QString html = QStringLiteral("<script>alert(1)</script>");
    QTest::newRow("good") << QString() << QString() << QString();
    // QTest turns a plain literal into a QString here, as the column has that type.
    QTest::newRow("name missing") << "name" << QString() << QStringLiteral("请填写姓名");
    // 21 times the character 张, which is allowed in a name, so the length is what is refused.
    QTest::newRow("name too long") << "name" << QString(21, QChar(0x5F20)) << QStringLiteral("姓名只能");
    QTest::newRow("name SQL") << "name" << sql << QStringLiteral("姓名只能");
    QTest::newRow("name HTML") << "name" << html << QStringLiteral("姓名只能");
    QTest::newRow("name with middle dot") << "name" << QStringLiteral("阿依古丽·买买提") << QString();
    QTest::newRow("mobile short") << "mobile" << QStringLiteral("1381234567") << QStringLiteral("手机号码");
    QTest::newRow("mobile 12") << "mobile" << QStringLiteral("12812345678") << QStringLiteral("手机号码");
    QTest::newRow("mobile SQL") << "mobile" << sql << QStringLiteral("手机号码");
    QTest::newRow("id check digit") << "idno" << QStringLiteral("110105194912310021") << QStringLiteral("证件号码");
    QTest::newRow("id HTML") << "idno" << html << QStringLiteral("证件号码");
    // Accepted here although validIdNumber refuses the lower-case x: readRequest converts it
    // first.
    QTest::newRow("id lower-case x") << "idno" << QStringLiteral("11010519491231002x") << QString();
    QTest::newRow("type HTML") << "type" << html << QStringLiteral("请选择车型");
    QTest::newRow("model SQL") << "model" << sql << QStringLiteral("请选择车型");
    QTest::newRow("model too long") << "model" << QString(51, QLatin1Char('a')) << QStringLiteral("请选择车型");
    QTest::newRow("start past") << "start" << timeText(now.addSecs(-3600)) << QStringLiteral("取车时间须晚于当前时间");
    QTest::newRow("start text") << "start" << html << QStringLiteral("请填写正确的取车时间");
    QTest::newRow("start far") << "start" << timeText(now.addDays(400)) << QStringLiteral("一年以内");
    // One minute too early, and in the next row exactly equal: the return has to be strictly later
    // than the pick-up.
    QTest::newRow("end before start") << "end" << timeText(start.addSecs(-60)) << QStringLiteral("还车时间须晚于取车时间");
    QTest::newRow("end equal") << "end" << timeText(start) << QStringLiteral("还车时间须晚于取车时间");
    // The period may last 90 days, so 91 is one day too many.
    QTest::newRow("period too long") << "end" << timeText(start.addDays(91)) << QStringLiteral("90天");
    QTest::newRow("remark SQL") << "remark" << sql << QStringLiteral("备注");
    QTest::newRow("remark HTML") << "remark" << html << QStringLiteral("备注");
    QTest::newRow("remark too long") << "remark" << QString(201, QChar(0x597D)) << QStringLiteral("备注");
}

void TestOnlineBookings::requestChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // The row without a field name leaves the good form untouched; otherwise insert replaces the
    // value under that name.
    FormFields fields = goodFields();
    if (!field.isEmpty())
        fields.insert(field, value);
    // The current time is handed in, so the checks of past and far dates use the same now that the
    // rows were built from.
    const Result<RequestInput> read = readRequest(fields, now);
    QCOMPARE(read.ok(), message.isEmpty());
    if (!message.isEmpty())
        QVERIFY2(read.message().contains(message), qPrintable(read.message()));
    else
        QVERIFY(validIdNumber(read->idNumber) && validMobile(read->mobile));
}

void TestOnlineBookings::freeKindsLeaveOutHeldVehicles()
{
    ENGINE_DB(db);
    // The fleet used here is 京A1 and 京A2, both 轿车 桑塔纳, and 京B1, an SUV 途观.
    addFleet(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    // 京A1 is booked over part of the period, 京B1 is out and overdue: only 京A2 is free.
    addBooking(db, QStringLiteral("2027010100001"), QStringLiteral("00001"), QStringLiteral("京A1/"), QStringLiteral("日租"),
        start.addDays(1), start.addDays(4), 0);
    // This rental was due back yesterday, before the period begins. Its dates do not overlap the
    // period, yet a vehicle that is still out must not be offered.
    addRental(db, QStringLiteral("2026120100001"), QStringLiteral("00001"), QStringLiteral("京B1/"), now.addDays(-5),
        now.addDays(-1), 400);
    Result<QList<FreeKind>> kinds = freeKinds(start, start.addDays(2));
    QVERIFY2(kinds.ok(), qPrintable(kinds.cause()));
    // One entry stands for a type and name together, with the number of free vehicles in it; a
    // kind with none free is left out altogether.
    QCOMPARE(kinds->size(), 1);
    QCOMPARE(kinds->first().type, QStringLiteral("轿车"));
    QCOMPARE(kinds->first().name, QStringLiteral("桑塔纳"));
    QCOMPARE(kinds->first().free, 1);
    QCOMPARE(kinds->first().dayRate.toString(2), QStringLiteral("280.00"));

    // A booking that ends when the period begins leaves the vehicle free; the cheaper rate
    // of the two is shown.
    kinds = freeKinds(start.addDays(4), start.addDays(5), QStringLiteral("轿车"));
    // The booking runs to start + 4 days and the period asked for begins at that same moment, so
    // touching ends do not count as an overlap.
    QVERIFY(kinds.ok());
    QCOMPARE(kinds->size(), 1);
    QCOMPARE(kinds->first().free, 2);
    QCOMPARE(kinds->first().dayRate.toString(2), QStringLiteral("280.00"));
    // freePlates has to name the same two vehicles that freeKinds counted for this period.
    QCOMPARE(freePlates(start.addDays(4), start.addDays(5), QStringLiteral("轿车"), QStringLiteral("桑塔纳")).value(),
        (QStringList{QStringLiteral("京A1"), QStringLiteral("京A2")}));

    // The name narrows; another type is left out.
    QVERIFY(freeKinds(start, start.addDays(2), QString(), QStringLiteral("途观")).value().isEmpty());
    // The one SUV, 京B1, is still out, so its type gives an empty list and not an entry with zero
    // free.
    QVERIFY(freeKinds(start, start.addDays(2), QStringLiteral("SUV")).value().isEmpty());
}

void TestOnlineBookings::submitAndLookUp()
{
    ENGINE_DB(db);
    // A request is refused when its kind has nothing free, so the fleet must exist before submit.
    addFleet(db);
    const Result<QString> number = submit(goodInput(), now);
    QVERIFY2(number.ok(), qPrintable(number.message() + number.cause()));
    // The number is text of exactly 12 digits, where leading zeros count.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{12}$")).match(number.value()).hasMatch());
    QCOMPARE(stored(db, number.value(), QStringLiteral("状态")), pendingState());
    QCOMPARE(stored(db, number.value(), QStringLiteral("备注")), QStringLiteral("下午到店，谢谢！"));
    // No condition is needed while this is the single request stored. The times are compared as
    // values, as the engines may store them differently.
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 租车时间 from 网上预订"))), start);
    QCOMPARE(pendingCount().value(), 1);

    const Result<std::optional<Request>> found = lookup(number.value(), QStringLiteral("13812345678"));
    // The optional is tested as well as the result, because a look-up that finds nothing still
    // succeeds.
    QVERIFY(found.ok() && found->has_value());
    QCOMPARE(found.value()->state, pendingState());
    QCOMPARE(found.value()->end, start.addDays(2));
    // A wrong mobile, a wrong number and a malformed one read alike: nothing.
    QVERIFY(!lookup(number.value(), QStringLiteral("13812345679")).value().has_value());
    QVERIFY(!lookup(QStringLiteral("000000000000"), QStringLiteral("13812345678")).value().has_value());
    // The appended condition is true for every row, so it would find the request if the number
    // were pasted into the SQL text.
    QVERIFY(!lookup(number.value() + QStringLiteral("' or '1'='1"), QStringLiteral("13812345678")).value().has_value());

    // A kind with nothing free is refused and not stored.
    RequestInput suv = goodInput();
    suv.type = QStringLiteral("SUV");
    suv.vehicleName = QStringLiteral("途观");
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    // The only SUV is out until start + 10 days, which covers the whole period asked for.
    addRental(db, QStringLiteral("2026120100001"), QStringLiteral("00001"), QStringLiteral("京B1/"), now.addDays(-5),
        start.addDays(10), 400);
    const Result<QString> refused = submit(suv, now);
    QVERIFY(!refused.ok());
    QVERIFY(refused.message().contains(QStringLiteral("已无空闲车辆")));
    // The one row is the first request; the refused one left nothing.
    QCOMPARE(rowCount(db, QStringLiteral("网上预订")), 1);
}

void TestOnlineBookings::requestDecidedMeanwhileRefusesTheBooking()
{
    ENGINE_DB(db);
    addFleet(db);
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    const QString number = submit(goodInput(), now).value();
    // Another workstation refused it while the booking was being typed.
    QVERIFY(refuse(number, QStringLiteral("车辆维修"), QStringLiteral("他人")).ok());
    // A customer already on file is used here, so the request's state is the one thing that can
    // stop the booking.
    BookingInput in = requestBooking();
    in.customerNumber = QStringLiteral("00001");
    // The vehicle is free and the booking itself is in order, so the failure comes from the
    // confirming step inside the transaction.
    BookingStore store = confirming(number);
    const Result<QString> booked = store.bookvehicles(in);
    QVERIFY(!booked.ok());
    // The caller sees the reason given by the confirming step, not a general booking error.
    QCOMPARE(booked.message(), decidedText());
    // The booking row and the vehicle's status are both taken back, though neither was at fault.
    QCOMPARE(rowCount(db, QStringLiteral("车辆预租")), 0);
    QCOMPARE(vehicleStatus(db, QStringLiteral("京A1")), QStringLiteral("待租"));
    QCOMPARE(stored(db, number, QStringLiteral("状态")), refusedState());
}

void TestOnlineBookings::walkInCustomerIsAddedWithTheBooking()
{
    ENGINE_DB(db);
    addFleet(db);
    const QString number = submit(goodInput(), now).value();
    // A lambda, so that the log is counted afresh at each call; a refused booking must leave no
    // log entry for the customer either.
    const auto customerLogRows = [&] {
        return db.scalar(QStringLiteral("select count(*) from 操作日志 where 操作 = ?"), {QStringLiteral("客户档案-添加")})
            .toLongLong();
    };
    // Reading who the booking is for adds nobody.
    const Renter renter = renterFor(request(number).value().value()).value();
    // A customer not on file comes back without a number but with the data needed to add him.
    QVERIFY(renter.number.isEmpty());
    QVERIFY(renter.toAdd.has_value());
    QCOMPARE(rowCount(db, QStringLiteral("客户档案")), 0);
    QCOMPARE(customerLogRows(), 0);

    BookingInput in = requestBooking();
    // The data is handed over in place of a customer number; the number is given out while the
    // booking is stored.
    in.newCustomer = renter.toAdd;
    BookingStore store = confirming(number);

    // Rented out at another workstation meanwhile: the booking is refused, and the customer
    // and his number with it.
    {
        // The block ends the life of this object before the booking starts. The vehicle is changed
        // in the database directly, so the store has to read its current status and not rely on an
        // earlier one.
        OtherWorkstation other;
        QVERIFY(other.isOpen());
        QVERIFY(other.exec(
            QStringLiteral("update 车辆档案 set 状态 = ? where 车牌号 = ?"), {QStringLiteral("租出"), QStringLiteral("京A1")}));
    }
    QString renterNumber;
    const Result<QString> refused = store.bookvehicles(in, &renterNumber);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.message(), RentalStore::rentedText());
    // The number is handed back when the booking is stored; after a refusal the caller's string
    // stays empty.
    QVERIFY(renterNumber.isEmpty());
    QCOMPARE(rowCount(db, QStringLiteral("客户档案")), 0);
    QCOMPARE(customerLogRows(), 0);
    // The request is still pending, so the same input can be tried again with another vehicle.
    QCOMPARE(stored(db, number, QStringLiteral("状态")), pendingState());

    // Stored: one customer with the request's data, named by the booking, the request confirmed.
    in.plates = {QStringLiteral("京A2")};
    const Result<QString> booked = store.bookvehicles(in, &renterNumber);
    QVERIFY2(booked.ok(), qPrintable(booked.message()));
    // The first number of the series: the refused attempt has not used one up.
    QCOMPARE(renterNumber, QStringLiteral("00001"));
    QCOMPARE(rowCount(db, QStringLiteral("客户档案")), 1);
    QCOMPARE(customerLogRows(), 1);
    // Reads one column without a condition, which works because the table was just shown to hold a
    // single customer.
    const auto customer = [&](const QString &column) { return db.scalar(QStringLiteral("select %1 from 客户档案").arg(column)); };
    // Trimmed so that padding in the column does not count as a difference.
    QCOMPARE(customer(QStringLiteral("客户编号")).toString().trimmed(), renterNumber);
    QCOMPARE(customer(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    // The form has no need to ask for the sex: the 17th digit of the identity number is 2, and an
    // even digit stands for a woman.
    QCOMPARE(customer(QStringLiteral("性别")).toString(), QStringLiteral("女"));
    QCOMPARE(customer(QStringLiteral("证件")).toString(), QStringLiteral("身份证"));
    QCOMPARE(customer(QStringLiteral("证件号码")).toString(), validId);
    QCOMPARE(customer(QStringLiteral("联系手机")).toString(), QStringLiteral("13812345678"));
    // The birthday is in digits 7 to 14 of the identity number, 19491231.
    QCOMPARE(SqlRead::date(customer(QStringLiteral("生日"))), QDate(1949, 12, 31));
    QCOMPARE(db.scalar(QStringLiteral("select 客户编号 from 车辆预租 where 合同号 = ?"), {booked.value()}).toString().trimmed(),
        renterNumber);
    QCOMPARE(db.scalar(QStringLiteral("select 客户类型 from 车辆预租 where 合同号 = ?"), {booked.value()}).toString().trimmed(),
        PersonKind::customer().renterType);
    QCOMPARE(stored(db, number, QStringLiteral("状态")), confirmedState());
    // The request keeps the booking's number, which links the two once it is confirmed.
    QCOMPARE(stored(db, number, QStringLiteral("预租编号")), booked.value());

    // A second request of his, confirmed after he was added elsewhere, takes him again.
    RequestInput again = goodInput();
    // The new period lies well after the first booking, so 京A2 can be booked again.
    again.start = start.addDays(10);
    again.end = start.addDays(11);
    const QString second = submit(again, now).value();
    in.start = again.start;
    in.end = again.end;
    // The store has to be replaced, because the hook of the old one still holds the first
    // request's number.
    store = confirming(second);
    // The input still carries the data of a new customer, so the store itself must find him on
    // file while booking and use his existing number.
    QVERIFY(store.bookvehicles(in, &renterNumber).ok());
    QCOMPARE(renterNumber, QStringLiteral("00001"));
    // Neither a second customer nor a second log entry was written.
    QCOMPARE(rowCount(db, QStringLiteral("客户档案")), 1);
    QCOMPARE(customerLogRows(), 1);
}

QTEST_MAIN(TestOnlineBookings)
#include "tst_onlinebookings.moc"
