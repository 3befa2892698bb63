#pragma once

#include "violationdeposits.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;
class QRadioButton;
class QTableWidget;

// "违章押金处理": refunds an open violation deposit or deducts from it with a reason.
class Tfrm_dealPF : public QDialog
{
    Q_OBJECT
public:
    // With a preset number the deposit is looked up at once.
    explicit Tfrm_dealPF(QWidget *parent = nullptr, const QString &presetNumber = {});

    static QString editReasonsEntry() { return QStringLiteral("编辑原因"); }

    // Shows the deposit and its renter; false (told) when none can be processed.
    bool showdeposit(const QString &number);
    // "确定": refunds or deducts; true when stored.
    bool processdeposit();
    // "返还" (true) or "扣除" (false), as when the operator chooses it. "扣除" proposes the
    // unprocessed fines of the contract's violations and their dates and places, else the
    // whole deposit.
    void chooseRefund(bool refund);
    QTableWidget *violations() const { return m_violations; }

private:
    void fillNumbers();
    void fillReasons();
    void clearShown();
    void editReasons();
    void showViolations(const QString &number);

    QComboBox *m_number;
    QPushButton *m_lookup;
    QLineEdit *m_depositNumber;
    QLineEdit *m_paidOn;
    QLineEdit *m_paidAmount;
    QLineEdit *m_name;
    QLineEdit *m_sex;
    QLineEdit *m_kind;
    QRadioButton *m_refund;
    QRadioButton *m_deduct;
    QLineEdit *m_amount;
    QComboBox *m_reason;
    QPushButton *m_ok;
    QPushButton *m_cancel;

    QTableWidget *m_violations;
    QLabel *m_proposalNote;

    std::optional<ViolationDeposit> m_shown; // an open deposit that can be processed
    std::optional<DeductionProposal> m_proposal; // of the deposit shown
};
