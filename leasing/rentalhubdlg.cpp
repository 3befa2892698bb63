/*
 * Lists the rental contracts and shows the current one's renter, vehicles, drivers and violations
 * below the list. A change of the current row runs showrentaldetails(), which clears the panel and
 * reads it anew. Renting, renewing, settling and editing happen in modal forms whose signals make
 * the list reload while they are still open; for an existing contract its row is remembered before
 * the change. The Query variant hides the commands that change data, and both variants can print
 * the list or a receipt.
 */
#include "rentalhubdlg.h"
#include "vehicleusedlg.h"
#include "bast.h"
#include "renewaldlg.h"
#include "detailpanels.h"
#include "formhelpers.h"
#include "violationtable.h"
#include "displayfield.h"
#include "rentalmodificationdlg.h"
#include "formparts.h"
#include "formservice.h"
#include "helpers.h"
#include "rentalentrydlg.h"
#include "lookups.h"
#include "messages.h"
#include "money.h"
#include "returnsettlementdlg.h"
#include "receiptreport.h"
#include "rentaldeletion.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"
#include "session.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The visible columns from left to right. The names must equal those of the query, because
// arrangeColumns() finds the columns by name and passes over any it does not find.
const QStringList &shownColumns()
{
    static const QStringList columns{
        QStringLiteral("合同号"),   QStringLiteral("状态"),     QStringLiteral("租赁类型"),   QStringLiteral("租赁模式"),
        QStringLiteral("登记日期"), QStringLiteral("租车时间"), QStringLiteral("还车时间"),   QStringLiteral("实际还车时间"),
        QStringLiteral("押金"),     QStringLiteral("操作员"),   QStringLiteral("经手人"),     QStringLiteral("司机"),
        QStringLiteral("超里程罚金"), QStringLiteral("租金总计"), QStringLiteral("抹零金额"), QStringLiteral("实收金额"),
        QStringLiteral("备注"),     QStringLiteral("担保人"),   QStringLiteral("证件"),       QStringLiteral("证件号码"),
        QStringLiteral("联系电话"), QStringLiteral("所属单位")};
    return columns;
}

// Amount columns: the constructor gives each a sum in the footer and shows its cells without
// decimals. They must also appear in shownColumns() to take part in the ordering.
const QStringList &moneyColumns()
{
    static const QStringList columns{QStringLiteral("押金"), QStringLiteral("超里程罚金"), QStringLiteral("租金总计"),
                                     QStringLiteral("抹零金额"), QStringLiteral("实收金额")};
    return columns;
}

// The full list, highest contract number first; the search is given the same order, so a search
// result reads the same way.
QString listStatement() { return QStringLiteral("select * from 车辆出租 order by 合同号 desc"); }

} // namespace

