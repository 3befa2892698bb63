#pragma once

#include "listform.h"
#include "report/report.h"

// The driver list "司机管理": the drivers in the order they were entered, counted under 姓名.
class Tfrmmotorman : public ListForm
{
    Q_OBJECT
public:
    explicit Tfrmmotorman(QWidget *parent = nullptr);

    static Description listDescription();

    // The printout of the listed drivers (what 打印 previews).
    ReportDocument report() const;

protected:
    QDialog *createEntryForm(const QVariant &key) override;
    void printRecords() override;
};
