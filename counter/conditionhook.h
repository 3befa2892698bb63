#pragma once

#include "vehiclecondition.h"

#include <QObject>
#include <QPair>
#include <QVariant>
#include <functional>
#include <optional>

class QPushButton;
class QWidget;

// What a counter form needs of the vehicle's condition, so that the form itself only gains a
// button and a few calls: the "车况" button (hidden while the shop does not record the
// condition), the records kept while the form is filled, the charges they add at return, the
// differences told before the store and what goes into it. A clerk who records nothing new does
// not open the page: each vehicle then starts from its current condition (at hand-over) or
// from the hand-over's (at return).
class ConditionHook : public QObject
{
    Q_OBJECT
public:
    // The vehicles the form lists now, with the odometer it holds for each (null when none).
    using Vehicles = QList<QPair<QString, QVariant>>;

    ConditionHook(Condition::Stage stage, QWidget *form, std::function<Vehicles()> vehicles);

    bool active() const { return m_active; }
    QPushButton *button() const { return m_button; }

    // Return: starts from the contract's hand-over; a failed read is told and records nothing.
    void loadContract(const QString &contract, const QStringList &plates);
    void clear();
    // "车况": the page for the vehicles listed; false when cancelled or there is nothing to show.
    bool edit();
    // The records to store, empty while inactive; nothing (told) when a vehicle's current
    // condition cannot be read.
    std::optional<QList<Condition::VehicleCondition>> collect();
    // Return: the fuel and damage charges of every vehicle.
    Money charges() const;
    // Return: the days the mileage allowance counts now, for the page and the confirmation.
    void setAllowanceDays(std::function<int()> days) { m_allowanceDays = std::move(days); }
    // Return: the differences with the hand-over listed for the clerk before the store; true
    // when nothing differs or the clerk goes on.
    bool confirmDifferences();

    // The records stored for the contract's vehicles at a stage, for printing; none when the
    // shop does not record them or they cannot be read.
    static QList<Condition::VehicleCondition> recorded(
        const QString &contract, const QStringList &plates, Condition::Stage stage);
    // Shows them on the page, nothing changeable; told when none was recorded.
    static void showRecorded(QWidget *parent, const QString &contract, const QStringList &plates, Condition::Stage stage);

    // The odometer typed into a vehicle list: null when empty, 0 or no number.
    static QVariant odometer(const QString &text);

    static QString noVehicleText() { return QStringLiteral("请您先添加租赁车辆！"); }
    static QString noneRecordedText() { return QStringLiteral("该合同没有车况记录！"); }

signals:
    void chargesChanged();

private:
    // The kept records of the vehicles listed now, in their order, with their odometer.
    std::optional<QList<Condition::VehicleCondition>> listed();
    int allowanceDays() const;

    Condition::Stage m_stage;
    QWidget *m_form;
    std::function<Vehicles()> m_vehicles;
    std::function<int()> m_allowanceDays;
    bool m_active;
    QPushButton *m_button;
    QList<Condition::VehicleCondition> m_kept;
    QList<Condition::VehicleCondition> m_handOver;
};
