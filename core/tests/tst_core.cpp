// Links the core alone: the counter's operations run without a window, and the transaction
// guard keeps multi-step writes whole on both engines.
#include "contractfooter.h"
#include "enginedb.h"
#include "eventcounters.h"
#include "lookups.h"
#include "personrecords.h"
#include "recordstore.h"
#include "rentals.h"
#include "session.h"
#include "settlement.h"
#include "transaction.h"
#include "vehicles.h"

#include <QCoreApplication>
#include <QTest>

// A slot with a _data partner runs once per engine, through the rows of EngineDb::addRows(). Each
// run builds its own database in the test body, so no slot relies on rows another has left, and
// one can be run alone or moved.
class TestCore : public QObject
{
    Q_OBJECT

private slots:
    void refusalWritesNothing_data() { EngineDb::addRows(); }
    void refusalWritesNothing();
    void failedStatementRollsBackAndConnectionGoesOn_data() { EngineDb::addRows(); }
    void failedStatementRollsBackAndConnectionGoesOn();
    void joinedGuardDoomsTheOuterOne_data() { EngineDb::addRows(); }
    void joinedGuardDoomsTheOuterOne();
    void embeddedFileLockedFromTheStart();
    void failedReadIsNotAMissingRow_data() { EngineDb::addRows(); }
    void failedReadIsNotAMissingRow();
    void registerWritesCheckWhatTheyGuard_data() { EngineDb::addRows(); }
    void registerWritesCheckWhatTheyGuard();
    void wordListWritesOnlyItsChanges_data() { EngineDb::addRows(); }
    void wordListWritesOnlyItsChanges();
    void counterCycleWithoutWindows_data() { EngineDb::addRows(); }
    void counterCycleWithoutWindows();
};

namespace {

// The table name is pasted into the statement because a name cannot be bound as a value; pass it
// literals from the tests.
qlonglong count(const EngineDb &db, const QString &table)
{
    return db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
}

} // namespace

// A refusal after a write must take the write back. The same insert then runs without a refusal
// and stays, which shows that the first count of 0 comes from the rollback and not from an insert
// that never worked.
void TestCore::refusalWritesNothing()
{
    ENGINE_DB(db);
    const Outcome outcome = Transaction::run(QStringLiteral("存储失败"), [](Transaction &t) {
        t.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values ('京A1', '待租')"));
        t.refuse(QStringLiteral("该车已经租出，请您选择其他车辆！"));
    });
    QVERIFY(!outcome.ok());
    // The words given to refuse() reach the caller, not the general failure text given to run().
    QCOMPARE(outcome.message(), QStringLiteral("该车已经租出，请您选择其他车辆！"));
    QCOMPARE(count(db, QStringLiteral("车辆档案")), 0);

    QVERIFY(Transaction::run(QStringLiteral("存储失败"), [](Transaction &t) {
                t.exec(QStringLiteral("insert into 车辆档案 (车牌号, 状态) values ('京A1', '待租')"));
            }).ok());
    QCOMPARE(count(db, QStringLiteral("车辆档案")), 1);
}

// A statement the database rejects also undoes the good one before it. The caller gets two texts:
// message() is the one passed to run(), and cause() keeps the database's own words, here with the
// name of the table it could not find.
void TestCore::failedStatementRollsBackAndConnectionGoesOn()
{
    ENGINE_DB(db);
    const Outcome outcome = Transaction::run(QStringLiteral("数据库发生异常导致操作失败！"), [](Transaction &t) {
        QSqlQuery &insert = t.prepare(QStringLiteral("insert into 车辆档案 (车牌号) values (:p)"));
        insert.bindValue(QStringLiteral(":p"), QStringLiteral("京B1"));
        t.exec(insert);
        t.exec(QStringLiteral("insert into no_such_table values (1)"));
    });
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.message(), QStringLiteral("数据库发生异常导致操作失败！"));
    QVERIFY(outcome.cause().contains(QStringLiteral("no_such_table")));
    // This count runs on the same connection. PostgreSQL rejects statements after an error until
    // the transaction is rolled back, so it already needs the rollback to have happened.
    QCOMPARE(count(db, QStringLiteral("车辆档案")), 0);
    // The server took the rollback: the next transaction on the same connection works.
    QVERIFY(Transaction::run(QStringLiteral("x"), [](Transaction &t) {
                t.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('京B2')"));
            }).ok());
    QCOMPARE(count(db, QStringLiteral("车辆档案")), 1);
}

