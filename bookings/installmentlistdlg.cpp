#include "installmentlistdlg.h"
#include "installmentchangedlg.h"
#include "formservice.h"
#include "installments.h"
#include "messages.h"
#include "installmentpaymentdlg.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"
#include "session.h"

#include <QAction>
#include <QMenu>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QToolButton>

namespace {

QString emptyText() { return QStringLiteral("数据为空，没有可以修改的数据！"); }

} // namespace

Tfrmpaybystagesinfor::Tfrmpaybystagesinfor(QWidget *parent) : ListForm(parent)
{
    setObjectName(QStringLiteral("Tfrmpaybystagesinfor"));
    Description d;
    d.caption = QStringLiteral("分期付款管理");
    d.bandCaption = QStringLiteral("分期结算数据");
    d.table = QStringLiteral("分期结算");
    d.keyColumn = QStringLiteral("idkey");
    d.statement = Installments::listStatement();
    d.hiddenColumns = {QStringLiteral("idkey")};
    d.footers = {{QStringLiteral("结算金额"), GridFooter::Sum, QStringLiteral(" %1"), 2}};
    d.decimals = {{QStringLiteral("结算金额"), 2}};
    d.listColumns = {QStringLiteral("车牌号")};
    d.excelTitle = QStringLiteral("分期结算数据");
    d.excelHidden = {QStringLiteral("idkey")};
    d.printTitle = QStringLiteral("分期结算数据");
    d.searchTables = Installments::searchTables();
    d.searchFields = Installments::searchFields();
    d.searchFieldMode = 1;
    d.searchJoin = Installments::searchJoin();
    d.searchOrder = QStringLiteral("结算日期 desc");
    d.emptyEditText = emptyText();
    d.emptyDeleteText = QStringLiteral("数据为空，没有可以删除的数据！");
    d.emptyExportText = QStringLiteral("数据为空，没有可以导出的数据！");
    d.deleteQuestion = QStringLiteral("您确信要删除此条纪录吗？");
    setCommandCaption(Refresh, QStringLiteral("显示全部"));

    auto *menu = new QMenu(this);
    QAction *list = menu->addAction(QStringLiteral("打印报表"));
    list->setObjectName(QStringLiteral("actPrintList"));
    QAction *receipt = menu->addAction(QStringLiteral("打印收据"));
    receipt->setObjectName(QStringLiteral("actPrintReceipt"));
    connect(list, &QAction::triggered, this, &Tfrmpaybystagesinfor::printList);
    connect(receipt, &QAction::triggered, this, &Tfrmpaybystagesinfor::printReceipt);
    action(Print)->setMenu(menu);
    if (auto *button = qobject_cast<QToolButton *>(toolBar()->widgetForAction(action(Print))))
        button->setPopupMode(QToolButton::InstantPopup);
    setDescription(d);
}

void Tfrmpaybystagesinfor::addRecord()
{
    auto *form = new Tfrmpaybystages(this);
    FormService::exec(form);
    delete form;
    reload();
}

bool Tfrmpaybystagesinfor::paymentOpen(const QVariant &id, bool deleting) const
{
    // A settled contract's payments or one's on account stay as they were worked from.
    const Result<QString> state = Installments::contractStateOf(id);
    if (!state) {
        Messages::error(state.message());
        return false;
    }
    if (const QString refusal = Installments::closedRefusal(state.value(), deleting); !refusal.isEmpty()) {
        Messages::warning(refusal);
        return false;
    }
    return true;
}

void Tfrmpaybystagesinfor::editRecord()
{
    if (grid()->isEmpty()) {
        Messages::warning(emptyText());
        return;
    }
    const QVariant id = grid()->currentValue(QStringLiteral("idkey"));
    if (!paymentOpen(id, false))
        return;
    const int row = grid()->currentRow();
    auto *form = new Tfrmeditstages(this, id, SqlRead::date(grid()->currentValue(QStringLiteral("结算日期"))),
        Money::fromVariant(grid()->currentValue(QStringLiteral("结算金额"))));
    const int result = FormService::exec(form);
    delete form;
    if (result == QDialog::Accepted) {
        reload();
        grid()->selectRow(QStringLiteral("idkey"), id, row);
    }
}

void Tfrmpaybystagesinfor::deleteRecord()
{
    if (grid()->isEmpty()) {
        Messages::error(m_description.emptyDeleteText);
        return;
    }
    const QVariant id = grid()->currentValue(QStringLiteral("idkey"));
    if (!paymentOpen(id, true))
        return;
    if (!Messages::confirm(m_description.deleteQuestion))
        return;
    const Outcome deleted = Installments::deleteinstallment(id);
    if (!deleted)
        Messages::error(deleted.message());
    reload();
}

void Tfrmpaybystagesinfor::printRecords() { printList(); }

ReportDocument Tfrmpaybystagesinfor::report() const
{
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    return ReportBuilder::listReport(QStringLiteral("分期结算数据"), rows.get(),
        {{QStringLiteral("合同号")}, {QStringLiteral("登记日期"), QStringLiteral("合同日期")}, {QStringLiteral("客户类型")},
            {QStringLiteral("客户编号")}, {QStringLiteral("车牌号"), QStringLiteral("车辆"), -1, false, false, 0, true}, {QStringLiteral("结算日期")},
            {QStringLiteral("结算金额"), {}, 2}});
}

void Tfrmpaybystagesinfor::printList()
{
    if (grid()->isEmpty()) {
        Messages::warning(emptyText());
        return;
    }
    ReportPreview::preview(report(), this);
}

ReceiptSheet Tfrmpaybystagesinfor::receiptSheet() const
{
    ReceiptSheet sheet;
    sheet.contractNumber = grid()->currentValue(QStringLiteral("合同号")).toString().trimmed();
    sheet.plates = grid()->currentValue(QStringLiteral("车牌号")).toString().trimmed();
    sheet.received = Money::fromVariant(grid()->currentValue(QStringLiteral("结算金额"))).toString(2);
    sheet.operatorName = Session::operatorName();
    sheet.date = QDate::currentDate();
    return sheet;
}

void Tfrmpaybystagesinfor::printReceipt()
{
    if (grid()->isEmpty()) {
        Messages::warning(emptyText());
        return;
    }
    previewReceipt(receiptSheet(), this);
}
