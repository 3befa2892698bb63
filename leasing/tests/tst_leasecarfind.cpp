#include "renewaldlg.h"
#include "datefield.h"
#include "detailpanels.h"
#include "rentalmodificationdlg.h"
#include "excelio.h"
#include "formservice.h"
#include "rentalhubdlg.h"
#include "rentalentrydlg.h"
#include "returnsettlementdlg.h"
#include "leasingfixture.h"
#include "messages.h"
#include "rentaldeletion.h"
#include "report/reportpreview.h"
#include "settledrows.h"
#include "settlement.h"
#include "xlsxsheet.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QToolBar>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

// QTest finds the private slots through the meta-object, so a new test only has to be declared
// here as a slot to be run.
class TestLeasecarfind : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after every data row, even one that failed half way, so the right withdrawn
    // by a variants() row cannot leak into the next test.
    void cleanup() { Session::currentOperator().maymodify = true; }
    void variants_data();
    void variants();
    // QTest runs a _data slot first and then the test of the same name once per row it added.
    void listAndDetails_data() { EngineDb::addRows(); }
    void listAndDetails();
    void deleteFromTheList_data() { EngineDb::addRows(); }
    void deleteFromTheList();
    void formsOpenedFromTheListReloadIt_data() { EngineDb::addRows(); }
    void formsOpenedFromTheListReloadIt();
    void reprints_data() { EngineDb::addRows(); }
    void reprints();
};

namespace {

// Three rentals of 王一: one open, one on account and one settled with a violation deposit held.
void threeRentals(const EngineDb &db)
{
    // 京H1 is marked as out because the open contract holds it. 京H2 keeps the default status and is
    // the vehicle a later test rents anew.
    addVehicle(db, TestVehicle(QStringLiteral("京H1")).withStatus(QStringLiteral("租出")));
    addVehicle(db, TestVehicle(QStringLiteral("京H2")));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addRental(db, QStringLiteral("2024050100001"), QStringLiteral("00001"), QStringLiteral("京H2/"), day, day.addDays(1), 200, 500);
    // Settled 20 hours after the start, inside the one-day term, with 200 received. That 200 is
    // the whole of the 实收金额 total the list test expects.
    settle(QStringLiteral("2024050100001"), {QStringLiteral("京H2")}, day.addSecs(3600 * 20), 200);
    // The deposit row has 300 paid in, nothing deducted and 已处理 false. The deletion and receipt
    // tests both depend on it.
    db.exec(QStringLiteral("insert into 违章押金 (合同编号, 交纳日期, 交纳金额, 扣除金额, 已处理, 经办人) values (?, ?, ?, 0, ?, ?)"),
            {QStringLiteral("2024050100001"), QStringLiteral("2024-05-02"), 300, false, QStringLiteral("测试员")});
    addRental(db, QStringLiteral("2024050100002"), QStringLiteral("00001"), QStringLiteral("京H2/"), day, day.addDays(1), 400, 500);
    // The final true puts the 400 on account, so this contract adds nothing to the received total,
    // cannot be deleted and prints a voucher in place of a receipt.
    settle(QStringLiteral("2024050100002"), {QStringLiteral("京H2")}, day.addSecs(3600 * 22), 400, true);
    addRental(db, QStringLiteral("2024050100003"), QStringLiteral("00001"), QStringLiteral("京H1/"), day, day.addDays(2), 400, 500);
    // 司机 is a list in one text field with "/" after each name. Two names let the tests check both
    // the splitting and the removal of the last slash.
    db.exec(QStringLiteral("update 车辆出租 set 司机 = ? where 合同号 = ?"), {QStringLiteral("张三/李四/"), QStringLiteral("2024050100003")});
}

// A failed QVERIFY returns from this helper only: the failure is recorded, but the calling test
// carries on with its next line.
void selectContract(Tfrmleasecarfind &form, const QString &number)
{
    QVERIFY(form.grid()->selectRow(QStringLiteral("合同号"), number));
}

} // namespace

void TestLeasecarfind::variants_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("maymodify");
    // Two engines by three cases give six rows. The query form is tried only with the right
    // granted, so its disabled commands must come from the variant and not from the operator.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + " manage") << engine << int(Tfrmleasecarfind::Manage) << true;
        QTest::newRow(e + " manage without the right") << engine << int(Tfrmleasecarfind::Manage) << false;
        QTest::newRow(e + " query") << engine << int(Tfrmleasecarfind::Query) << true;
    }
}

