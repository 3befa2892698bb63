/*
 * Shows the vehicle register as a list, with the current vehicle's photo and a filter tree beside
 * it, and guards what may be done to a vehicle. The constructor rearranges the base form's layout
 * and tool bar, then hands the base a description of table, statement and texts. Picking a value
 * in the tree replaces the grid's statement, and the status check and the printed cards work from
 * that same statement, so both follow the filter. Editing and deleting first look up the vehicle's
 * stored status and may be refused on it.
 */
#include "carinstockdlg.h"
#include "vehicleusedlg.h"
#include "formhelpers.h"
#include "baselists.h"
#include "carinstockadlg.h"
#include "fleetinputs.h"
#include "inifile.h"
#include "messages.h"
#include "picture.h"
#include "progressdlg.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"
#include "vehiclefiltertree.h"
#include "vehicles.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The columns handed to arrangeColumns, built once on first use. 图片路径 is not among them, although
// showCurrentPhoto reads it from the current row.
const QStringList &listedColumns()
{
    static const QStringList columns{
        QStringLiteral("车辆编号"), QStringLiteral("车牌号"),   QStringLiteral("行驶证号"), QStringLiteral("发动机号"),
        QStringLiteral("车型"),     QStringLiteral("车名"),     QStringLiteral("颜色"),     QStringLiteral("出厂日期"),
        QStringLiteral("经销商"),   QStringLiteral("里程"),     QStringLiteral("保单号"),   QStringLiteral("营运号"),
        QStringLiteral("燃油类型"), QStringLiteral("上次验车"), QStringLiteral("下次验车"), QStringLiteral("登记日期"),
        QStringLiteral("租车押金"), QStringLiteral("日租价格"), QStringLiteral("月租价格"), QStringLiteral("年租价格"),
        QStringLiteral("违规次数"), QStringLiteral("出险次数"), QStringLiteral("状态"),     QStringLiteral("备注")};
    return columns;
}

} // namespace

Tfrmcarinstock::Tfrmcarinstock(QWidget *parent) : ListForm(parent)
{
    setObjectName(QStringLiteral("frmcarinstock"));
    m_side = new QWidget(this);
    m_side->setObjectName(QStringLiteral("sidePanel"));
    m_photo = new QLabel(m_side);
    m_photo->setObjectName(QStringLiteral("photo"));
    m_photo->setAlignment(Qt::AlignCenter);
    m_tree = new VehicleFilterTree(m_side);
    m_tree->setObjectName(QStringLiteral("tree"));
    auto *sideLayout = new QVBoxLayout(m_side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_photo);
    sideLayout->addWidget(m_tree, 1);
    // The photo and the tree stand left of the list.
    auto *centre = new QWidget(this);
    // The new widget takes the body's place before the body moves into it. The other way round,
    // the body would already have left the outer layout and there would be nothing to replace.
    layout()->replaceWidget(body(), centre);
    auto *centreLayout = new QHBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->addWidget(m_side);
    centreLayout->addWidget(body(), 1);

    // Both extra commands are taken off the tool bar and put back in front of the Excel action. As
    // each goes directly before it, the order becomes 校验状态, 用车记录, Excel.
    QAction *check = addCommand(QStringLiteral("校验状态"), QStringLiteral("actCheckState"));
    toolBar()->removeAction(check);
    toolBar()->insertAction(action(Excel), check);
    connect(check, &QAction::triggered, this, &Tfrmcarinstock::checkcarstate);
    QAction *uses = addCommand(QStringLiteral("用车记录"), QStringLiteral("actVehicleUses"));
    toolBar()->removeAction(uses);
    toolBar()->insertAction(action(Excel), uses);
    connect(uses, &QAction::triggered, this, [this] {
        // With an empty list there is no current row to read, so the window opens with an empty
        // plate.
        Tfrmvehicleuse::open(grid()->isEmpty() ? QString() : grid()->currentValue(QStringLiteral("车牌号")).toString(), this);
    });
    connect(grid(), &DataGrid::currentRowChanged, this, &Tfrmcarinstock::showCurrentPhoto);
    connect(m_tree, &VehicleFilterTree::filterChosen, this, &Tfrmcarinstock::listcars);
    connect(m_tree, &VehicleFilterTree::allChosen, this, &Tfrmcarinstock::reload);

    Description d;
    d.caption = QStringLiteral("车辆入库");
    d.bandCaption = QStringLiteral("车辆档案列表");
    d.table = VehicleRegister::table();
    d.keyColumn = VehicleRegister::keyColumn();
    d.statement = VehicleRegister::listStatement();
    d.footers = {{QStringLiteral("车辆编号"), GridFooter::Count, QStringLiteral("车辆总数:%1")}};
    // These narrow literals are read as UTF-8 and must spell the column names exactly, since they
    // serve as keys for the number of decimals.
    for (const char *money : {"租车押金", "日租价格", "月租价格", "年租价格"})
        d.decimals.insert(QString::fromUtf8(money), 2);
    d.excelTitle = QStringLiteral("在库车辆档案一览表");
    d.printTitle = QStringLiteral("车辆档案");
    d.searchTables = VehicleRegister::table();
    d.searchFields = QStringLiteral("图片路径");
    d.searchFieldMode = 0;
    d.deleteQuestion = QStringLiteral("您确信要删除此条纪录吗？");
    setDescription(d);
    FleetInputs::arrangeColumns(grid(), VehicleRegister::table(), listedColumns());
    showCurrentPhoto();
}

