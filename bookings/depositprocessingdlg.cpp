/*
 * Refunds a violation deposit or deducts from it, one contract at a time. showdeposit looks the
 * number up, fills the display fields, lists the contract's violations and sets m_shown if the
 * deposit is still open. chooseRefund then fills the amount from the deposit paid or from the
 * proposed deduction, and processdeposit checks the input and stores the result. m_shown links the
 * steps: while it is empty nothing can be processed, so it must be set and cleared together with
 * the fields on screen.
 */
#include "depositprocessingdlg.h"
#include "deductionreasonsdlg.h"
#include "displayfield.h"
#include "formhelpers.h"
#include "formparts.h"
#include "formservice.h"
#include "installments.h"
#include "messages.h"
#include "numberinput.h"
#include "violationowners.h"
#include "violationtable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using FormParts::named;

Tfrm_dealPF::Tfrm_dealPF(QWidget *parent, const QString &presetNumber) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_dealPF"));
    setWindowTitle(QStringLiteral("违章押金处理"));
    m_number = named(new QComboBox(this), QStringLiteral("contractNumber"));
    m_number->setEditable(true);
    // A typed number is looked up but not added to the list of choices.
    m_number->setInsertPolicy(QComboBox::NoInsert);
    m_lookup = FormParts::commandButton(QStringLiteral("调入"), QStringLiteral("lookupButton"), this);
    m_depositNumber = DisplayField::create(this, QStringLiteral("depositNumber"));
    m_paidOn = DisplayField::create(this, QStringLiteral("paidOn"));
    m_paidAmount = DisplayField::create(this, QStringLiteral("paidAmount"));
    m_name = DisplayField::create(this, QStringLiteral("name"));
    m_sex = DisplayField::create(this, QStringLiteral("sex"));
    m_kind = DisplayField::create(this, QStringLiteral("kind"));
    m_refund = named(new QRadioButton(QStringLiteral("返还"), this), QStringLiteral("refundChoice"));
    m_deduct = named(new QRadioButton(QStringLiteral("扣除"), this), QStringLiteral("deductChoice"));
    m_amount = named(new QLineEdit(this), QStringLiteral("amount"));
    NumberInput::restrict(m_amount);
    m_reason = named(new QComboBox(this), QStringLiteral("reason"));
    m_reason->setEditable(true);
    m_reason->setInsertPolicy(QComboBox::NoInsert);
    m_ok = FormParts::commandButton(QStringLiteral("确定"), QStringLiteral("okButton"), this);
    m_cancel = FormParts::commandButton(QStringLiteral("取消"), QStringLiteral("cancelButton"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("合 同 号"), this));
    top->addWidget(m_number, 1);
    top->addWidget(m_lookup);
    auto *depositBox = new QGroupBox(QStringLiteral("押金信息"), this);
    auto *deposit = new QFormLayout(depositBox);
    deposit->addRow(QStringLiteral("合同编号:"), m_depositNumber);
    deposit->addRow(QStringLiteral("交纳日期:"), m_paidOn);
    deposit->addRow(QStringLiteral("交纳金额:"), m_paidAmount);
    auto *renterBox = new QGroupBox(QStringLiteral("押金信息"), this);
    auto *renter = new QFormLayout(renterBox);
    renter->addRow(QStringLiteral("姓名:"), m_name);
    renter->addRow(QStringLiteral("性别:"), m_sex);
    renter->addRow(QStringLiteral("类型:"), m_kind);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(depositBox);
    boxes->addWidget(renterBox);
    auto *violationBox = new QGroupBox(QStringLiteral("本合同的违章"), this);
    m_violations = ViolationTable::create(violationBox, QStringLiteral("violations"), false);
    m_violations->setMinimumHeight(110);
    m_proposalNote = named(new QLabel(violationBox), QStringLiteral("proposalNote"));
    m_proposalNote->setWordWrap(true);
    auto *violationLayout = new QVBoxLayout(violationBox);
    violationLayout->addWidget(m_violations);
    violationLayout->addWidget(m_proposalNote);
    auto *wayBox = new QGroupBox(QStringLiteral("处理方式"), this);
    auto *way = new QFormLayout(wayBox);
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_refund);
    choices->addWidget(m_deduct);
    choices->addStretch();
    way->addRow(choices);
    way->addRow(QStringLiteral("处理金额:"), m_amount);
    way->addRow(QStringLiteral("扣除原因:"), m_reason);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxes);
    layout->addWidget(violationBox, 1);
    layout->addWidget(wayBox);
    layout->addLayout(buttons);
    resize(640, 560);

    connect(m_lookup, &QPushButton::clicked, this, [this] { showdeposit(m_number->currentText()); });
    connect(m_number->lineEdit(), &QLineEdit::returnPressed, this, [this] { showdeposit(m_number->currentText()); });
    connect(m_reason->lineEdit(), &QLineEdit::returnPressed, this, [this] { showdeposit(m_number->currentText()); });
    // activated comes from the user's choice alone, so refilling the list in fillReasons does not
    // open the editor.
    connect(m_reason, &QComboBox::activated, this, [this](int index) {
        if (m_reason->itemText(index) == editReasonsEntry())
            editReasons();
    });
    // clicked is not sent by setChecked, so chooseRefund can set both buttons without calling
    // itself again.
    connect(m_refund, &QRadioButton::clicked, this, [this] { chooseRefund(true); });
    connect(m_deduct, &QRadioButton::clicked, this, [this] { chooseRefund(false); });
    connect(m_ok, &QPushButton::clicked, this, &Tfrm_dealPF::processdeposit);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    fillNumbers();
    fillReasons();
    clearShown();
    // Comes after clearShown, because it copies the paid amount from the field that clearShown
    // empties.
    chooseRefund(true);
    if (!presetNumber.trimmed().isEmpty()) {
        m_number->setEditText(presetNumber.trimmed());
        showdeposit(presetNumber);
    }
    m_number->setFocus();
}

