/*
 * Describes the repair register as data and hands that one description to two forms: the entry
 * form and the detail query. Neither form adds behaviour of its own; inputs, checks, totals, grid
 * and report come from the shared event classes, which read the description. A change to the
 * register is therefore made in maintainRegister() and reaches both forms.
 */
#include "maintaindlg.h"

const EventRegister &maintainRegister()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The forms keep their own copies.
    static const EventRegister event = [] {
        EventRegister e;
        e.table = QStringLiteral("维修登记");
        e.caption = QStringLiteral("车辆维修");
        e.groupCaption = QStringLiteral("维修信息");
        e.bandCaption = QStringLiteral("车辆维修登记表");
        e.queryCaption = QStringLiteral("维修明细查询");
        e.exportTitle = QStringLiteral("车辆维修明细");
        // Each entry gives the column, its label and the kind of input. The column names recur in
        // the checks, grid, footers, computation and report below, so renaming one means changing
        // it in all of them.
        e.fields = {
            {QStringLiteral("车牌号"), QStringLiteral("车 牌 号"), EventField::Plate},
            {QStringLiteral("维修厂"), QStringLiteral("维 修 厂"), EventField::Text},
            {QStringLiteral("材料费"), QStringLiteral("材 料 费"), EventField::Number},
            {QStringLiteral("修理费"), QStringLiteral("修 理 费"), EventField::Number},
            {QStringLiteral("其他费用"), QStringLiteral("其他费用"), EventField::Number},
            {QStringLiteral("总费用"), QStringLiteral("总 费 用"), EventField::Computed},
            {QStringLiteral("维修日期"), QStringLiteral("维修日期"), EventField::Date},
            {QStringLiteral("登记日期"), QStringLiteral("登记日期"), EventField::Date},
            {QStringLiteral("维修内容"), QStringLiteral("维修内容"), EventField::Memo},
            {QStringLiteral("负责人"), QStringLiteral("负 责 人"), EventField::Text},
            {QStringLiteral("操作员"), QStringLiteral("操 作 员"), EventField::Operator},
        };
        // Pairs a column with the message shown for it. The three partial costs, 维修内容, 负责人 and 操作员
        // have no entry, so this list demands nothing of them.
        e.checks = {
            {QStringLiteral("总费用"), QStringLiteral("请您输入损失总额！")},
            {QStringLiteral("车牌号"), QStringLiteral("请您输入维修车辆的车牌号！")},
            {QStringLiteral("维修厂"), QStringLiteral("请您输入维修厂名称！")},
            {QStringLiteral("登记日期"), QStringLiteral("请您输入登记日期！")},
            {QStringLiteral("维修日期"), QStringLiteral("请您输入维修日期！")},
        };
        // An order of its own, not that of the inputs: 登记编号 leads although it has no input, and
        // the costs stand before the repair shop.
        e.gridColumns = {QStringLiteral("登记编号"), QStringLiteral("负责人"), QStringLiteral("车牌号"),
            QStringLiteral("材料费"), QStringLiteral("修理费"), QStringLiteral("其他费用"), QStringLiteral("总费用"),
            QStringLiteral("维修厂"), QStringLiteral("维修内容"), QStringLiteral("维修日期"),
            QStringLiteral("登记日期"), QStringLiteral("操作员")};
        e.footers = {
            {QStringLiteral("登记编号"), GridFooter::Count, QStringLiteral("总记录数: %1"), 0},
            {QStringLiteral("材料费"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2},
            {QStringLiteral("修理费"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2},
            {QStringLiteral("其他费用"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2},
            {QStringLiteral("总费用"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2},
        };
        // 总费用 is the sum of the three costs: 200 for material, 150 for labour and 50 for other
        // costs give 400.
        e.computations = {
            {QStringLiteral("总费用"), EventComputation::Sum,
                {QStringLiteral("材料费"), QStringLiteral("修理费"), QStringLiteral("其他费用")}, false, true},
        };
        e.reportTitle = QStringLiteral("车辆维修明细");
        // The outer list holds a single group with all twelve columns, in the same order as the
        // grid. Each pair repeats one text because heading and column name are the same here.
        e.reportLines = {
            {{QStringLiteral("登记编号"), QStringLiteral("登记编号")},
                {QStringLiteral("负责人"), QStringLiteral("负责人")},
                {QStringLiteral("车牌号"), QStringLiteral("车牌号")},
                {QStringLiteral("材料费"), QStringLiteral("材料费")},
                {QStringLiteral("修理费"), QStringLiteral("修理费")},
                {QStringLiteral("其他费用"), QStringLiteral("其他费用")},
                {QStringLiteral("总费用"), QStringLiteral("总费用")},
                {QStringLiteral("维修厂"), QStringLiteral("维修厂")},
                {QStringLiteral("维修内容"), QStringLiteral("维修内容")},
                {QStringLiteral("维修日期"), QStringLiteral("维修日期")},
                {QStringLiteral("登记日期"), QStringLiteral("登记日期")},
                {QStringLiteral("操作员"), QStringLiteral("操作员")}},
        };
        return e;
    }();
    return event;
}

Tfrmmaintain::Tfrmmaintain(QWidget *parent)
    : EventRegisterForm(maintainRegister(), parent)
{
    // The object name is the only thing that is set beyond the shared form.
    setObjectName(QStringLiteral("frmmaintain"));
}

Tfrmmaintainfind::Tfrmmaintainfind(QWidget *parent)
    : EventQueryForm(maintainRegister(), parent)
{
    setObjectName(QStringLiteral("frmmaintainfind"));
}