void TestLeasecarfind::variants()
{
    ENGINE_DB(db);
    QFETCH(int, variant);
    QFETCH(bool, maymodify);
    // Set before the form is constructed, so that the form is built under the right being tested.
    Session::currentOperator().maymodify = maymodify;
    Tfrmleasecarfind form(nullptr, Tfrmleasecarfind::Variant(variant));
    const bool manage = variant == Tfrmleasecarfind::Manage;
    QCOMPARE(form.windowTitle(), manage ? QStringLiteral("车辆出租管理") : QStringLiteral("租出车辆查询"));
    QStringList shown;
    // The texts are gathered in toolbar order and compared as a list, so order counts as well as
    // presence: eleven commands when managing, six when querying. A visible separator would add an
    // empty text and fail the comparison.
    for (QAction *a : form.toolBar()->actions())
        if (a->isVisible())
            shown << a->text();
    const QStringList looking{QStringLiteral("查找"), QStringLiteral("显示全部"), QStringLiteral("EXCEL"), QStringLiteral("打印"),
                              QStringLiteral("用车记录"), QStringLiteral("退出")};
    const QStringList changing{QStringLiteral("出租"), QStringLiteral("续租"), QStringLiteral("还车结算"), QStringLiteral("修改"),
                               QStringLiteral("删除")};
    QCOMPARE(shown, manage ? changing + looking : looking);
    // Hidden commands cannot be triggered at all.
    QCOMPARE(form.action(ListForm::Edit)->isEnabled(), manage && maymodify);
    QCOMPARE(form.action(ListForm::Delete)->isEnabled(), manage && maymodify);
}

