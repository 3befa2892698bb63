#pragma once

#include "lookupprompts.h"
#include "money.h"

#include <QDialog>
#include <QPointer>

class ConditionHook;
class CustomerBox;
class DateField;
class DateTimeField;
class DriverField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RenterEntry;
class VehicleEntry;
class VehicleListPanel;

// Rental entry "车辆出租": puts one or more vehicles out to one renter under a new contract,
// optionally taking a booking over, and prints the contract.
class Tfrmleasecar : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmleasecar(QWidget *parent = nullptr);

    // Columns of the vehicle list.
    enum VehicleColumn { PlateColumn, TypeColumn, NameColumn, MileageColumn, DailyLimitColumn };

    // Enter in the customer number field: looks the number up, offering the customer picker
    // when it is not settled.
    void lookupcustomer();
    // "选择" of the customer: the customer picker for the chosen kind.
    void choosecustomer();
    // "添加": the quick customer entry.
    void addcustomer();
    // "读卡[F2]": the member card's text becomes the customer number; false when unreadable.
    bool readmembercard();
    // Enter in the plate field (and a picker's choice): appends the vehicles of the text.
    void addrentalcar(const QString &plateText);
    // "选择" of the vehicle: checks the mode and period, then opens the vehicle picker.
    void choosecar();
    // "删除", a double click on the list and Esc: removes the focused (or last) vehicle.
    void removerentalcar();
    // The mileage editor's text of a row changed.
    void setmileage(int row, const QString &text);
    // Deposit and rent from the listed vehicles again.
    void recalcrental();
    // Takes a booking over as the starting point; false when there is no such booking.
    bool loadbooking(const QString &number);
    // "确定": checks the inputs in order and stores the rental; true when stored.
    bool rentcars();
    // "重置" / "继续": a fresh, empty rental.
    void resetrental();
    // Disables (or enables again) every input, leaving the command buttons alone.
    void setInputsLocked(bool locked);
    // "打印合同": the contract of the rental just stored, in the report preview.
    void printcontract();
    // Opens the driver pop-up beside the driver button.
    void choosedrivers();

    bool isSaved() const { return m_saved; }
    QString contractNumber() const { return m_contractNumber; }
    QString bookingNumber() const { return m_bookingNumber; }
    VehicleListPanel *vehicleList() const;
    CustomerBox *customerBox() const;

signals:
    // A rental was stored, so that a list behind can reload.
    void stored(const QString &contractNumber);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void fillBookingNumbers();
    // Steps shared by the plate field and "选择": mode chosen, period filled and in order.
    bool checkPeriodForAdding();
    void updatePeriodLock();
    bool isAutomatic() const;
    bool isMember() const;

    QRadioButton *m_auto;
    QRadioButton *m_manual;
    QRadioButton *m_customerKind;
    QRadioButton *m_memberKind;
    QComboBox *m_booking;
    QPushButton *m_loadBooking;
    QRadioButton *m_single;
    QRadioButton *m_multi;
    QComboBox *m_mode;
    DateTimeField *m_start;
    DateTimeField *m_end;
    DriverField *m_drivers;
    QLineEdit *m_deposit;
    QLineEdit *m_handler;
    DateField *m_registerDate;
    QLineEdit *m_remark;
    QLabel *m_operator;
    RenterEntry *m_renter;
    VehicleEntry *m_vehicleEntry;
    QCheckBox *m_guarantor;
    QLineEdit *m_guarantorName;
    QComboBox *m_guarantorDocument;
    QLineEdit *m_guarantorDocumentNumber;
    QLineEdit *m_guarantorPhone;
    QLineEdit *m_guarantorEmployer;
    QPushButton *m_ok;
    QPushButton *m_print;
    QPushButton *m_reset;
    QPushButton *m_exit;
    ConditionHook *m_condition;

    QString m_bookingNumber;
    bool m_saved = false;
    QList<QPointer<QWidget>> m_lockedInputs; // disabled while a stored rental is shown
    QString m_contractNumber;
};
