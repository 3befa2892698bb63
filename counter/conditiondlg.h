#pragma once

#include "vehiclecondition.h"

#include <QDialog>

class ConditionDrawing;
class FuelGauge;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;

// "车况": the condition of each vehicle of a contract at hand-over or at return. Fuel on a gauge,
// the odometer as the counter form holds it, marks placed on the drawing (a kind chosen above
// it, a note typed in the list), photos chosen from files (thumbnails, large on a double
// click) and a remark. At return the hand-over's marks stay, new ones show in red, and what
// differs from the hand-over is listed with the fuel charge and the damage amount to charge.
class Tfrmcondition : public QDialog
{
    Q_OBJECT
public:
    // One condition per vehicle. handOver (at return): the hand-over's record of each, in the
    // same order, for the differences.
    Tfrmcondition(Condition::Stage stage, const QList<Condition::VehicleCondition> &conditions, QWidget *parent = nullptr,
        const QList<Condition::VehicleCondition> &handOver = {});

    // At return: the days the mileage allowance counts, so that the kilometres beyond it are
    // listed with the other differences; 0 (the default) compares no kilometres.
    void setAllowanceDays(int days);
    // Shows a stored record: nothing can be changed.
    void setReadOnly(bool readOnly);
    QList<Condition::VehicleCondition> conditions();
    void showVehicle(int index);
    int shownVehicle() const { return m_shown; }

    // A photo added as if chosen in the file dialog.
    void addPhotos(const QStringList &files);
    // Opens the photo large.
    void showPhoto(const QString &file);

    ConditionDrawing *drawing() const { return m_drawing; }
    FuelGauge *gauge() const { return m_gauge; }

private:
    void buildForm();
    void keepShown();
    void fillMarks();
    void fillPhotos();
    void updateDifferences();
    static QString photoPath(const QString &file);

    Condition::Stage m_stage;
    QList<Condition::VehicleCondition> m_conditions;
    QList<Condition::VehicleCondition> m_handOver;
    Money m_fuelFee;
    int m_shown = -1;
    int m_allowanceDays = 0;
    bool m_readOnly = false;
    bool m_filling = false;

    QComboBox *m_plate;
    QButtonGroup *m_kinds;
    ConditionDrawing *m_drawing;
    FuelGauge *m_gauge;
    QLabel *m_mileage;
    QTableWidget *m_marks;
    QListWidget *m_photos;
    QPushButton *m_addPhoto;
    QPushButton *m_removePhoto;
    QLineEdit *m_remark;
    QLabel *m_differences;
    QLabel *m_fuelCharge;
    QLineEdit *m_damage;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
