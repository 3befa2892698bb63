#pragma once

#include "listform.h"
#include "report/report.h"

class CustomerBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class VehicleListPanel;

// The rented-vehicle query: every rental (newest contract first) with the renter, vehicles and
// drivers of the current one, and the hub from which rental entry, renewal, settlement and
// modification open on the list, each reloading it after a store. As "租出车辆查询" it only
// looks: the commands that change rentals are hidden.
class Tfrmleasecarfind : public ListForm
{
    Q_OBJECT
public:
    enum Variant { Manage, Query };
    explicit Tfrmleasecarfind(QWidget *parent = nullptr, Variant variant = Manage);

    enum VehicleColumn { PlateColumn, TypeColumn, NameColumn, ColorColumn, StatusColumn };

    // 显示全部: every rental, newest contract first.
    void listrentals();
    void reload() override { listrentals(); }
    // Lists the rental of that contract alone (显示全部 lists them all again).
    void showcontract(const QString &number);
    // The details of the current rental.
    void showrentaldetails();

    // 出租, 续租, 还车结算 opened with this form as their caller.
    void openrental();
    void openrenewal();
    void opensettlement();
    // 用车记录 of the vehicle chosen in the panel, else of the contract's first.
    void openuses();
    // 打印报表 and 打印收据.
    void printrentallist();
    void reprintreceipt();
    // The detail report of the rentals the list shows, in list order.
    ReportDocument rentalListReport() const;

    Variant variant() const { return m_variant; }
    VehicleListPanel *vehicleList() const { return m_vehicles; }
    QListWidget *driverList() const { return m_drivers; }
    // The violations that belong to the current contract.
    QTableWidget *violationList() const { return m_violations; }
    QAction *renewAction() const { return m_renew; }
    QAction *settleAction() const { return m_settle; }

protected:
    void addRecord() override { openrental(); }
    void editRecord() override;
    void deleteRecord() override;
    void printRecords() override { printrentallist(); }

private:
    void buildDetails();
    void arrangeColumns();
    QString currentContract() const;

    Variant m_variant;
    QAction *m_renew;
    QAction *m_settle;
    QAction *m_printList;
    QAction *m_printReceipt;
    QLineEdit *m_name;
    QLineEdit *m_sex;
    QLineEdit *m_phone;
    QLineEdit *m_kind;
    QLineEdit *m_email;
    QLineEdit *m_document;
    QLineEdit *m_documentNumber;
    VehicleListPanel *m_vehicles;
    QListWidget *m_drivers;
    QTableWidget *m_violations;
};
