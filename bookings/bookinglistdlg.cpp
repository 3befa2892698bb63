/*
 * Builds the booking list with a panel describing its current row, and prints such lists block by
 * block. A row change in the grid runs showCurrentRowDetails, which takes the keys from that row,
 * has readRowDetails look them up and hands the result to the panel. After a booking or a
 * cancellation the list is brought up to date by giving the grid a new statement, and printing
 * starts from the statement the grid holds at that moment. The panel, its two helper functions and
 * the block report do not depend on the booking list and serve other lists as well.
 */
#include "bookinglistdlg.h"
#include "bookingcancellationdlg.h"
#include "bookingentrydlg.h"
#include "formservice.h"
#include "helpers.h"
#include "messages.h"
#include "picture.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Each caption is both the text on screen and the key of its value label in m_customer, so its
// inner spaces count. The order matters too: showDetails pairs entry i with value i, for instance
// index 3, "类    型：", with details.kind. A caption added here needs a value at the same place
// there, or values.at(i) runs past the end.
const QStringList customerCaptions{QStringLiteral("姓    名："), QStringLiteral("性    别："), QStringLiteral("联系电话："),
                                   QStringLiteral("类    型："), QStringLiteral("电子信箱："), QStringLiteral("证    件："),
                                   QStringLiteral("证件号码：")};

// The parent owns the table; the caller just keeps a pointer. Cells cannot be edited and a click
// selects one whole row, since the panel only displays.
QTableWidget *listTable(const QStringList &titles, const QString &name, QWidget *parent)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setColumnCount(int(titles.size()));
    table->setHorizontalHeaderLabels(titles);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// A column the query does not have gives an empty string, because indexOf returns -1 for it, so a
// misspelt column name shows up as a blank in print. decimals goes on unchanged to
// ReportBuilder::text.
QString cell(QSqlQueryModel *model, int row, const QString &column, int decimals = -1)
{
    const int index = model->record().indexOf(column);
    return index < 0 ? QString() : ReportBuilder::text(model->data(model->index(row, index)), decimals);
}

} // namespace

RowDetailsPanel::RowDetailsPanel(bool withPhoto, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rowDetails"));
    auto *customerGroup = new QGroupBox(QStringLiteral("顾客信息"), this);
    auto *customerLayout = new QGridLayout(customerGroup);
    for (int i = 0; i < customerCaptions.size(); ++i) {
        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("customerValue") + QString::number(i));
        value->setMinimumWidth(120);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_customer.insert(customerCaptions.at(i), value);
        customerLayout->addWidget(new QLabel(customerCaptions.at(i), this), i, 0);
        customerLayout->addWidget(value, i, 1);
    }
    m_vehicles = listTable({QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"), QStringLiteral("颜色"),
                            QStringLiteral("状态")},
                           QStringLiteral("detailVehicles"), this);
    m_drivers = listTable({QStringLiteral("司机姓名")}, QStringLiteral("detailDrivers"), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(customerGroup);
    // The customer group has no stretch; spare width is shared 3:1:1 between vehicles, photo and
    // drivers, or 3:1 without the photo.
    layout->addWidget(m_vehicles, 3);
    // Without the photo m_photo stays null, which showPhoto takes as its sign to do nothing.
    if (withPhoto) {
        m_photoBox = new QGroupBox(QStringLiteral("车辆信息"), this);
        auto *photoLayout = new QVBoxLayout(m_photoBox);
        auto *pictureBox = new QGroupBox(QStringLiteral("车辆照片"), m_photoBox);
        m_photo = new QLabel(pictureBox);
        m_photo->setObjectName(QStringLiteral("detailPhoto"));
        m_photo->setAlignment(Qt::AlignCenter);
        m_photo->setMinimumSize(180, 130);
        (new QVBoxLayout(pictureBox))->addWidget(m_photo);
        photoLayout->addWidget(pictureBox);
        layout->addWidget(m_photoBox, 1);
        // cellClicked answers to the mouse, so moving through the vehicles with the arrow keys
        // leaves the photo as it is.
        connect(m_vehicles, &QTableWidget::cellClicked, this, [this](int row, int) { showPhoto(row); });
    }
    layout->addWidget(m_drivers, 1);
}

