/*
 * Extends a rental to a later return time and prints a voucher for it. Loading a contract fills
 * the display fields and keeps the record in m_rental and its number in m_contract; a failed load
 * clears both. The charge is quoted from that record, the listed vehicles and the new return time,
 * or typed by hand. A stored renewal fills m_voucher, from which the report is composed. The order
 * is therefore load, renew, print, and the enabled state of the two buttons leads the user through
 * it.
 */
#include "renewaldlg.h"
#include "datefield.h"
#include "detailpanels.h"
#include "displayfield.h"
#include "formparts.h"
#include "lookups.h"
#include "messages.h"
#include "numberinput.h"
#include "renewal.h"
#include "report/reportpreview.h"
#include "session.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using FormParts::named;

// Works from the voucher alone and reads nothing from the form or the database, so the values must
// be complete when it is called.
ReportDocument renewalVoucherReport(const RenewalVoucher &v)
{
    ReportComposer composer(QStringLiteral("续租凭据"));
    composer.setSubject(v.contractNumber);
    composer.setFontFamily(ReportFonts::song());
    composer.setPageHeader(QString());
    composer.setPageFooter(false);
    composer.addTitle(QStringLiteral("续租凭据"));
    composer.addSpace(4);
    const ReportTextStyle style = ReportTextStyle::of(11);
    const QList<ReportPair> pairs{
        {QStringLiteral("合 同 号："), v.contractNumber, 2, ReportWidest::contractNumber()},
        {QStringLiteral("租车时间："), LeasingText::minute(v.start), 1, ReportWidest::dateTime()},
        {QStringLiteral("还车时间："), LeasingText::minute(v.newEnd), 1, ReportWidest::dateTime()},
        {QStringLiteral("还车时间："), LeasingText::minute(v.oldEnd), 1, ReportWidest::dateTime()},
        {QStringLiteral("续交租金："), v.charge.exactText() + QStringLiteral("元"), 1, QString()},
        {QStringLiteral("客户编号："), v.customerNumber, 1, ReportWidest::personNumber()},
        {QStringLiteral("客户姓名："), v.customerName, 1, ReportWidest::personName()},
        {QStringLiteral("证    件："), v.document, 1, QString()},
        {QStringLiteral("证件号码："), v.documentNumber, 1, ReportWidest::idNumber()},
    };
    composer.addPairs(pairs, 2, 0, style);
    composer.addSpace(4);
    const double width = composer.contentWidth();
    ReportBlock code;
    // Half the barcode's width is taken off the middle of the page to centre it: with a content
    // width of 180 it runs from 50 to 130. The block is 2 higher than the barcode, which leaves a
    // gap below.
    code.barcode(QRectF(width / 2 - 40, 0, 80, 20), v.contractNumber, BarcodeType::Code39, 9);
    code.height = 22;
    composer.addBlock(code);
    composer.addSpace(4);
    composer.addPairs({{QStringLiteral("经 手 人："), v.operatorName, 1, ReportWidest::personName()},
                       {QStringLiteral("日    期："), v.printDate.toString(QStringLiteral("yyyy-MM-dd")), 1, ReportWidest::date()}},
                      2, 0, style);
    return composer.finish();
}

// With a contract number given, the dialog opens with that contract loaded; without one it waits
// for a number.
Tfrmcarrelet::Tfrmcarrelet(QWidget *parent, const QString &contractNumber) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmcarrelet"));
    setWindowTitle(QStringLiteral("车辆续租"));
    buildForm();
    fillContractNumbers();
    // The signals are already connected here, so a change of this field can run quoterenewal,
    // which without a loaded rental only writes 0.
    m_newEnd->clearValue();
    m_charge->setText(QStringLiteral("0"));
    m_renew->setEnabled(false);
    m_print->setEnabled(false);
    m_number->setFocus();
    if (!contractNumber.trimmed().isEmpty()) {
        m_number->setEditText(contractNumber.trimmed());
        // On success the new return time is the next thing to enter. On failure loadFailed has put
        // the focus on the number and selected it, so the focus must not be moved again.
        if (loadrenewal(contractNumber))
            m_newEnd->setFocus();
    }
}

