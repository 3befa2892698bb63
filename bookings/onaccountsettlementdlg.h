#pragma once

#include "onaccount.h"
#include "receiptreport.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RentalSummary;

// "挂帐结算": shows a rental returned on account, takes the money and settles it, and prints
// the receipt of what was received.
class Tfrmgj : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmgj(QWidget *parent = nullptr);

    // Shows the rental on account with its proposed amounts; false (told) when there is none.
    bool showaccount(const QString &number);
    // "挂帐结算": true when the rental was paid off.
    bool payoffaccount();
    ReceiptSheet receiptSheet() const;
    void printaccountreceipt();

    QString shownNumber() const { return m_shown; }
    static QString continuedCaption() { return QStringLiteral("续付金额"); }

private:
    void buildForm();
    void fillContractNumbers();

    QComboBox *m_number;
    RentalSummary *m_summary;
    QLineEdit *m_rentTotal;
    QLabel *m_continuedLabel;
    QLineEdit *m_continued;
    QLineEdit *m_writeOff;
    QLineEdit *m_received;
    QLineEdit *m_remark;
    QPushButton *m_condition;
    QPushButton *m_payoff;
    QPushButton *m_print;
    QPushButton *m_exit;

    QString m_shown; // the number of the rental shown, empty when none
    QString m_plates; // its plate list, for the receipt
    QString m_paidText; // the amount received as typed at the pay-off
    bool m_refund = false; // 续付金额 shows an amount to pay back (应退金额)
};
