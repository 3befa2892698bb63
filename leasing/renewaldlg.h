#pragma once

#include "money.h"
#include "report/report.h"
#include "settlement.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <optional>

class DateTimeField;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class VehicleListPanel;

// What the renewal voucher "续租凭据" shows.
struct RenewalVoucher
{
    QString contractNumber;
    QDateTime start;
    QDateTime oldEnd;  // the agreed return before the renewal
    QDateTime newEnd;
    Money charge;
    QString customerNumber;
    QString customerName;
    QString document;
    QString documentNumber;
    QString operatorName;
    QDate printDate;
};

// The voucher as a report: title, label and value pairs, the contract number as a Code 39
// barcode with its check character, the handler and the date.
ReportDocument renewalVoucherReport(const RenewalVoucher &voucher);

// Renewal "车辆续租": loads a running rental, quotes the rent of a later return and stores the
// renewal; afterwards prints its voucher.
class Tfrmcarrelet : public QDialog
{
    Q_OBJECT
public:
    // With a contract number (the rented-vehicle query's current rental) the form opens on it,
    // loaded as by "调出".
    explicit Tfrmcarrelet(QWidget *parent = nullptr, const QString &contractNumber = {});

    enum VehicleColumn { PlateColumn, TypeColumn, NameColumn, ColorColumn, StatusColumn };

    // "调出" and Enter in the contract field; false (told) when the rental cannot be renewed.
    bool loadrenewal(const QString &number);
    // The charge for the new return, recomputed on every change of it.
    void quoterenewal();
    // "手工输入": the charge is typed.
    void manualcharge();
    // "续租"; true when stored.
    bool renewrental();
    // "凭证": the voucher of the renewal just stored.
    void printrenewal();

    QString contractNumber() const { return m_contract; }
    VehicleListPanel *vehicleList() const { return m_vehicles; }
    // The voucher of the last renewal (its contract number is empty before one).
    const RenewalVoucher &voucher() const { return m_voucher; }

signals:
    // A rental was renewed, so that a list behind can reload.
    void renewed(const QString &contractNumber);

private:
    void buildForm();
    void fillContractNumbers();
    void loadFailed();
    bool isAutomatic() const;

    QComboBox *m_number;
    QPushButton *m_load;
    QLineEdit *m_customerNumber;
    QLineEdit *m_name;
    QLineEdit *m_sex;
    QLineEdit *m_document;
    QLineEdit *m_documentNumber;
    QLineEdit *m_kind;
    VehicleListPanel *m_vehicles;
    QLineEdit *m_start;
    QLineEdit *m_end;
    QLineEdit *m_deposit;
    QLineEdit *m_rentTotal;
    QLineEdit *m_leaseType;
    QLineEdit *m_mode;
    DateTimeField *m_newEnd;
    QLineEdit *m_charge;
    QRadioButton *m_auto;
    QRadioButton *m_manual;
    QPushButton *m_renew;
    QPushButton *m_print;
    QPushButton *m_exit;

    QString m_contract;
    std::optional<RentalRecord> m_rental;
    RenewalVoucher m_voucher;
};
