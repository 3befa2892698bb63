#pragma once

#include "personkind.h"
#include "report/report.h"

class QSqlQueryModel;

// The printed lists of people: under the title and the print date, one block of labels and
// values per listed row.
namespace PeopleReports {

// Customers or members in two columns, each with the photo beside the block when its file
// exists.
ReportDocument personCards(const PersonKind &kind, QSqlQueryModel *rows);
// Drivers.
ReportDocument driverCards(QSqlQueryModel *rows);

} // namespace PeopleReports
