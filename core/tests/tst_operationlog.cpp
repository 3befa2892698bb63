// The operation log: every write of the counter, the registers, the operators and the settings
// leaves exactly one row in its own transaction, a refused one none; and the chain of hashes
// names the row where someone changed the log behind the program's back.
#include "cancellation.h"
#include "contractfooter.h"
#include "enginedb.h"
#include "installments.h"
#include "maintenance.h"
#include "modification.h"
#include "onlinebookings.h"
#include "onaccount.h"
#include "operationlog.h"
#include "operators.h"
#include "othermoney.h"
#include "personrecords.h"
#include "prelease.h"
#include "recordstore.h"
#include "reminders.h"
#include "renewal.h"
#include "rentaldeletion.h"
#include "rentals.h"
#include "secrets.h"
#include "session.h"
#include "settlement.h"
#include "transaction.h"
#include "vehicles.h"
#include "violationdeposits.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>

namespace {

// A small shop: three free vehicles, two customers, one open rental (京A2) and one booking (京A1).
struct Shop
{
    // Numbers as the stores returned them. Both come out empty if the set-up failed, which the
    // test checks before it goes on.
    QString rental;
    QString booking;
    QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
};

// Starts two days ago at nine and lasts one day, so it was due yesterday at nine for 200. With an
// empty booking number it is a plain rental; with one, it takes that booking over. Customer 00001
// and the vehicle must exist already.
RentalInput rentalOf(const QString &plate, const QString &bookingNumber = {})
{
    RentalInput in;
    in.customerNumber = QStringLiteral("00001");
    in.mode = QStringLiteral("日租");
    in.start = QDateTime(QDate::currentDate().addDays(-2), QTime(9, 0));
    in.end = in.start.addDays(1);
    in.rent = Money::fromDouble(200);
    in.registerDate = QDate::currentDate();
    in.vehicles << RentalVehicle{plate, QVariant()};
    in.bookingNumber = bookingNumber;
    return in;
}

// The return time is the very end that rentalOf sets, yesterday at nine, and the sum due is its
// rent, all of it paid. The vehicle is fixed, so this fits only a rental of 京A2.
SettlementInput settlementOf(const QString &number, bool deposit = false)
{
    SettlementInput s;
    s.contractNumber = number;
    s.returnTime = QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0));
    s.amountDue = Money::fromDouble(200);
    s.received = Money::fromDouble(200);
    s.vehicles << ReturnedVehicle{QStringLiteral("京A2"), QVariant()};
    s.takeDeposit = deposit;
    // The amount is always filled in, but takeDeposit decides whether a deposit is taken. The row
    // for deleting a deposit looks for this 300.
    s.depositAmount = Money::fromDouble(300);
    return s;
}

// Vehicles and customers go in by plain SQL, which leaves no log rows. The rental and the booking
// go through their stores and do leave some, so a test has to count after this has run.
Shop openShop(const EngineDb &db)
{
    for (const QString &plate : {QStringLiteral("京A1"), QStringLiteral("京A2"), QStringLiteral("京A3")})
        db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 日租价格, 状态) values (?, 200, '待租')"), {plate});
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values ('00001', '张三'), ('00002', '李四')"));
    Shop shop;
    shop.rental = RentalStore().store(rentalOf(QStringLiteral("京A2"))).value();
    BookingInput b;
    b.customerNumber = QStringLiteral("00001");
    b.mode = QStringLiteral("日租");
    // Three to five days ahead, on a vehicle of its own, so the booking meets neither the open
    // rental nor the other dates used below.
    b.start = QDateTime(QDate::currentDate().addDays(3), QTime(9, 0));
    b.end = b.start.addDays(2);
    // The row for cancelling a booking looks for this 500 in the log.
    b.deposit = Money::fromDouble(500);
    b.plates << QStringLiteral("京A1");
    shop.booking = BookingStore().bookvehicles(b).value();
    return shop;
}

// Logs the operator of that name in, with his rights and password.
void actAs(const EngineDb &db, const QString &name)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select * from 管理员 where 名称 = ?"));
    q.addBindValue(name);
    QVERIFY(q.exec() && q.next());
    // A reference to the session's own state: the operator stays logged in after this function
    // returns, and what is called next acts in his name.
    CurrentOperator &current = Session::currentOperator();
    current.name = name;
    current.row = q.record();
}

qlonglong logRows(const EngineDb &db) { return db.scalar(QStringLiteral("select count(*) from 操作日志")).toLongLong(); }

QVariant idOf(const EngineDb &db, const QString &sql) { return db.scalar(sql); }

// What an action did: its outcome and the object its row must name.
struct Done
{
    // Calls with other result types are turned into an Outcome first, so that one test can judge
    // them all.
    Outcome outcome;
    // Empty when the name isn't to be checked, as for settings without an object or a number that
    // was not given out.
    QString object;
};

using Action = std::function<Done(const EngineDb &, const Shop &)>;

// The steps before an action that are not under test (their rows are not counted).
using Prepare = std::function<void(const EngineDb &, const Shop &)>;

struct Case
{
    // Runs before the rows are counted, so an action may need a settled rental or a second
    // operator without spoiling the count of one.
    Prepare prepare;
    Action act;
};

// Drops the value and keeps message and cause, so that an action returning a number or an id can
// be judged like one returning a plain Outcome.
Outcome outcomeOf(const Result<QString> &r) { return r.ok() ? Outcome() : Outcome::refused(r.message(), r.cause()); }
Outcome outcomeOf(const Result<QVariant> &r) { return r.ok() ? Outcome() : Outcome::refused(r.message(), r.cause()); }

// A request of the booking page for the kind of 京A3, which webKind gives it.
OnlineBookings::RequestInput webRequest()
{
    OnlineBookings::RequestInput r;
    r.name = QStringLiteral("赵六");
    r.mobile = QStringLiteral("13812345678");
    r.idNumber = QStringLiteral("11010519491231002X");
    // Type and name have to equal what webKind writes to 京A3; the request asks for a kind of
    // vehicle and names no plate.
    r.type = QStringLiteral("轿车");
    r.vehicleName = QStringLiteral("捷达");
    // Twenty days ahead, well clear of the shop's booking, which ends on the fifth day.
    r.start = QDateTime(QDate::currentDate().addDays(20), QTime(9, 0));
    r.end = r.start.addDays(2);
    return r;
}

