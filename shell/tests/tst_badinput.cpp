// Bad input typed into the entry forms. Each row opens one form over a small shop, fills it
// with valid values, puts one bad text into one input and presses the form's save button: the
// form must tell the operator what is wrong, keep the text on screen with the focus on it, and
// write nothing, on both engines.

#include "../../leasing/tests/leasingfixture.h"
#include "carinstockadlg.h"
#include "quickcustomerdlg.h"
#include "associatoradlg.h"
#include "renewaldlg.h"
#include "cusadlg.h"
#include "depositprocessingdlg.h"
#include "installmentchangedlg.h"
#include "datefield.h"
#include "rentalmodificationdlg.h"
#include "eventregisterform.h"
#include "onaccountsettlementdlg.h"
#include "insuranceadlg.h"
#include "rentalentrydlg.h"
#include "bookingentrydlg.h"
#include "messages.h"
#include "motormanadlg.h"
#include "oildlg.h"
#include "othermoneydlg.h"
#include "installmentpaymentdlg.h"
#include "returnsettlementdlg.h"
#include "recordbinder.h"
#include "registerform.h"
#include "rowwriter.h"
#include "schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Contract numbers of the three rentals that shop() creates. The openers in formCases() load
// contracts by these same constants, so each must keep the state shop() gives it: still out,
// returned on account, or settled with an open violation deposit.
const QString running = QStringLiteral("2024050100001");
const QString onAccount = QStringLiteral("2024050100002");
const QString settled = QStringLiteral("2024050100003");

// Two vehicles out on a running rental, one on a rental returned on account, one free; a
// customer; a fuel.
void shop(const EngineDb &db)
{
    // Counted from the moment of the run, so the running contract is two days old with three to
    // go, and the on-account one was due yesterday.
    const QDateTime began = QDateTime::currentDateTime().addDays(-2);
    addVehicle(db, TestVehicle(QStringLiteral("京A1")).withStatus(QStringLiteral("租出")));
    addVehicle(db, TestVehicle(QStringLiteral("京A2")).withStatus(QStringLiteral("租出")));
    addVehicle(db, TestVehicle(QStringLiteral("京C5")));
    // The vehicle that the openers enter as valid in the rental, booking, insurance, fuel and 额外收支
    // forms. Its only contract here is the settled one further down, which ended eight days before
    // the running rental began.
    addVehicle(db, TestVehicle(QStringLiteral("京B3")));
    addRenter(db, false, QStringLiteral("00001"), QStringLiteral("王一"));
    addRental(db, running, QStringLiteral("00001"), QStringLiteral("京A1/京A2/"), began, began.addDays(5), 1000, 300);
    addRental(db, onAccount, QStringLiteral("00001"), QStringLiteral("京C5/"), began, began.addDays(1), 600, 200,
              QStringLiteral("挂帐"));
    // Sets three amounts of the on-account contract to 0, so that its form starts from known
    // figures whatever addRental() stored in them.
    db.exec(QStringLiteral("update 车辆出租 set 实收金额 = 0, 续交金额 = 0, 抹零金额 = 0 where 合同号 = ?"), {onAccount});
    db.exec(QStringLiteral("insert into 车辆燃油 (燃油) values ('93号汽油')"));
    // A settled rental whose violation deposit is open; a payment on the running one.
    addRental(db, settled, QStringLiteral("00001"), QStringLiteral("京B3/"), began.addDays(-10), began.addDays(-8), 400,
              200, QStringLiteral("已结算"));
    // Two other values depend on this 800: the 300 that the opener of 违章押金处理 fills in has to fit
    // within it, and the 900 in rows() has to exceed it.
    db.exec(QStringLiteral("insert into 违章押金 (合同编号, 交纳日期, 交纳金额) values (?, ?, 800)"),
            {settled, Session::bast().dateValue(began.date())});
    // This must stay the only payment, because the opener of 分期结算修改 takes the first id it finds in
    // 分期结算 without filtering by contract, and passes 100 as the present amount.
    db.exec(QStringLiteral("insert into 分期结算 (关联合同, 结算日期, 结算金额) values (?, ?, 100)"),
            {running, Session::bast().dateValue(began.date())});
}

