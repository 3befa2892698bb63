#pragma once

#include "money.h"
#include "settlement.h"

#include <QDialog>
#include <optional>

class ConditionHook;
class DateTimeField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RentalSummary;
class VehicleListPanel;

// Return and settlement "还车结算": loads an open rental, takes each vehicle's odometer reading
// (over-mileage penalties), and either settles the rental (receipt) or returns the vehicles on
// account (voucher).
class Tfrmpayment : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmpayment(QWidget *parent = nullptr);

    enum VehicleColumn { PlateColumn, StartMileageColumn, DailyLimitColumn, MileageColumn, PenaltyColumn };
    enum PrintMode { Receipt, Voucher };

    // Loads the rental; false (with the reason told) when it cannot be settled.
    bool loadsettlement(const QString &number);
    // The mileage editor's text of a row changed.
    void setreturnmileage(int row, const QString &text);
    // "还车结算"; true when settled.
    bool settlerental();
    // "还车挂帐"; true when put on account.
    bool returnonaccount();
    // "打印单据": the receipt or the on-account voucher of the last command.
    void printsettlement();

    QString contractNumber() const { return m_contract; }
    Money amountDue() const { return m_amountDue; }
    PrintMode printMode() const { return m_printMode; }
    VehicleListPanel *vehicleList() const { return m_vehicles; }

signals:
    // The rental is about to be settled or put on account, so that a list behind can note
    // its row as it stands.
    void settling(const QString &contractNumber);
    // The rental was settled or put on account, so that a list behind can reload.
    void settled(const QString &contractNumber);

private:
    void buildForm();
    void fillContractNumbers();
    void clearLoaded();
    void setCommandsEnabled(bool loaded);
    Money penaltyTotal() const;
    void recomputeWriteOff();
    void recomputeDeposit();
    // Amount due and received after the penalties changed.
    void applyPenalties();
    // The entered actual return time, or now when none is entered.
    QDateTime returnTime() const;
    // Warns and answers false for a return time before the rental's start or in the future.
    bool returnTimeAccepted();
    SettlementInput collectInput() const;
    // What both commands do after the store succeeded.
    void afterStore(PrintMode mode);

    QComboBox *m_number;
    QCheckBox *m_actualReturn;
    DateTimeField *m_returnTime;
    RentalSummary *m_summary;
    VehicleListPanel *m_vehicles;
    QLineEdit *m_penaltyTotal;
    QLineEdit *m_due;
    QLineEdit *m_writeOff;
    QLineEdit *m_received;
    QCheckBox *m_depositCheck;
    QLineEdit *m_depositAmount;
    QLineEdit *m_remark;
    QPushButton *m_settle;
    QPushButton *m_account;
    QPushButton *m_print;
    QPushButton *m_exit;
    ConditionHook *m_condition;

    bool m_pflag = false;
    double m_pfm = -1.0;
    QString m_contract;
    std::optional<RentalRecord> m_rental;
    Money m_amountDue;
    PrintMode m_printMode = Receipt;
};
