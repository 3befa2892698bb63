#include "bookingsfixture.h"
#include "datefield.h"
#include "installmentchangedlg.h"
#include "formservice.h"
#include "installments.h"
#include "messages.h"
#include "installmentpaymentdlg.h"
#include "installmentlistdlg.h"
#include "receiptreport.h"
#include "settlement.h"

#include "searchesdlg.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

class TestInstallmentForms : public QObject
{
    Q_OBJECT

private slots:
    void paymentFormTakesPaymentAndPrints_data() { EngineDb::addRows(); }
    void paymentFormTakesPaymentAndPrints();
    void paymentFormRefusesTextAmounts_data();
    void paymentFormRefusesTextAmounts();
    void managementFormEditsAndDeletes_data() { EngineDb::addRows(); }
    void managementFormEditsAndDeletes();
    void findsByContract_data() { EngineDb::addRows(); }
    void findsByContract();
};

namespace {

const QString contract = QStringLiteral("2024050100001");

} // namespace

void TestInstallmentForms::paymentFormTakesPaymentAndPrints()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    addRental(db, QStringLiteral("2024050100002"), QStringLiteral("00001"), QStringLiteral("京A1/"),
        QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime(), 500, 0, QStringLiteral("已结算"));
    addRental(db, QStringLiteral("2024050100003"), QStringLiteral("00001"), QStringLiteral("京A1/"),
        QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime(), 500, 0, QStringLiteral("挂帐"));
    ScriptedMessages messages;
    Tfrmpaybystages form;
    QCOMPARE(offeredNumbers(&form), QStringList{contract});
    QCOMPARE(child<DateField>(&form, "settleDate")->value(), QDate::currentDate());
    QVERIFY(!child<QPushButton>(&form, "payButton")->isEnabled());

    enterNumber(&form, QStringLiteral("2024050100002"));
    QCOMPARE(messages.lastText(), Installments::settledText());
    QVERIFY(!child<QPushButton>(&form, "payButton")->isEnabled());
    enterNumber(&form, QStringLiteral("2024050100003"));
    QCOMPARE(messages.lastText(), Settlement::onAccountText());
    QVERIFY(!child<QPushButton>(&form, "payButton")->isEnabled());
    messages.clear();

    enterNumber(&form, contract);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(text(&form, "name"), QStringLiteral("王一"));
    QCOMPARE(text(&form, "rentTotal"), QStringLiteral("1000"));
    QCOMPARE(text(&form, "paymentCount"), QStringLiteral("0"));
    QCOMPARE(text(&form, "paidAmount"), QStringLiteral("0.00"));
    QCOMPARE(text(&form, "balance"), QStringLiteral("1000.00"));
    QCOMPARE(text(&form, "amount"), QStringLiteral("0"));

    // Nothing to pay: refused.
    QTest::mouseClick(child<QPushButton>(&form, "payButton"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("请输入结算金额！"));
    QCOMPARE(paymentCountOf(db, contract), 0);

    child<QLineEdit>(&form, "amount")->setText(QStringLiteral("400"));
    QTest::mouseClick(child<QPushButton>(&form, "payButton"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("操作完成！"));
    QCOMPARE(stateOf(db, contract), QStringLiteral("部分结算"));
    QCOMPARE(receivedOf(db, contract), 400.0);
    QVERIFY(!child<QPushButton>(&form, "payButton")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "printButton")->isEnabled());

    const QList<ReceiptHalf> halves = receiptHalves(form.receiptSheet());
    QCOMPARE(halves.size(), 1);
    QCOMPARE(halves.first().number, contract);
    QCOMPARE(halves.first().receivedOf, QStringLiteral("京A1/京A2租金"));
    QCOMPARE(halves.first().amount, QStringLiteral("400"));
    QCOMPARE(halves.first().capitals.right(1), QStringLiteral("整"));
    QCOMPARE(halves.first().receiver, QStringLiteral("测试员"));

    // The next lookup counts the payment.
    enterNumber(&form, contract);
    QCOMPARE(text(&form, "paymentCount"), QStringLiteral("1"));
    QCOMPARE(text(&form, "paidAmount"), QStringLiteral("400.00"));
    QCOMPARE(text(&form, "balance"), QStringLiteral("600.00"));
}