// Builds the whole table on each call and is looked up by the action's name, which must match a
// row of everyWriteLeavesOneRow_data letter for letter. The actions don't run here; they are
// stored and called later with the database and the shop of the row being tested.
QMap<QString, Case> cases()
{
    const Prepare none = [](const EngineDb &, const Shop &) {};
    const Prepare settled
        = [](const EngineDb &, const Shop &s) { QVERIFY(Settlement::settlerental(settlementOf(s.rental)).ok()); };
    const Prepare onAccount
        = [](const EngineDb &, const Shop &s) { QVERIFY(Settlement::returnonaccount(settlementOf(s.rental)).ok()); };
    // The same settlement with a violation deposit of 300 taken, which the deposit actions then
    // refund, deduct from or delete.
    const Prepare withDeposit
        = [](const EngineDb &, const Shop &s) { QVERIFY(Settlement::settlerental(settlementOf(s.rental, true)).ok()); };
    // Leaves one payment of 100, so that the lookup of the payment's id finds a single row.
    const Prepare paidOnce = [](const EngineDb &, const Shop &s) {
        QVERIFY(Installments::payinstallment(s.rental, QDate::currentDate(), Money::fromDouble(100)).ok());
    };
    // Two operators hold 系统管理, so one holder of that right remains when 王五 is changed or deleted.
    // 王五 also has 车辆管理, which the change takes away from him.
    const Prepare anOperator = [](const EngineDb &, const Shop &) {
        QVERIFY(Operators::add(QStringLiteral("王五"), QStringLiteral("pw"), QStringLiteral("pw"),
            {{QStringLiteral("系统管理"), true}, {QStringLiteral("车辆管理"), true}})
                    .ok());
        QVERIFY(Operators::add(
            QStringLiteral("赵六"), QStringLiteral("pw"), QStringLiteral("pw"), {{QStringLiteral("系统管理"), true}})
                    .ok());
    };
    // This and the next lookups are captured by value in the actions. The actions outlive this
    // function inside the returned map, so a capture by reference would point at locals that are
    // gone.
    const auto paymentId = [](const EngineDb &db) { return idOf(db, QStringLiteral("select id from 分期结算")); };
    const auto customerId = [](const EngineDb &db, const QString &number) {
        return db.scalar(QStringLiteral("select ID from 客户档案 where 客户编号 = ?"), {number});
    };
    const auto operatorId = [](const EngineDb &db, const QString &name) {
        return db.scalar(QStringLiteral("select ID from 管理员 where 名称 = ?"), {name}).toInt();
    };
    const auto vehicleId = [](const EngineDb &db, const QString &plate) {
        return db.scalar(QStringLiteral("select 车辆编号 from 车辆档案 where 车牌号 = ?"), {plate});
    };

    QMap<QString, Case> all;
    // 京A3 is the one vehicle that is neither rented nor booked. The number is known only after the
    // store has answered, so it is taken from the result.
    all[QStringLiteral("rent")] = {none, [](const EngineDb &, const Shop &) {
                                       const Result<QString> r = RentalStore().store(rentalOf(QStringLiteral("京A3")));
                                       return Done{outcomeOf(r), r.ok() ? r.value() : QString()};
                                   }};
    // Touches both a booking and a rental but must leave one row, written as a rental that
    // mentions the booking's number.
    all[QStringLiteral("take a booking over")] = {none, [](const EngineDb &, const Shop &s) {
                                                      const Result<QString> r
                                                          = RentalStore().store(rentalOf(QStringLiteral("京A1"), s.booking));
                                                      return Done{outcomeOf(r), r.ok() ? r.value() : QString()};
                                                  }};
    all[QStringLiteral("settle")] = {none, [](const EngineDb &, const Shop &s) {
                                         return Done{Settlement::settlerental(settlementOf(s.rental)), s.rental};
                                     }};
    all[QStringLiteral("return on account")] = {none, [](const EngineDb &, const Shop &s) {
                                                    return Done{Settlement::returnonaccount(settlementOf(s.rental)), s.rental};
                                                }};
    all[QStringLiteral("pay off")] = {onAccount, [](const EngineDb &, const Shop &s) {
                                          AccountPayoff p;
                                          p.contractNumber = s.rental;
                                          p.continued = QStringLiteral("0");
                                          p.writeOff = QStringLiteral("0");
                                          // Differs from the 200 in settlementOf, so a row that
                                          // shows 180 took its figure from the pay-off and not
                                          // from the return before it.
                                          p.received = QStringLiteral("180");
                                          return Done{OnAccount::payoffaccount(p), s.rental};
                                      }};
    all[QStringLiteral("renew")] = {none, [](const EngineDb &, const Shop &s) {
                                        // Moves the end from yesterday at nine to tomorrow at
                                        // nine. The added rent of 400 comes on top of the first
                                        // 200, which the row shows as 200 → 600.
                                        const QDateTime end(QDate::currentDate().addDays(1), QTime(9, 0));
                                        return Done{Renewal::renewrental(s.rental, end, Money::fromDouble(400)), s.rental};
                                    }};
    all[QStringLiteral("modify")] = {none, [](const EngineDb &, const Shop &s) {
                                         ModificationInput m;
                                         m.contractNumber = s.rental;
                                         // rentalOf sets no deposit, so the row reads 0 → 500. The
                                         // vehicle is listed again unchanged, because the input
                                         // describes the whole contract's vehicles.
                                         m.deposit = Money::fromDouble(500);
                                         m.remark = QStringLiteral("改押金");
                                         m.vehicles << RentalVehicle{QStringLiteral("京A2"), QVariant()};
                                         return Done{Modification::savemodification(m), s.rental};
                                     }};
    // Needs the settled rental: the same call on an open one is among the refused actions further
    // down.
    all[QStringLiteral("delete a rental")] = {settled, [](const EngineDb &, const Shop &s) {
                                                  return Done{RentalDeletion::deleterental(s.rental), s.rental};
                                              }};
    all[QStringLiteral("pay an installment")]
        = {none, [](const EngineDb &, const Shop &s) {
               return Done{Installments::payinstallment(s.rental, QDate::currentDate(), Money::fromDouble(100)), s.rental};
           }};
    // The payment is addressed by its own id, but the log row has to name the contract it belongs
    // to.
    all[QStringLiteral("edit an installment")]
        = {paidOnce, [paymentId](const EngineDb &db, const Shop &s) {
               return Done{Installments::editinstallment(paymentId(db), QDate::currentDate(), Money::fromDouble(150)), s.rental};
           }};
    all[QStringLiteral("delete an installment")] = {paidOnce, [paymentId](const EngineDb &db, const Shop &s) {
                                                        return Done{Installments::deleteinstallment(paymentId(db)), s.rental};
                                                    }};
    // Another customer and the free vehicle, from the fifth day on, so nothing stands in the way
    // of this booking.
    all[QStringLiteral("book")] = {none, [](const EngineDb &, const Shop &) {
                                       BookingInput b;
                                       b.customerNumber = QStringLiteral("00002");
                                       b.mode = QStringLiteral("日租");
                                       b.start = QDateTime(QDate::currentDate().addDays(5), QTime(9, 0));
                                       b.end = b.start.addDays(1);
                                       b.plates << QStringLiteral("京A3");
                                       const Result<QString> r = BookingStore().bookvehicles(b);
                                       return Done{outcomeOf(r), r.ok() ? r.value() : QString()};
                                   }};
    all[QStringLiteral("cancel a booking")] = {none, [](const EngineDb &, const Shop &s) {
                                                   return Done{cancelbooking(s.booking, QStringLiteral("测试员")), s.booking};
                                               }};
    all[QStringLiteral("refund a deposit")]
        = {withDeposit, [](const EngineDb &, const Shop &s) {
               return Done{ViolationDeposits::refunddeposit(s.rental, QDate::currentDate()), s.rental};
           }};
    // Refund and deduction are logged under the same operation, 押金扣除. Only the content tells them
    // apart: 不扣除押金 for the refund, 扣除金额：50 here.
    all[QStringLiteral("deduct a deposit")] = {withDeposit, [](const EngineDb &, const Shop &s) {
                                                   return Done{ViolationDeposits::deductdeposit(s.rental, QDate::currentDate(),
                                                                   Money::fromDouble(50), QStringLiteral("闯红灯")),
                                                       s.rental};
                                               }};
    all[QStringLiteral("delete a deposit")] = {
        withDeposit, [](const EngineDb &db, const Shop &s) {
            return Done{ViolationDeposits::removeDeposit(idOf(db, QStringLiteral("select id from 违章押金")), false), s.rental};
        }};
    // The price is typed as 180.50 and logged as 180.5, so the row shows the number and not the
    // typed text.
    all[QStringLiteral("add a vehicle")]
        = {none, [](const EngineDb &, const Shop &) {
               return Done{outcomeOf(VehicleRegister::add({{QStringLiteral("车牌号"), QStringLiteral("京B1")},
                               {QStringLiteral("日租价格"), QStringLiteral("180.50")}})),
                   QStringLiteral("京B1")};
           }};
    // The plate is passed along unchanged; what the row must show is the price, 200 → 250, under
    // the plate as its object.
    all[QStringLiteral("change a vehicle")]
        = {none, [vehicleId](const EngineDb &db, const Shop &) {
               return Done{
                   VehicleRegister::change(vehicleId(db, QStringLiteral("京A3")),
                       {{QStringLiteral("车牌号"), QStringLiteral("京A3")}, {QStringLiteral("日租价格"), QStringLiteral("250")}}),
                   QStringLiteral("京A3")};
           }};
    all[QStringLiteral("delete a vehicle")]
        = {none, [vehicleId](const EngineDb &db, const Shop &) {
               return Done{VehicleRegister::remove(vehicleId(db, QStringLiteral("京A3"))), QStringLiteral("京A3")};
           }};
    // The row names the vehicle that was fuelled, not the number of the fuelling record.
    all[QStringLiteral("add a fuelling")]
        = {none, [](const EngineDb &, const Shop &) {
               const RecordStore store(QStringLiteral("加油登记"), QStringLiteral("登记编号"));
               return Done{outcomeOf(store.add({{QStringLiteral("车牌号"), QStringLiteral("京A1")},
                               {QStringLiteral("总费用"), QStringLiteral("300")}})),
                   QStringLiteral("京A1")};
           }};
    all[QStringLiteral("change a customer")] = {none, [customerId](const EngineDb &db, const Shop &) {
                                                    return Done{PersonRecords(PersonKind::customer())
                                                                    .change(customerId(db, QStringLiteral("00001")),
                                                                        {{QStringLiteral("姓名"), QStringLiteral("张三丰")}}),
                                                        QStringLiteral("00001")};
                                                }};
    all[QStringLiteral("delete a customer")]
        = {none, [customerId](const EngineDb &db, const Shop &) {
               const Result<PersonRecords::DeletionBlock> r
                   = PersonRecords(PersonKind::customer()).remove(customerId(db, QStringLiteral("00002")));
               // A deletion that is held back also comes with an ok result. That isn't told apart
               // here, because it would show in the test as a log row that wasn't written.
               return Done{r.ok() ? Outcome() : Outcome::refused(r.message()), QStringLiteral("00002")};
           }};
    all[QStringLiteral("blacklist a customer")]
        = {none, [customerId](const EngineDb &db, const Shop &) {
               return Done{PersonRecords(PersonKind::customer()).blacklist(customerId(db, QStringLiteral("00001"))),
                   QStringLiteral("00001")};
           }};
    // The object is the customer number known before the call. The new member number is generated,
    // so the expected content stops after the label 会员编号：.
    all[QStringLiteral("convert a customer")]
        = {none, [customerId](const EngineDb &db, const Shop &) {
               return Done{outcomeOf(customertomember(customerId(db, QStringLiteral("00002")))), QStringLiteral("00002")};
           }};
    all[QStringLiteral("add an operator")] = {none, [](const EngineDb &, const Shop &) {
                                                  return Done{Operators::add(QStringLiteral("王五"), QStringLiteral("pw"),
                                                                  QStringLiteral("pw"), {{QStringLiteral("车辆管理"), true}})
                                                                  .outcome,
                                                      QStringLiteral("王五")};
                                              }};
    // 系统管理 stays, 租车管理 is new and 车辆管理 is left out. The expected text has the grant followed
    // directly by the withdrawal, without the right that stayed.
    all[QStringLiteral("change an operator")]
        = {anOperator, [operatorId](const EngineDb &db, const Shop &) {
               return Done{Operators::modify(operatorId(db, QStringLiteral("王五")), QStringLiteral("王五"),
                               {{QStringLiteral("系统管理"), true}, {QStringLiteral("租车管理"), true}})
                               .outcome,
                   QStringLiteral("王五")};
           }};
    all[QStringLiteral("delete an operator")]
        = {anOperator, [operatorId](const EngineDb &db, const Shop &) {
               return Done{Operators::remove(operatorId(db, QStringLiteral("王五"))), QStringLiteral("王五")};
           }};
    all[QStringLiteral("change a password")]
        = {anOperator, [](const EngineDb &db, const Shop &) {
               // The call takes no name and works on whoever is logged in, so 王五 has to be the
               // current operator first. His old password is the one anOperator gave him.
               actAs(db, QStringLiteral("王五"));
               return Done{Operators::changepassword(QStringLiteral("pw"), QStringLiteral("new"), QStringLiteral("new")).outcome,
                   QStringLiteral("王五")};
           }};
    // No lessor was set before, so the old side of the arrow in the row is blank: 出租方： → 岚拓租车.
    all[QStringLiteral("contract settings")] = {none, [](const EngineDb &, const Shop &) {
                                                    ContractFooter footer;
                                                    footer.lessor = QStringLiteral("岚拓租车");
                                                    return Done{footer.save(), QString()};
                                                }};
    all[QStringLiteral("other money")] = {none, [](const EngineDb &, const Shop &) {
                                              OtherMoney::Entry e;
                                              e.kind = QStringLiteral("收入");
                                              e.amount = Money::fromDouble(88.5);
                                              e.vehicle = QStringLiteral("京A1");
                                              return Done{OtherMoney::saveothermoney(e), QStringLiteral("京A1")};
                                          }};
    // The first list is empty and the second holds 洗车, which the row has to report as added.
    all[QStringLiteral("preset remarks")]
        = {none, [](const EngineDb &, const Shop &) {
               return Done{OtherMoney::savePresetRemarks({}, {QStringLiteral("洗车")}), QString()};
           }};
    all[QStringLiteral("inspection")]
        = {anOperator, [](const EngineDb &db, const Shop &) {
               actAs(db, QStringLiteral("王五"));
               // The last two dates are those the row shows, 2026-01-01 → 2027-01-01. One vehicle
               // is confirmed, so one row is expected.
               InspectionRow row{QStringLiteral("京A3"), QDate(), QDate(2026, 1, 1), QDate(2027, 1, 1)};
               return Done{confirminspections({row}), QStringLiteral("京A3")};
           }};
    // These values are written to the ini file, yet the change must leave its row in the
    // database's log, with WARN as the object.
    all[QStringLiteral("settings")] = {none, [](const EngineDb &, const Shop &) {
                                           WarnSettings w;
                                           w.rentalDays = 3;
                                           w.inspectionDays = 9;
                                           return Done{w.write(Session::ini()), QStringLiteral("WARN")};
                                       }};

    // Refused: nothing is written, so no row.
    all[QStringLiteral("settle a settled rental")] = {settled, [](const EngineDb &, const Shop &s) {
                                                          return Done{Settlement::settlerental(settlementOf(s.rental)), s.rental};
                                                      }};
    // 京A2 is out on the shop's open rental, so storing a second one for the same vehicle has to be
    // refused.
    all[QStringLiteral("rent a rented vehicle")]
        = {none, [](const EngineDb &, const Shop &) {
               return Done{outcomeOf(RentalStore().store(rentalOf(QStringLiteral("京A2")))), QString()};
           }};
    all[QStringLiteral("delete a rented vehicle")]
        = {none, [vehicleId](const EngineDb &db, const Shop &) {
               return Done{VehicleRegister::remove(vehicleId(db, QStringLiteral("京A2"))), QString()};
           }};
    all[QStringLiteral("delete an open rental")] = {none, [](const EngineDb &, const Shop &s) {
                                                        return Done{RentalDeletion::deleterental(s.rental), s.rental};
                                                    }};
    all[QStringLiteral("delete a customer who rents")]
        = {none, [customerId](const EngineDb &db, const Shop &) {
               const Result<PersonRecords::DeletionBlock> r
                   = PersonRecords(PersonKind::customer()).remove(customerId(db, QStringLiteral("00001")));
               // Answered as a block, not a failure: nothing is deleted.
               const bool blocked = r.ok() && r.value() != PersonRecords::DeletionBlock::None;
               // Turned into a refusal so that the test sees what it expects of a refused action.
               // A real failure of the call isn't counted as blocked and gives a plain success,
               // which makes the test fail instead of passing for the wrong reason.
               return Done{blocked ? Outcome::refused(QStringLiteral("blocked")) : Outcome(), QString()};
           }};
    all[QStringLiteral("pay an installment twice over")]
        = {settled, [](const EngineDb &, const Shop &s) {
               return Done{Installments::payinstallment(s.rental, QDate::currentDate(), Money::fromDouble(100)), s.rental};
           }};
    // Gives 京A3 the type and name that webRequest asks for. The vehicles of openShop have neither,
    // so without this step no vehicle is of the requested kind.
    const Prepare webKind = [](const EngineDb &db, const Shop &) {
        db.exec(QStringLiteral("update 车辆档案 set 车型 = '轿车', 车名 = '捷达' where 车牌号 = '京A3'"));
    };
    // Calls webKind itself, since a case has one preparation only; webCancelled builds on this one
    // in the same way. Each holds a copy of the step before it.
    const Prepare webRequested = [webKind](const EngineDb &db, const Shop &s) {
        webKind(db, s);
        const Result<QString> r = OnlineBookings::submit(webRequest());
        QVERIFY2(r.ok(), qPrintable(r.message() + r.cause()));
    };
    const Prepare webCancelled = [webRequested](const EngineDb &db, const Shop &s) {
        webRequested(db, s);
        const QString number = db.scalar(QStringLiteral("select 预订号 from 网上预订")).toString();
        QVERIFY(OnlineBookings::cancel(number, QStringLiteral("测试员")).ok());
    };
    // Shared by two cases: after webRequested it goes through, after webCancelled it must be
    // refused. The request's number is read from the table, which holds just the one request.
    const Action refuseTheRequest = [](const EngineDb &db, const Shop &) {
        const QString number = db.scalar(QStringLiteral("select 预订号 from 网上预订")).toString();
        return Done{OnlineBookings::refuse(number, QStringLiteral("车已订满"), QStringLiteral("测试员")), number};
    };
    all[QStringLiteral("submit a web request")] = {webKind, [](const EngineDb &, const Shop &) {
                                                       const Result<QString> r = OnlineBookings::submit(webRequest());
                                                       return Done{outcomeOf(r), r.ok() ? r.value() : QString()};
                                                   }};
    all[QStringLiteral("refuse a web request")] = {webRequested, refuseTheRequest};
    all[QStringLiteral("refuse a cancelled web request")] = {webCancelled, refuseTheRequest};
    return all;
}

} // namespace

