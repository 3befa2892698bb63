#pragma once

#include "money.h"
#include "report/report.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <functional>

class Transaction;

class CustomerBox;
class DateField;
class DateTimeField;
class DriverField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RenterEntry;
class VehicleEntry;
class VehicleListPanel;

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
    QString mode = QStringLiteral("日租");
    QDateTime start;
    QDateTime end;
    QStringList plates; // the vehicles offered; the first is listed
    QString note;       // shown above the buttons
};

// Pre-lease "预租车辆": books one or more vehicles ahead for a renter and prints the voucher.
class Tfrmblease : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmblease(QWidget *parent = nullptr);

    enum VehicleColumn { PlateColumn, TypeColumn, NameColumn, ColorColumn };

    // Enter in the customer number field: the lookup, the customer picker when unsettled.
    void lookupcustomer();
    void choosecustomer();
    void addcustomer();
    // "读卡[F2]": the card's text becomes the customer number; false when unreadable.
    bool readmembercard();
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
    void choosedrivers();

    // Fills the form as a booking of prefill would be typed in.
    void prefill(const BookingPrefill &prefill);
    // Further writes stored with the booking, in its transaction (BookingStore::also).
    void setStoreAlso(std::function<void(Transaction &, const QString &number)> also) { m_also = std::move(also); }

    // The voucher of the stored booking as it would print.
    BookingVoucher voucher() const;
    bool isSaved() const { return m_saved; }
    QString bookingNumber() const { return m_number; }
    VehicleListPanel *vehicleList() const;
    CustomerBox *customerBox() const;

signals:
    // A booking was stored, so that a list behind reloads.
    void stored(const QString &number);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    // The mode is one of the four and the period complete and in order, or the operator is
    // told what is wrong (the focus on it).
    bool checkPeriod();
    bool quoteInputsComplete() const;
    void updatePeriodLock();
    // In automatic mode, the amounts of vehicles listed before the mode and period were
    // complete again from what is shown now.
    void requote();
    bool isMember() const;

    QRadioButton *m_auto;
    QRadioButton *m_manual;
    QRadioButton *m_customerKind;
    QRadioButton *m_memberKind;
    QRadioButton *m_single;
    QRadioButton *m_multi;
    QComboBox *m_mode;
    DateTimeField *m_start;
    DateTimeField *m_end;
    DriverField *m_drivers;
    QLineEdit *m_deposit;
    QLineEdit *m_handler;
    DateField *m_registerDate;
    QLabel *m_operator;
    RenterEntry *m_renter;
    VehicleEntry *m_vehicleEntry;
    QPushButton *m_ok;
    QPushButton *m_print;
    QPushButton *m_reset;
    QPushButton *m_exit;

    std::function<void(Transaction &, const QString &number)> m_also;
    QLabel *m_note;
    bool m_saved = false;
    bool m_quoted = false; // the listed vehicles were quoted from a complete mode and period
    QString m_number;
};