void Tfrm_dealPF::fillNumbers()
{
    const Result<QStringList> numbers = ViolationDeposits::openDepositNumbers();
    // On failure the earlier choices stay, as the list is cleared only once new numbers are there.
    if (!numbers) {
        Messages::error(numbers.message());
        return;
    }
    m_number->clear();
    m_number->addItems(numbers.value());
    // Adding items to an empty combo box selects the first one; this undoes it, so no contract
    // looks chosen before the user picks one.
    m_number->setCurrentIndex(-1);
    m_number->setEditText(QString());
}

void Tfrm_dealPF::fillReasons()
{
    const Result<QStringList> reasons = ViolationDeposits::reasons();
    if (!reasons)
        Messages::error(reasons.message());
    m_reason->clear();
    if (reasons)
        m_reason->addItems(reasons.value());
    // Added even when the reasons could not be read, and last, after the real reasons.
    m_reason->addItem(editReasonsEntry());
    m_reason->setCurrentIndex(-1);
    m_reason->setEditText(QString());
}

void Tfrm_dealPF::editReasons()
{
    // Otherwise the entry that opens the editor would stay in the field as if it were a reason.
    m_reason->setEditText(QString());
    auto *editor = new Tfrmaddreasons(this);
    FormService::exec(editor);
    delete editor;
    // Runs whether the editor stored or was cancelled; after a cancel it reads the stored reasons
    // again.
    fillReasons();
}

// Forgets the deposit and its proposal along with the display. The contract number and the reason
// are left alone, so a failed lookup keeps the number for correction.
void Tfrm_dealPF::clearShown()
{
    m_shown.reset();
    m_proposal.reset();
    for (QLineEdit *field : {m_depositNumber, m_paidOn, m_paidAmount, m_name, m_sex, m_kind})
        field->clear();
    m_amount->setText(QStringLiteral("0"));
    m_violations->setRowCount(0);
    m_proposalNote->clear();
}

void Tfrm_dealPF::showViolations(const QString &number)
{
    const QList<OwnedViolation> owned = valueOrSaid(ViolationOwners::ofContract(number));
    ViolationTable::fill(m_violations, owned);
    const Result<std::optional<DeductionProposal>> proposal = ViolationDeposits::deductionproposal(number);
    if (!proposal)
        Messages::error(proposal.message());
    // A proposal that could not be read is treated like none, and a deduction then starts from the
    // full deposit.
    m_proposal = proposal ? proposal.value() : std::nullopt;
    if (owned.isEmpty())
        m_proposalNote->setText(QStringLiteral("该合同没有登记违章。"));
    else if (!m_proposal)
        m_proposalNote->setText(QStringLiteral("该合同的违章都已处理，没有待扣的罚款。"));
    else
        m_proposalNote->setText(
            QStringLiteral("未处理的违章%1起，罚款合计%2元；选择“扣除”时建议扣除%3元%4，金额和原因都可修改。")
                .arg(m_proposal->violations)
                .arg(m_proposal->fines.toString(2), m_proposal->amount.exactText(),
                     m_proposal->capped() ? QStringLiteral("（以交纳的押金为限）") : QString()));
}

// Sets the buttons, the amount and the reason together. A deduction starts from the proposal if
// there is one, otherwise from the whole deposit; a refund shows the deposit in a locked field.
// Each call overwrites a typed amount, while a reason already entered survives the switch to
// refund and is merely disabled.
void Tfrm_dealPF::chooseRefund(bool refund)
{
    m_refund->setChecked(refund);
    m_deduct->setChecked(!refund);
    m_reason->setEnabled(!refund);
    if (!refund && m_proposal) {
        m_amount->setText(m_proposal->amount.exactText());
        m_reason->setEditText(m_proposal->reason);
    } else {
        m_amount->setText(m_paidAmount->text());
    }
    m_amount->setEnabled(!refund);
    if (!refund) {
        m_amount->setFocus();
        m_amount->selectAll();
    }
}