// Sets up the commands, then the detail panel, and hands over the list's description last.
// Handlers and panel must exist by then, because a change of the current row writes straight into
// the panel's fields.
Tfrmleasecarfind::Tfrmleasecarfind(QWidget *parent, Variant variant) : ListForm(parent), m_variant(variant)
{
    setObjectName(QStringLiteral("Tfrmleasecarfind"));
    setCommandCaption(Add, QStringLiteral("出租"));
    setCommandCaption(Refresh, QStringLiteral("显示全部"));
    m_renew = addCommand(QStringLiteral("续租"), QStringLiteral("actRenew"));
    m_settle = addCommand(QStringLiteral("还车结算"), QStringLiteral("actSettle"));
    // New commands are moved from where they were added to just before Edit. As each is inserted
    // directly before Edit, the loop order is kept: renew, settle, edit.
    for (QAction *a : {m_renew, m_settle}) {
        toolBar()->removeAction(a);
        toolBar()->insertAction(action(Edit), a);
    }
    connect(m_renew, &QAction::triggered, this, &Tfrmleasecarfind::openrenewal);
    QAction *uses = addCommand(QStringLiteral("用车记录"), QStringLiteral("actVehicleUses"));
    connect(uses, &QAction::triggered, this, &Tfrmleasecarfind::openuses);
    connect(m_settle, &QAction::triggered, this, &Tfrmleasecarfind::opensettlement);

    auto *printMenu = new QMenu(this);
    m_printList = printMenu->addAction(QStringLiteral("打印报表"));
    m_printList->setObjectName(QStringLiteral("actPrintList"));
    m_printReceipt = printMenu->addAction(QStringLiteral("打印收据"));
    m_printReceipt->setObjectName(QStringLiteral("actPrintReceipt"));
    connect(m_printList, &QAction::triggered, this, &Tfrmleasecarfind::printrentallist);
    connect(m_printReceipt, &QAction::triggered, this, &Tfrmleasecarfind::reprintreceipt);
    action(Print)->setMenu(printMenu);
    // A click opens the menu at once instead of triggering the print command, so the user always
    // chooses between list and receipt. The cast gives null when the tool bar has no tool button
    // for the action.
    if (auto *button = qobject_cast<QToolButton *>(toolBar()->widgetForAction(action(Print))))
        button->setPopupMode(QToolButton::InstantPopup);

    // The lookup variant keeps refresh, vehicle uses and printing; the commands that create or
    // change a rental are hidden.
    if (m_variant == Query)
        for (QAction *a : {action(Add), m_renew, m_settle, action(Edit), action(Delete)})
            a->setVisible(false);

    buildDetails();

    Description d;
    d.caption = m_variant == Query ? QStringLiteral("租出车辆查询") : QStringLiteral("车辆出租管理");
    d.bandCaption = QStringLiteral("出租车辆列表");
    d.table = QStringLiteral("车辆出租");
    d.keyColumn = QStringLiteral("ID");
    d.statement = listStatement();
    // Hidden but still needed in the query: customer number, customer kind and plates are read
    // from the current row to fill the details, and the plates also for the receipt.
    d.hiddenColumns = {QStringLiteral("ID"), QStringLiteral("客户编号"), QStringLiteral("客户类型"), QStringLiteral("车牌号"),
                       QStringLiteral("续交金额"), QStringLiteral("分期结算")};
    // These two columns hold several entries in one text, which PlateList::split() takes apart for
    // the detail panel.
    d.listColumns = {QStringLiteral("车牌号"), QStringLiteral("司机")};
    d.footers = {{QStringLiteral("合同号"), GridFooter::Count, QStringLiteral("总计: %1条")}};
    for (const QString &column : moneyColumns()) {
        // The footer is keyed by column name, so a new entry in moneyColumns() gets its total here
        // without further code.
        d.footers << GridFooter{column, GridFooter::Sum, QStringLiteral("总计: %1元"), 2};
        d.decimals.insert(column, 0);
    }
    // The spreadsheet holds every column, those the grid hides included.
    d.excelTitle = QStringLiteral("租出车辆纪录明细");
    d.emptyExportText = QStringLiteral("数据为空，没有可以导出的数据！");
    d.searchTables = QStringLiteral("车辆出租");
    d.searchFields = QStringLiteral("ID");
    d.searchFieldMode = 0;
    d.searchOrder = QStringLiteral("合同号 desc");
    d.emptyEditText = QStringLiteral("数据为空，没有可以修改的数据！");
    d.emptyDeleteText = QStringLiteral("数据为空，没有可以删除的数据！");
    d.deleteQuestion = QStringLiteral("您确信要删除此条纪录吗？");
    // Both this connection and the one in arrangeColumns() are made before setDescription(), so
    // that a load started by it is already ordered and shown in the details.
    connect(grid(), &DataGrid::currentRowChanged, this, &Tfrmleasecarfind::showrentaldetails);
    arrangeColumns();
    setDescription(d);
}