// A Transaction made while another is open joins it. Here the inner refusal is caught inside the
// block, so the block ends normally, and still run() must fail. It does so with the outer text,
// since the inner one was swallowed, and neither 京C1 nor 京C2 may remain.
void TestCore::joinedGuardDoomsTheOuterOne()
{
    ENGINE_DB(db);
    const Outcome outcome = Transaction::run(QStringLiteral("外层失败"), [](Transaction &outer) {
        outer.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('京C1')"));
        try {
            Transaction inner(QStringLiteral("内层失败"));
            inner.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('京C2')"));
            inner.refuse(QStringLiteral("内层失败"));
        } catch (const Refusal &) {
            // A caller that swallows the inner refusal still cannot commit half the work.
        }
    });
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.message(), QStringLiteral("外层失败"));
    QCOMPARE(count(db, QStringLiteral("车辆档案")), 0);

    // A joined guard that commits leaves the commit to the outer one.
    QVERIFY(Transaction::run(QStringLiteral("外层失败"), [](Transaction &) {
                Transaction inner(QStringLiteral("内层失败"));
                inner.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('京C3')"));
                inner.commit();
            }).ok());
    QCOMPARE(count(db, QStringLiteral("车辆档案")), 1);
}

void TestCore::embeddedFileLockedFromTheStart()
{
    // The fixture is made by hand because ENGINE_DB fetches an engine column, which a slot without
    // _data does not have. The embedded engine alone is tested, as the lock in question is
    // SQLite's lock on its file.
    EngineDb db(EngineDb::sqlite());
    QVERIFY2(db.ok(), qPrintable(db.error()));
    // Starts as true, so that only an attempt that was made and failed can turn it false.
    bool otherWrote = true;
    // Another program that does not wait finds the file locked before the first write here,
    // so a transaction can never fail halfway for a writer that came in between.
    QVERIFY(Transaction::run(QStringLiteral("x"), [&](Transaction &t) {
                {
                    QSqlDatabase other = QSqlDatabase::cloneDatabase(Session::connectionName(), QStringLiteral("other"));
                    // With a timeout of 0 SQLite reports the lock at once. Waiting could not help:
                    // the lock is held by this same thread, which cannot finish its transaction
                    // while it waits.
                    other.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
                    QVERIFY(other.open());
                    otherWrote = QSqlQuery(other).exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('京Z1')"));
                }
                // The handle went out of scope with the block above, as removeDatabase() needs.
                QSqlDatabase::removeDatabase(QStringLiteral("other"));
                t.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('京Z2')"));
            }).ok());
    QVERIFY(!otherWrote);
    QCOMPARE(count(db, QStringLiteral("车辆档案")), 1);
}

// A contract that is not there and a read that failed are different answers: the first is ok()
// with an empty optional, the second is not ok() and carries a message. A caller that took both
// for a missing row would act on something it does not know. Renaming the table makes reads under
// its old name fail while the connection stays usable.
void TestCore::failedReadIsNotAMissingRow()
{
    ENGINE_DB(db);
    const Result<std::optional<RentalRecord>> missing = findRental(QStringLiteral("2024050100001"));
    QVERIFY(missing.ok());
    QVERIFY(!missing.value());
    db.exec(QStringLiteral("alter table 车辆出租 rename to 车辆出租_x"));
    const Result<std::optional<RentalRecord>> failed = findRental(QStringLiteral("2024050100001"));
    QVERIFY(!failed.ok());
    QCOMPARE(failed.message(), Settlement::failedText());
    // The same failing read is now reached through settling a contract and then through the
    // deletion check of a customer; each must answer with its own failure text.
    SettlementInput settle;
    settle.contractNumber = QStringLiteral("2024050100001");
    QCOMPARE(Settlement::settlerental(settle).message(), Settlement::failedText());
    const Result<PersonRecords::DeletionBlock> block = PersonRecords(PersonKind::customer()).deletionBlock(QStringLiteral("1"));
    QVERIFY(!block.ok());
    QCOMPARE(block.message(), PersonRecords::deleteFailedText());
}

