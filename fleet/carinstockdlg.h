#pragma once

#include "listform.h"
#include "report/report.h"
#include "vehiclefiltertree.h"

class QLabel;

// 车辆入库: the vehicle register's list with the photo of the current vehicle and a tree that
// filters the list by type, name or colour.
class Tfrmcarinstock : public ListForm
{
    Q_OBJECT
public:
    explicit Tfrmcarinstock(QWidget *parent = nullptr);

    // The whole register (刷新, and after every store).
    void reload() override;
    // The vehicles whose column (车型, 车名 or 颜色) equals the text.
    void listcars(const QString &column, const QString &text);
    // 校验状态: puts back to 待租 the listed vehicles that no open rental or booking backs.
    void checkcarstate();

    // The vehicle cards of the listed vehicles.
    ReportDocument report() const;

    VehicleFilterTree *tree() const { return m_tree; }
    QLabel *photo() const { return m_photo; }

protected:
    void editRecord() override;
    bool deletionAllowed(const QVariant &key) override;
    Outcome deleteRow(const QVariant &key) override;
    void printRecords() override;
    QDialog *createEntryForm(const QVariant &key) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCurrentPhoto();
    // The current vehicle's status as stored now (the list's value when it is gone).
    QString currentStatus() const;

    QWidget *m_side;
    QLabel *m_photo;
    VehicleFilterTree *m_tree;
};