// The current row may hold another vehicle after reloading, or the list may be empty, so the photo
// is set again.
void Tfrmcarinstock::reload()
{
    ListForm::reload();
    showCurrentPhoto();
}

// A column name cannot be a bound parameter, so it is joined into the SQL as it stands and callers
// must pass a real column of 车辆档案. The text is bound: 颜色 with 白色 gives "where 颜色 = ?" and 白色 as
// its value.
void Tfrmcarinstock::listcars(const QString &column, const QString &text)
{
    // column is one of the tree's three, never the operator's.
    if (!grid()->setStatement(QStringLiteral("select * from 车辆档案 where ") + column
                                  + QStringLiteral(" = ? order by 车辆编号"),
                              {text}))
        Messages::error(QStringLiteral("数据读取失败：") + grid()->lastError());
    showCurrentPhoto();
}

// An empty list counts as an empty path. The label is visible only when Picture::show reports
// success, so a missing picture leaves no blank frame.
void Tfrmcarinstock::showCurrentPhoto()
{
    const QString path = grid()->isEmpty() ? QString() : grid()->currentValue(QStringLiteral("图片路径")).toString();
    m_photo->setVisible(Picture::show(m_photo, path));
}

void Tfrmcarinstock::resizeEvent(QResizeEvent *event)
{
    ListForm::resizeEvent(event);
    // A fifth of the window wide, the photo four fifths of that high.
    const int width = qMax(120, this->width() / 5);
    // A window 1000 wide gives a panel of 200 and a photo of 200 by 160. At 500 a fifth would be
    // 100, so the minimum of 120 applies and the photo is 120 by 96.
    m_side->setFixedWidth(width);
    m_photo->setFixedSize(width, width * 4 / 5);
    // Comes after the label has its new size, so that the picture is drawn for it.
    showCurrentPhoto();
}

// Asks the register by key instead of trusting the list, which may have been read before another
// workstation changed the status. The list's value serves only when the lookup gives nothing. It
// needs a current row.
QString Tfrmcarinstock::currentStatus() const
{
    const QString stored = valueOrSaid(VehicleRegister::statusOf(grid()->currentValue(VehicleRegister::keyColumn())));
    return stored.isEmpty() ? grid()->currentValue(QStringLiteral("状态")).toString() : stored;
}

void Tfrmcarinstock::editRecord()
{
    // Tested first because currentStatus reads the current row.
    if (grid()->isEmpty()) {
        Messages::error(m_description.emptyEditText);
        return;
    }
    // An empty refusal text means the status permits editing; otherwise the text itself is the
    // message shown.
    if (const QString refusal = VehicleRegister::editRefusal(currentStatus()); !refusal.isEmpty()) {
        Messages::error(refusal);
        return;
    }
    ListForm::editRecord();
}

// The key is ignored and the status comes from the grid's current row, so the row to be deleted
// has to be the current one.
bool Tfrmcarinstock::deletionAllowed(const QVariant &)
{
    if (const QString refusal = VehicleRegister::deleteRefusal(currentStatus()); !refusal.isEmpty()) {
        Messages::error(refusal);
        return false;
    }
    return true;
}