void TestInstallmentForms::paymentFormRefusesTextAmounts_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString notNumber = QStringLiteral("本次结算金额必须是数字，请您重新输入！");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toLatin1();
        QTest::newRow(e + " two points") << engine << QStringLiteral("1.2.3") << notNumber;
        QTest::newRow(e + " letters") << engine << QStringLiteral("abc") << notNumber;
        QTest::newRow(e + " a point") << engine << QStringLiteral(".") << notNumber;
        QTest::newRow(e + " infinity") << engine << QStringLiteral("inf") << notNumber;
        QTest::newRow(e + " empty") << engine << QString() << QStringLiteral("请输入结算金额！");
        QTest::newRow(e + " negative") << engine << QStringLiteral("-5") << QStringLiteral("请输入结算金额！");
    }
}

void TestInstallmentForms::paymentFormRefusesTextAmounts()
{
    ENGINE_DB(db);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    addTwoVehicleRental(db, contract, 1000);
    ScriptedMessages messages;
    Tfrmpaybystages form;
    enterNumber(&form, contract);
    QLineEdit *amount = child<QLineEdit>(&form, "amount");
    amount->setText(typed);
    QVERIFY(!form.payinstallment());
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.lastText(), message);
    QCOMPARE(form.focusWidget(), amount);
    QCOMPARE(paymentCountOf(db, contract), 0);
    QCOMPARE(receivedOf(db, contract), 0.0);
    QCOMPARE(stateOf(db, contract), QStringLiteral("未结算"));
    QVERIFY(!installmentMarkOf(db, contract));
}

void TestInstallmentForms::managementFormEditsAndDeletes()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 2), Money::fromDouble(100)).ok());
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 3), Money::fromDouble(300)).ok());
    ScriptedMessages messages;
    Tfrmpaybystagesinfor form;
    QCOMPARE(form.windowTitle(), QStringLiteral("分期付款管理"));
    QCOMPARE(form.grid()->totalRows(), 2);
    QCOMPARE(form.grid()->footerText(QStringLiteral("结算金额")), QStringLiteral(" 400.00"));
    // The latest payment first.
    QCOMPARE(form.grid()->value(0, QStringLiteral("结算金额")).toDouble(), 300.0);
    QCOMPARE(form.grid()->value(0, QStringLiteral("车牌号")).toString(), QStringLiteral("京A1/京A2/"));

    const QStringList heads = form.report().pages.first().texts(QStringLiteral("heading"));
    QCOMPARE(heads,
        (QStringList{QStringLiteral("合同号"), QStringLiteral("合同日期"), QStringLiteral("客户类型"), QStringLiteral("客户编号"),
            QStringLiteral("车辆"), QStringLiteral("结算日期"), QStringLiteral("结算金额")}));
    QCOMPARE(receiptHalves(form.receiptSheet()).first().amount, QStringLiteral("300.00"));

    // 修改 the current row (300) to 150 through the edit form.
    {
        ScriptedForms forms([&](QDialog *dialog) {
            auto *edit = qobject_cast<Tfrmeditstages *>(dialog);
            if (!edit)
                return int(QDialog::Rejected);
            child<QLineEdit>(edit, "amount")->setText(QStringLiteral("0"));
            if (edit->save())
                return int(QDialog::Accepted);
            if (messages.lastText() != QStringLiteral("结算金额不能为空或小于等于零！"))
                return int(QDialog::Rejected);
            child<QLineEdit>(edit, "amount")->setText(QStringLiteral("150"));
            return edit->save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        form.action(ListForm::Edit)->trigger();
    }
    QCOMPARE(messages.lastText(), QStringLiteral("操作完成！"));
    QCOMPARE(receivedOf(db, contract), 250.0);
    QCOMPARE(form.grid()->footerText(QStringLiteral("结算金额")), QStringLiteral(" 250.00"));

    // 删除 asks first; No keeps the row.
    messages.answers = {false};
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("您确信要删除此条纪录吗？"));
    QCOMPARE(paymentCountOf(db, contract), 2);
    messages.answers = {true};
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(paymentCountOf(db, contract), 1);
    QCOMPARE(receivedOf(db, contract), 100.0);
    QCOMPARE(form.grid()->totalRows(), 1);

    // A settled contract's payment is neither changed nor deleted, and not asked about.
    db.exec(QStringLiteral("update 车辆出租 set 状态 = '已结算' where 合同号 = ?"), {contract});
    {
        ScriptedForms forms([](QDialog *) { return int(QDialog::Accepted); });
        form.action(ListForm::Edit)->trigger();
    }
    QCOMPARE(messages.lastText(), Installments::editSettledText());
    messages.clear();
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.texts(), QStringList{Installments::deleteSettledText()});
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(paymentCountOf(db, contract), 1);

    db.exec(QStringLiteral("update 车辆出租 set 状态 = '部分结算' where 合同号 = ?"), {contract});
    messages.answers = {true};
    form.action(ListForm::Delete)->trigger();
    QVERIFY(form.grid()->isEmpty());
    form.action(ListForm::Excel)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以导出的数据！"));
    form.findChild<QAction *>(QStringLiteral("actPrintReceipt"))->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以修改的数据！"));
    messages.clear();
    form.action(ListForm::Edit)->trigger();
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以修改的数据！"));
}

