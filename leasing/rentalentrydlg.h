#pragma once

#include "counterentryform.h"

#include <QPointer>

class ConditionHook;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Rental entry "车辆出租": puts one or more vehicles out to one renter under a new contract,
// optionally taking a booking over, and prints the contract.
class Tfrmleasecar : public CounterEntryForm
{
    Q_OBJECT
public:
    explicit Tfrmleasecar(QWidget *parent = nullptr);

    // Columns of the vehicle list.
    enum VehicleColumn { PlateColumn, TypeColumn, NameColumn, MileageColumn, DailyLimitColumn };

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

    QString contractNumber() const { return m_contractNumber; }
    QString bookingNumber() const { return m_bookingNumber; }

signals:
    // A rental was stored, so that a list behind can reload.
    void stored(const QString &contractNumber);

protected:
    QWidget *inputOf(EntryField field) const override;
    void updatePeriodLock() override;

private:
    QWidget *buildBookingBox();
    QWidget *buildGuarantorBox();
    void fillBookingNumbers();
    // The guarantor's fields when "添加担保人" is ticked.
    std::optional<RentalGuarantor> guarantor() const;

    QComboBox *m_booking;
    QPushButton *m_loadBooking;
    QLineEdit *m_remark;
    QCheckBox *m_guarantor;
    QLineEdit *m_guarantorName;
    QComboBox *m_guarantorDocument;
    QLineEdit *m_guarantorDocumentNumber;
    QLineEdit *m_guarantorPhone;
    QLineEdit *m_guarantorEmployer;
    ConditionHook *m_condition;

    QString m_bookingNumber;
    QList<QPointer<QWidget>> m_lockedInputs; // disabled while a stored rental is shown
    QString m_contractNumber;
};