void TestLeasecarfind::listAndDetails()
{
    ENGINE_DB(db);
    threeRentals(db);
    // Declared before the form so that it is destroyed after it; the picture file is deleted
    // together with this directory.
    QTemporaryDir pictures;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QVERIFY(picture.save(pictures.filePath(QStringLiteral("h2.png"))));
    db.exec(QStringLiteral("update 车辆档案 set 图片路径 = ? where 车牌号 = ?"),
            {pictures.filePath(QStringLiteral("h2.png")), QStringLiteral("京H2")});
    ScriptedMessages messages;
    Tfrmleasecarfind form;
    form.show();
    QVERIFY(messages.shown.isEmpty());
    // Newest contract first, the details of the first row shown.
    QCOMPARE(form.grid()->value(0, QStringLiteral("合同号")).toString(), QStringLiteral("2024050100003"));
    QCOMPARE(form.grid()->footerText(QStringLiteral("合同号")), QStringLiteral("总计: 3条"));
    // Three contracts with a deposit of 500 each make 1500.00.
    QCOMPARE(form.grid()->footerText(QStringLiteral("押金")), QStringLiteral("总计: 1500.00元"));
    QCOMPARE(form.grid()->footerText(QStringLiteral("实收金额")), QStringLiteral("总计: 200.00元"));
    QVERIFY(form.grid()->view()->isColumnHidden(form.grid()->columnOf(QStringLiteral("车牌号"))));
    QHeaderView *header = form.grid()->view()->horizontalHeader();
    // visualIndex gives the place on screen, which may differ from the column's place in the
    // model.
    QCOMPARE(header->visualIndex(form.grid()->columnOf(QStringLiteral("合同号"))), 0);
    QCOMPARE(header->visualIndex(form.grid()->columnOf(QStringLiteral("状态"))), 1);
    QCOMPARE(text(&form, "name"), QStringLiteral("王一"));
    QCOMPARE(text(&form, "kind"), QStringLiteral("普通"));
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京H1")});
    // "张三/李四/" must give two entries; the closing slash may not produce an empty third one.
    QCOMPARE(form.driverList()->count(), 2);
    QCOMPARE(form.driverList()->item(1)->text(), QStringLiteral("李四"));
    // Drivers and plates show without the list's trailing "/".
    QCOMPARE(form.grid()->shownText(0, QStringLiteral("司机")), QStringLiteral("张三/李四"));
    QCOMPARE(form.grid()->shownText(0, QStringLiteral("车牌号")), QStringLiteral("京H1"));
    // The photo box shows only a photo that loads: 京H1 has none, 京H2 has one.
    QGroupBox *photoBox = form.vehicleList()->photoBox();
    QCOMPARE(photoBox->title(), QStringLiteral("车辆照片"));
    QVERIFY(photoBox->isHidden());
    QCOMPARE(form.violationList()->rowCount(), 0);
    // The violations kept with a contract are shown with it.
    db.exec(QStringLiteral("insert into 违章登记 (车牌号, 违章日期, 违章时间, 违章地点, 原因, 罚款金额) values (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("京H2"), Session::bast().dateValue(QDate(2024, 5, 1)), QStringLiteral("09:15"), QStringLiteral("长安街"),
             QStringLiteral("超速"), 200});
    // The violation belongs to a contract only through this link row. The highest 登记编号 is taken as
    // that of the violation just inserted.
    db.exec(QStringLiteral("insert into 违章归属 (登记编号, 合同号) values (?, ?)"),
            {db.scalar(QStringLiteral("select max(登记编号) from 违章登记")), QStringLiteral("2024050100001")});
    // The violation was stored while the form was already open, so it can only appear if selecting
    // a contract reads its details from the database again.
    selectContract(form, QStringLiteral("2024050100001"));
    QCOMPARE(form.vehicleList()->plates(), QStringList{QStringLiteral("京H2")});
    QCOMPARE(form.driverList()->count(), 0);
    QVERIFY(!photoBox->isHidden());
    QVERIFY(!form.vehicleList()->photo()->pixmap().isNull());
    QCOMPARE(form.violationList()->rowCount(), 1);
    QCOMPARE(form.violationList()->item(0, 3)->text(), QStringLiteral("长安街"));
    QCOMPARE(form.violationList()->item(0, 5)->text(), QStringLiteral("200.00"));

    const ReportDocument report = form.rentalListReport();
    const QStringList texts = report.texts();
    QVERIFY(texts.contains(QStringLiteral("车辆出租明细")));
    // The guarantor heading is printed once for each of the three rentals.
    QCOMPARE(texts.count(QStringLiteral("担保人信息")), 3);
    QVERIFY(texts.contains(QStringLiteral("2024050100002")));
    QVERIFY(texts.contains(QStringLiteral("王一")));
    QVERIFY(texts.contains(QStringLiteral("张三/李四")));
    QVERIFY(texts.contains(QStringLiteral("京H1")));
    // contains() on a string list compares whole entries, so this rules out a plate printed with
    // its slash.
    QVERIFY(!texts.contains(QStringLiteral("京H1/")));

    // EXCEL holds every column of the rentals, those the grid hides too, in the table's order.
    QTemporaryDir folder;
    TExcelIo::setExportFolder(folder.path());
    QStringList opened;
    // The opener records the path and reports success, so no spreadsheet program is started. It
    // holds a reference to a local list, which is why it is reset straight after the trigger, with
    // no check in between that could leave the function early.
    TExcelIo::setOpener([&opened](const QString &file) { opened << file; return true; });
    form.action(ListForm::Excel)->trigger();
    TExcelIo::setOpener({});
    QCOMPARE(opened.size(), 1);
    const Sheet sheet = readSheet(opened.first());
    QCOMPARE(sheet.value(QStringLiteral("A1")), QStringLiteral("租出车辆纪录明细"));
    const QSqlRecord record = form.grid()->model()->record();
    // Turns a zero-based column and a one-based row into a cell name. Column 0 is A and 25 is Z;
    // for 26, 26 / 26 - 1 = 0 and 26 % 26 = 0 give AA, and 52 gives BA. It holds up to ZZ, column
    // 701.
    const auto cell = [](int column, int row) {
        const QString letters = column < 26 ? QString(QChar(u'A' + column))
                                            : QString(QChar(u'A' + column / 26 - 1)) + QChar(u'A' + column % 26);
        return letters + QString::number(row);
    };
    QStringList headings;
    // Row 1 of the sheet carries the title, row 3 the headings, and the data starts in row 4.
    for (int c = 0; c < record.count(); ++c)
        headings << sheet.value(cell(c, 3));
    QStringList columns;
    for (int c = 0; c < record.count(); ++c)
        columns << record.fieldName(c);
    QCOMPARE(headings, columns);
    for (const QString &hidden : {QStringLiteral("车牌号"), QStringLiteral("客户编号"), QStringLiteral("客户类型"),
                                  QStringLiteral("续交金额"), QStringLiteral("分期结算")})
        QVERIFY2(headings.contains(hidden), qPrintable(hidden));
    // Matched in either case, as PostgreSQL folds unquoted names to lower case.
    QVERIFY(headings.contains(QStringLiteral("ID"), Qt::CaseInsensitive));
    // The customer number has to reach the sheet as text, or its leading zeros would be lost.
    QCOMPARE(sheet.value(cell(int(headings.indexOf(QStringLiteral("客户编号"))), 4)), QStringLiteral("00001"));
}