void Tfrmcarrelet::buildForm()
{
    m_number = named(new QComboBox(this), QStringLiteral("contractNumber"));
    m_number->setEditable(true);
    // Enter in the field loads a contract; without this policy Qt would also add the typed text to
    // the list.
    m_number->setInsertPolicy(QComboBox::NoInsert);
    m_load = FormParts::commandButton(QStringLiteral("调出"), QStringLiteral("loadButton"), this);
    m_customerNumber = DisplayField::create(this, QStringLiteral("customerNumber"));
    m_name = DisplayField::create(this, QStringLiteral("name"));
    m_sex = DisplayField::create(this, QStringLiteral("sex"));
    m_document = DisplayField::create(this, QStringLiteral("document"));
    m_documentNumber = DisplayField::create(this, QStringLiteral("documentNumber"));
    m_kind = DisplayField::create(this, QStringLiteral("kind"));
    // These five headings set the order of the values that loadrenewal passes to appendRow; change
    // both together.
    m_vehicles = new VehicleListPanel({QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"),
                                       QStringLiteral("颜色"), QStringLiteral("状态")},
                                      -1, this);
    m_start = DisplayField::create(this, QStringLiteral("startTime"));
    m_end = DisplayField::create(this, QStringLiteral("endTime"));
    m_deposit = DisplayField::create(this, QStringLiteral("deposit"));
    m_rentTotal = DisplayField::create(this, QStringLiteral("rentTotal"));
    m_leaseType = DisplayField::create(this, QStringLiteral("leaseType"));
    m_mode = DisplayField::create(this, QStringLiteral("rentMode"));
    m_newEnd = named(new DateTimeField(this), QStringLiteral("newEnd"));
    m_charge = named(new QLineEdit(this), QStringLiteral("charge"));
    NumberInput::restrict(m_charge);
    AmountInput::keepZeroWhenEmpty(m_charge);
    m_auto = named(new QRadioButton(QStringLiteral("自动计算"), this), QStringLiteral("calcAuto"));
    m_manual = named(new QRadioButton(QStringLiteral("手工输入"), this), QStringLiteral("calcManual"));
    // The group makes the two buttons exclude each other whichever parent widget the layouts give
    // them.
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_auto);
    modes->addButton(m_manual);
    // Setting the check in code does not emit clicked, so the read-only state that belongs to
    // automatic mode has to be set by hand on the next line.
    m_auto->setChecked(true);
    m_charge->setReadOnly(true);
    m_renew = FormParts::commandButton(QStringLiteral("续租"), QStringLiteral("renewButton"), this);
    m_print = FormParts::commandButton(QStringLiteral("凭证"), QStringLiteral("voucherButton"), this);
    m_exit = FormParts::commandButton(QStringLiteral("退出"), QStringLiteral("exitButton"), this);

    auto *loadBox = new QGroupBox(QStringLiteral("租车合同调出"), this);
    auto *loadLayout = new QHBoxLayout(loadBox);
    loadLayout->addWidget(new QLabel(QStringLiteral("原合同号"), this));
    loadLayout->addWidget(m_number, 1);
    loadLayout->addWidget(m_load);

    auto *customerBox = new QGroupBox(QStringLiteral("客户信息"), this);
    auto *customer = new QFormLayout(customerBox);
    customer->addRow(QStringLiteral("客户编号："), m_customerNumber);
    customer->addRow(QStringLiteral("姓    名："), m_name);
    customer->addRow(QStringLiteral("性    别："), m_sex);
    customer->addRow(QStringLiteral("证    件："), m_document);
    customer->addRow(QStringLiteral("证 件 号："), m_documentNumber);
    customer->addRow(QStringLiteral("类    型："), m_kind);

    auto *vehicleBox = new QGroupBox(QStringLiteral("车辆信息"), this);
    auto *vehicleLayout = new QVBoxLayout(vehicleBox);
    vehicleLayout->addWidget(m_vehicles);

    auto *termsBox = new QGroupBox(QStringLiteral("原合同信息"), this);
    auto *terms = new QGridLayout(termsBox);
    terms->addWidget(new QLabel(QStringLiteral("租车时间："), this), 0, 0);
    terms->addWidget(m_start, 0, 1);
    terms->addWidget(new QLabel(QStringLiteral("还车时间："), this), 0, 2);
    terms->addWidget(m_end, 0, 3);
    terms->addWidget(new QLabel(QStringLiteral("已交押金："), this), 1, 0);
    terms->addWidget(m_deposit, 1, 1);
    terms->addWidget(new QLabel(QStringLiteral("租金总计："), this), 1, 2);
    terms->addWidget(m_rentTotal, 1, 3);
    terms->addWidget(new QLabel(QStringLiteral("租赁类型："), this), 2, 0);
    terms->addWidget(m_leaseType, 2, 1);
    terms->addWidget(new QLabel(QStringLiteral("租赁模式："), this), 2, 2);
    terms->addWidget(m_mode, 2, 3);

    auto *renewalBox = named(new QGroupBox(QStringLiteral("续租信息"), this), QStringLiteral("renewalBox"));
    auto *renewal = new QGridLayout(renewalBox);
    renewal->addWidget(new QLabel(QStringLiteral("续租至："), this), 0, 0);
    renewal->addWidget(m_newEnd, 0, 1);
    renewal->addWidget(new QLabel(QStringLiteral("续租金："), this), 0, 2);
    renewal->addWidget(m_charge, 0, 3);
    renewal->addWidget(m_auto, 1, 1);
    renewal->addWidget(m_manual, 1, 3);

    // Room for an 18-character identity number and a date with its time.
    customerBox->setMinimumWidth(300);
    m_newEnd->setMinimumWidth(170);
    auto *left = new QVBoxLayout;
    left->addWidget(customerBox);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(vehicleBox, 1);
    right->addWidget(termsBox);
    right->addWidget(renewalBox);
    auto *middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_renew, m_print, m_exit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(loadBox);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(860, 560);

    connect(m_load, &QPushButton::clicked, this, [this] { loadrenewal(m_number->currentText()); });
    connect(m_number->lineEdit(), &QLineEdit::returnPressed, this, [this] { loadrenewal(m_number->currentText()); });
    // Each change of the new return time quotes again, so the charge follows the field without a
    // separate command.
    connect(m_newEnd, &QDateTimeEdit::dateTimeChanged, this, &Tfrmcarrelet::quoterenewal);
    connect(m_auto, &QRadioButton::clicked, this, [this] {
        m_charge->setReadOnly(true);
        quoterenewal();
    });
    connect(m_manual, &QRadioButton::clicked, this, &Tfrmcarrelet::manualcharge);
    connect(m_renew, &QPushButton::clicked, this, &Tfrmcarrelet::renewrental);
    connect(m_print, &QPushButton::clicked, this, &Tfrmcarrelet::printrenewal);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfrmcarrelet::isAutomatic() const { return m_auto->isChecked(); }

