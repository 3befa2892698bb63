#pragma once

#include "installments.h"
#include "receiptreport.h"
#include "settlement.h"

#include <QDialog>
#include <optional>

class DateField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RentalSummary;

// "分期结算": takes one payment on one open contract and prints its receipt.
class Tfrmpaybystages : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmpaybystages(QWidget *parent = nullptr);

    // Shows the contract and its running figures; false (told) when it takes no payment.
    bool showinstallmentcontract(const QString &number);
    // "结算": checks the inputs and records the payment; true when recorded.
    bool payinstallment();
    // "打印单据": the receipt of the payment just taken.
    ReceiptSheet receiptSheet() const;
    void printinstallmentreceipt();

    QString contractNumber() const { return m_rental ? m_rental->number : QString(); }

private:
    void buildForm();
    void fillContractNumbers();
    void clearShown();

    QComboBox *m_number;
    RentalSummary *m_summary;
    QLineEdit *m_rentTotal;
    QLineEdit *m_count;
    QLineEdit *m_paid;
    QLineEdit *m_balance;
    QLineEdit *m_amount;
    DateField *m_date;
    QPushButton *m_pay;
    QPushButton *m_print;
    QPushButton *m_exit;

    std::optional<RentalRecord> m_rental;
    QString m_paidText; // the amount of the payment just taken, as typed
};