// Every row of every table, as text: what the forms could have written.
QString everything(const EngineDb &db)
{
    // Each database row becomes one line, table:value|value. The table name keeps equal rows of
    // different tables apart, and sorting by the first column keeps two snapshots of unchanged
    // data comparable. Because the tables come from the schema, one added there is covered without
    // a change here.
    QStringList lines;
    for (const Schema::Table &table : Schema::tables()) {
        QSqlQuery query(db.db());
        // A table whose select fails adds no lines and so takes no part in the comparison.
        if (!query.exec(QStringLiteral("select * from ") + table.name + QStringLiteral(" order by 1")))
            continue;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            lines << table.name + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Tries the three kinds of input in turn; with any other widget, or null, nothing happens. A
// validator does not hold back text set from code, so abc reaches even a numeric field. QLineEdit
// does cut text to its maximum length, and an overlong text shortened that way fails the later
// check that the input still shows it.
void setText(QWidget *input, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(input))
        line->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(input))
        combo->setEditText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(input))
        memo->setPlainText(text);
}

// Return is pressed as well because setText() alone does not emit returnPressed. The openers use
// this for the customer number and the plate; the other line edits are just given their text.
void enter(QLineEdit *field, const QString &text)
{
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Searches all levels of children by object name and type, and gives null when either does not
// match. The openers use the result straight away, so the names passed in must follow the object
// names set in the forms.
template <typename T>
T *find(QWidget *form, const QString &name)
{
    return form->findChild<T *>(name);
}

// Fixed once at program start as tomorrow, 08:00. The rental and booking forms start at this time
// and end two days later, so the period still lies ahead if a run passes midnight.
const QDateTime later(QDate::currentDate().addDays(1), QTime(8, 0));

// One form: opened over the shop and filled with valid values; its save command.
struct FormCase
{
    // Builds and fills the form and hands its ownership to the caller. It runs anew for each test
    // row and only after shop(), since several forms load a contract or a payment from the
    // database.
    std::function<std::unique_ptr<QWidget>()> open;
    // Must be given the widget that open() of the same case returned: the fuel case casts it back
    // to Tfrmoil without checking.
    std::function<void(QWidget *)> save;
};

// click() does nothing on a disabled button, so the valid filling has to leave the save button
// enabled; otherwise the form stays silent and the test fails for want of a message.
void press(QWidget *form, const char *button) { find<QPushButton>(form, QLatin1String(button))->click(); }

using Values = QList<QPair<QString, QString>>;
using Dates = QList<QPair<QString, QDate>>;

// A record entry form opened to add a row, its inputs (named by their columns) filled.
template <typename Form>
FormCase entryCase(const Values &values, const Dates &dates)
{
    // Both lists are captured by copy because the function lives on in the static table of
    // formCases(), after the arguments are gone. The mode is set before the fields are filled, so
    // nothing it does to them can replace the valid values.
    return {[values, dates] {
                auto form = std::make_unique<Form>();
                form->setMode(QStringLiteral("append"));
                for (const auto &[column, value] : values)
                    setText(find<QWidget>(form.get(), column), value);
                for (const auto &[column, day] : dates)
                    find<DateField>(form.get(), column)->setValue(day);
                return std::unique_ptr<QWidget>(std::move(form));
            },
            [](QWidget *f) { press(f, "btnSaveExit"); }};
}

// The person entry forms' fields, valid; the number is the one proposed.
const Values person{{QStringLiteral("姓名"), QStringLiteral("钱七")},         {QStringLiteral("证件"), QStringLiteral("身份证")},
                    {QStringLiteral("证件号码"), QStringLiteral("110102")},   {QStringLiteral("联系电话"), QStringLiteral("13900000000")},
                    {QStringLiteral("联系地址"), QStringLiteral("某街二号")}, {QStringLiteral("电子信箱"), QStringLiteral("q@example.com")}};
// Goes with person in both the customer and the member form.
const Dates birthday{{QStringLiteral("生日"), QDate(1990, 1, 1)}};

// The table is built once, on the first call, but holds only functions; no form exists until
// open() runs. Its keys are the names used in Row::form. Each opener must leave its form ready to
// save, so that the one bad text put in afterwards is the only reason for a refusal. An opener
// that forgets a required field makes its rows fail with the wrong message.
const QHash<QString, FormCase> &formCases()
{
    static const QHash<QString, FormCase> cases{
        {QStringLiteral("车辆出租"),
         {[] {
              auto form = std::make_unique<Tfrmleasecar>();
              QWidget *f = form.get();
              enter(find<QLineEdit>(f, QStringLiteral("customerNumber")), QStringLiteral("00001"));
              find<QComboBox>(f, QStringLiteral("rentMode"))->setCurrentText(QStringLiteral("日租"));
              find<DateTimeField>(f, QStringLiteral("startTime"))->setValue(later);
              find<DateTimeField>(f, QStringLiteral("endTime"))->setValue(later.addDays(2));
              enter(find<QLineEdit>(f, QStringLiteral("plate")), QStringLiteral("京B3"));
              find<QLineEdit>(f, QStringLiteral("handler"))->setText(QStringLiteral("李四"));
              // The guarantor part is ticked and filled because four rows put an overlong text
              // into its fields.
              find<QCheckBox>(f, QStringLiteral("guarantor"))->setChecked(true);
              find<QLineEdit>(f, QStringLiteral("guarantorName"))->setText(QStringLiteral("赵六"));
              find<QComboBox>(f, QStringLiteral("guarantorDocument"))->setEditText(QStringLiteral("身份证"));
              find<QLineEdit>(f, QStringLiteral("guarantorDocumentNumber"))->setText(QStringLiteral("110101199001011234"));
              find<QLineEdit>(f, QStringLiteral("guarantorPhone"))->setText(QStringLiteral("13800000000"));
              find<QLineEdit>(f, QStringLiteral("guarantorEmployer"))->setText(QStringLiteral("某公司"));
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { press(f, "okButton"); }}},
        {QStringLiteral("预租车辆"),
         {[] {
              auto form = std::make_unique<Tfrmblease>();
              QWidget *f = form.get();
              enter(find<QLineEdit>(f, QStringLiteral("customerNumber")), QStringLiteral("00001"));
              find<QComboBox>(f, QStringLiteral("rentMode"))->setCurrentText(QStringLiteral("日租"));
              find<DateTimeField>(f, QStringLiteral("startTime"))->setValue(later);
              find<DateTimeField>(f, QStringLiteral("endTime"))->setValue(later.addDays(2));
              enter(find<QLineEdit>(f, QStringLiteral("plate")), QStringLiteral("京B3"));
              find<QLineEdit>(f, QStringLiteral("handler"))->setText(QStringLiteral("李四"));
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { press(f, "okButton"); }}},
        {QStringLiteral("还车结算"),
         {[] {
              auto form = std::make_unique<Tfrmpayment>();
              // The form is used just as loading the running contract leaves it; the test row then
              // replaces the received amount.
              form->loadsettlement(running);
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { press(f, "settleButton"); }}},
        {QStringLiteral("租车信息修改"),
         {[] { return std::unique_ptr<QWidget>(std::make_unique<Tfrmedit_lc>(nullptr, running)); },
          [](QWidget *f) { press(f, "saveButton"); }}},
        {QStringLiteral("车辆续租"),
         {[] {
              auto form = std::make_unique<Tfrmcarrelet>();
              form->loadrenewal(running);
              DateTimeField *end = find<DateTimeField>(form.get(), QStringLiteral("newEnd"));
              // Has to lie after the contract's present end: that is three days from now, so six
              // days from now is a real extension.
              end->setValue(QDateTime::currentDateTime().addDays(6));
              find<QLineEdit>(form.get(), QStringLiteral("charge"))->setText(QStringLiteral("100"));
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { press(f, "renewButton"); }}},
        {QStringLiteral("挂帐结算"),
         {[] {
              auto form = std::make_unique<Tfrmgj>();
              form->showaccount(onAccount);
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { press(f, "payoffButton"); }}},
        {QStringLiteral("分期结算"),
         {[] {
              auto form = std::make_unique<Tfrmpaybystages>();
              form->showinstallmentcontract(running);
              find<QLineEdit>(form.get(), QStringLiteral("amount"))->setText(QStringLiteral("100"));
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { press(f, "payButton"); }}},
        {QStringLiteral("额外收支"),
         {[] {
              auto form = std::make_unique<Tfrmothermoney>();
              find<QLineEdit>(form.get(), QStringLiteral("amountField"))->setText(QStringLiteral("50"));
              find<QLineEdit>(form.get(), QStringLiteral("handlerField"))->setText(QStringLiteral("李四"));
              find<QComboBox>(form.get(), QStringLiteral("vehicleField"))->setEditText(QStringLiteral("京B3"));
              find<QComboBox>(form.get(), QStringLiteral("remarkField"))->setEditText(QStringLiteral("洗车"));
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { press(f, "saveButton"); }}},
        {QStringLiteral("车辆档案录入"),
         entryCase<Tfrmcarinstocka>(
             {{QStringLiteral("车牌号"), QStringLiteral("京D9")}, {QStringLiteral("行驶证号"), QStringLiteral("X9")},
              {QStringLiteral("车型"), QStringLiteral("轿车")},   {QStringLiteral("车名"), QStringLiteral("桑塔纳")},
              {QStringLiteral("颜色"), QStringLiteral("白色")},   {QStringLiteral("里程"), QStringLiteral("1000")},
              {QStringLiteral("租车押金"), QStringLiteral("2000")}, {QStringLiteral("时租价格"), QStringLiteral("30")},
              {QStringLiteral("日租价格"), QStringLiteral("200")}, {QStringLiteral("月租价格"), QStringLiteral("150")},
              {QStringLiteral("年租价格"), QStringLiteral("100")}},
             {{QStringLiteral("下次验车"), QDate::currentDate().addYears(1)}})},
        {QStringLiteral("车辆保险录入"),
         entryCase<Tfrminsurancea>({{QStringLiteral("上保车辆"), QStringLiteral("京B3")},
                                    {QStringLiteral("保单号"), QStringLiteral("BD001")},
                                    {QStringLiteral("保险类型"), QStringLiteral("全险")},
                                    {QStringLiteral("投保金额"), QStringLiteral("5000")},
                                    {QStringLiteral("交纳保金"), QStringLiteral("800")}},
                                   {})},
        {QStringLiteral("司机档案录入"),
         entryCase<Tfrmmotormana>(
             {{QStringLiteral("姓名"), QStringLiteral("张三")},       {QStringLiteral("驾驶证号"), QStringLiteral("J001")},
              {QStringLiteral("证件号码"), QStringLiteral("110101")}, {QStringLiteral("联系电话"), QStringLiteral("13800000000")},
              {QStringLiteral("准驾车型"), QStringLiteral("C1")},     {QStringLiteral("证件"), QStringLiteral("身份证")},
              {QStringLiteral("住址"), QStringLiteral("某街一号")}},
             {{QStringLiteral("出生年月"), QDate(2000, 1, 1)},
              {QStringLiteral("领照日期"), QDate(2000, 1, 1)},
              {QStringLiteral("聘用日期"), QDate(2000, 1, 1)}})},
        {QStringLiteral("加油登记"),
         {[] {
              auto form = std::make_unique<Tfrmoil>();
              form->show();
              // Add comes before the page is fetched and filled, so that the values go into a new
              // entry. The inputs are reached through the page here, not by object name.
              form->action(RegisterForm::Add)->trigger();
              EventRegisterPage *page = form->page();
              page->plateField()->setEditText(QStringLiteral("京B3"));
              setText(page->field(QStringLiteral("燃油类型")), QStringLiteral("93号汽油"));
              setText(page->field(QStringLiteral("油料单价")), QStringLiteral("7.45"));
              setText(page->field(QStringLiteral("加油量")), QStringLiteral("40"));
              qobject_cast<DateField *>(page->field(QStringLiteral("加油日期")))->setValue(QDate::currentDate());
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { static_cast<Tfrmoil *>(f)->action(RegisterForm::Save)->trigger(); }}},
        {QStringLiteral("违章押金处理"),
         {[] {
              auto form = std::make_unique<Tfrm_dealPF>(nullptr, settled);
              // With false the form deals with a deduction, which is what the expected text
              // 扣除金额必须是数字 speaks of.
              form->chooseRefund(false);
              find<QLineEdit>(form.get(), QStringLiteral("amount"))->setText(QStringLiteral("300"));
              find<QComboBox>(form.get(), QStringLiteral("reason"))->setEditText(QStringLiteral("违章罚款"));
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { press(f, "okButton"); }}},
        {QStringLiteral("分期结算修改"),
         {[] {
              // shop() gives the payment no id of its own, so it has to be read back, and next()
              // must find that row. The amount is passed in units of a ten-thousandth: 100 * 10000
              // units are the 100 stored there.
              QSqlQuery payment(Session::db());
              payment.exec(QStringLiteral("select id from 分期结算"));
              payment.next();
              return std::unique_ptr<QWidget>(
                  std::make_unique<Tfrmeditstages>(nullptr, payment.value(0), QDate::currentDate(), Money::fromUnits(100 * 10000)));
          },
          [](QWidget *f) { press(f, "saveButton"); }}},
        {QStringLiteral("客户档案录入"), entryCase<Tfrmcusa>(person, birthday)},
        {QStringLiteral("会员档案录入"), entryCase<Tfrmassociatora>(person, birthday)},
        {QStringLiteral("快速添加客户"),
         {[] {
              auto form = std::make_unique<Tfrmaddcus>();
              QWidget *f = form.get();
              // The number and address inputs are left as they are; rows put their overlong text
              // straight into them.
              find<QLineEdit>(f, QStringLiteral("name"))->setText(QStringLiteral("新客户"));
              find<QComboBox>(f, QStringLiteral("sex"))->setCurrentIndex(1);
              find<QComboBox>(f, QStringLiteral("document"))->setEditText(QStringLiteral("身份证"));
              find<QLineEdit>(f, QStringLiteral("documentNumber"))->setText(QStringLiteral("110"));
              find<QLineEdit>(f, QStringLiteral("phone"))->setText(QStringLiteral("137"));
              return std::unique_ptr<QWidget>(std::move(form));
          },
          [](QWidget *f) { press(f, "btnSaveExit"); }}},
    };
    return cases;
}

// The first four are not numbers, 1e400 is beyond the largest double (about 1.8e308), -5 is a
// number but negative, and 1e20 does not fit a 64-bit integer (about 9.2e18) even before scaling
// to Money units. The order matters: one row takes mid(0, 5), the texts up to 1e400, and appends
// 1e20, which leaves out just -5.
const QStringList badAmounts{QStringLiteral("1.2.3"), QStringLiteral("abc"), QStringLiteral("."), QStringLiteral("-"),
                             QStringLiteral("1e400"), QStringLiteral("-5"), QStringLiteral("1e20")};
// Texts that are no amount at all.
const QStringList notAmounts{QStringLiteral("1.2.3"), QStringLiteral("abc"), QStringLiteral("."), QStringLiteral("-"),
                             QStringLiteral("1e400"), QStringLiteral("1e20")};
// One character over the limit is the shortest text that must be refused, so a form whose check is
// off by one is noticed.
const QString tooLong(RowWriter::textLimit + 1, QChar(u'长'));
// Leaves out what comes before it in the message, so that one fragment serves the length rows of
// every form.
const QString lengthText = QStringLiteral("的内容太长");

// One input with the bad texts that should all bring the same message. The form must be a key of
// formCases(), since an unknown one yields empty functions that cannot be called; the field is the
// input's object name, and the fragment is what the last message has to contain.
struct Row
{
    QString form;
    QString field;
    QStringList bad;
    QString fragment;
};

// An input appears more than once when the expected message depends on the text. For the amount of
// 违章押金处理, abc expects 扣除金额必须是数字, 0 and -5 expect 金额不能为0, and 900 expects 不能大于. That is why such
// rows use notAmounts, which lacks -5, for the first message and list -5 separately for the
// second.
QList<Row> rows()
{
    const QString required = QString(); // an empty required amount
    return {
        {QStringLiteral("车辆出租"), QStringLiteral("deposit"), notAmounts, QStringLiteral("押金金额输入有误")},
        {QStringLiteral("车辆出租"), QStringLiteral("rent"), notAmounts, QStringLiteral("租金金额输入有误")},
        {QStringLiteral("车辆出租"), QStringLiteral("handler"), {tooLong}, lengthText},
        {QStringLiteral("车辆出租"), QStringLiteral("guarantorName"), {tooLong}, lengthText},
        {QStringLiteral("车辆出租"), QStringLiteral("guarantorDocumentNumber"), {tooLong}, lengthText},
        {QStringLiteral("车辆出租"), QStringLiteral("guarantorPhone"), {tooLong}, lengthText},
        {QStringLiteral("车辆出租"), QStringLiteral("guarantorEmployer"), {tooLong}, lengthText},
        {QStringLiteral("预租车辆"), QStringLiteral("deposit"), badAmounts, QStringLiteral("押金金额输入有误")},
        {QStringLiteral("预租车辆"), QStringLiteral("handler"), {tooLong}, lengthText},
        {QStringLiteral("还车结算"), QStringLiteral("received"), badAmounts, QStringLiteral("实收金额必须是数字")},
        {QStringLiteral("租车信息修改"), QStringLiteral("deposit"), badAmounts, QStringLiteral("押金总计必须是数字")},
        {QStringLiteral("租车信息修改"), QStringLiteral("rentTotal"), badAmounts, QStringLiteral("租金总计必须是数字")},
        {QStringLiteral("租车信息修改"), QStringLiteral("guarantorName"), {tooLong}, lengthText},
        {QStringLiteral("租车信息修改"), QStringLiteral("guarantorDocumentNumber"), {tooLong}, lengthText},
        {QStringLiteral("租车信息修改"), QStringLiteral("guarantorPhone"), {tooLong}, lengthText},
        {QStringLiteral("租车信息修改"), QStringLiteral("guarantorEmployer"), {tooLong}, lengthText},
        {QStringLiteral("车辆续租"), QStringLiteral("charge"), badAmounts, QStringLiteral("续租金必须是数字")},
        {QStringLiteral("挂帐结算"), QStringLiteral("continued"), notAmounts + QStringList{required},
         QStringLiteral("续付金额必须是数字")},
        {QStringLiteral("挂帐结算"), QStringLiteral("writeOff"), badAmounts + QStringList{required},
         QStringLiteral("抹零金额必须是数字")},
        {QStringLiteral("挂帐结算"), QStringLiteral("received"), badAmounts + QStringList{required},
         QStringLiteral("实收金额必须是数字")},
        {QStringLiteral("分期结算"), QStringLiteral("amount"), badAmounts.mid(0, 5) << QStringLiteral("1e20"),
         QStringLiteral("本次结算金额必须是数字")},
        {QStringLiteral("分期结算"), QStringLiteral("amount"), {required, QStringLiteral("-5"), QStringLiteral("0")},
         QStringLiteral("请输入结算金额")},
        {QStringLiteral("额外收支"), QStringLiteral("amountField"), badAmounts, QStringLiteral("金额填写有误")},
        {QStringLiteral("额外收支"), QStringLiteral("amountField"), {required}, QStringLiteral("请您填写支出金额")},
        {QStringLiteral("额外收支"), QStringLiteral("handlerField"), {tooLong}, lengthText},
        {QStringLiteral("额外收支"), QStringLiteral("vehicleField"), {tooLong}, lengthText},
        {QStringLiteral("车辆档案录入"), QStringLiteral("里程"), badAmounts, QStringLiteral("请您正确填写里程")},
        {QStringLiteral("车辆档案录入"), QStringLiteral("租车押金"), badAmounts, QStringLiteral("请您正确填写租车押金")},
        {QStringLiteral("车辆档案录入"), QStringLiteral("日租价格"), badAmounts, QStringLiteral("请您正确填写日租价格")},
        {QStringLiteral("车辆档案录入"), QStringLiteral("租车押金"), {required}, QStringLiteral("请您填写车辆租赁押金")},
        {QStringLiteral("车辆档案录入"), QStringLiteral("行驶证号"), {tooLong}, lengthText},
        {QStringLiteral("车辆档案录入"), QStringLiteral("发动机号"), {tooLong}, lengthText},
        {QStringLiteral("车辆保险录入"), QStringLiteral("投保金额"), badAmounts, QStringLiteral("请您正确填写投保金额")},
        {QStringLiteral("车辆保险录入"), QStringLiteral("交纳保金"), badAmounts, QStringLiteral("请您正确填写交纳保金")},
        {QStringLiteral("车辆保险录入"), QStringLiteral("保单号"), {tooLong}, lengthText},
        {QStringLiteral("司机档案录入"), QStringLiteral("住址"), {tooLong}, lengthText},
        {QStringLiteral("司机档案录入"), QStringLiteral("证件号码"), {tooLong}, lengthText},
        {QStringLiteral("加油登记"), QStringLiteral("油料单价"), badAmounts, QStringLiteral("油料单价不是有效的数值")},
        {QStringLiteral("加油登记"), QStringLiteral("加油量"), badAmounts, QStringLiteral("加油量不是有效的数值")},
        {QStringLiteral("违章押金处理"), QStringLiteral("amount"), notAmounts, QStringLiteral("扣除金额必须是数字")},
        {QStringLiteral("违章押金处理"), QStringLiteral("amount"), {required, QStringLiteral("-5"), QStringLiteral("0")},
         QStringLiteral("金额不能为0")},
        {QStringLiteral("违章押金处理"), QStringLiteral("amount"), {QStringLiteral("900")}, QStringLiteral("不能大于")},
        {QStringLiteral("违章押金处理"), QStringLiteral("reason"), {tooLong}, lengthText},
        {QStringLiteral("分期结算修改"), QStringLiteral("amount"), notAmounts, QStringLiteral("结算金额必须是数字")},
        {QStringLiteral("分期结算修改"), QStringLiteral("amount"), {required, QStringLiteral("-5"), QStringLiteral("0")},
         QStringLiteral("结算金额不能为空或小于等于零")},
        {QStringLiteral("客户档案录入"), QStringLiteral("姓名"), {tooLong}, lengthText},
        {QStringLiteral("客户档案录入"), QStringLiteral("证件号码"), {tooLong}, lengthText},
        {QStringLiteral("客户档案录入"), QStringLiteral("联系地址"), {tooLong}, lengthText},
        {QStringLiteral("会员档案录入"), QStringLiteral("姓名"), {tooLong}, lengthText},
        {QStringLiteral("会员档案录入"), QStringLiteral("电子信箱"), {tooLong}, lengthText},
        {QStringLiteral("快速添加客户"), QStringLiteral("name"), {tooLong}, lengthText},
        {QStringLiteral("快速添加客户"), QStringLiteral("address"), {tooLong}, lengthText},
        {QStringLiteral("快速添加客户"), QStringLiteral("number"), {tooLong}, lengthText},
    };
}

} // namespace

// Qt Test runs the slot ending in _data first and then the other slot once for each row it added,
// so the two are tied together by name. The class holds no state: the shop, the message recorder
// and the form are set up again for each row, so rows can be run singly.
class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void refusedBeforeWriting_data();
    void refusedBeforeWriting();
};

void TestBadInput::refusedBeforeWriting_data()
{
    // These names must match those fetched in the test, and their order is the order in which
    // values are streamed into a row below.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("fragment");
    // Each bad text becomes one test row per engine: the first entry, the rental deposit with its
    // six texts, gives twelve.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const Row &row : rows())
            for (const QString &bad : row.bad)
                QTest::addRow("%s %s %s '%s'", qPrintable(engine), qPrintable(row.form), qPrintable(row.field),
                              qPrintable(bad.size() > 12 ? QStringLiteral("长×%1").arg(bad.size()) : bad))
                    << engine << row.form << row.field << bad << row.fragment;
}

void TestBadInput::refusedBeforeWriting()
{
    ENGINE_DB(db);
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, bad);
    QFETCH(QString, fragment);
    shop(db);
    // Set up before the form opens, so that messages raised while it loads are caught too. Being
    // declared before the window, it is also destroyed after it.
    ScriptedMessages messages;
    // value() returns a copy; binding it to a const reference keeps that copy alive until the
    // function ends.
    const FormCase &formCase = formCases().value(form);
    std::unique_ptr<QWidget> window = formCase.open();
    QWidget *input = window->findChild<QWidget *>(field);
    QVERIFY2(input, qPrintable(field));
    // Taken once the form is open and filled, so that only the bad text and the save can cause a
    // difference.
    const QString before = everything(db);
    // Drops what opening and filling may have said; otherwise an earlier message could pass for
    // the answer to the save.
    messages.clear();
    setText(input, bad);
    formCase.save(window.get());

    QVERIFY2(!messages.shown.isEmpty(), "nothing was said");
    QVERIFY2(messages.lastText().contains(fragment), qPrintable(messages.texts().join(QLatin1Char('/'))));
    // The right words are not enough: a refusal shown as plain information fails.
    QVERIFY(messages.lastKind() != Messages::Information);
    // Covers all the tables read, so a form that writes one table before it notices the bad text
    // in another is caught as well.
    QCOMPARE(everything(db), before);
    // The form must not clear, trim or reformat what it refused: 1e400 has to stand there as it
    // was entered.
    QCOMPARE(RecordBinder::displayedText(input), bad);
    // focusWidget() gives the child that last received setFocus(), even in a window that is not
    // shown or active. A composite input may hold the focus in an inner widget, such as the line
    // edit of an editable combo box, hence the ancestor test.
    QWidget *focus = window->focusWidget();
    QVERIFY2(focus == input || input->isAncestorOf(focus), qPrintable(focus ? focus->objectName() : QString()));
}

// Supplies main() with the application object that widgets need. The constants above are created
// before that object exists, so they must stay plain values such as strings and dates.
QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
