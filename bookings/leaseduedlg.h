#pragma once

#include "listform.h"

class RowDetailsPanel;

// The lease expiry list "租赁到期": rentals past their agreed return and not settled, with the
// renter, vehicles and drivers of the current one, printable as "出租到期明细".
class Tfrmoutlimit : public ListForm
{
    Q_OBJECT
public:
    explicit Tfrmoutlimit(QWidget *parent = nullptr);

    RowDetailsPanel *details() const { return m_details; }
    void reload() override;

protected:
    void printRecords() override;

private:
    RowDetailsPanel *m_details = nullptr;
};

// The lease reminder: counts the due rentals by WARN SRD; none tells the operator so and
// answers false.
bool leaseDueCheck();
// The reminders the configuration asks for at start: the lease expiry list when WARN SRW is
// set and rentals are due, then the inspection form when WARN STW is set and vehicles are due.
void startupreminders(QWidget *parent);
