#include "peoplereports.h"
#include "report/reportbuilder.h"

namespace PeopleReports {

namespace {

ListReportOptions printTimeHeader()
{
    ListReportOptions options;
    options.dateLabel = QStringLiteral("打印时间：");
    return options;
}

} // namespace

ReportDocument personCards(const PersonKind &kind, QSqlQueryModel *rows)
{
    ReportField type{QStringLiteral("类   型"), QString()};
    type.fixedText = kind.printType;
    ReportField address{QStringLiteral("联系地址"), QStringLiteral("联系地址")};
    address.span = 2;
    ReportField remark{QStringLiteral("备   注"), QStringLiteral("备注")};
    remark.span = 2;
    const QList<ReportField> fields{
        {kind.numberColumn, kind.numberColumn},
        {QStringLiteral("姓   名"), QStringLiteral("姓名")},
        {QStringLiteral("性   别"), QStringLiteral("性别")},
        {QStringLiteral("生   日"), QStringLiteral("生日")},
        type,
        {QStringLiteral("证   件"), QStringLiteral("证件")},
        {QStringLiteral("证件号码"), QStringLiteral("证件号码")},
        {QStringLiteral("驾驶证号"), QStringLiteral("驾驶证号")},
        {QStringLiteral("联系电话"), QStringLiteral("联系电话")},
        {QStringLiteral("联系手机"), QStringLiteral("联系手机")},
        {QStringLiteral("电子信箱"), QStringLiteral("电子信箱")},
        address,
        {QStringLiteral("邮   编"), QStringLiteral("邮编")},
        {QStringLiteral("登记日期"), QStringLiteral("登记日期")},
        remark,
    };
    return ReportBuilder::recordReport(kind.printTitle, rows, fields, 3, QStringLiteral("照片路径"), QStringLiteral("照片"),
                                       printTimeHeader());
}

ReportDocument driverCards(QSqlQueryModel *rows)
{
    const QList<ReportField> fields{
        {QStringLiteral("学   历"), QStringLiteral("学历")},     {QStringLiteral("姓   名"), QStringLiteral("姓名")},
        {QStringLiteral("性   别"), QStringLiteral("性别")},     {QStringLiteral("出生年月"), QStringLiteral("出生年月")},
        {QStringLiteral("出险次数"), QStringLiteral("出险次数")}, {QStringLiteral("证   件"), QStringLiteral("证件")},
        {QStringLiteral("证件号码"), QStringLiteral("证件号码")}, {QStringLiteral("驾驶证号"), QStringLiteral("驾驶证号")},
        {QStringLiteral("准驾车型"), QStringLiteral("准驾车型")}, {QStringLiteral("联系电话"), QStringLiteral("联系电话")},
        {QStringLiteral("住   址"), QStringLiteral("住址")},     {QStringLiteral("邮   编"), QStringLiteral("邮编")},
        {QStringLiteral("领照日期"), QStringLiteral("领照日期")}, {QStringLiteral("备   注"), QStringLiteral("备注")},
        {QStringLiteral("聘用日期"), QStringLiteral("聘用日期")}, {QStringLiteral("违章次数"), QStringLiteral("违章次数")},
    };
    return ReportBuilder::recordReport(QStringLiteral("司机档案"), rows, fields, 4, QString(), QString(), printTimeHeader());
}

} // namespace PeopleReports