// Most tests run once per engine through their _data slots, which Qt calls for rows and doesn't
// count as tests. bothEnginesHashAlike has none, because it works on the digest alone and opens no
// database.
class TestOperationLog : public QObject
{
    Q_OBJECT

private slots:
    void everyWriteLeavesOneRow_data();
    void everyWriteLeavesOneRow();
    void tamperingIsNamed_data();
    void tamperingIsNamed();
    void initialisationKeepsTheLog_data() { EngineDb::addRows(); }
    void initialisationKeepsTheLog();
    void bothEnginesHashAlike();
    void anyTextIsStoredAsWritten_data() { EngineDb::addRows(); }
    void rowsFollowAConnectionOpenedAgain_data() { EngineDb::addRows(); }
    void rowsFollowAConnectionOpenedAgain();
    void anyTextIsStoredAsWritten();
    void settingsShowWhatChanged_data() { EngineDb::addRows(); }
    void settingsShowWhatChanged();
};

void TestOperationLog::everyWriteLeavesOneRow_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("operation"); // empty: the action is refused and leaves no row
    QTest::addColumn<QString>("content"); // a part the row's 内容 must hold
    // Each entry is action, operation and a part of the content. Only a part is given because the
    // rest depends on the day or on generated numbers, as with 预租单号：, which stops before the
    // number.
    const QList<QStringList> rows{
        {QStringLiteral("rent"), QStringLiteral("车辆出租"), QStringLiteral("车牌号：京A3")},
        {QStringLiteral("take a booking over"), QStringLiteral("车辆出租"), QStringLiteral("预租单号：")},
        {QStringLiteral("settle"), QStringLiteral("还车结算"), QStringLiteral("状态：未结算 → 已结算")},
        {QStringLiteral("return on account"), QStringLiteral("还车挂帐"), QStringLiteral("状态：未结算 → 挂帐")},
        {QStringLiteral("pay off"), QStringLiteral("挂帐结算"), QStringLiteral("实收金额：180")},
        {QStringLiteral("renew"), QStringLiteral("车辆续租"), QStringLiteral("租金总计：200 → 600")},
        {QStringLiteral("modify"), QStringLiteral("租赁修改"), QStringLiteral("押金：0 → 500")},
        {QStringLiteral("delete a rental"), QStringLiteral("删除租赁"), QStringLiteral("车牌号：京A2")},
        {QStringLiteral("pay an installment"), QStringLiteral("分期结算"), QStringLiteral("结算金额：100")},
        {QStringLiteral("edit an installment"), QStringLiteral("分期管理-修改"), QStringLiteral("结算金额：100 → 150")},
        {QStringLiteral("delete an installment"), QStringLiteral("分期管理-删除"), QStringLiteral("结算金额：100")},
        {QStringLiteral("book"), QStringLiteral("车辆预租"), QStringLiteral("车牌号：京A3")},
        {QStringLiteral("cancel a booking"), QStringLiteral("预租取消"), QStringLiteral("押金：500")},
        {QStringLiteral("refund a deposit"), QStringLiteral("押金扣除"), QStringLiteral("不扣除押金")},
        {QStringLiteral("deduct a deposit"), QStringLiteral("押金扣除"), QStringLiteral("扣除金额：50")},
        {QStringLiteral("delete a deposit"), QStringLiteral("违章押金-删除"), QStringLiteral("交纳金额：300")},
        {QStringLiteral("add a vehicle"), QStringLiteral("车辆入库-添加"), QStringLiteral("日租价格：180.5")},
        {QStringLiteral("change a vehicle"), QStringLiteral("车辆入库-修改"), QStringLiteral("日租价格：200 → 250")},
        {QStringLiteral("delete a vehicle"), QStringLiteral("车辆入库-删除"), QStringLiteral("车牌号：京A3")},
        {QStringLiteral("add a fuelling"), QStringLiteral("车辆加油-添加"), QStringLiteral("总费用：300")},
        {QStringLiteral("change a customer"), QStringLiteral("客户档案-修改"), QStringLiteral("姓名：张三 → 张三丰")},
        {QStringLiteral("delete a customer"), QStringLiteral("客户档案-删除"), QStringLiteral("姓名：李四")},
        {QStringLiteral("blacklist a customer"), QStringLiteral("客户档案-转入黑名单"), QStringLiteral("黑名单：是")},
        {QStringLiteral("convert a customer"), QStringLiteral("客户档案-转为会员"), QStringLiteral("会员编号：")},
        {QStringLiteral("add an operator"), QStringLiteral("管理员设置-添加"), QStringLiteral("授予权限：车辆管理")},
        {QStringLiteral("change an operator"), QStringLiteral("管理员设置-修改"),
            QStringLiteral("授予权限：租车管理；取消权限：车辆管理")},
        {QStringLiteral("delete an operator"), QStringLiteral("管理员设置-删除"), QStringLiteral("系统管理")},
        {QStringLiteral("change a password"), QStringLiteral("修改口令"), QStringLiteral("口令已修改")},
        {QStringLiteral("contract settings"), QStringLiteral("合同设置"), QStringLiteral("出租方： → 岚拓租车")},
        {QStringLiteral("other money"), QStringLiteral("额外收支录入"), QStringLiteral("金额：88.5")},
        {QStringLiteral("preset remarks"), QStringLiteral("收支预制-修改"), QStringLiteral("添加：洗车")},
        {QStringLiteral("inspection"), QStringLiteral("车辆检验"), QStringLiteral("京A3：2026-01-01 → 2027-01-01")},
        {QStringLiteral("settings"), QStringLiteral("提醒设置"), QStringLiteral("STD：")},
        {QStringLiteral("submit a web request"), QStringLiteral("网上预订-提交"), QStringLiteral("车名：捷达")},
        {QStringLiteral("refuse a web request"), QStringLiteral("网上预订-拒绝"), QStringLiteral("拒绝原因：车已订满")},
        {QStringLiteral("settle a settled rental"), QString(), QString()},
        {QStringLiteral("refuse a cancelled web request"), QString(), QString()},
        {QStringLiteral("rent a rented vehicle"), QString(), QString()},
        {QStringLiteral("delete a rented vehicle"), QString(), QString()},
        {QStringLiteral("delete an open rental"), QString(), QString()},
        {QStringLiteral("delete a customer who rents"), QString(), QString()},
        {QStringLiteral("pay an installment twice over"), QString(), QString()},
    };
    // Each entry becomes one row per engine, with the engine in front of the name, so a failure
    // tells which of the two it concerns.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const QStringList &row : rows)
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + row.at(0))) << engine << row.at(0) << row.at(1) << row.at(2);
}