void TestLeasecarfind::deleteFromTheList()
{
    ENGINE_DB(db);
    threeRentals(db);
    ScriptedMessages messages;
    Tfrmleasecarfind form;
    // The two refusals come first and leave their rows in place, so the one deletion that succeeds
    // takes the list from three rows to two.
    selectContract(form, QStringLiteral("2024050100003"));
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), RentalDeletion::notSettledText());
    selectContract(form, QStringLiteral("2024050100002"));
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), RentalDeletion::onAccountText());
    selectContract(form, QStringLiteral("2024050100001"));
    // One "no" is queued and used up by the next trigger. The trigger after it has no scripted
    // answer and goes through as confirmed.
    messages.answers = {false};
    form.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("您确信要删除此条纪录吗？"));
    QVERIFY(rentalExists(db, QStringLiteral("2024050100001")));
    form.action(ListForm::Delete)->trigger();
    QVERIFY(!rentalExists(db, QStringLiteral("2024050100001")));
    QCOMPARE(form.grid()->totalRows(), 2);
    // The violation deposit row outlives the contract it was taken for.
    QCOMPARE(rowCount(db, QStringLiteral("违章押金")), 1);

    // The table is emptied behind the form's back, so the form must be reloaded before its
    // commands can find the list empty.
    db.exec(QStringLiteral("delete from 车辆出租"));
    form.reload();
    messages.clear();
    form.action(ListForm::Delete)->trigger();
    form.action(ListForm::Edit)->trigger();
    form.action(ListForm::Excel)->trigger();
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("数据为空，没有可以删除的数据！"), QStringLiteral("数据为空，没有可以修改的数据！"),
                                            QStringLiteral("数据为空，没有可以导出的数据！")}));
    form.reprintreceipt();
    QCOMPARE(messages.lastText(), QStringLiteral("没有可以打印的项目!"));
}

