#pragma once

#include "listform.h"
#include "operationlog.h"

class DateField;
class QComboBox;
class QLineEdit;

// "操作日志": the operation log, read only, in the order it was written. Filters by period
// (today's rows at opening), operator, operation and object; 查找, EXCEL and 打印 as on every
// list; 校验 checks the whole chain and shows the first row where it breaks. A double click on
// a row of a rental contract opens that contract in the rental query.
class Tfrmoplog : public ListForm
{
    Q_OBJECT
public:
    explicit Tfrmoplog(QWidget *parent = nullptr);

    // The filter as the inputs hold it.
    OperationLog::Filter filter() const;
    void setFilter(const OperationLog::Filter &filter);
    // 查询: lists the rows of the filter.
    void reload() override;
    // 显示全部: every row.
    void listall();
    // 校验.
    void verifychain();
    // Opens the contract of the current row in the rental query; false when it names none.
    bool opencontract();

private:
    DateField *m_from;
    DateField *m_to;
    QComboBox *m_operator;
    QComboBox *m_operation;
    QLineEdit *m_object;
};
