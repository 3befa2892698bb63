/*
 * Describes the accident register as data and hands that one description to both of its forms. The
 * description names the table, the input fields, the messages for missing input, the grid, the
 * computed amounts, the counters and the printed report, while the behaviour comes from the base
 * classes EventRegisterForm and EventQueryForm. Its parts refer to each other by column name, so a
 * column renamed in one list has to be renamed in the others too. Whichever form is opened first
 * builds the description, and later ones get the same object.
 */
#include "accidentdlg.h"

const EventRegister &accidentRegister()
{
    // The lambda runs once, on the first call, and the static then lives until the program ends,
    // so the returned reference stays valid for every form. Being const, it cannot be altered by
    // one form under the other.
    static const EventRegister event = [] {
        EventRegister e;
        e.table = QStringLiteral("事故登记");
        e.caption = QStringLiteral("车辆事故登记");
        e.groupCaption = QStringLiteral("维修信息");
        e.bandCaption = QStringLiteral("车辆事故登记表");
        e.queryCaption = QStringLiteral("事故明细查询");
        e.exportTitle = QStringLiteral("车辆事故明细");
        // An entry gives the column name, the caption and the kind of field. Padding spaces belong
        // only in the caption, where they stretch 车牌号 towards the width of the four-character
        // captions; the first string has to match the name used in the lists below.
        e.fields = {
            {QStringLiteral("车牌号"), QStringLiteral("车 牌 号"), EventField::Plate},
            {QStringLiteral("事发日期"), QStringLiteral("事发日期"), EventField::Date},
            {QStringLiteral("事发时间"), QStringLiteral("事发时间"), EventField::Time},
            {QStringLiteral("事发地点"), QStringLiteral("事发地点"), EventField::Text},
            {QStringLiteral("肇事人"), QStringLiteral("肇 事 人"), EventField::Text},
            {QStringLiteral("事故描述"), QStringLiteral("事故描述"), EventField::Text},
            {QStringLiteral("处理结果"), QStringLiteral("处理结果"), EventField::Text},
            {QStringLiteral("登记日期"), QStringLiteral("登记日期"), EventField::Date},
            {QStringLiteral("车损费"), QStringLiteral("车 损 费"), EventField::Number},
            {QStringLiteral("赔偿金"), QStringLiteral("赔 偿 金"), EventField::Number},
            {QStringLiteral("罚款金额"), QStringLiteral("罚款金额"), EventField::Number},
            {QStringLiteral("其他费用"), QStringLiteral("其他费用"), EventField::Number},
            {QStringLiteral("损失总额"), QStringLiteral("损失总额"), EventField::Computed},
            {QStringLiteral("保险赔偿"), QStringLiteral("保金赔偿"), EventField::Number},
            {QStringLiteral("保外差额"), QStringLiteral("保外差额"), EventField::Computed},
            {QStringLiteral("备注"), QStringLiteral("备    注"), EventField::Memo},
        };
        // Pairs of column and message. Amounts such as 罚款金额 and 保险赔偿 have no entry, so no message
        // is defined for them.
        e.checks = {
            {QStringLiteral("损失总额"), QStringLiteral("请您输入损失总额！")},
            {QStringLiteral("车牌号"), QStringLiteral("请您输入维修车辆的车牌号！")},
            {QStringLiteral("肇事人"), QStringLiteral("请您输入肇事人！")},
            {QStringLiteral("事故描述"), QStringLiteral("请您输入事故描述！")},
            {QStringLiteral("事发地点"), QStringLiteral("请您输入事发地点！")},
            {QStringLiteral("事发日期"), QStringLiteral("请您输入事发日期！")},
            {QStringLiteral("登记日期"), QStringLiteral("请您输入登记日期！")},
            {QStringLiteral("事发时间"), QStringLiteral("请您输入事发时间！")},
        };
        e.gridColumns = {QStringLiteral("登记编号"), QStringLiteral("车牌号"), QStringLiteral("登记日期"),
            QStringLiteral("事发日期"), QStringLiteral("事发地点"), QStringLiteral("肇事人"),
            QStringLiteral("事故描述"), QStringLiteral("事发时间"), QStringLiteral("车损费"), QStringLiteral("赔偿金"),
            QStringLiteral("罚款金额"), QStringLiteral("其他费用"), QStringLiteral("损失总额"),
            QStringLiteral("保险赔偿"), QStringLiteral("保外差额"), QStringLiteral("备注"), QStringLiteral("处理结果")};
        e.footers = {
            {QStringLiteral("车损费"), GridFooter::Sum, QStringLiteral("总计: %1"), 2},
            {QStringLiteral("赔偿金"), GridFooter::Sum, QStringLiteral("总计: %1"), 2},
            {QStringLiteral("罚款金额"), GridFooter::Sum, QStringLiteral("总计: %1"), 2},
            {QStringLiteral("其他费用"), GridFooter::Sum, QStringLiteral("总计: %1"), 2},
            {QStringLiteral("损失总额"), GridFooter::Sum, QStringLiteral("总计: %1"), 2},
            {QStringLiteral("保险赔偿"), GridFooter::Sum, QStringLiteral("总计: %1"), 2},
            {QStringLiteral("保外差额"), GridFooter::Sum, QStringLiteral("总计: %1"), 2},
        };
        e.queryFooters = false;
        // 保外差额 takes the insurance payment off 损失总额, so the second entry depends on the result of
        // the first. With 车损费 1000, 赔偿金 500, 其他费用 50 and 罚款金额 200 the total is 1750, and a 保险赔偿 of
        // 1200 leaves 550.
        e.computations = {
            {QStringLiteral("损失总额"), EventComputation::Sum,
                {QStringLiteral("车损费"), QStringLiteral("赔偿金"), QStringLiteral("其他费用"),
                    QStringLiteral("罚款金额")},
                false, false},
            {QStringLiteral("保外差额"), EventComputation::Difference,
                {QStringLiteral("损失总额"), QStringLiteral("保险赔偿")}, true, false},
        };
        // The vehicle and the driver are counted under the same column name; responsibleColumn
        // tells which column of the entry holds the driver.
        e.vehicleCounter = QStringLiteral("出险次数");
        e.driverCounter = QStringLiteral("出险次数");
        e.responsibleColumn = QStringLiteral("肇事人");
        e.reportTitle = QStringLiteral("出险记录");
        e.reportDateCaption = QStringLiteral("打印时间：");
        // Two groups of caption and column pairs. Only the second string has to be a real column:
        // the caption 肇事车牌 stands for 车牌号.
        e.reportLines = {
            {{QStringLiteral("肇事车牌"), QStringLiteral("车牌号")},
                {QStringLiteral("登记日期"), QStringLiteral("登记日期")},
                {QStringLiteral("事发日期"), QStringLiteral("事发日期")},
                {QStringLiteral("肇事人"), QStringLiteral("肇事人")},
                {QStringLiteral("损失总额"), QStringLiteral("损失总额")},
                {QStringLiteral("保险赔偿"), QStringLiteral("保险赔偿")},
                {QStringLiteral("保外差额"), QStringLiteral("保外差额")}},
            {{QStringLiteral("登记编号"), QStringLiteral("登记编号")},
                {QStringLiteral("事发地点"), QStringLiteral("事发地点")},
                {QStringLiteral("事故描述"), QStringLiteral("事故描述")},
                {QStringLiteral("车损费"), QStringLiteral("车损费")},
                {QStringLiteral("赔偿金"), QStringLiteral("赔偿金")},
                {QStringLiteral("罚款金额"), QStringLiteral("罚款金额")},
                {QStringLiteral("其他费用"), QStringLiteral("其他费用")},
                {QStringLiteral("备   注"), QStringLiteral("备注")},
                {QStringLiteral("处理结果"), QStringLiteral("处理结果")}},
        };
        return e;
    }();
    return event;
}

Tfrmaccident::Tfrmaccident(QWidget *parent)
    : EventRegisterForm(accidentRegister(), parent)
{
    setObjectName(QStringLiteral("frmaccident"));
}

// Takes the same object as the entry form, so an edit to the description above reaches both.
Tfrmaccidentfind::Tfrmaccidentfind(QWidget *parent)
    : EventQueryForm(accidentRegister(), parent)
{
    setObjectName(QStringLiteral("frmaccidentfind"));
}
