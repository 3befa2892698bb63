/*
 * Lets the operator decide on web booking requests: confirm, refuse or cancel. The three commands
 * share one path: pendingNumber() checks the current row against the stored request and returns an
 * empty string to stop, the command then does its own work, and showDecision() reloads the list
 * and emits decided(). Refusing and cancelling write the decision directly, while confirming opens
 * the booking form and leaves the marking to a callback handed to that form. The small refusal
 * dialog supplies the reason.
 */
#include "webbookingdlg.h"
#include "bookingentrydlg.h"
#include "formservice.h"
#include "messages.h"
#include "onlinebookings.h"
#include "session.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace OnlineBookings;

Tfrmwebrefusal::Tfrmwebrefusal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmwebrefusal"));
    setWindowTitle(QStringLiteral("拒绝网上预订"));
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("refusalReason"));
    m_reason->setMaxLength(100);
    m_reason->setMinimumWidth(360);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto *layout = new QFormLayout(this);
    layout->addRow(new QLabel(QStringLiteral("拒绝的原因（顾客查询时可见）："), this));
    layout->addRow(m_reason);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The dialog closes with 确定 on an empty field too, so this can be an empty string.
QString Tfrmwebrefusal::reason() const { return m_reason->text().trimmed(); }

Tfrmwebbooking::Tfrmwebbooking(QWidget *parent) : ListForm(parent)
{
    setObjectName(QStringLiteral("Tfrmwebbooking"));
    Description d;
    d.caption = QStringLiteral("网上预订");
    d.bandCaption = QStringLiteral("网上预订列表");
    d.table = QStringLiteral("网上预订");
    d.keyColumn = QStringLiteral("预订号");
    d.statement = listStatement();
    d.footers = {{QStringLiteral("预订号"), GridFooter::Count, QStringLiteral("总计: %1条")}};
    d.excelTitle = QStringLiteral("网上预订一览表");
    d.printTitle = QStringLiteral("网上预订报表");
    setDescription(d);
    for (Command c : {Add, Edit, Delete, Find})
        setCommandVisible(c, false);
    QAction *confirm = addCommand(QStringLiteral("确认"), QStringLiteral("actConfirm"));
    QAction *refuse = addCommand(QStringLiteral("拒绝"), QStringLiteral("actRefuse"));
    QAction *cancel = addCommand(QStringLiteral("取消"), QStringLiteral("actCancelRequest"));
    // Each one goes in directly before the refresh command, so the loop order is the order on the
    // bar: 确认, 拒绝, 取消.
    for (QAction *a : {confirm, refuse, cancel}) {
        toolBar()->removeAction(a);
        toolBar()->insertAction(action(Refresh), a);
    }
    connect(confirm, &QAction::triggered, this, &Tfrmwebbooking::confirmrequest);
    connect(refuse, &QAction::triggered, this, &Tfrmwebbooking::refuserequest);
    connect(cancel, &QAction::triggered, this, &Tfrmwebbooking::cancelrequest);
}

QString Tfrmwebbooking::pendingNumber()
{
    if (grid()->isEmpty() || grid()->currentRow() < 0) {
        Messages::error(QStringLiteral("数据为空，没有可以执行操作的数据！"));
        return {};
    }
    // The list may be older than the database, so the state is read again rather than taken from
    // the row.
    const QString number = grid()->currentValue(QStringLiteral("预订号")).toString().trimmed();
    const Result<std::optional<Request>> read = request(number);
    if (!read) {
        Messages::error(read.message());
        return {};
    }
    // A request that is gone and one already decided get the same answer, and the list is reloaded
    // to drop the stale state. has_value() has to be tested before the state is read.
    if (!read->has_value() || read.value()->state != pendingState()) {
        Messages::error(decidedText());
        reload();
        return {};
    }
    return number;
}

void Tfrmwebbooking::showDecision()
{
    reload();
    emit decided();
}

void Tfrmwebbooking::confirmrequest()
{
    const QString number = pendingNumber();
    if (number.isEmpty())
        return;
    const Request r = request(number).value().value();
    const Result<Renter> renter = renterFor(r);
    if (!renter) {
        Messages::error(renter.message());
        return;
    }
    // Having no free vehicle is not a failure: the empty list is passed on, the note says so and
    // the form still opens.
    const Result<QStringList> plates = freePlates(r.start, r.end, r.type, r.vehicleName);
    if (!plates) {
        Messages::error(plates.message());
        return;
    }
    BookingPrefill prefill;
    prefill.customerNumber = renter->number;
    prefill.member = renter->member;
    prefill.newCustomer = renter->toAdd;
    prefill.kind = {r.type, r.vehicleName};
    prefill.start = r.start;
    prefill.end = r.end;
    prefill.plates = plates.value();
    // The many-argument arg() replaces the markers in one pass, so a customer name that contains
    // %4 is left as it is.
    QString note = QStringLiteral("网上预订 %1：%2 %3，%4 %5。").arg(r.number, r.name, r.mobile, r.type, r.vehicleName);
    note += plates->isEmpty() ? QStringLiteral("该车型在预订时间内已无空闲车辆。")
                              : QStringLiteral("同类空闲车辆：") + plates->join(QStringLiteral("、")) + QStringLiteral("。");
    if (renter->toAdd)
        note += QStringLiteral("证件号码未找到客户，存储预租时将按网上预订添加为新客户。");
    if (!r.remark.isEmpty())
        note += QStringLiteral("备注：") + r.remark;
    prefill.note = note;

    Tfrmblease form(this);
    form.prefill(prefill);
    const QString operatorName = Session::operatorName();
    // The callback holds its own copies of number and operatorName and writes through the
    // transaction it is handed. Nothing else in this method marks the request as confirmed.
    form.setStoreAlso(
        [number, operatorName](Transaction &t, const QString &booking) { markConfirmed(t, number, booking, operatorName); });
    // Tied to the stored signal rather than to the form's closing, so a form closed without
    // storing reloads nothing.
    connect(&form, &Tfrmblease::stored, this, &Tfrmwebbooking::showDecision);
    FormService::exec(&form);
}

void Tfrmwebbooking::refuserequest()
{
    const QString number = pendingNumber();
    if (number.isEmpty())
        return;
    // Asked after the state check, so the operator types no reason for a request found already
    // decided.
    Tfrmwebrefusal dialog(this);
    if (FormService::exec(&dialog) != QDialog::Accepted)
        return;
    const Outcome refused = refuse(number, dialog.reason(), Session::operatorName());
    if (!refused) {
        Messages::error(refused.message());
        return;
    }
    showDecision();
}

void Tfrmwebbooking::cancelrequest()
{
    const QString number = pendingNumber();
    if (number.isEmpty())
        return;
    if (!Messages::confirm(QStringLiteral("您确信要取消网上预订 %1 吗？").arg(number)))
        return;
    // A failure leaves the list as it is and emits nothing; decided() follows a successful change.
    const Outcome cancelled = cancel(number, Session::operatorName());
    if (!cancelled) {
        Messages::error(cancelled.message());
        return;
    }
    showDecision();
}