void RowDetailsPanel::showDetails(const RowDetails &details)
{
    // Without this the last renter's name and phone would stay when the new row has no renter, and
    // the photo paths would pile up behind the old ones.
    clearDetails();
    if (details.renter) {
        const RenterRow &r = *details.renter;
        const QStringList values{r.name, r.sex, r.phone, details.kind, r.email, r.document, r.documentNumber};
        for (int i = 0; i < customerCaptions.size(); ++i)
            m_customer[customerCaptions.at(i)]->setText(values.at(i));
    } else {
        // The kind is held outside the renter record, so it can still be shown when that record is
        // missing.
        m_customer[QStringLiteral("类    型：")]->setText(details.kind);
    }
    // The rows must exist before the loop, as setItem does not put an item outside the table.
    m_vehicles->setRowCount(int(details.vehicles.size()));
    for (int row = 0; row < details.vehicles.size(); ++row) {
        const VehicleRow &v = details.vehicles.at(row);
        const QStringList cells{v.plate.trimmed(), v.type, v.name, v.color, v.status};
        for (int column = 0; column < cells.size(); ++column)
            m_vehicles->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        // One path is added per vehicle, even an empty one, so the index here equals the table
        // row: a click on the second vehicle reads entry 1.
        m_photoPaths << v.photoPath;
    }
    m_drivers->setRowCount(int(details.drivers.size()));
    for (int row = 0; row < details.drivers.size(); ++row)
        m_drivers->setItem(row, 0, new QTableWidgetItem(details.drivers.at(row)));
    // With no vehicles row 0 is out of range, and the photo stays hidden.
    showPhoto(0);
}

void RowDetailsPanel::clearDetails()
{
    for (QLabel *label : std::as_const(m_customer))
        label->clear();
    m_vehicles->setRowCount(0);
    m_drivers->setRowCount(0);
    m_photoPaths.clear();
    showPhoto(-1);
}

// A row outside m_photoPaths counts as an empty path, so callers may pass 0 for an empty list and
// -1 to clear the picture.
void RowDetailsPanel::showPhoto(int row)
{
    if (!m_photo)
        return;
    const QString path = row >= 0 && row < m_photoPaths.size() ? m_photoPaths.at(row) : QString();
    // An empty or unreadable file hides the picture.
    const bool shown = Picture::show(m_photo, path);
    // The path is kept only if the picture could be shown, so photoPath does not name a file that
    // failed to load.
    m_photoPath = shown ? path : QString();
    m_photo->setVisible(shown);
}

QString RowDetailsPanel::customerValue(const QString &caption) const
{
    // value() gives a null pointer for an unknown caption and adds no entry, so the caller gets
    // the same empty string as for a blank field.
    const QLabel *label = m_customer.value(caption);
    return label ? label->text() : QString();
}

// The panel is placed only if the grid sits in a QVBoxLayout; with another layout it is connected
// but not placed.
void attachRowDetails(ListForm *form, RowDetailsPanel *details)
{
    // The grid keeps about two thirds of the height, the details the rest.
    if (auto *body = qobject_cast<QVBoxLayout *>(form->grid()->parentWidget()->layout())) {
        body->setStretchFactor(form->grid(), 2);
        body->addWidget(details, 1);
    }
    // With details as the context object the connection ends when the panel is destroyed. The form
    // is captured as a bare pointer.
    QObject::connect(form->grid(), &DataGrid::currentRowChanged, details, [form, details] { showCurrentRowDetails(form, details); });
}

