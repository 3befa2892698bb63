/*
 * Looks up one booking by number, shows its renter, vehicles and terms, and cancels it after a
 * confirmation. A successful lookup stores the booking's number in m_current, and the cancellation
 * works from that stored number, not from the text standing in the number box. A lookup therefore
 * has to come before a cancellation, and clearing the form ends that state. After a cancellation
 * the signal goes out, and the dialog either empties itself for the next booking or closes.
 */
#include "bookingcancellationdlg.h"
#include "cancellation.h"
#include "detailpanels.h"
#include "formparts.h"
#include "helpers.h"
#include "lookups.h"
#include "messages.h"
#include "rentals.h"
#include "session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These texts are both the captions on the form and the keys of m_terms. showbooking repeats them
// as literals, so a caption changed only here would make its lookup yield a null label.
const QStringList termCaptions{QStringLiteral("客户类型"), QStringLiteral("租赁类型"), QStringLiteral("租赁模式"),
                               QStringLiteral("租车时间"), QStringLiteral("还车时间"), QStringLiteral("已交押金")};

} // namespace

Tfrmbleasecancel::Tfrmbleasecancel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmbleasecancel"));
    setWindowTitle(QStringLiteral("预租撤消"));
    m_number = FormParts::named(new QComboBox(this), QStringLiteral("bookingNumber"));
    m_number->setEditable(true);
    // A typed number is only looked up; pressing Enter does not add it to the drop-down list.
    m_number->setInsertPolicy(QComboBox::NoInsert);
    m_show = FormParts::commandButton(QStringLiteral("查询"), QStringLiteral("showButton"), this);
    m_customerBox = new CustomerBox(this);
    m_vehicles = new VehicleListPanel({QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"),
                                       QStringLiteral("颜色"), QStringLiteral("状态")},
                                      -1, this);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_reset = FormParts::commandButton(QStringLiteral("重置"), QStringLiteral("resetButton"), this);
    m_exit = FormParts::commandButton(QStringLiteral("退出"), QStringLiteral("exitButton"), this);

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("预租编号"), this));
    numberRow->addWidget(m_number, 1);
    numberRow->addWidget(m_show);

    auto *customerGroup = new QGroupBox(QStringLiteral("客户信息"), this);
    (new QVBoxLayout(customerGroup))->addWidget(m_customerBox);
    auto *vehicleGroup = new QGroupBox(QStringLiteral("车辆信息"), this);
    (new QVBoxLayout(vehicleGroup))->addWidget(m_vehicles);
    auto *termsGroup = new QGroupBox(QStringLiteral("租赁信息"), this);
    auto *termsLayout = new QGridLayout(termsGroup);
    for (int i = 0; i < termCaptions.size(); ++i) {
        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("term") + QString::number(i));
        value->setMinimumWidth(130);
        value->setFrameShape(QFrame::StyledPanel);
        m_terms.insert(termCaptions.at(i), value);
        // Three terms go in a row, each taking a caption column and a value column: i = 4 lands in
        // row 1, with its caption in column 2 and its value in column 3.
        termsLayout->addWidget(new QLabel(termCaptions.at(i), this), i / 3, (i % 3) * 2);
        termsLayout->addWidget(value, i / 3, (i % 3) * 2 + 1);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_ok, m_reset, m_exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(numberRow);
    layout->addWidget(customerGroup);
    layout->addWidget(vehicleGroup, 1);
    layout->addWidget(termsGroup);
    layout->addLayout(buttons);
    resize(820, 560);

    connect(m_show, &QPushButton::clicked, this, [this] { showbooking(m_number->currentText()); });
    connect(m_ok, &QPushButton::clicked, this, &Tfrmbleasecancel::cancelbooking);
    connect(m_reset, &QPushButton::clicked, this, &Tfrmbleasecancel::clearcancel);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    fillNumbers();
    m_number->setEditText(QString());
    m_number->setFocus();
}

// Reloads the drop-down list and keeps what stands in the edit field. When the read fails, the old
// list stays, because the return comes before clear().
void Tfrmbleasecancel::fillNumbers()
{
    const Result<QStringList> numbers = bookingNumbers();
    if (!numbers) {
        Messages::error(numbers.message());
        return;
    }
    const QString typed = m_number->currentText();
    m_number->clear();
    m_number->addItems(numbers.value());
    // Adding items to an emptied combo box selects the first one, which would otherwise show a
    // number nobody chose.
    m_number->setEditText(typed);
}