// Builds the panel below the list and puts both into a splitter. The fields only display;
// showrentaldetails() fills them.
void Tfrmleasecarfind::buildDetails()
{
    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("detailPanel"));
    m_name = DisplayField::create(details, QStringLiteral("name"));
    m_sex = DisplayField::create(details, QStringLiteral("sex"));
    m_phone = DisplayField::create(details, QStringLiteral("phone"));
    m_kind = DisplayField::create(details, QStringLiteral("kind"));
    m_email = DisplayField::create(details, QStringLiteral("email"));
    m_document = DisplayField::create(details, QStringLiteral("document"));
    m_documentNumber = DisplayField::create(details, QStringLiteral("documentNumber"));
    // The column order must match the cells appended in showrentaldetails(), and openuses() reads
    // the plate from this list by PlateColumn.
    m_vehicles = new VehicleListPanel({QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"),
                                       QStringLiteral("颜色"), QStringLiteral("状态")},
                                      -1, details);
    m_vehicles->photoBox()->setTitle(QStringLiteral("车辆照片"));
    m_vehicles->setPhotoBoxHiddenWhenEmpty(true);
    m_drivers = FormParts::named(new QListWidget(details), QStringLiteral("driverList"));

    auto *customerBox = new QGroupBox(QStringLiteral("顾客信息"), details);
    auto *customer = new QFormLayout(customerBox);
    customer->addRow(QStringLiteral("姓    名："), m_name);
    customer->addRow(QStringLiteral("性    别："), m_sex);
    customer->addRow(QStringLiteral("联系电话："), m_phone);
    customer->addRow(QStringLiteral("类    型："), m_kind);
    customer->addRow(QStringLiteral("电子信箱："), m_email);
    customer->addRow(QStringLiteral("证    件："), m_document);
    customer->addRow(QStringLiteral("证件号码："), m_documentNumber);
    auto *vehicleBox = new QGroupBox(QStringLiteral("车辆信息"), details);
    auto *vehicleLayout = new QVBoxLayout(vehicleBox);
    vehicleLayout->addWidget(m_vehicles);
    auto *driverBox = new QGroupBox(QStringLiteral("司机姓名"), details);
    auto *driverLayout = new QVBoxLayout(driverBox);
    driverLayout->addWidget(m_drivers);
    driverBox->setMaximumWidth(180);
    auto *violationBox = new QGroupBox(QStringLiteral("本合同违章"), details);
    m_violations = ViolationTable::create(violationBox, QStringLiteral("violationList"), false);
    auto *violationLayout = new QVBoxLayout(violationBox);
    violationLayout->addWidget(m_violations);
    customerBox->setMinimumWidth(300);

    auto *detailLayout = new QHBoxLayout(details);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(customerBox);
    // Vehicles and violations share the spare width equally, while the driver box is capped at 180
    // pixels and the customer box never falls below 300.
    detailLayout->addWidget(vehicleBox, 1);
    detailLayout->addWidget(driverBox);
    detailLayout->addWidget(violationBox, 1);

    // The list takes two thirds of the height, the details the rest.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    // The splitter must take the list's place while the list is still in the layout. Adding the
    // list to the splitter first would reparent it out of the layout, leaving replaceWidget()
    // nothing to replace.
    layout()->replaceWidget(body(), splitter);
    splitter->addWidget(body());
    splitter->addWidget(details);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);
}

// Orders the grid's columns by shownColumns() whenever the model is reset, moving them on screen
// only; their indexes in the record stay, so reading values by column is unaffected.
void Tfrmleasecarfind::arrangeColumns()
{
    // The order is laid again after each new statement (查找 replaces the list's query).
    auto order = [this] {
        QHeaderView *header = grid()->view()->horizontalHeader();
        const QSqlRecord record = grid()->model()->record();
        // Counts the places already filled. With a record of ID, 车牌号, 合同号, 状态, the contract number
        // moves from place 2 to 0, then the status from 3 to 1, giving 合同号, 状态, ID, 车牌号.
        int visual = 0;
        for (const QString &name : shownColumns()) {
            const int logical = record.indexOf(name);
            // A column missing from the query takes no place, so the next one closes the gap.
            if (logical < 0)
                continue;
            // Asked again for each column, because the moves before it have shifted the others.
            const int from = header->visualIndex(logical);
            if (from != visual)
                header->moveSection(from, visual);
            ++visual;
        }
    };
    connect(grid()->model(), &QAbstractItemModel::modelReset, this, order);
}

// Goes back to the unfiltered list, replacing whatever a search or showcontract() left in the
// grid.
void Tfrmleasecarfind::listrentals()
{
    if (!grid()->setStatement(listStatement()))
        Messages::error(QStringLiteral("数据读取失败：") + grid()->lastError());
}

// Narrows the list to one contract. The number is trimmed and bound as a value, never joined into
// the statement; listrentals() brings the full list back.
void Tfrmleasecarfind::showcontract(const QString &number)
{
    if (!grid()->setStatement(QStringLiteral("select * from 车辆出租 where 合同号 = ? order by 合同号 desc"), {number.trimmed()}))
        Messages::error(QStringLiteral("数据读取失败：") + grid()->lastError());
}

// Opens the usage record for one vehicle. With an empty list the plate stays empty, and the form
// is opened without one.
void Tfrmleasecarfind::openuses()
{
    // The vehicle chosen in the panel, else the contract's first.
    QString plate;
    if (!grid()->isEmpty()) {
        const QStringList plates = PlateList::split(grid()->currentValue(QStringLiteral("车牌号")).toString());
        const int row = m_vehicles->table()->currentRow();
        const QString chosen = row >= 0 ? m_vehicles->cell(row, PlateColumn) : QString();
        // The panel's choice counts only if it belongs to the current contract. For a contract
        // with P1 and P2, choosing P2 gives P2, while no choice gives P1. value(0) yields an empty
        // string for a contract without plates, where direct indexing would fail.
        plate = plates.contains(chosen) ? chosen : plates.value(0);
    }
    Tfrmvehicleuse::open(plate, this);
}

