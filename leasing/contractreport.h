#pragma once

#include "contractfooter.h"
#include "report/report.h"
#include "vehiclecondition.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;

// What a printed rental contract shows: the rental as the form holds it and the lessor's footer.
struct ContractSheet
{
    QString contractNumber;
    QString renter;  // the renter's name, printed after "承租方："
    QStringList plates;
    QDateTime start;
    QDateTime end;
    QString drivers; // plate list of names, empty for none
    QString rent;    // as shown, whole yuan
    QString deposit;
    ContractFooter footer;
    QList<Condition::VehicleCondition> conditions; // at hand-over; none when not recorded
};

// The numbered clauses of the contract body, filled from the sheet, in print order.
QStringList contractClauses(const ContractSheet &sheet);

// The contract as a report: title with the contract number as a Code 128 barcode, the parties,
// the clauses (plates and drivers without the list's trailing "/") and the signature footer of
// both sides, set in a Song typeface; then the vehicles' condition at hand-over when recorded.
ReportDocument contractReport(const ContractSheet &sheet);

// Shows the contract in the report preview, from which it is printed or saved as PDF.
void previewContract(const ContractSheet &sheet, QWidget *parent);