QString Tfrmbleasecancel::termText(const QString &caption) const
{
    // value() gives a null pointer for an unknown caption and adds no entry, so such a caption
    // yields an empty string.
    const QLabel *label = m_terms.value(caption);
    return label ? label->text() : QString();
}

// A failed read and an unknown number both return before anything shown is changed, so a booking
// found earlier stays displayed and current.
bool Tfrmbleasecancel::showbooking(const QString &number)
{
    const Result<std::optional<Booking>> found = findBooking(number);
    if (!found) {
        Messages::error(found.message());
        m_number->setFocus();
        m_number->lineEdit()->selectAll();
        return false;
    }
    const std::optional<Booking> &booking = found.value();
    if (!booking) {
        Messages::error(QStringLiteral("没有查询到拥有该编号的预租合同，请您核对合同号是否输入正确！"));
        m_number->setFocus();
        m_number->lineEdit()->selectAll();
        return false;
    }
    m_current = booking->number;
    const QString minute = QStringLiteral("yyyy-MM-dd hh:mm");
    m_terms[QStringLiteral("客户类型")]->setText(booking->customerKind);
    m_terms[QStringLiteral("租赁类型")]->setText(booking->leaseType);
    m_terms[QStringLiteral("租赁模式")]->setText(booking->mode);
    m_terms[QStringLiteral("租车时间")]->setText(booking->start.toString(minute));
    m_terms[QStringLiteral("还车时间")]->setText(booking->end.toString(minute));
    m_terms[QStringLiteral("已交押金")]->setText(booking->deposit.toString(0));
    const bool member = RenterTable::isMemberKind(booking->customerKind);
    m_customerBox->setNumberCaption(member ? QStringLiteral("会员编号") : QStringLiteral("客户编号"));
    // Emptied first, so that the previous renter does not remain when no renter record is found.
    m_customerBox->clearBox();
    if (const std::optional<RenterRow> renter = readRenter(member, booking->customerNumber))
        m_customerBox->showRenter(*renter);
    m_vehicles->clearRows();
    // A plate without a vehicle record is skipped, so the list can be shorter than the booking's
    // plates. The cell order follows the column captions given in the constructor.
    for (const QString &plate : booking->plates)
        if (const std::optional<VehicleRow> vehicle = readVehicle(plate))
            m_vehicles->appendRow({vehicle->plate.trimmed(), vehicle->type, vehicle->name, vehicle->color, vehicle->status},
                                  vehicle->photoPath);
    return true;
}

bool Tfrmbleasecancel::cancelbooking()
{
    if (m_current.isEmpty()) {
        Messages::warning(QStringLiteral("请您先输入预租编号并查询出要撤消的预租合同！"));
        m_number->setFocus();
        return false;
    }
    // Declining also empties the form, so the booking must be looked up again before another
    // attempt.
    if (!Messages::confirm(QStringLiteral("确定要将取消该预租吗？"))) {
        clearcancel();
        return false;
    }
    const QString number = m_current;
    // The leading :: picks the free function; without it the name would resolve to this method,
    // which takes no arguments.
    const Outcome done = ::cancelbooking(number, Session::operatorName());
    if (!done) {
        Messages::error(done.message());
        // Only this refusal drops the booking and reloads the numbers; after other failures the
        // form stays filled for another try.
        if (done.message() == CancelText::gone()) {
            clearcancel();
            fillNumbers();
        }
        return false;
    }
    emit cancelled(number);
    if (Messages::confirm(QStringLiteral("是够继续进行预租取消操作？"))) {
        // Clearing comes first because fillNumbers restores the edit text and would bring the
        // cancelled number back.
        clearcancel();
        fillNumbers();
    } else {
        accept();
    }
    return true;
}

void Tfrmbleasecancel::clearcancel()
{
    m_current.clear();
    m_number->setEditText(QString());
    for (QLabel *label : std::as_const(m_terms))
        label->clear();
    m_customerBox->clearBox();
    m_vehicles->clearRows();
}