// Fills the list with the numbers that can be renewed now. When they cannot be read, the old list
// and the typed text stay as they were.
void Tfrmcarrelet::fillContractNumbers()
{
    const Result<QStringList> numbers = Renewal::renewableNumbers();
    if (!numbers) {
        Messages::error(numbers.message());
        return;
    }
    // Clearing an editable combo box empties its text, and adding items to an empty one selects
    // the first. The text is therefore saved, the selection removed and the text put back, so that
    // a refill never swaps the user's number for another.
    const QString typed = m_number->currentText();
    m_number->clear();
    m_number->addItems(numbers.value());
    m_number->setCurrentIndex(-1);
    m_number->setEditText(typed);
}

// Common end of the three ways a load can fail. m_contract and m_rental are cleared together,
// because renewrental tests the first and then relies on the second.
void Tfrmcarrelet::loadFailed()
{
    // What was shown stays, but nothing can be renewed or printed for it any more.
    m_contract.clear();
    m_rental.reset();
    m_renew->setEnabled(false);
    m_print->setEnabled(false);
    m_number->setFocus();
    m_number->lineEdit()->selectAll();
}

// Nothing on the form changes until the rental has been found and accepted, so a refused number
// leaves the earlier display in place. Returns true only when the contract is ready to be renewed.
bool Tfrmcarrelet::loadrenewal(const QString &number)
{
    const Result<std::optional<RentalRecord>> found = findRental(number);
    if (!found) {
        loadFailed();
        Messages::error(Renewal::failedText());
        return false;
    }
    // A failed lookup and a lookup that finds nothing are different results and get different
    // messages; the value may be opened only after both tests.
    if (!found.value()) {
        loadFailed();
        Messages::error(Renewal::notFoundText());
        return false;
    }
    const RentalRecord &rental = *found.value();
    // An empty text means that the rental may be renewed; otherwise the text is the reason shown
    // to the user.
    if (const QString refusal = Renewal::refusalFor(rental); !refusal.isEmpty()) {
        loadFailed();
        Messages::information(refusal);
        return false;
    }
    // The number is taken from the record and not from the typed text, so later steps use it as
    // stored.
    m_contract = rental.number;
    m_rental = rental;

    const bool member = RenterTable::isMemberKind(rental.customerKind);
    // A renter that cannot be read does not stop the load; the name, sex and document fields are
    // then blank.
    const std::optional<RenterRow> renter = readRenter(member, rental.customerNumber);
    m_customerNumber->setText(rental.customerNumber);
    m_name->setText(renter ? renter->name : QString());
    m_sex->setText(renter ? renter->sex : QString());
    m_document->setText(renter ? renter->document : QString());
    m_documentNumber->setText(renter ? renter->documentNumber : QString());
    m_kind->setText(member ? QStringLiteral("会员") : QStringLiteral("普通客户"));

    m_vehicles->clearRows();
    // At most the first 100 plates are listed, and a plate without a vehicle record is skipped.
    // quoterenewal takes its plates from this list, so it must be filled before the quote below.
    for (const QString &plate : rental.plates.mid(0, 100)) {
        const std::optional<VehicleRow> v = readVehicle(plate);
        if (v)
            m_vehicles->appendRow({v->plate.trimmed(), v->type, v->name, v->color, v->status}, v->photoPath);
    }
    m_start->setText(LeasingText::minute(rental.start));
    m_end->setText(LeasingText::minute(rental.end));
    m_deposit->setText(rental.deposit.toString(0));
    m_rentTotal->setText(rental.rentTotal.toString(0));
    m_leaseType->setText(rental.leaseType);
    m_mode->setText(rental.mode);

    m_renew->setEnabled(true);
    // m_voucher may still hold the previous contract's renewal, so printing stays off until this
    // one has been renewed.
    m_print->setEnabled(false);
    // The new return time may be left from the contract before; quoting now replaces a charge that
    // was worked out for that one.
    quoterenewal();
    return true;
}

