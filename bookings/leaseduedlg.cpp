#include "leaseduedlg.h"
#include "bookinglistdlg.h"
#include "formservice.h"
#include "messages.h"
#include "reminders.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"
#include "session.h"
#include "vehiclecheckdlg.h"

#include <QSqlQueryModel>

namespace {

QString dueRentalsListSql()
{
    // The columns the list shows first, the rest of the rental loaded for details and report.
    QString sql = dueRentalsSql();
    return sql.replace(QStringLiteral("select *"),
                       QStringLiteral("select 合同号, 租赁类型, 租赁模式, 租车时间, 还车时间, 押金, 租金总计, 客户编号, 客户类型, "
                                      "车牌号, 司机, 登记日期, 经手人, 操作员, 状态, ID"));
}

} // namespace

Tfrmoutlimit::Tfrmoutlimit(QWidget *parent) : ListForm(parent)
{
    setObjectName(QStringLiteral("Tfrmoutlimit"));
    m_details = new RowDetailsPanel(false, this);
    attachRowDetails(this, m_details);
    Description d;
    d.caption = QStringLiteral("租赁到期");
    d.bandCaption = QStringLiteral("出租车辆到期列表");
    d.table = QStringLiteral("车辆出租");
    d.hiddenColumns = {QStringLiteral("客户编号"), QStringLiteral("客户类型"), QStringLiteral("车牌号"), QStringLiteral("司机"),
                       QStringLiteral("登记日期"), QStringLiteral("经手人"), QStringLiteral("操作员"), QStringLiteral("状态"),
                       QStringLiteral("ID")};
    d.decimals = {{QStringLiteral("押金"), 0}, {QStringLiteral("租金总计"), 0}};
    d.listColumns = {QStringLiteral("车牌号"), QStringLiteral("司机")};
    d.printTitle = QStringLiteral("出租到期明细");
    setDescription(d);
    grid()->setColumnTitle(QStringLiteral("租赁类型"), QStringLiteral("类型"));
    grid()->setColumnTitle(QStringLiteral("租赁模式"), QStringLiteral("模式"));
    for (Command c : {Add, Edit, Delete, Find, Refresh, Excel})
        setCommandVisible(c, false);
    showCurrentRowDetails(this, m_details);
}

void Tfrmoutlimit::reload()
{
    const Result<WarnSettings> settings = WarnSettings::read(Session::ini());
    if (!settings.ok()) {
        Messages::error(settings.message());
        return;
    }
    if (!grid()->setStatement(dueRentalsListSql(), dueRentalsValues(settings->rentalDays)))
        Messages::error(QStringLiteral("数据读取失败：") + grid()->lastError());
}

void Tfrmoutlimit::printRecords()
{
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    ReportPreview::preview(bookingBlocksReport(QStringLiteral("出租到期明细"), rows.get(), QStringLiteral("登记日期"),
                                               QStringLiteral("租赁信息")),
                           this);
}

bool leaseDueCheck()
{
    const Result<WarnSettings> settings = WarnSettings::read(Session::ini());
    if (!settings.ok()) {
        Messages::error(settings.message());
        return false;
    }
    const Result<qlonglong> due = leaseduecheck(settings->rentalDays);
    if (!due.ok()) {
        Messages::error(due.message());
        return false;
    }
    if (due.value() == 0) {
        Messages::information(ReminderText::noRentals());
        return false;
    }
    return true;
}

void startupreminders(QWidget *parent)
{
    const Result<WarnSettings> settings = WarnSettings::read(Session::ini());
    if (!settings.ok()) {
        Messages::error(settings.message());
        return;
    }
    if (settings->rentalAtStart && leaseDueCheck()) {
        Tfrmoutlimit list(parent);
        FormService::exec(&list);
    }
    if (settings->inspectionAtStart && inspectionDueCheck()) {
        Tfrmwarnyc form(parent);
        FormService::exec(&form);
    }
}
