/*
 * Describes the servicing register as data and builds its entry form and its query form on that
 * one description. Both constructors call baoyangRegister(), which fills the description on the
 * first call and returns the same constant object afterwards. The lists inside it are tied
 * together by column name, so the same spelling has to be kept in the fields, checks, grid,
 * footers and report.
 */
#include "baoyangdlg.h"

const EventRegister &baoyangRegister()
{
    static const EventRegister event = [] {
        // Members not assigned below, among them the computations and the vehicle and driver
        // counters, keep the values a new EventRegister has.
        EventRegister e;
        e.table = QStringLiteral("车辆保养");
        e.caption = QStringLiteral("车辆保养");
        e.groupCaption = QStringLiteral("保养信息");
        e.bandCaption = QStringLiteral("车辆保养登记表");
        e.queryCaption = QStringLiteral("保养明细查询");
        e.exportTitle = QStringLiteral("车辆保养明细");
        // 登记编号 has no input field here, though the grid, the record count and the report use it.
        e.fields = {
            {QStringLiteral("车牌号"), QStringLiteral("车 牌 号"), EventField::Plate},
            {QStringLiteral("保养地点"), QStringLiteral("保养地点"), EventField::Text},
            {QStringLiteral("费用"), QStringLiteral("费    用"), EventField::Number},
            {QStringLiteral("备注"), QStringLiteral("备    注"), EventField::Memo},
            {QStringLiteral("保养项目"), QStringLiteral("保养项目"), EventField::Text},
            {QStringLiteral("更换部件"), QStringLiteral("更换部件"), EventField::Text},
            {QStringLiteral("保养日期"), QStringLiteral("保养日期"), EventField::Date},
            {QStringLiteral("登记日期"), QStringLiteral("登记日期"), EventField::Date},
            {QStringLiteral("负责人"), QStringLiteral("负 责 人"), EventField::Text},
            {QStringLiteral("操作员"), QStringLiteral("操 作 员"), EventField::Operator},
        };
        e.checks = {
            {QStringLiteral("车牌号"), QStringLiteral("请您输入维修车辆的车牌号！")},
            {QStringLiteral("保养地点"), QStringLiteral("请您保养地点！")},
            {QStringLiteral("登记日期"), QStringLiteral("请您输入登记日期！")},
            {QStringLiteral("保养日期"), QStringLiteral("请您输入保养日期！")},
            {QStringLiteral("费用"), QStringLiteral("请您输入费用！")},
        };
        e.gridColumns = {QStringLiteral("登记编号"), QStringLiteral("登记日期"), QStringLiteral("保养日期"),
            QStringLiteral("车牌号"), QStringLiteral("保养地点"), QStringLiteral("保养项目"),
            QStringLiteral("更换部件"), QStringLiteral("费用"), QStringLiteral("负责人"), QStringLiteral("操作员"),
            QStringLiteral("备注")};
        // With three records costing 100, 250 and 50, the count is 3 and the sum 400; %1 marks
        // where the figure goes.
        e.footers = {
            {QStringLiteral("登记编号"), GridFooter::Count, QStringLiteral("记录总数: %1"), 0},
            {QStringLiteral("费用"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2},
        };
        e.reportTitle = QStringLiteral("保养记录");
        // One group holds all eleven grid columns. A caption may differ from its column, as 保养车辆
        // does for 车牌号.
        e.reportLines = {
            {{QStringLiteral("登记编号"), QStringLiteral("登记编号")},
                {QStringLiteral("登记日期"), QStringLiteral("登记日期")},
                {QStringLiteral("保养日期"), QStringLiteral("保养日期")},
                {QStringLiteral("保养车辆"), QStringLiteral("车牌号")},
                {QStringLiteral("保养地点"), QStringLiteral("保养地点")},
                {QStringLiteral("保养项目"), QStringLiteral("保养项目")},
                {QStringLiteral("更换部件"), QStringLiteral("更换部件")},
                {QStringLiteral("费   用"), QStringLiteral("费用")},
                {QStringLiteral("负责人"), QStringLiteral("负责人")},
                {QStringLiteral("操作员"), QStringLiteral("操作员")},
                {QStringLiteral("备   注"), QStringLiteral("备注")}},
        };
        return e;
    }();
    return event;
}

Tfrmbaoyang::Tfrmbaoyang(QWidget *parent)
    : EventRegisterForm(baoyangRegister(), parent)
{
    setObjectName(QStringLiteral("frmbaoyang"));
}

Tfrmbaoyangfind::Tfrmbaoyangfind(QWidget *parent)
    : EventQueryForm(baoyangRegister(), parent)
{
    // Set after the base constructor has run, so it replaces a name set there.
    setObjectName(QStringLiteral("frmbaoyangfind"));
}