void TestOperationLog::everyWriteLeavesOneRow()
{
    ENGINE_DB(db);
    QFETCH(QString, action);
    QFETCH(QString, operation);
    QFETCH(QString, content);
    const Shop shop = openShop(db);
    // openShop takes the values without looking at the results, so a set-up that went wrong is
    // noticed here, as an empty number.
    QVERIFY(!shop.rental.isEmpty() && !shop.booking.isEmpty());
    const Case c = cases().value(action);
    // For an unknown name the map hands back an empty Case. Calling its empty function would
    // throw, so a misspelt action is reported here instead.
    QVERIFY2(c.act, "no such action");
    c.prepare(db, shop);
    const qlonglong before = logRows(db);
    // Marks the end of the log before the action, so the query below reads the new row and not one
    // from the set-up or the preparation.
    const QVariant lastBefore = db.scalar(QStringLiteral("select max(ID) from 操作日志"));

    const Done done = c.act(db, shop);
    // An empty operation marks a refused action: it must say so, and the log must be as long as
    // before. Nothing else applies to it, so the test ends here.
    if (operation.isEmpty()) {
        QVERIFY2(!done.outcome.ok(), "the action was not refused");
        QCOMPARE(logRows(db), before);
        return;
    }
    QVERIFY2(done.outcome.ok(), qPrintable(done.outcome.message() + QLatin1Char(' ') + done.outcome.cause()));
    QCOMPARE(logRows(db), before + 1);
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select 操作, 对象, 内容, 操作员, 工作站, 时间 from 操作日志 where ID > ?"));
    q.addBindValue(lastBefore.toLongLong());
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toString(), operation);
    if (!done.object.isEmpty())
        QCOMPARE(q.value(1).toString(), done.object);
    // A row naming the shop's rental or booking opens that thing from the log form (both are
    // numbered alike, so the action tells which it is).
    if (done.object == shop.rental || done.object == shop.booking) {
        const bool booking = action == QStringLiteral("book") || action == QStringLiteral("cancel a booking");
        QCOMPARE(int(OperationLog::objectKind(operation)),
                 int(booking ? OperationLog::ObjectKind::Booking : OperationLog::ObjectKind::Contract));
    }
    // The message prints the whole content, as the comparison itself would only say that the part
    // wasn't found.
    QVERIFY2(q.value(2).toString().contains(content), qPrintable(q.value(2).toString()));
    QVERIFY(!q.value(3).toString().isEmpty());
    QVERIFY(!q.value(4).toString().isEmpty());
    // The difference is taken without its sign, so the row's time may be up to two minutes off in
    // either direction. A time shifted by a time zone on its way through the database would be off
    // by far more.
    QVERIFY(qAbs(SqlRead::dateTime(q.value(5)).secsTo(QDateTime::currentDateTime())) < 120);
    // Ends the select, so it holds no open read on the log while the chain is checked.
    q.finish();
    const Result<OperationLog::ChainCheck> check = OperationLog::verify();
    QVERIFY(check.ok());
    QVERIFY2(check.value().whole(), qPrintable(check.value().text()));
    // The check covers the whole log, the rows of the set-up included, and not just the new one.
    QCOMPARE(check.value().rows, before + 1);
}

