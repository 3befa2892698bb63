#pragma once

#include "detailpanels.h"
#include "money.h"
#include "rentalentrycheck.h"
#include "rentalterms.h"

#include <QDialog>
#include <QSize>
#include <QStringList>
#include <optional>

class CustomerBox;
class DateField;
class DateTimeField;
class DriverField;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class RenterEntry;
class VehicleEntry;
class VehicleListPanel;

// The counter's entry of a new rental or booking: the amount and customer modes, the rate mode
// and period, drivers, deposit, handler and register date on the left; the renter and the
// vehicles with their quoted rent on the right; 确定, print, 重置/继续 and 退出 below. Rental entry
// (Tfrmleasecar) and pre-lease (Tfrmblease) are its two variants: each adds its own inputs, its
// checks beyond the shared ones, its store and its printout.
class CounterEntryForm : public QDialog
{
    Q_OBJECT
public:
    // Enter in the customer number field: looks the number up, offering the customer picker
    // when it is not settled.
    void lookupcustomer();
    // "选择" of the customer: the customer picker for the chosen kind.
    void choosecustomer();
    // "添加": the quick customer entry.
    void addcustomer();
    // "读卡[F2]": the member card's text becomes the customer number; false when unreadable.
    bool readmembercard();
    // Opens the driver pop-up beside the driver button.
    void choosedrivers();

    bool isSaved() const { return m_saved; }
    VehicleListPanel *vehicleList() const;
    CustomerBox *customerBox() const;

protected:
    // What tells the variants apart in the shared part of the form.
    struct Shape
    {
        QString objectName;
        QString title;
        QString printCaption;
        QStringList vehicleTitles;
        int editableColumn = -1; // the vehicle cell edited in place, -1 for none
        VehicleEntry::Cells cells;
        bool typedMode = false; // the rate mode may be typed (and is checked to be one of the four)
        bool typedDrivers = true; // the drivers may be typed, not only chosen in the pop-up
    };
    // Where a variant's own inputs go when the form is laid out.
    struct Extras
    {
        QWidget *top = nullptr; // in the top row, before the lease type
        QLineEdit *remark = nullptr; // a last row of the terms, on the tab path before 确定
        QWidget *belowVehicles = nullptr; // under the vehicles
        QSize size;
        QPushButton *command = nullptr; // a command of the variant's own, before 确定
    };

    CounterEntryForm(const Shape &shape, QWidget *parent);
    // Places the inputs and the variant's extras, sets the counter's tab path (renter, mode,
    // period, vehicles, drivers, amounts, handler, date, 确定) and connects the shared inputs.
    // A variant calls it once its own inputs exist, then finishes with startEntry().
    void layOut(const Extras &extras);
    // The state of a fresh form: operator and register date shown, empty period, nothing printable.
    void startEntry();

    bool isMember() const;
    bool isAutomatic() const;

    // What the core's entry check reads from the shared inputs.
    RentalEntry entry() const;
    // The shared terms of the store's input.
    EntryTerms terms() const;
    // Tells the core's refusal and sends the operator to its input, its text selected when it
    // is to be typed over. Answers false.
    bool refuse(const EntryRefusal &refusal);
    // The vehicles may be added: the rate mode and period pass the core's terms check.
    bool termsAccepted();
    // After a store: 确定 off, the print button on, 重置 becomes 继续.
    void showStored();
    // The shared part of 重置 / 继续: a fresh entry; answers whether a stored entry was continued.
    bool resetEntry();

    // The input a refusal names; a variant answers its own fields (the guarantor's).
    virtual QWidget *inputOf(EntryField field) const;
    // The mode and period are locked while quoted vehicles are listed; each variant says when.
    virtual void updatePeriodLock() = 0;

    void keyPressEvent(QKeyEvent *event) override;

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
    QPushButton *m_ok = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_exit = nullptr;
    bool m_saved = false;

private:
    QString m_printCaption;
    bool m_typedDrivers;
    QSize m_size;
};