// The number is trimmed, since it serves as a lookup key and goes on to the other forms; an empty
// list gives an empty string.
QString Tfrmleasecarfind::currentContract() const
{
    return grid()->isEmpty() ? QString() : grid()->currentValue(QStringLiteral("合同号")).toString().trimmed();
}

// Refills the panel for the current row. Everything is emptied first, so an empty list, an
// unreadable renter or a vehicle without a record leaves blanks and not the previous contract's
// data.
void Tfrmleasecarfind::showrentaldetails()
{
    for (QLineEdit *field : {m_name, m_sex, m_phone, m_kind, m_email, m_document, m_documentNumber})
        field->clear();
    m_vehicles->clearRows();
    m_drivers->clear();
    m_violations->setRowCount(0);
    if (grid()->isEmpty() || grid()->currentRow() < 0)
        return;
    // The customer kind is needed beside the number: it tells readRenter() whether to look for a
    // member or an ordinary customer.
    const QString kind = grid()->currentValue(QStringLiteral("客户类型")).toString().trimmed();
    m_kind->setText(kind);
    if (const std::optional<RenterRow> renter =
            readRenter(RenterTable::isMemberKind(kind), grid()->currentValue(QStringLiteral("客户编号")).toString())) {
        m_name->setText(renter->name);
        m_sex->setText(renter->sex);
        m_phone->setText(renter->phone);
        m_email->setText(renter->email);
        m_document->setText(renter->document);
        m_documentNumber->setText(renter->documentNumber);
    }
    const QStringList plates = PlateList::split(grid()->currentValue(QStringLiteral("车牌号")).toString());
    // Each plate costs a lookup of its own, so no more than the first 100 are read: a contract
    // with 120 plates shows 100 rows at most. Plates without a vehicle record are left out.
    for (const QString &plate : plates.mid(0, 100))
        if (const std::optional<VehicleRow> v = readVehicle(plate))
            m_vehicles->appendRow({v->plate.trimmed(), v->type, v->name, v->color, v->status}, v->photoPath);
    // Makes the first vehicle current, so the panel has a chosen vehicle as soon as a contract is
    // shown.
    if (m_vehicles->count() > 0)
        m_vehicles->table()->setCurrentCell(0, 0);
    m_drivers->addItems(PlateList::split(grid()->currentValue(QStringLiteral("司机")).toString()));
    ViolationTable::fill(m_violations, valueOrSaid(ViolationOwners::ofContract(currentContract())));
}

// The form lives on the stack and is modal, so this returns only when it is closed. The list
// reloads on each stored signal, which may come more than once if several rentals are entered in
// one sitting.
void Tfrmleasecarfind::openrental()
{
    Tfrmleasecar form(this);
    // A new contract adds its own row to the figures: the list is not counted again.
    connect(&form, &Tfrmleasecar::stored, this, [this](const QString &number) { reloadAfterStore(number, true, QStringLiteral("合同号")); });
    FormService::exec(&form);
}

void Tfrmleasecarfind::openrenewal()
{
    // The row is remembered before the form can change the rental, so that the reload has the
    // earlier state to go by. With an empty list the number is empty and the form opens without a
    // contract.
    rememberRow(currentContract(), QStringLiteral("合同号"));
    Tfrmcarrelet form(this, currentContract());
    connect(&form, &Tfrmcarrelet::renewed, this, [this](const QString &number) { reloadAfterStore(number, false, QStringLiteral("合同号")); });
    FormService::exec(&form);
}

// The contract is chosen inside the settlement form, so its row cannot be remembered on opening.
// The settling signal names it ahead of the change, and settled then reloads the list.
void Tfrmleasecarfind::opensettlement()
{
    Tfrmpayment form(this);
    connect(&form, &Tfrmpayment::settling, this, [this](const QString &number) { rememberRow(number, QStringLiteral("合同号")); });
    connect(&form, &Tfrmpayment::settled, this, [this](const QString &number) { reloadAfterStore(number, false, QStringLiteral("合同号")); });
    FormService::exec(&form);
}