void TestOperationLog::tamperingIsNamed_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("tampering"); // run on a log of five rows
    QTest::addColumn<qlonglong>("brokenId");
    // Held as a plain int, so the enumeration needn't be declared to Qt's type system to serve as
    // a column.
    QTest::addColumn<int>("fault");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const auto row = [&](const char *name, const QString &sql, qlonglong id, OperationLog::ChainCheck::Fault fault) {
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name))) << engine << sql << id << int(fault);
        };
        row("untouched", QString(), 0, OperationLog::ChainCheck::None);
        // The gap itself is named, number 3, and not row 4, whose hash no longer follows the row
        // before it.
        row("a row deleted", QStringLiteral("delete from 操作日志 where ID = 3"), 3, OperationLog::ChainCheck::Missing);
        // Row 3 is the rental. Its 200 becomes 20 while the stored hash still belongs to the old
        // text.
        row("an amount changed",
            QStringLiteral("update 操作日志 set 内容 = replace(内容, '租金总计：200', '租金总计：20') where ID = 3"), 3,
            OperationLog::ChainCheck::Altered);
        row("an operator changed", QStringLiteral("update 操作日志 set 操作员 = '别人' where ID = 4"), 4,
            OperationLog::ChainCheck::Altered);
        // The two engines subtract an hour in different ways, hence two statements. It also tries
        // the first row, which has no row before it.
        row("a time changed",
            engine == EngineDb::sqlite() ? QStringLiteral("update 操作日志 set 时间 = datetime(时间, '-1 hour') where ID = 1")
                                         : QStringLiteral("update 操作日志 set 时间 = 时间 - interval '1 hour' where ID = 1"),
            1, OperationLog::ChainCheck::Altered);
        // The copy brings along the hash of row 5, which was made on top of row 4's. As row 6 it
        // would have to follow row 5's hash, so it doesn't fit.
        row("a row inserted at the end",
            QStringLiteral("insert into 操作日志 (ID, 时间, 操作员, 工作站, 操作, 对象, 内容, 哈希) "
                           "select 6, 时间, 操作员, 工作站, 操作, 对象, 内容, 哈希 from 操作日志 where ID = 5"),
            6, OperationLog::ChainCheck::Altered);
        // Moving 5 to 9 leaves a gap, and the gap is what counts: number 5 is reported as missing,
        // rather than 9 as altered.
        row("a row renumbered", QStringLiteral("update 操作日志 set ID = 9 where ID = 5"), 5, OperationLog::ChainCheck::Missing);
        // Row 3 was chained to the hash that is now overwritten, so it doesn't fit either. The
        // first row that breaks the chain, number 2, is the one to be named.
        row("the hash of a row rewritten",
            QStringLiteral("update 操作日志 set 哈希 = (select 哈希 from 操作日志 where ID = 1) where ID = 2"), 2,
            OperationLog::ChainCheck::Altered);
    }
}

