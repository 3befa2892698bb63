/*
 * Lists insurance policies and, when managing, shows the insured vehicle beside them. The
 * constructor rebuilds the middle of the list form to make room for the vehicle box, describes the
 * list to the base class, then fixes the columns. Each change of the current row leads through the
 * policy's ID to its vehicle and into the box. Entry dialogs and the printed report are made on
 * demand.
 */
#include "insurancedlg.h"
#include "formhelpers.h"
#include "fleetinputs.h"
#include "insurance.h"
#include "insuranceadlg.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"
#include "vehiclebox.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QSqlQueryModel>

Tfrminsurance::Tfrminsurance(QWidget *parent, Use use) : ListForm(parent)
{
    setObjectName(QStringLiteral("frminsurance"));
    m_vehicleBox = new VehicleBox({{QStringLiteral("车 牌 号："), QStringLiteral("车牌号")},
                                   {QStringLiteral("行使证号："), QStringLiteral("行驶证号")},
                                   {QStringLiteral("发动机号："), QStringLiteral("发动机号")},
                                   {QStringLiteral("车    型："), QStringLiteral("车型")},
                                   {QStringLiteral("车    名："), QStringLiteral("车名")},
                                   {QStringLiteral("颜    色："), QStringLiteral("颜色")},
                                   {QStringLiteral("出厂日期："), QStringLiteral("出厂日期"), VehicleBox::Item::Date},
                                   {QStringLiteral("里    程："), QStringLiteral("里程"), VehicleBox::Item::Kilometres}},
                                  this);
    auto *centre = new QWidget(this);
    // The new widget takes the body's place first, and only then does the body move inside it. The
    // other way round, the body would already have left the outer layout and there would be no
    // place to hand over.
    layout()->replaceWidget(body(), centre);
    auto *centreLayout = new QHBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->addWidget(body(), 1);
    centreLayout->addWidget(m_vehicleBox);
    // The slot uses the vehicle box, so the box must exist before this connection is made.
    connect(grid(), &DataGrid::currentRowChanged, this, &Tfrminsurance::showCurrentVehicle);

    Description d;
    d.caption = use == Query ? QStringLiteral("车辆保险查询") : QStringLiteral("车辆保险登记");
    d.bandCaption = QStringLiteral("车辆保险列表");
    d.table = Policies::table();
    d.statement = Policies::listStatement();
    d.footers = {{QStringLiteral("ID"), GridFooter::Count, QStringLiteral("记录总数: %1")},
                 {QStringLiteral("投保金额"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2},
                 {QStringLiteral("交纳保金"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2}};
    d.decimals = {{QStringLiteral("投保金额"), 2}, {QStringLiteral("交纳保金"), 2}};
    d.excelTitle = QStringLiteral("车辆保险登记一览表");
    d.printTitle = QStringLiteral("车辆保险");
    d.searchTables = Policies::table();
    d.searchFields = QStringLiteral("ID");
    d.searchFieldMode = 0;
    d.emptyEditText = QStringLiteral("数据为空，没有可以修改的数据！");
    d.emptyDeleteText = QStringLiteral("数据为空，没有可以删除的数据！");
    d.deleteQuestion = QStringLiteral("您确信要删除此条记录吗？");
    setCommandCaption(Refresh, QStringLiteral("显示全部"));
    if (use == Query) {
        for (Command hidden : {Add, Edit, Delete})
            setCommandVisible(hidden, false);
        // The box is hidden rather than left out, because showCurrentVehicle() and vehicleBox()
        // use it in both modes.
        m_vehicleBox->hide();
    }
    setDescription(d);
    // Follows setDescription(), since the order is laid at once on the columns the model has by
    // then. 上保车辆 comes near the end, after the dates.
    FleetInputs::arrangeColumns(grid(), Policies::table(),
                                {QStringLiteral("ID"), QStringLiteral("保单号"), QStringLiteral("保险类型"),
                                 QStringLiteral("投保金额"), QStringLiteral("交纳保金"), QStringLiteral("投保日期"),
                                 QStringLiteral("停保日期"), QStringLiteral("上保车辆"), QStringLiteral("备注")});
    // Brings the box into line with the starting row without depending on a row change having been
    // signalled.
    showCurrentVehicle();
}

void Tfrminsurance::showCurrentVehicle()
{
    // Without this branch the box would go on showing the last vehicle once the list has become
    // empty.
    if (grid()->isEmpty())
        m_vehicleBox->clearVehicle();
    else
        m_vehicleBox->showVehicle(valueOrSaid(Policies::vehicleOf(grid()->currentValue(QStringLiteral("ID")))));
}

QDialog *Tfrminsurance::createEntryForm(const QVariant &key)
{
    auto *form = new Tfrminsurancea(this);
    // An invalid QVariant means a new policy; a key such as 7 opens that policy for changing. The
    // dialog is a child of this form.
    if (key.isValid())
        form->setMode(QStringLiteral("edit"), key);
    else
        form->setMode(QStringLiteral("append"));
    return form;
}

ReportDocument Tfrminsurance::report() const
{
    // The rows are read afresh with the grid's present statement, so the report covers the same
    // selection as the list. The model is owned here and lives until the report has been built; ID
    // is left out of the printed columns.
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    return ReportBuilder::listReport(QStringLiteral("车辆保险"), rows.get(),
                                     {{QStringLiteral("保单号")},
                                      {QStringLiteral("保险类型")},
                                      {QStringLiteral("投保金额"), {}, 2},
                                      {QStringLiteral("交纳保金"), {}, 2},
                                      {QStringLiteral("投保日期")},
                                      {QStringLiteral("停保日期")},
                                      {QStringLiteral("上保车辆")},
                                      {QStringLiteral("备注")}});
}

void Tfrminsurance::printRecords() { ReportPreview::preview(report(), this); }
