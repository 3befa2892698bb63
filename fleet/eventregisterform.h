#pragma once

#include "eventcounters.h"
#include "eventregister.h"
#include "listform.h"
#include "registerform.h"
#include "report/report.h"

#include <QHash>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class VehicleBox;

// The page of an event register: its inputs beside the vehicle box, the grid below. Adds,
// changes and deletes one event at a time; the plate must name a registered vehicle, totals
// follow their inputs, and the counters rise in the same transaction as the event.
class EventRegisterPage : public RegisterPage
{
    Q_OBJECT
public:
    explicit EventRegisterPage(const EventRegister &event, QWidget *parent = nullptr);

    const EventRegister &event() const { return m_event; }
    // The input of a column (objectName = column name).
    QWidget *field(const QString &column) const { return m_fields.value(column); }
    QComboBox *plateField() const { return m_plate; }
    VehicleBox *vehicleBox() const { return m_vehicleBox; }

    // showeventcar: the vehicle box shows the vehicle with exactly this plate, or nothing.
    void showeventcar(const QString &plate);

protected:
    // The row of the inputs: a register may put a box of its own beside them.
    QHBoxLayout *topRow() const { return m_top; }
    bool validate() override;
    void storeExtra(Transaction &t, const QVariant &key, bool isNew) override;
    void prepareNew() override;
    void rowShown() override;
    void stateEntered(bool editing) override;

private:
    QWidget *createInput(const EventField &field);
    void recompute(const EventComputation &computation);
    void recomputeFollowing(const QString &changedColumn);

    EventRegister m_event;
    QHash<QString, QWidget *> m_fields;
    QComboBox *m_plate = nullptr;
    QLineEdit *m_operator = nullptr;
    VehicleBox *m_vehicleBox;
    QHBoxLayout *m_top;
    bool m_quiet = false; // no recomputing while the form itself fills or empties boxes
    // What the record being changed was counted on, so that a change counts only a move.
    std::optional<EventCounters::Party> m_counted;
};

// An event register's entry form: one page and the vertical tool bar; 删除 stays usable in
// both states, 修改 and 删除 follow the operator's modify right.
class EventRegisterForm : public RegisterForm
{
    Q_OBJECT
public:
    EventRegisterForm(const EventRegister &event, QWidget *parent = nullptr);
    EventRegisterPage *page() const { return m_page; }

protected:
    // A register whose page adds to the common one.
    EventRegisterForm(EventRegisterPage *page, QWidget *parent);

private:
    EventRegisterPage *m_page;
};

// An event register's detail query: opens empty; 查找 or 显示全部 fill it.
class EventQueryForm : public ListForm
{
    Q_OBJECT
public:
    EventQueryForm(const EventRegister &event, QWidget *parent = nullptr);
    const EventRegister &event() const { return m_event; }
    // The printed list of what the grid shows now.
    ReportDocument report() const;

protected:
    void printRecords() override;

private:
    EventRegister m_event;
};