// Writes the charge for the time between the agreed and the new return. Without a rental or a new
// return time there is nothing to price, and the charge is 0.
void Tfrmcarrelet::quoterenewal()
{
    if (!m_rental || m_newEnd->isEmpty()) {
        m_charge->setText(QStringLiteral("0"));
        return;
    }
    // From the agreed return as shown, to the minute.
    QDateTime from = m_rental->end;
    // A time built from hour and minute has zero seconds, so an agreed return at 14:30:45 counts
    // from 14:30:00.
    from.setTime(QTime(from.time().hour(), from.time().minute()));
    const Money charge = Renewal::quoterenewal(m_vehicles->plates(), m_rental->mode, from, m_newEnd->value());
    m_charge->setText(charge.toString(0));
}

// Starts from 0 with the text selected, so that the first key typed replaces it. A further click
// on the button resets the charge again.
void Tfrmcarrelet::manualcharge()
{
    m_charge->setText(QStringLiteral("0"));
    m_charge->setReadOnly(false);
    m_charge->setFocus();
    m_charge->selectAll();
}

// Checks the inputs, stores the renewal and prepares the voucher. It returns false with the form
// still filled, so that the user can correct the entry and try again.
bool Tfrmcarrelet::renewrental()
{
    // A filled m_contract also means that m_rental holds a record, which the dereferences further
    // down depend on.
    if (m_contract.isEmpty())
        return false;
    if (m_newEnd->isEmpty()) {
        Messages::error(QStringLiteral("请您输入续租到期的日期和时间！"));
        m_newEnd->setFocus();
        return false;
    }
    bool ok = false;
    const Money charge = Money::fromText(m_charge->text(), &ok);
    // Nor a sign on a later return: a negative charge would pay rent back. (An earlier return
    // is refused by the renewal itself, whatever its charge.)
    const bool later = m_rental && m_newEnd->value() > m_rental->end;
    // With an agreed return on 10 May, a charge of -50 is stopped here for a new return on 12 May.
    // For 8 May it passes if it parses, so that the user hears about the date and not about the
    // number.
    if (!ok || (later && !NumberInput::isNumberOrEmpty(m_charge->text()))) {
        Messages::warning(QStringLiteral("续租金必须是数字，请您重新输入！"));
        m_charge->setFocus();
        m_charge->selectAll();
        return false;
    }
    const QDateTime newEnd = m_newEnd->value();
    const Outcome outcome = Renewal::renewrental(m_contract, newEnd, charge, m_rental);
    if (!outcome) {
        Messages::error(outcome.message());
        // The cause is recognised by its message text, so the renewal has to return earlyText()
        // unaltered for the focus to move to the date.
        if (outcome.message() == Renewal::earlyText()) {
            m_newEnd->setFocus();
            m_newEnd->selectAll();
        }
        return false;
    }
    const std::optional<RenterRow> renter =
        readRenter(RenterTable::isMemberKind(m_rental->customerKind), m_rental->customerNumber);
    // The values are given by position, and two neighbouring ones are both return times, old
    // before new, which the compiler could not tell apart if swapped. m_rental still holds the
    // record as loaded, so its end is the old return time.
    m_voucher = RenewalVoucher{m_contract,
                               m_rental->start,
                               m_rental->end,
                               newEnd,
                               charge,
                               m_rental->customerNumber,
                               renter ? renter->name : QString(),
                               renter ? renter->document : QString(),
                               renter ? renter->documentNumber : QString(),
                               Session::operatorName(),
                               QDate::currentDate()};
    // m_rental is now out of date, so the contract must be loaded again before the button allows
    // another renewal.
    m_renew->setEnabled(false);
    m_print->setEnabled(true);
    emit renewed(m_contract);
    // The renewal may have changed which contracts can be renewed; the number in the field
    // survives the refill.
    fillContractNumbers();
    Messages::information(QStringLiteral("操作完成！"));
    return true;
}

void Tfrmcarrelet::printrenewal()
{
    // m_voucher has no contract number until a first renewal has been stored.
    if (m_voucher.contractNumber.isEmpty())
        return;
    // The copy takes the date of this printing, while the kept voucher stays as it was filled and
    // can be printed again.
    RenewalVoucher voucher = m_voucher;
    voucher.printDate = QDate::currentDate();
    ReportPreview::preview(renewalVoucherReport(voucher), this);
}
