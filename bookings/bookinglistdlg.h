#pragma once

#include "bookingqueries.h"
#include "listform.h"
#include "report/report.h"

#include <QHash>
#include <QWidget>

class QGroupBox;
class QLabel;
class QSqlQueryModel;
class QTableWidget;

// What the booking lists and the lease expiry list show beside their grid for the current row:
// group "顾客信息", the vehicle list (optionally with the photo of the vehicle clicked, the
// first at first) and the driver list "司机姓名".
class RowDetailsPanel : public QWidget
{
    Q_OBJECT
public:
    RowDetailsPanel(bool withPhoto, QWidget *parent = nullptr);

    void showDetails(const RowDetails &details);
    void clearDetails();
    // The value shown after a caption of "顾客信息" ("姓    名：", "联系电话：", …).
    QString customerValue(const QString &caption) const;
    QTableWidget *vehicles() const { return m_vehicles; }
    QTableWidget *drivers() const { return m_drivers; }
    QLabel *photo() const { return m_photo; }
    // The file of the picture shown, empty when none is.
    QString photoPath() const { return m_photoPath; }

private:
    void showPhoto(int row);

    QHash<QString, QLabel *> m_customer;
    QTableWidget *m_vehicles;
    QTableWidget *m_drivers;
    QGroupBox *m_photoBox = nullptr;
    QLabel *m_photo = nullptr;
    QStringList m_photoPaths;
    QString m_photoPath;
};

// One block per row of a booking or rental list under the title, the row's terms on the left
// ("预租信息" or "租赁信息") and its renter on the right ("客户信息"); dateColumn is the date
// printed after "登记日期".
ReportDocument bookingBlocksReport(const QString &title, QSqlQueryModel *model, const QString &dateColumn,
                                   const QString &termsCaption);

// The booking list "预租车辆查询": the open bookings with their details, the hub from which
// bookings are made and cancelled; as a pure query it offers neither.
class Tfrmbleasefind : public ListForm
{
    Q_OBJECT
public:
    enum Variant { Manage, Query };
    Tfrmbleasefind(QWidget *parent = nullptr, Variant variant = Manage);

    RowDetailsPanel *details() const { return m_details; }
    // "预租": pre-lease over this list, which follows it.
    void openbooking();
    // "预租撤消": the cancellation form over this list.
    void opencancellation();

protected:
    void printRecords() override;

private:
    RowDetailsPanel *m_details;
};

// Puts a details panel beside and under a list form's grid and keeps it on the current row.
void attachRowDetails(ListForm *form, RowDetailsPanel *details);
// Shows the details of the list's current row (or empties them when the list is empty).
void showCurrentRowDetails(ListForm *form, RowDetailsPanel *details);
