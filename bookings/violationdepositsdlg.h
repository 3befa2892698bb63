#pragma once

#include "listform.h"
#include "report/report.h"

class QAbstractItemDelegate;

// "违章押金管理": every violation deposit with its totals; a deposit is processed from here
// (押金处理, or a double click on an open row) and deleted. As the deposit query
// ("违章押金查询") it only lists: no processing and no deletion.
class Tfrm_MPF : public ListForm
{
    Q_OBJECT
public:
    enum Use { Manage, Query };
    explicit Tfrm_MPF(QWidget *parent = nullptr, Use use = Manage);

    // Opens the processing form, preset with a number or not, and reloads afterwards.
    void processDeposit(const QString &presetNumber = {});
    // A double click on a row.
    void processRow();
    ReportDocument report() const;

protected:
    void deleteRecord() override;
    void showEvent(QShowEvent *event) override;
    void printRecords() override;

private:
    void arrangeColumns();
    void widenFooterColumns();

    QAction *m_process;
    QAbstractItemDelegate *m_processedDelegate;
};