void TestOperationLog::tamperingIsNamed()
{
    ENGINE_DB(db);
    QFETCH(QString, tampering);
    QFETCH(qlonglong, brokenId);
    QFETCH(int, fault);
    // Five rows: a vehicle, a customer change, a rental, a renewal and a settlement.
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values ('00001', '张三')"));
    QVERIFY(VehicleRegister::add({{QStringLiteral("车牌号"), QStringLiteral("京A2")}, {QStringLiteral("日租价格"), 200}}).ok());
    QVERIFY(
        PersonRecords(PersonKind::customer())
            .change(db.scalar(QStringLiteral("select ID from 客户档案")), {{QStringLiteral("姓名"), QStringLiteral("张三丰")}})
            .ok());
    const QString number = RentalStore().store(rentalOf(QStringLiteral("京A2"))).value();
    QVERIFY(Renewal::renewrental(number, QDateTime(QDate::currentDate(), QTime(9, 0)), Money::fromDouble(200)).ok());
    QVERIFY(Settlement::settlerental(settlementOf(number)).ok());
    // The statements in the rows address IDs 1 to 5, so the log must have exactly this length
    // before anything is changed.
    QCOMPARE(logRows(db), 5);
    // The replacement in "an amount changed" works on this text. If row 3 didn't hold it, the
    // update would change nothing and the row would test an untouched log.
    QVERIFY(
        db.scalar(QStringLiteral("select 内容 from 操作日志 where ID = 3")).toString().contains(QStringLiteral("租金总计：200")));

    if (!tampering.isEmpty())
        db.exec(tampering);
    const Result<OperationLog::ChainCheck> check = OperationLog::verify();
    QVERIFY2(check.ok(), qPrintable(check.cause()));
    QCOMPARE(int(check.value().fault), fault);
    QCOMPARE(check.value().brokenId, brokenId);
    // An unbroken log has the id 0 and no row to name. Otherwise the text shown to the user must
    // carry the number, such as 第3号.
    if (brokenId != 0)
        QVERIFY2(check.value().text().contains(QStringLiteral("第%1号").arg(brokenId)), qPrintable(check.value().text()));
}