// Deletes through the vehicle register and returns its outcome, so the caller learns of a failure.
Outcome Tfrmcarinstock::deleteRow(const QVariant &key) { return VehicleRegister::remove(key); }

// An invalid key asks for a new vehicle, a valid one for editing that vehicle. The mode is set
// before the form is returned, and this list is its parent.
QDialog *Tfrmcarinstock::createEntryForm(const QVariant &key)
{
    auto *form = new Tfrmcarinstocka(this);
    if (key.isValid())
        form->setMode(QStringLiteral("edit"), key);
    else
        form->setMode(QStringLiteral("append"));
    return form;
}

void Tfrmcarinstock::checkcarstate()
{
    if (grid()->isEmpty()) {
        Messages::error(QStringLiteral("数据为空，没有可以校验的对象！"));
        return;
    }
    // The row count is 64 bits wide while the progress range takes an int, so it is capped at
    // INT_MAX.
    const int rows = int(qMin<qlonglong>(grid()->totalRows(), INT_MAX));
    ProgressWindow progress(QStringLiteral("正在校验中，请稍候......"), this);
    progress.setRange(0, rows);
    // Runs on the grid's present statement, so with a filter set only the filtered vehicles are
    // checked. On failure the progress window closes before the message appears, and the list is
    // not reloaded.
    if (const Result<int> reset = CarStateCheck::run(grid()->statement()); !reset) {
        progress.close();
        Messages::error(reset.message());
        return;
    }
    // The check reports no steps in between, so the bar goes from nothing to full in one move.
    progress.step(rows);
    progress.close();
    Messages::information(QStringLiteral("校验完成！"));
    // Fetches the statuses the check may have changed, so the list does not go on showing the old
    // ones.
    reload();
}

// Each field pairs the printed caption with the column it reads; spaces that pad a caption, as in
// "车   型", must not get into the column name.
ReportDocument Tfrmcarinstock::report() const
{
    // One card per vehicle, its photo beside it when the file is there.
    const QList<ReportField> fields{
        {QStringLiteral("车辆编号"), QStringLiteral("车辆编号")}, {QStringLiteral("车牌号"), QStringLiteral("车牌号")},
        {QStringLiteral("发动机号"), QStringLiteral("发动机号")}, {QStringLiteral("车   型"), QStringLiteral("车型")},
        {QStringLiteral("车   名"), QStringLiteral("车名")},     {QStringLiteral("颜   色"), QStringLiteral("颜色")},
        {QStringLiteral("出厂日期"), QStringLiteral("出厂日期")}, {QStringLiteral("里   程"), QStringLiteral("里程")},
        {QStringLiteral("保单号"), QStringLiteral("保单号")},     {QStringLiteral("营运号"), QStringLiteral("营运号")},
        {QStringLiteral("燃油类型"), QStringLiteral("燃油类型")}, {QStringLiteral("上次验车"), QStringLiteral("上次验车")},
        {QStringLiteral("备注"), QStringLiteral("备注")},         {QStringLiteral("登记日期"), QStringLiteral("登记日期")},
        {QStringLiteral("租车押金"), QStringLiteral("租车押金"), 2}, {QStringLiteral("时租价格"), QStringLiteral("时租价格"), 2},
        {QStringLiteral("日租价格"), QStringLiteral("日租价格"), 2}, {QStringLiteral("月租价格"), QStringLiteral("月租价格"), 2},
        {QStringLiteral("年租价格"), QStringLiteral("年租价格"), 2}, {QStringLiteral("状   态"), QStringLiteral("状态")},
        {QStringLiteral("行驶证号"), QStringLiteral("行驶证号")}, {QStringLiteral("违规次数"), QStringLiteral("违规次数")},
        {QStringLiteral("出险次数"), QStringLiteral("出险次数")}};
    // The rows come from the grid's statement, not the whole register. The pointer owns the model
    // and keeps it alive while recordReport reads it through the plain pointer.
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    return ReportBuilder::recordReport(QStringLiteral("车辆档案"), rows.get(), fields, 3, QStringLiteral("图片路径"),
                                       QStringLiteral("车辆照片"));
}

void Tfrmcarinstock::printRecords() { ReportPreview::preview(report(), this); }
