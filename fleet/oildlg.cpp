/*
 * Describes the fuel register as data and hands the description to two generic forms.
 * oilRegister() fills one EventRegister on its first call and returns that same object afterwards.
 * Both constructors pass it to their base class and add nothing but an object name, so a change to
 * a field, check, footer or computation here reaches the entry form and the query form together.
 * The lists refer to one another by column name, so a renamed column must be changed in all of
 * them.
 */
#include "oildlg.h"

const EventRegister &oilRegister()
{
    static const EventRegister event = [] {
        EventRegister e;
        e.table = QStringLiteral("加油登记");
        e.caption = QStringLiteral("车辆加油");
        e.groupCaption = QStringLiteral("加油信息");
        e.bandCaption = QStringLiteral("车辆加油登记表");
        e.queryCaption = QStringLiteral("加油明细查询");
        e.exportTitle = QStringLiteral("车辆加油登记明细");
        e.fields = {
            {QStringLiteral("车牌号"), QStringLiteral("车 牌 号"), EventField::Plate},
            {QStringLiteral("燃油类型"), QStringLiteral("燃油类型"), EventField::Fuel},
            {QStringLiteral("油料单价"), QStringLiteral("燃油单价"), EventField::Number},
            {QStringLiteral("加油量"), QStringLiteral("加 油 量"), EventField::Number},
            {QStringLiteral("总费用"), QStringLiteral("总 费 用"), EventField::Computed},
            {QStringLiteral("负责人"), QStringLiteral("负 责 人"), EventField::Text},
            {QStringLiteral("加油日期"), QStringLiteral("加油日期"), EventField::Date},
            {QStringLiteral("登记日期"), QStringLiteral("登记日期"), EventField::Date},
            {QStringLiteral("操作员"), QStringLiteral("操 作 员"), EventField::Operator},
        };
        // Save reports the first unmet entry, so the order here is the order in which the clerk is
        // told. Price and quantity also fill 总费用, so typing those two settles three checks at
        // once.
        e.checks = {
            {QStringLiteral("总费用"), QStringLiteral("请您输入损失总额！")},
            {QStringLiteral("车牌号"), QStringLiteral("请您输入维修车辆的车牌号！")},
            {QStringLiteral("燃油类型"), QStringLiteral("请您输入燃油类型！")},
            {QStringLiteral("油料单价"), QStringLiteral("请您输入燃油单价！")},
            {QStringLiteral("加油量"), QStringLiteral("请您输入加油量！")},
            {QStringLiteral("登记日期"), QStringLiteral("请您输入登记日期！")},
            {QStringLiteral("加油日期"), QStringLiteral("请您输入加油日期！")},
        };
        e.gridColumns = {QStringLiteral("登记编号"), QStringLiteral("登记日期"), QStringLiteral("加油日期"),
            QStringLiteral("车牌号"), QStringLiteral("燃油类型"), QStringLiteral("加油量"), QStringLiteral("油料单价"),
            QStringLiteral("总费用"), QStringLiteral("负责人"), QStringLiteral("操作员")};
        // The last number sets the decimals: a sum of 298 shows as 总计:298.00元 with 2, and 40
        // litres show as 总计:40升 with 0.
        e.footers = {
            {QStringLiteral("登记编号"), GridFooter::Count, QStringLiteral("记录总数:%1 "), 0},
            {QStringLiteral("加油量"), GridFooter::Sum, QStringLiteral("总计:%1升"), 0},
            {QStringLiteral("总费用"), GridFooter::Sum, QStringLiteral("总计:%1元"), 2},
        };
        // 7.45 per litre times 40 litres gives 298.00.
        e.computations = {
            {QStringLiteral("总费用"), EventComputation::Product,
                {QStringLiteral("油料单价"), QStringLiteral("加油量")}, false, true},
        };
        // Changing an old record means entering its plate again; cancelling brings the stored
        // plate back.
        e.clearPlateOnSwitch = true;
        e.reportTitle = QStringLiteral("车辆加油记录");
        // Each pair holds the printed heading, then the column that supplies the value.
        e.reportLines = {
            {{QStringLiteral("编号"), QStringLiteral("登记编号")},
                {QStringLiteral("登记日期"), QStringLiteral("登记日期")},
                {QStringLiteral("加油日期"), QStringLiteral("加油日期")},
                {QStringLiteral("加油车辆"), QStringLiteral("车牌号")},
                {QStringLiteral("燃油类型"), QStringLiteral("燃油类型")},
                {QStringLiteral("加油量"), QStringLiteral("加油量")},
                {QStringLiteral("油料单价"), QStringLiteral("油料单价")},
                {QStringLiteral("总费用"), QStringLiteral("总费用")},
                {QStringLiteral("负责人"), QStringLiteral("负责人")},
                {QStringLiteral("操作员"), QStringLiteral("操作员")}},
        };
        return e;
    }();
    return event;
}

Tfrmoil::Tfrmoil(QWidget *parent)
    : EventRegisterForm(oilRegister(), parent)
{
    setObjectName(QStringLiteral("frmoil"));
}

Tfrmoilfind::Tfrmoilfind(QWidget *parent)
    : EventQueryForm(oilRegister(), parent)
{
    setObjectName(QStringLiteral("frmoilfind"));
}
