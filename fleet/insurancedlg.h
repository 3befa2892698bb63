#pragma once

#include "listform.h"
#include "report/report.h"

class VehicleBox;

// 车辆保险登记: the insurance policies with the insured vehicle beside the list. As
// 车辆保险查询 it only lists: no 添加, 修改, 删除 and no vehicle box.
class Tfrminsurance : public ListForm
{
    Q_OBJECT
public:
    enum Use { Manage, Query };
    explicit Tfrminsurance(QWidget *parent = nullptr, Use use = Manage);

    VehicleBox *vehicleBox() const { return m_vehicleBox; }
    // The printed list of the listed policies.
    ReportDocument report() const;

protected:
    QDialog *createEntryForm(const QVariant &key) override;
    void printRecords() override;

private:
    void showCurrentVehicle();

    VehicleBox *m_vehicleBox;
};