// Reads the row by column name, so the list's statement has to deliver 客户类型, 客户编号, 车牌号 and 司机,
// whether they are visible or not.
void showCurrentRowDetails(ListForm *form, RowDetailsPanel *details)
{
    DataGrid *grid = form->grid();
    if (grid->isEmpty() || grid->currentRow() < 0) {
        details->clearDetails();
        return;
    }
    details->showDetails(readRowDetails(grid->currentValue(QStringLiteral("客户类型")).toString(),
                                        grid->currentValue(QStringLiteral("客户编号")).toString(),
                                        grid->currentValue(QStringLiteral("车牌号")).toString(),
                                        grid->currentValue(QStringLiteral("司机")).toString()));
}

ReportDocument bookingBlocksReport(const QString &title, QSqlQueryModel *model, const QString &dateColumn,
                                   const QString &termsCaption)
{
    ReportComposer composer(title);
    composer.addTitle(title);
    const ReportTextStyle style = ReportTextStyle::of(9);
    const ReportTextStyle heading = ReportTextStyle::of(10, true, Qt::AlignCenter);
    for (int row = 0; row < model->rowCount(); ++row) {
        // Plates and drivers are passed empty because only the renter is used from the result; the
        // block prints both from the row's own columns.
        const RowDetails d = readRowDetails(cell(model, row, QStringLiteral("客户类型")), cell(model, row, QStringLiteral("客户编号")),
                                            QString(), QString());
        // A renter that was not found becomes an empty RenterRow, so name, phone and document
        // print blank while the contract's own values still appear.
        const RenterRow r = d.renter.value_or(RenterRow());
        const QList<ReportPair> pairs{
            {QStringLiteral("合同号"), cell(model, row, QStringLiteral("合同号")), 1, ReportWidest::contractNumber()},
            {QStringLiteral("租赁模式"), cell(model, row, QStringLiteral("租赁模式"))},
            {QStringLiteral("客户编号"), cell(model, row, QStringLiteral("客户编号")), 1, ReportWidest::personNumber()},
            {QStringLiteral("客户类型"), cell(model, row, QStringLiteral("客户类型"))},
            {QStringLiteral("登记日期"), cell(model, row, dateColumn), 1, ReportWidest::date()},
            {QStringLiteral("租赁类型"), cell(model, row, QStringLiteral("租赁类型"))},
            {QStringLiteral("姓   名"), r.name, 1, ReportWidest::personName()},
            {QStringLiteral("性   别"), r.sex},
            {QStringLiteral("经手人"), cell(model, row, QStringLiteral("经手人"))},
            {QStringLiteral("租车时间"), cell(model, row, QStringLiteral("租车时间")), 1, ReportWidest::dateTime()},
            {QStringLiteral("证   件"), r.document},
            {QStringLiteral("联系电话"), r.phone, 1, ReportWidest::phone()},
            {QStringLiteral("押   金"), cell(model, row, QStringLiteral("押金"), 2)},
            {QStringLiteral("还车时间"), cell(model, row, QStringLiteral("还车时间")), 1, ReportWidest::dateTime()},
            {QStringLiteral("证件号码"), r.documentNumber, 2, ReportWidest::idNumber()},
            {QStringLiteral("预租车辆"), PlateList::shown(cell(model, row, QStringLiteral("车牌号"))), 2},
            {QStringLiteral("电子邮箱"), r.email, 2},
            {QStringLiteral("司   机"), PlateList::shown(cell(model, row, QStringLiteral("司机"))), 2},
            {QStringLiteral("操作员"), cell(model, row, QStringLiteral("操作员")), 2},
        };
        ReportBlock head;
        // Each heading takes half the content width: at a width of 180 the left one runs from 0 to
        // 90 and the right one from 90 to 180. The block height repeats the 6 of both rectangles.
        const double half = composer.contentWidth() / 2;
        head.text(QRectF(0, 0, half, 6), termsCaption, heading, ReportItem::FrameAll, QStringLiteral("heading"));
        head.text(QRectF(half, 0, half, 6), QStringLiteral("客户信息"), heading, ReportItem::FrameAll, QStringLiteral("heading"));
        head.height = 6;
        composer.addBlock(head);
        composer.addPairs(pairs, 4, 16, style, true);
        composer.addSpace(4);
    }
    return composer.finish();
}