// Unlike renewal, editing needs a current contract, so an empty list is answered with a message
// and no form.
void Tfrmleasecarfind::editRecord()
{
    if (grid()->isEmpty()) {
        Messages::error(m_description.emptyEditText);
        return;
    }
    rememberRow(currentContract(), QStringLiteral("合同号"));
    Tfrmedit_lc form(this, currentContract());
    connect(&form, &Tfrmedit_lc::modified, this, [this](const QString &number) { reloadAfterStore(number, false, QStringLiteral("合同号")); });
    FormService::exec(&form);
}

// Refusals come before the question, so nobody is asked to confirm a deletion that is not allowed.
// The row is remembered only after the confirmation, and a failed deletion leaves the list as it
// is.
void Tfrmleasecarfind::deleteRecord()
{
    if (grid()->isEmpty()) {
        Messages::error(m_description.emptyDeleteText);
        return;
    }
    // Judged by the status and the actual return time as the list shows them.
    const QString refusal = RentalDeletion::refusalFor(grid()->currentValue(QStringLiteral("状态")).toString(),
                                                       SqlRead::dateTime(grid()->currentValue(QStringLiteral("实际还车时间"))));
    if (!refusal.isEmpty()) {
        Messages::warning(refusal);
        return;
    }
    if (!Messages::confirm(m_description.deleteQuestion))
        return;
    // Kept in a variable of its own, because after the deletion and reload the grid's current row
    // is a different contract.
    const QString number = currentContract();
    rememberRow(number, QStringLiteral("合同号"));
    const Outcome outcome = RentalDeletion::deleterental(number);
    if (!outcome) {
        Messages::error(outcome.message());
        return;
    }
    reloadAfterStore(number, false, QStringLiteral("合同号"));
}

// Builds the detailed report by running the grid's present statement again, so a search result
// prints just the contracts found. Each contract gets a rental and customer table followed by its
// guarantor.
ReportDocument Tfrmleasecarfind::rentalListReport() const
{
    ReportComposer composer(QStringLiteral("车辆出租明细"));
    composer.setFontFamily(ReportFonts::song());
    composer.setMargins(QMarginsF(10, 12, 10, 12));
    composer.setPageHeader(QStringLiteral("打印日期："), QDate::currentDate());
    composer.addTitle(QStringLiteral("车辆出租明细"));
    const ReportTextStyle style = ReportTextStyle::of(9);
    const ReportTextStyle head = ReportTextStyle::of(10, true, Qt::AlignCenter);
    bool ok = false;
    QSqlQuery query = grid()->statement().run(Session::db(), &ok);
    // Reads a column of the record the query stands on, so it may be called only inside the loop,
    // after next() has succeeded.
    const auto text = [&query](const char *column, int decimals = -1) {
        return ReportBuilder::text(query.value(QString::fromUtf8(column)), decimals);
    };
    // If the statement fails, the loop is skipped and the report holds just its title and page
    // header.
    while (ok && query.next()) {
        const QString kind = text("客户类型");
        // An unreadable renter becomes an empty record, so the contract is still printed, with
        // blank customer fields.
        const RenterRow c = readRenter(RenterTable::isMemberKind(kind), text("客户编号")).value_or(RenterRow());
        const ReportPair blank;
        // Laid out four to a row, where the third value is the number of places a pair spans. The
        // spans must fill each row: deposit, return time and document number take three places, so
        // a blank fills the fourth; then come 2 + 2, 2 + 2 and 4.
        const QList<ReportPair> rental{
            {QStringLiteral("合同号"), text("合同号"), 1, ReportWidest::contractNumber()},
            {QStringLiteral("租赁模式"), text("租赁模式")},
            {QStringLiteral("客户编号"), text("客户编号"), 1, ReportWidest::personNumber()},
            {QStringLiteral("客户类型"), kind},
            {QStringLiteral("登记日期"), text("登记日期"), 1, ReportWidest::date()},
            {QStringLiteral("租赁类型"), text("租赁类型")},
            {QStringLiteral("姓   名"), c.name, 1, ReportWidest::personName()},
            {QStringLiteral("性   别"), c.sex},
            {QStringLiteral("经手人"), text("经手人")},
            {QStringLiteral("租车时间"), text("租车时间"), 1, ReportWidest::dateTime()},
            {QStringLiteral("证   件"), c.document},
            {QStringLiteral("联系电话"), c.phone, 1, ReportWidest::phone()},
            {QStringLiteral("押   金"), text("押金", 0)},
            {QStringLiteral("还车时间"), text("还车时间"), 1, ReportWidest::dateTime()},
            {QStringLiteral("证件号码"), c.documentNumber, 1, ReportWidest::idNumber()},
            blank,
            {QStringLiteral("预租车辆"), PlateList::shown(text("车牌号")), 2},
            {QStringLiteral("电子邮箱"), c.email, 2},
            {QStringLiteral("司   机"), PlateList::shown(text("司机")), 2},
            {QStringLiteral("操作员"), text("操作员"), 2},
            {QStringLiteral("备   注"), text("备注"), 4},
        };
        // The column widths are worked out from this contract's pairs, and the same grid then
        // carries the guarantor's pairs, which keeps both tables in line.
        const PairGrid grid = composer.pairGrid(rental, 4, 0, style, true);
        ReportBlock heads;
        // The first heading covers pair columns 0 and 1, the second columns 2 and 3, matching the
        // rental data on the left and the customer data on the right. Moving a pair across the
        // middle would put it under the wrong heading.
        heads.text(QRectF(0, 0, grid.right(1), 7), QStringLiteral("租赁信息"), head, ReportItem::FrameAll, QStringLiteral("heading"));
        heads.text(QRectF(grid.left.at(2), 0, grid.right(3) - grid.left.at(2), 7), QStringLiteral("客户信息"), head,
                   ReportItem::FrameAll, QStringLiteral("heading"));
        composer.addSpace(4);
        composer.addBlock(heads);
        composer.addPairs(rental, grid, style, true);
        ReportBlock guarantorHead;
        guarantorHead.text(QRectF(0, 0, composer.contentWidth(), 7), QStringLiteral("担保人信息"), head, ReportItem::FrameAll,
                           QStringLiteral("heading"));
        composer.addBlock(guarantorHead);
        // The first four pairs fill one row and the employer spans the whole of the next.
        composer.addPairs({{QStringLiteral("担保人"), text("担保人")},
                           {QStringLiteral("证件"), text("证件")},
                           {QStringLiteral("证件号码"), text("证件号码"), 1, ReportWidest::idNumber()},
                           {QStringLiteral("联系电话"), text("联系电话"), 1, ReportWidest::phone()},
                           {QStringLiteral("所属单位"), text("所属单位"), 4}},
                          grid, style, true);
    }
    return composer.finish();
}

