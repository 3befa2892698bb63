#include "bookingsfixture.h"
#include "conditiondlg.h"
#include "conditiondrawing.h"
#include "formservice.h"
#include "fuelgauge.h"
#include "gjdlg.h"
#include "messages.h"
#include "paymentdlg.h"
#include "settlement.h"
#include "vehiclecondition.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Condition;

// The return on account records the condition as a settled return does; the pay-off later shows
// it and prints it on its receipt, nothing of it changeable any more.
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
    Tfrmpayment payment;
    QVERIFY(payment.loadsettlement(contract));
    {
        ScriptedForms forms([&](QDialog *dialog) {
            auto *page = qobject_cast<Tfrmcondition *>(dialog);
            if (!page)
                return int(QDialog::Rejected);
            page->show();
            // The second vehicle gets a new mark; nothing was recorded at hand-over.
            page->showVehicle(1);
            ConditionDrawing *drawing = page->drawing();
            QTest::mouseClick(drawing, Qt::LeftButton, {},
                drawing->pointOf(Mark{0, QStringLiteral("俯视"), QPointF(0.5, 0.5), {}, {}, false}).toPoint());
            child<QLineEdit>(page, "damageAmount")->setText(QStringLiteral("200"));
            child<QPushButton>(page, "okButton")->click();
            return page->result();
        });
        child<QPushButton>(&payment, "conditionButton")->click();
    }
    QCOMPARE(payment.amountDue().toDouble(), 1000.0);
    QVERIFY(payment.returnonaccount());
    QVERIFY(messages.texts().contains(QStringLiteral("还车车况与出车时有以下差异：\n京A2：新增车损1处：1 划痕(俯视)\n"
                                                     "油费和车损赔偿共200元已计入租金总计。\n确定要继续吗？")));
    QCOMPARE(stateOf(db, contract), QStringLiteral("挂帐"));
    QCOMPARE(db.scalar(QStringLiteral("select 租金总计 from 车辆出租 where 合同号 = ?"), {contract}).toDouble(), 1000.0);
    QVERIFY(find(contract, QStringLiteral("京A1"), Stage::Back).value());
    QCOMPARE(find(contract, QStringLiteral("京A2"), Stage::Back).value()->freshMarks().size(), 1);

    Tfrmgj payoff;
    QVERIFY(child<QPushButton>(&payoff, "conditionButton")->isVisibleTo(&payoff));
    QVERIFY(payoff.showaccount(contract));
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