// The variants differ in the caption and in the two booking commands; columns, footers and
// statement are the same.
Tfrmbleasefind::Tfrmbleasefind(QWidget *parent, Variant variant) : ListForm(parent)
{
    setObjectName(QStringLiteral("Tfrmbleasefind"));
    m_details = new RowDetailsPanel(true, this);
    attachRowDetails(this, m_details);
    Description d;
    d.caption = variant == Manage ? QStringLiteral("车辆预租管理") : QStringLiteral("预租车辆查询");
    d.bandCaption = QStringLiteral("预租车辆列表");
    d.table = QStringLiteral("车辆预租");
    d.statement = BookingLists::bookings();
    // Hidden from the user but still needed in the statement: the details panel finds the renter
    // and the vehicles through these columns.
    d.hiddenColumns = {QStringLiteral("客户编号"), QStringLiteral("客户类型"), QStringLiteral("车牌号"), QStringLiteral("ID")};
    d.listColumns = {QStringLiteral("车牌号"), QStringLiteral("司机")};
    d.footers = {{QStringLiteral("合同号"), GridFooter::Count, QStringLiteral("总计: %1条")},
                 {QStringLiteral("押金"), GridFooter::Sum, QStringLiteral("总计: %1元"), 2}};
    d.decimals = {{QStringLiteral("押金"), 2}};
    d.excelTitle = QStringLiteral("预租车辆记录明细");
    d.printTitle = QStringLiteral("车辆预租报表");
    d.searchTables = QStringLiteral("车辆预租");
    setDescription(d);
    setCommandVisible(Add, false);
    setCommandVisible(Edit, false);
    setCommandVisible(Delete, false);
    setCommandCaption(Refresh, QStringLiteral("显示全部"));
    if (variant == Manage) {
        QAction *book = addCommand(QStringLiteral("预租"), QStringLiteral("actBook"));
        QAction *cancel = addCommand(QStringLiteral("预租撤消"), QStringLiteral("actCancelBooking"));
        // Both come first on the tool bar, before 查找.
        toolBar()->removeAction(book);
        toolBar()->removeAction(cancel);
        // Both go directly before 查找, so inserting 预租 first and 预租撤消 second gives that order from
        // left to right.
        toolBar()->insertAction(action(Find), book);
        toolBar()->insertAction(action(Find), cancel);
        connect(book, &QAction::triggered, this, &Tfrmbleasefind::openbooking);
        connect(cancel, &QAction::triggered, this, &Tfrmbleasefind::opencancellation);
    }
    // Fills the panel for the row that is current now, without waiting for a row change.
    showCurrentRowDetails(this, m_details);
}

// The stored signal arrives while the form is still running, so the list behind it changes at
// once. If nothing is stored, the grid keeps its statement and with it a search result.
void Tfrmbleasefind::openbooking()
{
    Tfrmblease form(this);
    connect(&form, &Tfrmblease::stored, this, [this] { grid()->setStatement(BookingLists::bookingsByEntry()); });
    FormService::exec(&form);
}

// The current row is not handed to the form; the check only demands that the list has a row at
// all.
void Tfrmbleasefind::opencancellation()
{
    if (grid()->isEmpty()) {
        Messages::error(QStringLiteral("数据为空，没有可以执行操作的数据！"));
        return;
    }
    Tfrmbleasecancel form(this);
    connect(&form, &Tfrmbleasecancel::cancelled, this, [this] { grid()->setStatement(BookingLists::bookingsByEntry()); });
    FormService::exec(&form);
}

void Tfrmbleasefind::printRecords()
{
    // rows owns the model until the preview returns; the report only gets a plain pointer to read
    // from.
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    ReportPreview::preview(bookingBlocksReport(QStringLiteral("车辆预租报表"), rows.get(), QStringLiteral("登记日期"),
                                               QStringLiteral("预租信息")),
                           this);
}