void TestOperationLog::initialisationKeepsTheLog()
{
    ENGINE_DB(db);
    QVERIFY(VehicleRegister::add({{QStringLiteral("车牌号"), QStringLiteral("京A2")}}).ok());
    QVERIFY(OperationLog::record(QStringLiteral("登录"), QStringLiteral("测试员"), QStringLiteral("登录成功")).ok());
    // Written straight to the ini file and not through writeSettings, so it adds no log row to the
    // count below.
    QVERIFY(Session::ini()
                .writeString(QStringLiteral("SYS"), QStringLiteral("INITPW"), Secrets::hashPassword(QStringLiteral("pw")))
                .ok());
    const Outcome initialised = Maintenance::initialisesystem();
    QVERIFY2(initialised.ok(), qPrintable(initialised.cause()));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案")).toLongLong(), 0);
    // Vehicle, login and the initialisation itself: the first two outlive the emptying of the
    // tables, and the third is added after them as number 3 instead of starting the count anew.
    QCOMPARE(logRows(db), 3);
    QCOMPARE(db.scalar(QStringLiteral("select 操作 from 操作日志 where ID = 3")).toString(), QStringLiteral("系统初始化"));
    QVERIFY(OperationLog::verify().value().whole());
    // The list of tables to be emptied is checked as well, so that the log isn't put on it by a
    // later change.
    QVERIFY(!Maintenance::initialisedTables().contains(OperationLog::table()));
}

void TestOperationLog::bothEnginesHashAlike()
{
    // The hash is over text alone, in a fixed order: what either engine hands back for a row
    // hashes the same, and any field or the previous hash changes it.
    OperationLog::Row row{7, QDateTime(QDate(2026, 3, 1), QTime(9, 30, 5)), QStringLiteral("张三"), QStringLiteral("pc1"),
        QStringLiteral("还车结算"), QStringLiteral("2026030100001"), QStringLiteral("实收：200")};
    const QString hash = OperationLog::digest(row, QStringLiteral("ab"));
    // 64 characters, the length of a 256-bit hash written in hexadecimal.
    QCOMPARE(hash.size(), 64);
    QCOMPARE(OperationLog::digest(row, QStringLiteral("ab")), hash);
    QVERIFY(OperationLog::digest(row, QStringLiteral("ac")) != hash);
    OperationLog::Row moved = row;
    moved.operatorName = QStringLiteral("张");
    // Joined without separators, 张三 and pc1 give the same letters as 张 and 三pc1. The hash must
    // differ, so the fields have to be kept apart in what is hashed; otherwise text could be moved
    // from one field to the next unnoticed.
    moved.workstation = QStringLiteral("三pc1"); // the same letters, split elsewhere
    QVERIFY(OperationLog::digest(moved, QStringLiteral("ab")) != hash);
    OperationLog::Row later = row;
    // One second is enough to change the hash, so the time must go into it with at least that
    // precision.
    later.time = later.time.addSecs(1);
    QVERIFY(OperationLog::digest(later, QStringLiteral("ab")) != hash);
}

