#pragma once

#include "listform.h"
#include "receiptreport.h"
#include "report/report.h"

// "分期付款管理": every installment payment with its contract; payments are added through the
// payment form, changed, deleted, found, exported and printed here.
class Tfrmpaybystagesinfor : public ListForm
{
    Q_OBJECT
public:
    explicit Tfrmpaybystagesinfor(QWidget *parent = nullptr);

    // The printed list ("打印报表").
    ReportDocument report() const;
    // The receipt of the current row ("打印收据").
    ReceiptSheet receiptSheet() const;
    void printList();
    void printReceipt();

protected:
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void printRecords() override;

private:
    // Whether the payment of id may be changed (deleting: removed): false, after saying why,
    // when its contract could not be read or is settled or on account.
    bool paymentOpen(const QVariant &id, bool deleting) const;
};
