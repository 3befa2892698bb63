/*
 * Describes printed record cards as ordered lists of fields and leaves the layout to
 * ReportBuilder::recordReport. One function serves both customers and members, taking its titles,
 * number column and type text from the PersonKind; the other serves drivers. Both share the
 * field() helper and the same header options, and both find their values by column name, so the
 * rows passed in must carry those columns.
 */
#include "peoplereports.h"
#include "report/reportbuilder.h"

namespace PeopleReports {

namespace {

// Only the date label is set; the other options keep their defaults.
ListReportOptions printTimeHeader()
{
    ListReportOptions options;
    options.dateLabel = QStringLiteral("打印时间：");
    return options;
}

// Widest is a sample of the longest expected text, left empty where no width is asked for; span is
// the number of card columns the field takes.
ReportField field(const QString &label, const QString &column, const QString &widest = {}, int span = 1)
{
    ReportField f{label, column};
    f.widest = widest;
    f.span = span;
    return f;
}

} // namespace

// The number column's name doubles as its label, so the card shows whatever the kind calls its
// number.
ReportDocument personCards(const PersonKind &kind, QSqlQueryModel *rows)
{
    // The type is not read from the rows: its column is empty, and the kind's fixed text appears
    // on every card instead.
    ReportField type = field(QStringLiteral("类   型"), QString());
    type.fixedText = kind.printType;
    // Two columns beside the photo: an identity number beside a licence number prints whole.
    const QList<ReportField> fields{
        field(kind.numberColumn, kind.numberColumn, ReportWidest::personNumber()),
        field(QStringLiteral("姓   名"), QStringLiteral("姓名"), ReportWidest::personName()),
        field(QStringLiteral("性   别"), QStringLiteral("性别")),
        field(QStringLiteral("生   日"), QStringLiteral("生日"), ReportWidest::date()),
        type,
        field(QStringLiteral("证   件"), QStringLiteral("证件")),
        field(QStringLiteral("证件号码"), QStringLiteral("证件号码"), ReportWidest::idNumber()),
        field(QStringLiteral("驾驶证号"), QStringLiteral("驾驶证号"), ReportWidest::idNumber()),
        field(QStringLiteral("联系电话"), QStringLiteral("联系电话"), ReportWidest::phone()),
        field(QStringLiteral("联系手机"), QStringLiteral("联系手机"), ReportWidest::phone()),
        field(QStringLiteral("电子信箱"), QStringLiteral("电子信箱"), {}, 2),
        field(QStringLiteral("联系地址"), QStringLiteral("联系地址"), {}, 2),
        field(QStringLiteral("邮   编"), QStringLiteral("邮编")),
        field(QStringLiteral("登记日期"), QStringLiteral("登记日期"), ReportWidest::date()),
        field(QStringLiteral("备   注"), QStringLiteral("备注"), {}, 2),
    };
    // With two columns, the ten fields up to 联系手机 form five pairs, so 电子信箱 and 联系地址, each spanning
    // 2, have full rows; 邮编 and 登记日期 pair up before 备注. Adding a single field needs the pairing
    // checked again. The last two texts name the photo's path column and its caption.
    return ReportBuilder::recordReport(kind.printTitle, rows, fields, 2, QStringLiteral("照片路径"), QStringLiteral("照片"),
                                       printTimeHeader());
}

// The rows need 学历 although the driver list hides it, which is why that list still selects it.
ReportDocument driverCards(QSqlQueryModel *rows)
{
    const QList<ReportField> fields{
        field(QStringLiteral("学   历"), QStringLiteral("学历")),
        field(QStringLiteral("姓   名"), QStringLiteral("姓名"), ReportWidest::personName()),
        field(QStringLiteral("性   别"), QStringLiteral("性别")),
        field(QStringLiteral("出生年月"), QStringLiteral("出生年月"), ReportWidest::date()),
        field(QStringLiteral("出险次数"), QStringLiteral("出险次数")),
        field(QStringLiteral("证   件"), QStringLiteral("证件")),
        field(QStringLiteral("证件号码"), QStringLiteral("证件号码"), ReportWidest::idNumber()),
        field(QStringLiteral("驾驶证号"), QStringLiteral("驾驶证号"), ReportWidest::idNumber()),
        field(QStringLiteral("准驾车型"), QStringLiteral("准驾车型")),
        field(QStringLiteral("联系电话"), QStringLiteral("联系电话"), ReportWidest::phone()),
        field(QStringLiteral("住   址"), QStringLiteral("住址")),
        field(QStringLiteral("邮   编"), QStringLiteral("邮编")),
        field(QStringLiteral("领照日期"), QStringLiteral("领照日期"), ReportWidest::date()),
        field(QStringLiteral("备   注"), QStringLiteral("备注")),
        field(QStringLiteral("聘用日期"), QStringLiteral("聘用日期"), ReportWidest::date()),
        field(QStringLiteral("违章次数"), QStringLiteral("违章次数")),
    };
    // Sixteen fields of span 1 over four columns make four full rows. The two empty strings stand
    // where personCards passes the photo column and caption, as drivers have no photo here.
    return ReportBuilder::recordReport(QStringLiteral("司机档案"), rows, fields, 4, QString(), QString(), printTimeHeader());
}

} // namespace PeopleReports