void TestInstallmentForms::findsByContract()
{
    ENGINE_DB(db);
    addTwoVehicleRental(db, contract, 1000);
    const QString other = QStringLiteral("2024050100002");
    addRental(db, other, QStringLiteral("00001"), QStringLiteral("京A1/"), QDateTime::currentDateTime().addDays(-1),
        QDateTime::currentDateTime(), 500);
    QVERIFY(Installments::payinstallment(contract, QDate(2024, 5, 2), Money::fromDouble(100)).ok());
    QVERIFY(Installments::payinstallment(other, QDate(2024, 5, 3), Money::fromDouble(70)).ok());
    QVERIFY(Installments::payinstallment(other, QDate(2024, 5, 4), Money::fromDouble(30)).ok());
    ScriptedMessages messages;
    Tfrmpaybystagesinfor form;
    QCOMPARE(form.grid()->totalRows(), 3);
    {
        ScriptedForms forms([](QDialog *opened) {
            auto *dialog = qobject_cast<Tfrmsearches *>(opened);
            if (!dialog)
                return int(QDialog::Rejected);
            auto *items = dialog->findChild<QListWidget *>(QStringLiteral("lstItems"));
            const QList<QListWidgetItem *> found = items->findItems(QStringLiteral("合同号"), Qt::MatchExactly);
            if (found.isEmpty())
                return int(QDialog::Rejected);
            items->setCurrentItem(found.first());
            dialog->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
            dialog->setValue(0, QStringLiteral("2024050100002"));
            dialog->findChild<QPushButton *>(QStringLiteral("btnSearch"))->click();
            return dialog->result();
        });
        form.action(ListForm::Find)->trigger();
    }
    QCOMPARE(form.grid()->totalRows(), 2);
    QCOMPARE(form.grid()->footerText(QStringLiteral("结算金额")), QStringLiteral(" 100.00"));
    QCOMPARE(form.grid()->value(0, QStringLiteral("合同号")).toString().trimmed(), other);
    QVERIFY(form.grid()->value(0, QStringLiteral("idkey")).isValid());
    form.action(ListForm::Refresh)->trigger();
    QCOMPARE(form.grid()->totalRows(), 3);
}

QTEST_MAIN(TestInstallmentForms)
#include "tst_installmentforms.moc"
