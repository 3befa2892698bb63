#pragma once

#include "counterentryform.h"
#include "report/report.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

class Transaction;

// What the booking voucher "预租凭据" prints.
struct BookingVoucher
{
    QString number;
    QString deposit;       // as typed, "元" follows
    QStringList plates;
    QString drivers;       // driver field text
    QDateTime start;
    QDateTime end;
    QString customerNumber;
    QString customerName;
    QString document;
    QString documentNumber;
    QString operatorName;
    QDate printDate = QDate::currentDate();
};

// The voucher on one page: the booking's pairs, the number as Code 39 with its check
// character, the operator and the print date.
ReportDocument bookingVoucherReport(const BookingVoucher &voucher);

// What a booking opened from elsewhere (a web request) starts with.
struct BookingPrefill
{
    QString customerNumber;
    bool member = false;
    std::optional<NewCustomer> newCustomer; // a walk-in customer added when the booking is stored
    VehicleKind kind; // what the vehicle picker of 选择 opens on
    QString mode = QStringLiteral("日租");
    QDateTime start;
    QDateTime end;
    QStringList plates; // the vehicles offered; the first is listed
    QString note;       // shown under the vehicles
};

// Pre-lease "预租车辆": books one or more vehicles ahead for a renter and prints the voucher.
class Tfrmblease : public CounterEntryForm
{
    Q_OBJECT
public:
    explicit Tfrmblease(QWidget *parent = nullptr);

    enum VehicleColumn { PlateColumn, TypeColumn, NameColumn, ColorColumn };

    // Enter in the plate field (and a picker's choice): no mode or period asked for first.
    void addbookingcar(const QString &plateText);
    // "选择" of the vehicle: checks mode and period, then the vehicle picker.
    void choosecar();
    // "删除" and Esc: removes the focused (or last) vehicle.
    void removebookingcar();
    // "自动计算": both totals from the listed vehicles again.
    void recalcbooking();
    // "确定": checks in order and stores; true when stored.
    bool bookvehicles();
    // "重置" / "继续".
    void resetbooking();
    // "打印凭据": the stored booking's voucher in the preview.
    void printbookingvoucher();

    // Fills the form as a booking of prefill would be typed in.
    void prefill(const BookingPrefill &prefill);
    // Further writes stored with the booking, in its transaction (BookingStore::also).
    void setStoreAlso(std::function<void(Transaction &, const QString &number)> also) { m_also = std::move(also); }

    // The voucher of the stored booking as it would print.
    BookingVoucher voucher() const;
    QString bookingNumber() const { return m_number; }

signals:
    // A booking was stored, so that a list behind reloads.
    void stored(const QString &number);

protected:
    void updatePeriodLock() override;

private:
    bool quoteInputsComplete() const;
    // In automatic mode, the amounts of vehicles listed before the mode and period were
    // complete again from what is shown now.
    void requote();

    std::function<void(Transaction &, const QString &number)> m_also;
    QLabel *m_note;
    bool m_quoted = false; // the listed vehicles were quoted from a complete mode and period
    QString m_number;
};