// Follows two drivers through one store. 小李 is renamed 小张 and deleted, while 老王 is held back by
// the guard. The key of the deleted row then serves for the last part, as a key that was once
// valid.
void TestCore::registerWritesCheckWhatTheyGuard()
{
    ENGINE_DB(db);
    // The condition says which rows may go, with :kept bound to 老王: it is true for 小张 and false
    // for 老王. The function supplies the words of the refusal.
    const RecordStore drivers = RecordStore(QStringLiteral("司机档案"), QStringLiteral("ID"))
        .guardDeletion(QStringLiteral("姓名 <> :kept"), {{QStringLiteral("kept"), QStringLiteral("老王")}},
                       [](Transaction &, const QVariant &) { return QStringLiteral("老王不能删除！"); });
    const Result<QVariant> added = drivers.add({{QStringLiteral("姓名"), QStringLiteral("小李")}});
    QVERIFY2(added.ok(), qPrintable(added.cause()));
    const Result<QVariant> kept = drivers.add({{QStringLiteral("姓名"), QStringLiteral("老王")}});
    QVERIFY(kept.ok());
    QVERIFY(added.value() != kept.value());

    // A change that fits is written; one too long for its column is refused, nothing written.
    QVERIFY(drivers.change(added.value(), {{QStringLiteral("姓名"), QStringLiteral("小张")}}).ok());
    // SQLite does not enforce the length in a column type, so this refusal cannot rest on the
    // column type alone; 300 characters must be turned down on both engines.
    const Outcome tooLong = drivers.change(added.value(), {{QStringLiteral("姓名"), QString(300, QLatin1Char('x'))}});
    QVERIFY(!tooLong.ok());
    QVERIFY(tooLong.message().contains(QStringLiteral("太长")));
    QCOMPARE(db.scalar(QStringLiteral("select 姓名 from 司机档案 where ID = ?"), {added.value()}).toString(), QStringLiteral("小张"));

    // The guard is part of the delete: refused in its words, the row stays.
    QCOMPARE(drivers.remove(kept.value()).message(), QStringLiteral("老王不能删除！"));
    QVERIFY(drivers.remove(added.value()).ok());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 司机档案")).toLongLong(), 1LL);

    // A row deleted elsewhere is neither changed nor deleted silently.
    QCOMPARE(drivers.change(added.value(), {{QStringLiteral("姓名"), QStringLiteral("小赵")}}).message(), RecordStore::goneText());
    QCOMPARE(drivers.remove(added.value()).message(), RecordStore::goneText());
    // change() must not have put the missing row back either: the one row left is 老王.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 司机档案")).toLongLong(), 1LL);
}

// The editor saves the difference from the list it loaded, not the whole list. Writing the whole
// list would delete 加油, which was added elsewhere after loading.
void TestCore::wordListWritesOnlyItsChanges()
{
    ENGINE_DB(db);
    for (const char *word : {"过路费", "洗车", "停车费"})
        db.exec(QStringLiteral("insert into 收支预制 (收支备注信息) values (?)"), {QString::fromUtf8(word)});
    const QStringList loaded{QStringLiteral("过路费"), QStringLiteral("洗车"), QStringLiteral("停车费")};
    // Added at another workstation after the editor read the list.
    db.exec(QStringLiteral("insert into 收支预制 (收支备注信息) values ('加油')"));
    // Entries are compared without the blanks around them, so 过路费 counts as unchanged and the
    // blank entry drops out. 洗车 is no longer in the list and 洗车费 is new: a word edited in place
    // becomes one removal and one addition.
    const WordListChanges changes =
        WordListChanges::between(loaded, {QStringLiteral(" 过路费 "), QStringLiteral("洗车费"), QStringLiteral(" "), QStringLiteral("停车费")});
    QCOMPARE(changes.removed, QStringList{QStringLiteral("洗车")});
    QCOMPARE(changes.added, QStringList{QStringLiteral("洗车费")});
    QVERIFY(changes.apply(QStringLiteral("收支预制"), QStringLiteral("收支备注信息"), QStringLiteral("失败")).ok());
    QStringList stored;
    QSqlQuery query(db.db());
    QVERIFY(query.exec(QStringLiteral("select 收支备注信息 from 收支预制")));
    while (query.next())
        stored << query.value(0).toString();
    // A select without an order promises none, so both lists are sorted before they are compared.
    stored.sort();
    QStringList expected{QStringLiteral("过路费"), QStringLiteral("洗车费"), QStringLiteral("停车费"), QStringLiteral("加油")};
    expected.sort();
    QCOMPARE(stored, expected);
    // Nothing read, nothing typed: nothing written.
    QVERIFY(WordListChanges::between({}, {}).isEmpty());
}

