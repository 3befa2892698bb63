/*
 * Declares the list of cancelled bookings, which reuses the details panel and supplies its own
 * deleting and printing.
 */
#pragma once

#include "bookinglistdlg.h"

// The cancelled-booking list "预租撤消查询".
class Tfrmbleasecancelfind : public ListForm
{
    Q_OBJECT
public:
    explicit Tfrmbleasecancelfind(QWidget *parent = nullptr);

    RowDetailsPanel *details() const { return m_details; }

protected:
    void deleteRecord() override;
    void printRecords() override;

private:
    RowDetailsPanel *m_details;
};
