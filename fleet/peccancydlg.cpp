#include "peccancydlg.h"

const EventRegister &peccancyRegister()
{
    static const EventRegister event = [] {
        EventRegister e;
        e.table = QStringLiteral("违章登记");
        e.caption = QStringLiteral("车辆违章登记");
        e.groupCaption = QStringLiteral("违章信息");
        e.bandCaption = QStringLiteral("车辆违章登记表");
        e.queryCaption = QStringLiteral("违章明细查询");
        e.exportTitle = QStringLiteral("车辆违章明细");
        e.fields = {
            {QStringLiteral("车牌号"), QStringLiteral("车 牌 号"), EventField::Plate},
            {QStringLiteral("违章日期"), QStringLiteral("违章日期"), EventField::Date},
            {QStringLiteral("违章时间"), QStringLiteral("违章时间"), EventField::Time},
            {QStringLiteral("原因"), QStringLiteral("原    因"), EventField::Text},
            {QStringLiteral("责任人"), QStringLiteral("责 任 人"), EventField::Text},
            {QStringLiteral("处理结果"), QStringLiteral("处理结果"), EventField::Text},
            {QStringLiteral("罚款金额"), QStringLiteral("罚款金额"), EventField::Number},
            {QStringLiteral("违章地点"), QStringLiteral("违章地点"), EventField::Text},
            {QStringLiteral("登记日期"), QStringLiteral("登记日期"), EventField::Date},
            {QStringLiteral("备注"), QStringLiteral("备    注"), EventField::Memo},
        };
        e.checks = {
            {QStringLiteral("车牌号"), QStringLiteral("请您输入维修车辆的车牌号！")},
            {QStringLiteral("原因"), QStringLiteral("请您输入违章原因！")},
            {QStringLiteral("责任人"), QStringLiteral("请您输入责任人！")},
            {QStringLiteral("登记日期"), QStringLiteral("请您输入登记日期！")},
            {QStringLiteral("违章日期"), QStringLiteral("请您输入违章日期！")},
            {QStringLiteral("违章时间"), QStringLiteral("请您输入违章时间！")},
        };
        e.gridColumns = {QStringLiteral("登记编号"), QStringLiteral("车牌号"), QStringLiteral("登记日期"),
            QStringLiteral("违章日期"), QStringLiteral("违章时间"), QStringLiteral("原因"), QStringLiteral("违章地点"),
            QStringLiteral("罚款金额"), QStringLiteral("处理结果"), QStringLiteral("责任人"), QStringLiteral("备注")};
        e.footers = {
            {QStringLiteral("登记编号"), GridFooter::Count, QStringLiteral("记录总数:%1"), 0},
            {QStringLiteral("罚款金额"), GridFooter::Sum, QStringLiteral("总计:%1元"), 2},
        };
        e.vehicleCounter = QStringLiteral("违规次数");
        e.driverCounter = QStringLiteral("违章次数");
        e.responsibleColumn = QStringLiteral("责任人");
        e.reportTitle = QStringLiteral("违章记录");
        e.reportLines = {
            {{QStringLiteral("登记编号"), QStringLiteral("登记编号")},
                {QStringLiteral("车牌号"), QStringLiteral("车牌号")},
                {QStringLiteral("登记日期"), QStringLiteral("登记日期")},
                {QStringLiteral("违章日期"), QStringLiteral("违章日期")},
                {QStringLiteral("违章时间"), QStringLiteral("违章时间")},
                {QStringLiteral("违章地点"), QStringLiteral("违章地点")},
                {QStringLiteral("原   因"), QStringLiteral("原因")},
                {QStringLiteral("罚款金额"), QStringLiteral("罚款金额")},
                {QStringLiteral("处理结果"), QStringLiteral("处理结果")},
                {QStringLiteral("责任人"), QStringLiteral("责任人")},
                {QStringLiteral("备   注"), QStringLiteral("备注")}},
        };
        e.reportPageFooter = false;
        return e;
    }();
    return event;
}

Tfrmpeccancy::Tfrmpeccancy(QWidget *parent)
    : EventRegisterForm(peccancyRegister(), parent)
{
    setObjectName(QStringLiteral("frmpeccancy"));
}

Tfrmpeccancyfind::Tfrmpeccancyfind(QWidget *parent)
    : EventQueryForm(peccancyRegister(), parent)
{
    setObjectName(QStringLiteral("frmpeccancyfind"));
}