// One vehicle goes through the counter: registered, rented, returned, its violation counted, and
// its renter made a member. The steps build on each other. The rental needs customer 00001 and
// 京D1, the settlement needs the stored contract number, and the conversion needs a rental to
// relabel.
void TestCore::counterCycleWithoutWindows()
{
    ENGINE_DB(db);
    // The state handed in is 租出, yet 待租 is expected below: add() sets the state of a new vehicle
    // itself.
    QVariantMap vehicle{{QStringLiteral("车牌号"), QStringLiteral("京D1")}, {QStringLiteral("日租价格"), 200},
                        {QStringLiteral("状态"), QStringLiteral("租出")}};
    QVERIFY(VehicleRegister::add(vehicle).ok());
    QCOMPARE(VehicleRegister::findByPlate(QStringLiteral("京D1")).value().value(QStringLiteral("状态")).toString(),
             QStringLiteral("待租"));
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values ('00001', '张三')"));
    db.exec(QStringLiteral("insert into 司机档案 (姓名) values ('张三')"));

    QCOMPARE(matchrenter(QStringLiteral("00001"), true, false).verdict, RenterMatch::One);
    QCOMPARE(matchrenter(QStringLiteral("00002"), true, false).verdict, RenterMatch::None);
    QCOMPARE(matchplate({}, QStringLiteral("京D1"), true).verdict, PlateMatch::Free);
    // The vehicle is still free in the database; Listed comes from the first argument, the plates
    // already on the contract.
    QCOMPARE(matchplate({QStringLiteral("京D1")}, QStringLiteral("京D1"), true).verdict, PlateMatch::Listed);

    RentalInput in;
    in.customerNumber = QStringLiteral("00001");
    in.mode = QStringLiteral("日租");
    in.start = QDateTime(QDate::currentDate(), QTime(9, 0));
    in.end = in.start.addDays(1);
    in.rent = Money::fromDouble(200);
    in.registerDate = QDate::currentDate();
    in.vehicles << RentalVehicle{QStringLiteral("京D1"), QVariant()};
    const Result<QString> stored = RentalStore().store(in);
    QVERIFY2(stored.ok(), qPrintable(stored.message()));
    // The same question as before the rental, again with an empty list, so the new answer can only
    // come from what store() wrote.
    QCOMPARE(matchplate({}, QStringLiteral("京D1"), true).verdict, PlateMatch::Rented);

    SettlementInput settle;
    settle.contractNumber = stored.value();
    // Returned at 10:00, one hour after the start. The full 200 is due and received, so no balance
    // stays open.
    settle.returnTime = in.start.addSecs(3600);
    settle.amountDue = Money::fromDouble(200);
    settle.received = Money::fromDouble(200);
    settle.vehicles << ReturnedVehicle{QStringLiteral("京D1"), QVariant()};
    QVERIFY(Settlement::settlerental(settle).ok());
    QCOMPARE(readRental(stored.value())->state, QStringLiteral("已结算"));
    QCOMPARE(count(db, QStringLiteral("租赁排名")), 1);

    ContractFooter footer;
    footer.lessor = QStringLiteral("出租方");
    QVERIFY(footer.save().ok());
    QCOMPARE(ContractFooter::read().lessor, QStringLiteral("出租方"));

    // The counting uses the transaction's own database handle, so the counters are kept or undone
    // together with its other writes.
    QVERIFY(Transaction::run(QStringLiteral("x"), [](Transaction &t) {
                EventCounters::count(t.db(), QStringLiteral("违规次数"), QStringLiteral("违章次数"), QStringLiteral("京D1"),
                                     QStringLiteral("张三"));
            }).ok());
    // No condition is needed, as 京D1 is the only vehicle in this database.
    QCOMPARE(db.scalar(QStringLiteral("select 违规次数 from 车辆档案")).toLongLong(), 1);

    const QVariant customerId = db.scalar(QStringLiteral("select ID from 客户档案"));
    // The contract is settled by now, but it still blocks deleting the customer, and the reason
    // given is Rentals.
    const Result<PersonRecords::DeletionBlock> block = PersonRecords(PersonKind::customer()).deletionBlock(QStringLiteral("00001"));
    QVERIFY(block.ok());
    QCOMPARE(block.value(), PersonRecords::DeletionBlock::Rentals);
    // The call takes the row's ID and returns the member's number. The number stays 00001, and the
    // rental's 客户类型 has to change to 会员 along with it, or the contract would point at a customer
    // who is gone.
    const Result<QString> member = customertomember(customerId);
    QVERIFY2(member.ok(), qPrintable(member.cause()));
    QCOMPARE(member.value(), QStringLiteral("00001"));
    QCOMPARE(db.scalar(QStringLiteral("select 客户类型 from 车辆出租")).toString(), QStringLiteral("会员"));
    QCOMPARE(count(db, QStringLiteral("客户档案")), 0);
    // Converted meanwhile by another workstation: refused in the program's words, nothing added.
    const Result<QString> again = customertomember(customerId);
    QCOMPARE(again.message(), QStringLiteral("该客户已经不存在，转为会员失败！"));
    QCOMPARE(count(db, QStringLiteral("会员档案")), 1);
}

// Runs on a QCoreApplication, without a window system. The moc output is included below because
// the Q_OBJECT class stands in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