// Returns true only for a deposit that can still be processed. A processed one is displayed too,
// but m_shown stays empty, so the OK button will refuse it.
bool Tfrm_dealPF::showdeposit(const QString &number)
{
    clearShown();
    const Result<std::optional<ViolationDeposit>> found = ViolationDeposits::findDeposit(number);
    bool shown = false;
    // A failed query and an unknown number end the same way, differing in the message; the number
    // is selected so that typing replaces it.
    if (!found || !found.value()) {
        Messages::warning(!found ? found.message() : ViolationDeposits::notFoundText());
        m_number->lineEdit()->selectAll();
        m_number->setFocus();
    } else {
        const ViolationDeposit &deposit = *found.value();
        m_depositNumber->setText(deposit.contractNumber);
        m_paidOn->setText(deposit.paidOn.toString(QStringLiteral("yyyy-MM-dd")));
        // As stored: a deduction of the whole deposit is proposed from it.
        m_paidAmount->setText(deposit.paid.exactText());
        showViolations(deposit.contractNumber);
        const std::optional<DepositRenter> renter = ViolationDeposits::depositRenter(deposit.contractNumber);
        if (!renter) {
            // A missing renter is only a warning: the deposit can still be refunded or deducted.
            Messages::warning(QStringLiteral("客户信息调用失败,可能该客户信息已经被删除或者被修改!"));
        } else {
            m_name->setText(renter->name);
            m_sex->setText(renter->sex);
            m_kind->setText(renter->kind);
        }
        // A deposit is refunded or deducted once: a second processing would overwrite the first.
        if (deposit.processed) {
            Messages::information(ViolationDeposits::processedText());
        } else {
            m_shown = deposit;
            shown = true;
        }
    }
    // Has to follow the filling of the fields, since it copies the paid amount from them. Every
    // lookup thus starts again with a refund.
    chooseRefund(true);
    return shown;
}

// The checks run from the reason to the deposit to the amount, and each one that fails puts the
// focus on its field or leaves the dialog open. Returns true once the result is stored, whether or
// not the user goes on with another contract.
bool Tfrm_dealPF::processdeposit()
{
    const bool deduct = m_deduct->isChecked();
    // The entry that opens the reason editor is not a reason, so it counts as empty.
    const QString reason
        = m_reason->currentText().trimmed() == editReasonsEntry() ? QString() : m_reason->currentText().trimmed();
    // Answering yes means going on without a reason; no returns to the field.
    if (deduct && reason.isEmpty() && !Messages::confirm(QStringLiteral("没有选择或者填写扣除原因,是否放弃选择或者填写原因?"))) {
        m_reason->setFocus();
        return false;
    }
    if (!m_shown) {
        Messages::warning(QStringLiteral("请选择或者输入合同编号,按回车键调出违章押金信息!"));
        m_number->setFocus();
        return false;
    }
    Outcome stored;
    if (deduct) {
        const QString typed = m_amount->text().trimmed();
        const Result<Money> amount = typedAmount(typed, QStringLiteral("扣除金额必须是数字，请您重新输入！"));
        // An empty field gets the same text as zero, while other unreadable input gets the message
        // from typedAmount. With a deposit of 500, 0 and 501 are refused and 500 passes, as the
        // whole deposit may be deducted.
        QString refusal;
        if (!amount && !typed.isEmpty())
            refusal = amount.message();
        else if (!amount || amount.value() <= Money())
            refusal = QStringLiteral("扣除状态下,金额不能为0!");
        else if (amount.value() > m_shown->paid)
            refusal = ViolationDeposits::deductionTooHighText();
        if (!refusal.isEmpty()) {
            Messages::warning(refusal);
            m_amount->setFocus();
            m_amount->selectAll();
            return false;
        }
        if (!lengthsAccepted(QStringLiteral("违章押金"), {{m_reason, QStringLiteral("扣除原因")}}))
            return false;
        // Shows the amount as the user typed it, trimmed, while the parsed value is what gets
        // stored.
        if (!Messages::confirm(QStringLiteral("当前所要扣除的押金金额为") + typed + QStringLiteral("!如果无误请点[Yes]继续?"))) {
            m_amount->setFocus();
            return false;
        }
        stored = ViolationDeposits::deductdeposit(m_shown->contractNumber, QDate::currentDate(), amount.value(), reason);
    } else {
        // A refund takes no amount or reason, so whatever those two fields hold is ignored.
        stored = ViolationDeposits::refunddeposit(m_shown->contractNumber, QDate::currentDate());
    }
    // The dialog stays open with m_shown still set, so the user can try again. The general failure
    // text is shown as an error and other refusals as warnings.
    if (!stored) {
        if (stored.message() == ViolationDeposits::failedText())
            Messages::error(stored.message());
        else
            Messages::warning(stored.message());
        return false;
    }
    if (Messages::confirm(QStringLiteral("操作完成!是否继续?"))) {
        // Clearing first drops the processed deposit, so a second click on OK cannot store it
        // again; the numbers are then read anew.
        clearShown();
        fillNumbers();
        chooseRefund(true);
        m_number->setFocus();
    } else {
        accept();
    }
    return true;
}
