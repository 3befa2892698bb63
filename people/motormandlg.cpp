/*
 * Describes the driver list to its base class as data: the query, hidden columns, footer, export
 * and search settings. The base calls back for an entry form and for printing. Printing turns the
 * grid's statement into driver cards and shows them in a preview.
 */
#include "motormandlg.h"
#include "motormanadlg.h"
#include "peoplereports.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"

#include <QSqlQueryModel>

Tfrmmotorman::Tfrmmotorman(QWidget *parent) : ListForm(parent)
{
    setObjectName(QStringLiteral("Tfrmmotorman"));
    setDescription(listDescription());
}

ListForm::Description Tfrmmotorman::listDescription()
{
    Description d;
    d.caption = QStringLiteral("司机管理");
    d.bandCaption = QStringLiteral("司机档案明细");
    d.table = QStringLiteral("司机档案");
    // The grid's own column order; 学历 is not shown but printed.
    d.statement = QStringLiteral("select ID, 姓名, 性别, 出生年月, 领照日期, 驾驶证号, 准驾车型, 证件, 证件号码, 住址, 邮编, "
                                 "联系电话, 聘用日期, 违章次数, 出险次数, 备注, 学历 from 司机档案 order by ID");
    // Hidden columns must stay in the statement: the printed cards read 学历 by name from the same
    // query. The Excel export leaves out the same two.
    d.hiddenColumns = {QStringLiteral("ID"), QStringLiteral("学历")};
    d.footers = {GridFooter{QStringLiteral("姓名"), GridFooter::Count, QStringLiteral("总计:%1人")}};
    d.excelTitle = QStringLiteral("司机档案一览表");
    d.excelHidden = d.hiddenColumns;
    d.printTitle = QStringLiteral("司机档案");
    d.searchTables = QStringLiteral("司机档案");
    d.searchFields = QStringLiteral("ID");
    d.searchFieldMode = 0;
    return d;
}

QDialog *Tfrmmotorman::createEntryForm(const QVariant &key)
{
    auto *form = new Tfrmmotormana(this);
    // An invalid key means a new driver: QVariant() opens the form in "append" mode, while
    // QVariant(5) opens it in "edit" mode with that key.
    form->setMode(key.isValid() ? QStringLiteral("edit") : QStringLiteral("append"), key);
    return form;
}

ReportDocument Tfrmmotorman::report() const
{
    // The cards get a row model of their own, built from the grid's statement and freed on return,
    // so printing does not touch the grid's model.
    const std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    return PeopleReports::driverCards(rows.get());
}

void Tfrmmotorman::printRecords() { ReportPreview::preview(report(), this); }