void Tfrmleasecarfind::printrentallist() { ReportPreview::preview(rentalListReport(), this); }

// Chooses the paper by the contract's status: an unsettled one is refused, one on account (挂帐)
// gets its voucher, and any other status gets the receipt.
void Tfrmleasecarfind::reprintreceipt()
{
    if (grid()->isEmpty()) {
        Messages::warning(QStringLiteral("没有可以打印的项目!"));
        return;
    }
    const QString state = grid()->currentValue(QStringLiteral("状态")).toString().trimmed();
    if (state == QStringLiteral("未结算")) {
        Messages::warning(QStringLiteral("当前记录尚未结算,无法打印收据!"));
        return;
    }
    const QString number = currentContract();
    if (state == QStringLiteral("挂帐")) {
        // The voucher is put together from the contract number alone; the grid supplies nothing
        // else for it.
        const Result<VoucherSheet> voucher = voucherSheet(number);
        if (voucher)
            previewVoucher(voucher.value(), this);
        else
            Messages::error(voucher.message());
        return;
    }
    ReceiptSheet sheet;
    sheet.contractNumber = number;
    sheet.plates = grid()->currentValue(QStringLiteral("车牌号")).toString().trimmed();
    sheet.received = Money::fromVariant(grid()->currentValue(QStringLiteral("实收金额"))).toString(2);
    // A reprint carries the operator now logged in and today's date, not those of the settlement.
    sheet.operatorName = Session::operatorName();
    sheet.date = QDate::currentDate();
    // The deposit half only while the violation deposit is still held.
    QSqlQuery deposit(Session::db());
    deposit.prepare(QStringLiteral("select 交纳金额 from 违章押金 where 合同编号 = :n and 已处理 = :no"));
    deposit.bindValue(QStringLiteral(":n"), number);
    // The false value comes from the session's database helper, so the comparison uses the form in
    // which that database stores booleans.
    deposit.bindValue(QStringLiteral(":no"), Session::bast().boolValue(false));
    // Without an open deposit, or if the query fails, these fields keep their initial values and
    // the receipt is previewed all the same.
    if (deposit.exec() && deposit.next()) {
        sheet.depositTaken = true;
        sheet.deposit = Money::fromVariant(deposit.value(0)).toString(2);
    }
    previewReceipt(sheet, this);
}