void TestLeasecarfind::formsOpenedFromTheListReloadIt()
{
    ENGINE_DB(db);
    threeRentals(db);
    ScriptedMessages messages;
    Tfrmleasecarfind form;
    selectContract(form, QStringLiteral("2024050100003"));
    QStringList opened;
    QString newContract;
    {
        // Called for each dialog the form opens, and tells them apart by type. QVERIFY cannot be
        // used inside because it returns without a value; a wrong contract is rejected instead,
        // and the checks after the trigger then fail.
        ScriptedForms forms([&](QDialog *dialog) {
            opened << dialog->objectName();
            if (auto *edit = qobject_cast<Tfrmedit_lc *>(dialog)) {
                if (edit->loadedNumber() != QStringLiteral("2024050100003"))
                    return int(QDialog::Rejected);
                child<QLineEdit>(edit, "remark")->setText(QStringLiteral("改过"));
                // Queued before the call, since a question is asked while savemodification is
                // still running.
                messages.answers = {false};
                edit->savemodification();
            } else if (auto *renewal = qobject_cast<Tfrmcarrelet *>(dialog)) {
                // Opened on the selected rental, as the modification is.
                if (renewal->contractNumber() != QStringLiteral("2024050100003"))
                    return int(QDialog::Rejected);
                // Moves the end from two days after the start to four, which takes the rent from
                // 400 to the 800 checked below.
                child<DateTimeField>(renewal, "newEnd")->setValue(day.addDays(4));
                renewal->renewrental();
            } else if (auto *payment = qobject_cast<Tfrmpayment *>(dialog)) {
                if (payment->loadsettlement(QStringLiteral("2024050100003")))
                    payment->settlerental();
            } else if (auto *rental = qobject_cast<Tfrmleasecar *>(dialog)) {
                QLineEdit *customer = child<QLineEdit>(rental, "customerNumber");
                customer->setText(QStringLiteral("00001"));
                // setText alone does not emit returnPressed or editingFinished, so Return is
                // pressed as a user would, here and for the plate.
                QTest::keyClick(customer, Qt::Key_Return);
                child<QComboBox>(rental, "rentMode")->setCurrentText(QStringLiteral("日租"));
                child<DateTimeField>(rental, "startTime")->setValue(day);
                child<DateTimeField>(rental, "endTime")->setValue(day.addDays(3));
                QLineEdit *plate = child<QLineEdit>(rental, "plate");
                plate->setText(QStringLiteral("京H2"));
                QTest::keyClick(plate, Qt::Key_Return);
                // The number is kept only if the rental was stored; otherwise it stays empty and
                // the check after the block fails.
                if (rental->rentcars())
                    newContract = rental->contractNumber();
            }
            // Hands back the result the dialog's own code has set, so the list sees the same
            // outcome as after a real session.
            return dialog->result();
        });
        form.action(ListForm::Edit)->trigger();
        // Row 0 is still contract 2024050100003, because the newest comes first. This holds until
        // the Add command below puts a newer one above it.
        QCOMPARE(form.grid()->value(0, QStringLiteral("备注")).toString(), QStringLiteral("改过"));
        form.renewAction()->trigger();
        QCOMPARE(SqlRead::dateTime(form.grid()->value(0, QStringLiteral("还车时间"))), day.addDays(4));
        QCOMPARE(form.grid()->value(0, QStringLiteral("租金总计")).toDouble(), 800.0);
        form.settleAction()->trigger();
        form.action(ListForm::Add)->trigger();
    }
    // Exact list and order: one dialog per command, and no further one opened along the way.
    QCOMPARE(opened, (QStringList{QStringLiteral("Tfrmedit_lc"), QStringLiteral("Tfrmcarrelet"), QStringLiteral("Tfrmpayment"),
                                  QStringLiteral("Tfrmleasecar")}));
    // The new contract is listed first and counted without counting the list again.
    QVERIFY(!newContract.isEmpty());
    QCOMPARE(form.grid()->value(0, QStringLiteral("合同号")).toString().trimmed(), newContract);
    QCOMPARE(form.grid()->totalRows(), 4);
    // Read from the table and not the grid, to show that the settlement was really stored.
    QVERIFY(db.scalar(QStringLiteral("select 状态 from 车辆出租 where 合同号 = ?"), {QStringLiteral("2024050100003")}).toString()
            != QStringLiteral("未结算"));
    // Each store moved the figures by its contract's change; they are those of a full count.
    QVERIFY(form.grid()->lastReloadAdjusted());
    // Taken before the plain reload below, which replaces the adjusted figures with freshly
    // counted ones.
    QStringList footers;
    for (const GridFooter &f : form.grid()->footers())
        footers << form.grid()->footerText(f.column);
    // Makes sure the settlement moved this total; comparing figures that had never changed would
    // prove nothing.
    QVERIFY(form.grid()->footerText(QStringLiteral("实收金额")) != QStringLiteral("总计: 200.00元"));
    form.grid()->reload();
    QVERIFY(!form.grid()->lastReloadAdjusted());
    QStringList recounted;
    for (const GridFooter &f : form.grid()->footers())
        recounted << form.grid()->footerText(f.column);
    QCOMPARE(footers, recounted);
}

void TestLeasecarfind::reprints()
{
    ENGINE_DB(db);
    threeRentals(db);
    ScriptedMessages messages;
    Tfrmleasecarfind form;
    QList<ReportDocument> previews;
    // Keeps the document of each preview and closes it as rejected, so the printed texts can be
    // examined after the dialog is gone.
    ScriptedForms forms([&](QDialog *dialog) {
        if (auto *preview = qobject_cast<ReportPreview *>(dialog))
            previews << preview->document();
        return int(QDialog::Rejected);
    });
    selectContract(form, QStringLiteral("2024050100003"));
    form.reprintreceipt();
    QCOMPARE(messages.lastText(), QStringLiteral("当前记录尚未结算,无法打印收据!"));
    // An open contract must stop at the message, without a preview being opened.
    QVERIFY(previews.isEmpty());
    selectContract(form, QStringLiteral("2024050100002"));
    form.reprintreceipt();
    QCOMPARE(previews.size(), 1);
    QCOMPARE(previews.last().title, QStringLiteral("挂帐凭证"));
    selectContract(form, QStringLiteral("2024050100001"));
    form.reprintreceipt();
    QCOMPARE(previews.size(), 2);
    const QStringList texts = previews.last().texts();
    // The receipt has a line for the rent and one for the violation deposit, each starting with
    // the plate.
    QVERIFY(texts.contains(QStringLiteral("京H2租金")));
    QVERIFY(texts.contains(QStringLiteral("京H2违章押金")));
    QVERIFY(texts.contains(QStringLiteral("￥200.00")));
    // The operator's name may be printed across or down. Printed down, its characters are
    // separated by newlines, which the second test looks for.
    QVERIFY(texts.contains(QStringLiteral("测试员")) || texts.join(QString()).contains(QStringLiteral("测\n试\n员")));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestLeasecarfind)
#include "tst_leasecarfind.moc"