void TestOperationLog::anyTextIsStoredAsWritten()
{
    // What an operator typed reaches the log's text as it was typed, quotes, backslashes and
    // statement text included, and the chain over it stays whole.
    ENGINE_DB(db);
    // Holds what could upset either engine if the text were pasted into a statement: quotes, a
    // backslash, a statement end with a comment, a line break, a tab, and PostgreSQL's $$ and E''
    // forms.
    const QString typed = QStringLiteral("it's \\'; drop table 操作日志; -- \"备注\"\n第二行\t$$ E'\\x41' 中文");
    // The same text serves as object, content and operator, so each of these columns is tried in
    // one go.
    QVERIFY(OperationLog::record(QStringLiteral("客户档案-修改"), typed, typed, typed).ok());
    // Has no content, and no operator is given. Such a row must read back as empty text and still
    // count as a proper link of the chain.
    QVERIFY(OperationLog::record(QStringLiteral("客户档案-修改"), QStringLiteral("00001"), QString()).ok());
    QSqlQuery q(db.db());
    QVERIFY(q.exec(QStringLiteral("select 操作员, 对象, 内容 from 操作日志 order by ID")) && q.next());
    QCOMPARE(q.value(0).toString(), typed);
    // The object is expected without surrounding blanks, the other two exactly as typed. This text
    // has none at its ends, so all three read alike here.
    QCOMPARE(q.value(1).toString(), typed.trimmed());
    QCOMPARE(q.value(2).toString(), typed);
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toString(), QString());
    q.finish();
    const Result<OperationLog::ChainCheck> check = OperationLog::verify();
    QVERIFY(check.ok());
    QVERIFY2(check.value().whole(), qPrintable(check.value().text()));
    QCOMPARE(check.value().rows, 2);
}

void TestOperationLog::settingsShowWhatChanged()
{
    // A setting the file did not hold yet was empty before, whatever the file's reader answers
    // for a missing key; one written again unchanged is not listed.
    ENGINE_DB(db);
    const QString section = QStringLiteral("SYS");
    // Both keys are new, so both are listed with nothing before the arrow, in the order given and
    // separated by ；.
    QVERIFY(OperationLog::writeSettings(Session::ini(), QStringLiteral("违章押金设置"), section,
        {{QStringLiteral("NEWKEY"), QStringLiteral("1")}, {QStringLiteral("OTHERKEY"), QStringLiteral("20")}})
                .ok());
    // Only NEWKEY differs from what was written before, so the second row lists it alone, as 1 →
    // 0, and leaves OTHERKEY out.
    QVERIFY(OperationLog::writeSettings(Session::ini(), QStringLiteral("违章押金设置"), section,
        {{QStringLiteral("NEWKEY"), QStringLiteral("0")}, {QStringLiteral("OTHERKEY"), QStringLiteral("20")}})
                .ok());
    QSqlQuery q(db.db());
    QVERIFY(q.exec(QStringLiteral("select 内容 from 操作日志 order by ID")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("NEWKEY： → 1；OTHERKEY： → 20"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("NEWKEY：1 → 0"));
}

void TestOperationLog::rowsFollowAConnectionOpenedAgain()
{
    // The file keeps the log's statements prepared with its connection: closed and opened
    // again (as a restore does), the connection still takes rows, and a refused operation
    // still leaves none.
    ENGINE_DB(db);
    QVERIFY(OperationLog::record(QStringLiteral("登录"), QStringLiteral("测试员"), QStringLiteral("登录成功")).ok());
    QVERIFY(OperationLog::record(QStringLiteral("登录"), QStringLiteral("测试员"), QStringLiteral("登录成功")).ok());
    // A QSqlDatabase is a handle, and copies share one connection. Closing this one closes the
    // connection that db.db() gives out elsewhere too.
    QSqlDatabase connection = db.db();
    connection.close();
    QVERIFY(connection.open());
    // The first row after opening again. Statements prepared before the close belong to a
    // connection that is gone, so they have to be prepared afresh for this one.
    QVERIFY(OperationLog::record(QStringLiteral("登录"), QStringLiteral("测试员"), QStringLiteral("登录失败")).ok());
    const Outcome refused = Transaction::run(QStringLiteral("拒绝"), [](Transaction &t) {
        // The row is appended before the refusal, so it is the rollback that has to take it away;
        // a refusal first would prove nothing about the log.
        OperationLog::append(t, QStringLiteral("登录"), QStringLiteral("测试员"), QStringLiteral("不会留下"));
        t.refuse(QStringLiteral("拒绝"));
    });
    QVERIFY(!refused.ok());
    // Has to follow the last row that was kept. If the hash or number of the refused row were
    // remembered, this one would be chained to a row that doesn't exist, and the check below would
    // find the break.
    QVERIFY(OperationLog::record(QStringLiteral("登录"), QStringLiteral("测试员"), QStringLiteral("登录成功")).ok());
    // Two rows before the close, one after it and one after the refusal.
    QCOMPARE(logRows(db), 4);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 操作日志 where 内容 = '不会留下'")).toLongLong(), 0);
    const Result<OperationLog::ChainCheck> check = OperationLog::verify();
    QVERIFY(check.ok());
    QVERIFY2(check.value().whole(), qPrintable(check.value().text()));
    QCOMPARE(check.value().rows, 4);
}

// Starts a QCoreApplication without a graphical interface, so the tests run without a display and
// can't use widgets.
QTEST_GUILESS_MAIN(TestOperationLog)
#include "tst_operationlog.moc"
