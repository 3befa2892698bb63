#include "bookingsfixture.h"
#include "conditiondlg.h"
#include "conditiondrawing.h"
#include "formservice.h"
#include "messages.h"
#include "onaccountsettlementdlg.h"
#include "settlement.h"
#include "vehiclecondition.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Condition;

// The pay-off of a rental returned on account shows the return's condition and prints it on its
// receipt, nothing of it changeable any more.
class TestOnAccountCondition : public QObject
{
    Q_OBJECT

private slots:
    void returnOnAccountKeepsTheRecord_data() { EngineDb::addRows(); }
    void returnOnAccountKeepsTheRecord();
};

void TestOnAccountCondition::returnOnAccountKeepsTheRecord()
{
    ENGINE_DB(db);
    QVERIFY(Session::ini().writeStrings(QStringLiteral("SYS"),
        {{QStringLiteral("CONDITION"), QStringLiteral("1")}, {QStringLiteral("FUELFEE"), QStringLiteral("10")}}));
    const QString contract = QStringLiteral("2026010100001");
    addTwoVehicleRental(db, contract, 800);
    ScriptedMessages messages;
    // Returned on account with a new mark on the second vehicle, charged as damage; nothing was
    // recorded at hand-over.
    VehicleCondition first = atReturn(contract, QStringLiteral("京A1")).value();
    VehicleCondition second = atReturn(contract, QStringLiteral("京A2")).value();
    second.marks << Mark{1, QStringLiteral("俯视"), QPointF(0.5, 0.5), QStringLiteral("划痕"), QString(), true};
    second.damage = Money::fromDouble(200);
    SettlementInput in;
    in.contractNumber = contract;
    in.returnTime = QDateTime::currentDateTime().addSecs(-60);
    in.amountDue = Money::fromDouble(1000);
    in.operatorName = QStringLiteral("测试员");
    in.conditions = {first, second};
    QCOMPARE(Settlement::returnonaccount(in).message(), QString());
    QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
    QVERIFY(find(contract, QStringLiteral("京A1"), Stage::Back).value());
    QCOMPARE(find(contract, QStringLiteral("京A2"), Stage::Back).value()->freshMarks().size(), 1);

    // A rental put on account with nothing recorded at its return.
    const QString unrecorded = QStringLiteral("2026010100002");
    addVehicle(db, TestVehicle(QStringLiteral("京A3")).withStatus(QStringLiteral("租出")));
    const QDateTime began = QDateTime::currentDateTime().addDays(-2);
    addRental(db, unrecorded, QStringLiteral("00001"), QStringLiteral("京A3/"), began, began.addDays(5), 500, 300,
        QStringLiteral("挂帐"));

    // The page is offered only while a rental with a return record is shown.
    Tfrmgj payoff;
    QPushButton *button = child<QPushButton>(&payoff, "conditionButton");
    QVERIFY(button->isVisibleTo(&payoff));
    QVERIFY(!button->isEnabled());
    QVERIFY(payoff.showaccount(unrecorded));
    QVERIFY(!button->isEnabled());
    QVERIFY(payoff.showaccount(contract));
    QVERIFY(button->isEnabled());
    QVERIFY(!payoff.showaccount(QStringLiteral("2026010199999")));
    QVERIFY(!button->isEnabled());
    QVERIFY(payoff.showaccount(contract));
    QVERIFY(button->isEnabled());
    int shown = 0;
    ScriptedForms forms([&](QDialog *dialog) {
        auto *page = qobject_cast<Tfrmcondition *>(dialog);
        if (!page)
            return int(QDialog::Rejected);
        ++shown;
        page->show();
        page->showVehicle(1);
        ConditionDrawing *drawing = page->drawing();
        // A click on the stored record neither places nor removes a mark.
        QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->pointOf(drawing->marks().first()).toPoint());
        QTest::mouseClick(drawing, Qt::LeftButton, {},
            drawing->pointOf(Mark{0, QStringLiteral("左侧"), QPointF(0.5, 0.5), {}, {}, false}).toPoint());
        [&] {
            QCOMPARE(drawing->marks().size(), 1);
            QVERIFY(!child<QPushButton>(page, "okButton")->isVisibleTo(page));
            QCOMPARE(child<QLabel>(page, "conditionDifferences")->text(), QStringLiteral("京A2：新增车损1处：1 划痕(俯视)"));
        }();
        return int(QDialog::Rejected);
    });
    child<QPushButton>(&payoff, "conditionButton")->click();
    QCOMPARE(shown, 1);
    QCOMPARE(payoff.receiptSheet().conditions.size(), 2);
}

QTEST_MAIN(TestOnAccountCondition)
#include "tst_onaccountcondition.moc"
