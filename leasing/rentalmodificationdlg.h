#pragma once

#include "lookups.h"
#include "settlement.h"

#include <QDialog>
#include <optional>

class CustomerBox;
class DateTimeField;
class DriverField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class VehicleListPanel;

// Rental modification "租车信息修改": corrects a stored rental (terms, amounts, renter,
// vehicles, drivers, guarantor) in place under its contract number. Amounts are typed, not
// recomputed; only what is filled in is written.
class Tfrmedit_lc : public QDialog
{
    Q_OBJECT
public:
    // contractNumber: the rental to load at once (empty: none).
    explicit Tfrmedit_lc(QWidget *parent = nullptr, const QString &contractNumber = QString());

    enum VehicleColumn { PlateColumn, TypeColumn, NameColumn, MileageColumn, DailyLimitColumn };

    // The load button and Enter in the contract field; false (told) when nothing was loaded.
    bool loadmodification(const QString &number);
    // "重置": the loaded rental again, the edits discarded.
    void resetmodification();
    // "保存退出"; true when written.
    bool savemodification();
    // Empties every input and the labels.
    void clearmodification();

    // Customer tab.
    void lookupcustomer();
    void choosecustomer();
    void addcustomer();
    // Vehicle tab.
    void addcar(const QString &plateText);
    void choosecar();
    void removecar();
    void setmileage(int row, const QString &text);
    void choosedrivers();

    QString loadedNumber() const { return m_loaded; }
    // Shown beside a stored plate that is no longer in the vehicle register.
    static QString unknownVehicleMark() { return QStringLiteral("车辆档案中已无此车"); }
    VehicleListPanel *vehicleList() const { return m_vehicles; }
    CustomerBox *customerBox() const { return m_customerBox; }
    QTabWidget *tabs() const { return m_tabs; }

signals:
    // A modification was written, so that a list behind can reload.
    void modified(const QString &contractNumber);

private:
    void buildForm();
    QWidget *buildTermsTab();
    QWidget *buildCustomerTab();
    QWidget *buildVehicleTab();
    QWidget *buildGuarantorTab();
    void applyCustomerKind();
    void appendVehicles(const QList<VehicleRow> &vehicles);
    void addChosenCar(const QString &plate);
    bool isMember() const;
    // Warns and focuses the field when its amount text is not a number.
    bool amountAccepted(QLineEdit *field, const QString &caption);

    QLineEdit *m_contractField;
    QPushButton *m_load;
    QLabel *m_numberLabel;
    QLabel *m_stateLabel;
    QTabWidget *m_tabs;

    QComboBox *m_mode;
    DateTimeField *m_start;
    DateTimeField *m_end;
    DriverField *m_drivers;
    QLineEdit *m_deposit;
    QLineEdit *m_rentTotal;
    QLineEdit *m_received;
    DateTimeField *m_actualReturn;
    QLineEdit *m_remark;

    QRadioButton *m_customerKind;
    QRadioButton *m_memberKind;
    QLineEdit *m_customerNumber;
    QPushButton *m_chooseCustomer;
    QPushButton *m_addCustomer;
    CustomerBox *m_customerBox;

    QLineEdit *m_plate;
    QRadioButton *m_single;
    QRadioButton *m_multi;
    QPushButton *m_chooseCar;
    QPushButton *m_removeCar;
    VehicleListPanel *m_vehicles;

    QLineEdit *m_guarantorName;
    QComboBox *m_guarantorDocument;
    QLineEdit *m_guarantorDocumentNumber;
    QLineEdit *m_guarantorPhone;
    QPlainTextEdit *m_guarantorEmployer;

    QPushButton *m_reset;
    QPushButton *m_save;
    QPushButton *m_cancel;

    QString m_loaded; // the contract number loaded, empty when none
    std::optional<RentalRecord> m_read; // the rental as loaded: a save over a change made since is refused
    QString m_state;
    bool m_filling = false;
};
