/*
 * Shows the cancelled bookings with the same details panel and block report as the booking list,
 * and lets the user delete a record. Deletion goes through deletecancelled with the key of the
 * current row, after which the grid gets a new statement so that the deleted row disappears.
 */
#include "cancelledbookingsdlg.h"
#include "messages.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"
#include "session.h"

#include <QAction>
#include <QSqlQueryModel>

Tfrmbleasecancelfind::Tfrmbleasecancelfind(QWidget *parent) : ListForm(parent)
{
    setObjectName(QStringLiteral("Tfrmbleasecancelfind"));
    m_details = new RowDetailsPanel(true, this);
    attachRowDetails(this, m_details);
    Description d;
    d.caption = QStringLiteral("预租撤消查询");
    d.bandCaption = QStringLiteral("预租车辆列表");
    d.table = QStringLiteral("预租撤消");
    d.statement = BookingLists::cancelled();
    d.hiddenColumns = {QStringLiteral("客户编号"), QStringLiteral("客户类型"), QStringLiteral("车牌号"), QStringLiteral("ID")};
    d.listColumns = {QStringLiteral("车牌号"), QStringLiteral("司机")};
    d.footers = {{QStringLiteral("合同号"), GridFooter::Count, QStringLiteral("总计: %1条")},
                 {QStringLiteral("押金"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2}};
    d.decimals = {{QStringLiteral("押金"), 2}};
    d.excelTitle = QStringLiteral("预租撤消记录明细");
    d.printTitle = QStringLiteral("预租撤消明细");
    d.searchTables = QStringLiteral("预租撤消");
    d.emptyDeleteText = QStringLiteral("数据为空，没有可以删除的数据！");
    d.deleteQuestion = QStringLiteral("确信要删除次条数据？");
    setDescription(d);
    setCommandVisible(Add, false);
    setCommandVisible(Edit, false);
    setCommandCaption(Refresh, QStringLiteral("显示全部"));
    showCurrentRowDetails(this, m_details);
}

void Tfrmbleasecancelfind::deleteRecord()
{
    // The right to modify is tested first, so a user without it sees neither the empty-list
    // warning nor the question.
    if (!Session::maymodify())
        return;
    if (grid()->isEmpty()) {
        Messages::warning(m_description.emptyDeleteText);
        return;
    }
    if (!Messages::confirm(m_description.deleteQuestion))
        return;
    // The key is read after the question is answered, from the row current at that time.
    const Outcome done = deletecancelled(grid()->currentValue(m_description.keyColumn));
    if (!done) {
        Messages::error(done.message());
        return;
    }
    // Reached only after a successful deletion, so an error here concerns the reading and the
    // record is already gone.
    if (!grid()->setStatement(BookingLists::cancelledAscending()))
        Messages::error(QStringLiteral("数据读取失败：") + grid()->lastError());
}

void Tfrmbleasecancelfind::printRecords()
{
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    // The report prints this column after its fixed caption 登记日期, so here that place holds the
    // cancellation date.
    ReportPreview::preview(bookingBlocksReport(QStringLiteral("预租撤消明细"), rows.get(), QStringLiteral("撤消日期"),
                                               QStringLiteral("预租信息")),
                           this);
}
