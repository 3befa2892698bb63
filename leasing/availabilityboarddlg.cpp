/*
 * Shows which vehicles are free, booked, rented or in the workshop on each day of a window, and
 * prints or exports that board. Tfrmschedule reads the vehicles under the current filter, asks
 * Availability for their schedule over the window and hands the resulting board to ScheduleModel,
 * which turns it into rows with group headings, texts and colours. Moving the window reuses the
 * vehicle list already read, while reload reads it again. The printed report and the sheet are
 * built from the board held by the model, so they match what was last shown.
 */
#include "availabilityboarddlg.h"
#include "bookinglink.h"
#include "formparts.h"
#include "excelio.h"
#include "formservice.h"
#include "rentalhubdlg.h"
#include "messages.h"
#include "report/reportpreview.h"
#include "statperiod.h"
#include "vehiclefiltertree.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using Availability::Cell;
using Availability::State;

namespace {

// A month is a fixed 31 days from the first day, not a calendar month: a window starting on 1
// April ends on 1 May.
int spanDays(Tfrmschedule::Span span) { return span == Tfrmschedule::Week ? 7 : span == Tfrmschedule::TwoWeeks ? 14 : 31; }

// Keeps just the last character of the weekday name, to fit the narrow day columns.
QString weekdayShort(const QDate &day) { return StatPeriod::weekdayName(day).right(1); }

// Serves both as the text of a heading and as the key that decides where a new group begins.
QString groupOf(const Availability::Vehicle &v) { return v.type + QStringLiteral(" · ") + v.name; }

// Explains the letters in the cells for the printed board, whose table is given texts but no state
// colours.
QString legend() { return QStringLiteral("租：出租中  超：超期未还  挂：挂帐  预：预租  保/修：保养/维修  还：当日应还"); }

} // namespace

// ---- ScheduleModel ----

void ScheduleModel::setBoard(const Availability::Board &board, const QDate &today)
{
    // Everything up to endResetModel changes rows and columns together, so views must drop their
    // old indexes and read the model afresh.
    beginResetModel();
    m_board = board;
    m_today = today;
    m_rows.clear();
    m_headings.clear();
    QString group;
    bool first = true;
    for (int i = 0; i < board.vehicles.size(); ++i) {
        const QString g = groupOf(board.vehicles.at(i));
        // A heading is added whenever the group text differs from the vehicle before. Groups are
        // runs of neighbours, so the list must arrive sorted by type and name to give one heading
        // each. Vehicles of groups A, A, B give m_rows -1, 0, 1, -1, 2.
        if (first || g != group) {
            int count = 0;
            // Counts ahead from the first vehicle of the run, because the heading is written
            // before its vehicles are visited.
            for (int j = i; j < board.vehicles.size() && groupOf(board.vehicles.at(j)) == g; ++j)
                ++count;
            m_rows << -1;
            m_headings << QStringLiteral("%1（%2辆）").arg(g).arg(count);
            group = g;
            first = false;
        }
        m_rows << i;
        // The empty entry keeps m_headings the same length as m_rows, so one row number indexes
        // both.
        m_headings << QString();
    }
    endResetModel();
}

// A table has no child rows, so a valid parent answers 0, as Qt expects.
int ScheduleModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

// The extra column is the vehicle itself at column 0; day d of the board, counted from 0, sits in
// column d + 1.
int ScheduleModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_board.days + 1; }

int ScheduleModel::rowOf(const QString &plate) const
{
    // Heading rows hold -1 and have to be skipped before the value is used as a vehicle index.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r) >= 0 && m_board.vehicles.at(m_rows.at(r)).plate == plate)
            return r;
    return -1;
}

int ScheduleModel::columnOf(const QDate &day) const
{
    const qint64 d = m_board.first.daysTo(day);
    // With a window of 7 days from 1 May, 1 May gives column 1, 7 May gives 7, and 8 May gives -1.
    return d >= 0 && d < m_board.days ? int(d) + 1 : -1;
}

const Cell *ScheduleModel::cellAt(int row, int column) const
{
    // vehicleAt answers -1 for headings and for rows out of range alike, so one test covers both.
    const int vehicle = vehicleAt(row);
    if (vehicle < 0 || column < 1 || column > m_board.days)
        return nullptr;
    // The pointer refers to the board held by the model; do not keep it across setBoard.
    return &m_board.cell(vehicle, column - 1);
}

// The one source of state colours for both the cells and the legend under the board, so a change
// here reaches both.
QColor ScheduleModel::colourOf(State state)
{
    switch (state) {
    case State::Free:
        return QColor(Qt::white);
    case State::Workshop:
        return QColor(0xd0, 0xd0, 0xd0);
    case State::Booked:
        return QColor(0xb8, 0xe6, 0xa8);
    case State::OnAccount:
        return QColor(0xff, 0xcf, 0x7a);
    case State::Rented:
        return QColor(0x9c, 0xc8, 0xff);
    case State::Overdue:
        return QColor(0xe5, 0x39, 0x35);
    }
    // Reached only by a value outside the cases above; an invalid colour is returned.
    return {};
}

QVariant ScheduleModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    // Headings must be dealt with first: their entry in m_rows is -1 and would be no valid index
    // for the vehicle lookup below.
    if (isHeading(row)) {
        if (role == Qt::DisplayRole && column == 0)
            return m_headings.at(row);
        if (role == Qt::BackgroundRole)
            return QColor(0xee, 0xee, 0xf4);
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    const Availability::Vehicle &vehicle = m_board.vehicles.at(m_rows.at(row));
    if (column == 0) {
        if (role == Qt::DisplayRole)
            return vehicle.plate;
        if (role == Qt::ToolTipRole)
            return QStringLiteral("%1 %2 %3 %4").arg(vehicle.plate, vehicle.type, vehicle.name, vehicle.colour)
                + QLatin1Char('\n') + QStringLiteral("状态：") + vehicle.status;
        return {};
    }
    const Cell *cell = cellAt(row, column);
    if (!cell)
        return {};
    const QDate day = m_board.day(column - 1);
    switch (role) {
    case Qt::DisplayRole:
        return Availability::cellText(*cell);
    case Qt::BackgroundRole:
        // Today's column is tinted only where the vehicle is free; in other states the state
        // colour wins, so the tint hides nothing.
        if (cell->state == State::Free && day == m_today)
            return QColor(0xff, 0xf6, 0xc8);
        return colourOf(cell->state);
    case Qt::ForegroundRole:
        // White text stays readable on the dark red of an overdue rental; the other colours are
        // light enough for black.
        return cell->state == State::Overdue ? QColor(Qt::white) : QColor(Qt::black);
    case Qt::FontRole:
        // Bold marks the day a vehicle is due back, as the legend says, whatever the colour of the
        // cell.
        if (cell->returnDue) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ToolTipRole: {
        QStringList lines{vehicle.plate + QLatin1Char(' ') + StatPeriod::dayText(day)};
        // A cell without notes is described as 空闲; otherwise its notes follow the line with plate
        // and day.
        lines += cell->notes.isEmpty() ? QStringList{QStringLiteral("空闲")} : cell->notes;
        if (cell->returnDue)
            lines << QStringLiteral("当日应还车");
        return lines.join(QLatin1Char('\n'));
    }
    default:
        return {};
    }
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("车辆")) : QVariant();
    // Column 0 was handled above, so section 1 is the first day of the window.
    const QDate day = m_board.day(section - 1);
    switch (role) {
    case Qt::DisplayRole:
        return day.toString(QStringLiteral("MM-dd")) + QLatin1Char('\n') + weekdayShort(day);
    case Qt::ForegroundRole:
        if (day == m_today)
            return QColor(0xc6, 0x28, 0x28);
        return {};
    case Qt::FontRole:
        if (day == m_today) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ToolTipRole:
        return StatPeriod::dayText(day) + QLatin1Char(' ') + StatPeriod::weekdayName(day);
    default:
        return {};
    }
}

// ---- Tfrmschedule ----

void Tfrmschedule::setBookingOpener(BookingOpener opener) { BookingLink::setOpener(std::move(opener)); }

Tfrmschedule::Tfrmschedule(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmschedule"));
    setWindowTitle(QStringLiteral("车辆排期"));
    m_model = new ScheduleModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("board"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->horizontalHeader()->setDefaultSectionSize(46);
    m_view->horizontalHeader()->setMinimumSectionSize(30);
    m_tree = new VehicleFilterTree(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setMaximumWidth(180);

    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("spanBox"));
    m_span->addItems({QStringLiteral("一周"), QStringLiteral("两周"), QStringLiteral("一月")});
    // The index of the box is cast to Span throughout, so its entries must stay in the order of
    // the enum: Week, TwoWeeks, Month.
    m_span->setCurrentIndex(Month);
    m_range = new QLabel(this);
    m_range->setObjectName(QStringLiteral("rangeLabel"));
    auto button = [this](const QString &caption, const QString &name) { return FormParts::commandButton(caption, name, this); };
    QPushButton *weekBack = button(QStringLiteral("<< 前一周"), QStringLiteral("weekBack"));
    QPushButton *dayBack = button(QStringLiteral("< 前一天"), QStringLiteral("dayBack"));
    QPushButton *today = button(QStringLiteral("今天"), QStringLiteral("todayButton"));
    QPushButton *dayOn = button(QStringLiteral("后一天 >"), QStringLiteral("dayOn"));
    QPushButton *weekOn = button(QStringLiteral("后一周 >>"), QStringLiteral("weekOn"));
    QPushButton *refresh = button(QStringLiteral("刷新"), QStringLiteral("refreshButton"));
    QPushButton *print = button(QStringLiteral("打印"), QStringLiteral("printButton"));
    QPushButton *excel = button(QStringLiteral("EXCEL"), QStringLiteral("excelButton"));
    QPushButton *exit = button(QStringLiteral("退出"), QStringLiteral("exitButton"));
    connect(weekBack, &QPushButton::clicked, this, [this] { shift(-7); });
    connect(dayBack, &QPushButton::clicked, this, [this] { shift(-1); });
    connect(today, &QPushButton::clicked, this, &Tfrmschedule::showToday);
    connect(dayOn, &QPushButton::clicked, this, [this] { shift(1); });
    connect(weekOn, &QPushButton::clicked, this, [this] { shift(7); });
    connect(refresh, &QPushButton::clicked, this, [this] { reload(); });
    connect(print, &QPushButton::clicked, this, &Tfrmschedule::printBoard);
    connect(excel, &QPushButton::clicked, this, [this] { exportBoard(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only when the user picks an entry, so the setCurrentIndex inside showWindow
    // does not call showWindow again.
    connect(m_span, &QComboBox::activated, this, [this](int span) { showWindow(m_first, Span(span)); });
    connect(
        m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { openCell(index.row(), index.column()); });
    connect(m_tree, &VehicleFilterTree::filterChosen, this, &Tfrmschedule::filterVehicles);
    // An empty column stands for no filter.
    connect(m_tree, &VehicleFilterTree::allChosen, this, [this] { filterVehicles({}, {}); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("显示:"), this));
    bar->addWidget(m_span);
    for (QPushButton *b : {weekBack, dayBack, today, dayOn, weekOn})
        bar->addWidget(b);
    bar->addSpacing(12);
    bar->addWidget(m_range);
    bar->addStretch();
    for (QPushButton *b : {refresh, print, excel, exit})
        bar->addWidget(b);
    auto *centre = new QHBoxLayout;
    centre->addWidget(m_tree);
    centre->addWidget(m_view, 1);
    auto *legendLabel = new QLabel(this);
    legendLabel->setObjectName(QStringLiteral("legend"));
    QStringList swatches;
    // Builds one coloured patch with its caption per state, taking the colour from the model.
    for (const auto &[state, caption] :
        {std::pair{State::Rented, QStringLiteral("出租")}, std::pair{State::Overdue, QStringLiteral("超期")},
            std::pair{State::OnAccount, QStringLiteral("挂帐")}, std::pair{State::Booked, QStringLiteral("预租")},
            std::pair{State::Workshop, QStringLiteral("保养/维修")}, std::pair{State::Free, QStringLiteral("空闲")}})
        swatches << QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> %2")
                        .arg(ScheduleModel::colourOf(state).name(), caption);
    legendLabel->setText(swatches.join(QStringLiteral("&nbsp;&nbsp;&nbsp;"))
        + QStringLiteral("&nbsp;&nbsp;&nbsp;粗体：当日应还车；双击打开合同或预租单"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(centre, 1);
    layout->addWidget(legendLabel);
    resize(1280, 760);
    setWindowState(windowState() | Qt::WindowMaximized);

    // The window must have a first day before the first reload, which shows the board from
    // m_first.
    m_first = QDate::currentDate();
    reload();
}

// Read from the span box, so the box has to hold the new span before layoutRows asks for the
// column width.
int Tfrmschedule::days() const { return spanDays(Span(m_span->currentIndex())); }

bool Tfrmschedule::reload()
{
    // Reads the vehicles under the stored filter, then their schedule for the current window. If
    // reading the vehicles fails, the old list and board stay on show and the answer is false.
    const Result<QList<Availability::Vehicle>> vehicles = Availability::vehicles(m_filterColumn, m_filterText);
    if (!vehicles) {
        Messages::error(vehicles.message());
        return false;
    }
    m_vehicles = vehicles.value();
    return showWindow(m_first, Span(m_span->currentIndex()));
}

bool Tfrmschedule::showWindow(const QDate &first, Span span)
{
    m_span->setCurrentIndex(span);
    const int count = spanDays(span);
    // Uses the vehicles of the last reload, so moving the window rereads the schedule but not the
    // vehicle list.
    const Result<Availability::Board> board = Availability::schedule(m_vehicles, first, count);
    if (!board) {
        Messages::error(board.message());
        return false;
    }
    // Changed only once the schedule has been read: after a failure the arrows still count from
    // the window on show.
    m_first = first;
    // Today's date is taken anew each time, so the highlight moves on when the dialog stays open
    // past midnight.
    m_model->setBoard(board.value(), QDate::currentDate());
    // Has to follow setBoard, because the spans depend on where the new headings lie.
    layoutRows();
    // The last day belongs to the window, hence count - 1: 7 days from 1 May end on 7 May.
    m_range->setText(StatPeriod::dayText(first) + QStringLiteral(" 至 ") + StatPeriod::dayText(first.addDays(count - 1))
        + QStringLiteral("    共%1辆车").arg(m_vehicles.size()));
    return true;
}

void Tfrmschedule::layoutRows()
{
    // Spans stick to row numbers; without clearing, those of the previous board would stretch
    // across vehicle rows of the new one.
    m_view->clearSpans();
    const int columns = m_model->columnCount();
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->isHeading(r))
            m_view->setSpan(r, 0, 1, columns);
    m_view->setColumnWidth(0, 110);
    // Windows of 7 and 14 days get wide columns of 72; the 31 days of a month get 46.
    const int dayWidth = days() > 14 ? 46 : 72;
    for (int c = 1; c < columns; ++c)
        m_view->setColumnWidth(c, dayWidth);
}

// Negative days move back. The span stays as it is, so a step of one day leaves the windows
// overlapping.
void Tfrmschedule::shift(int days) { showWindow(m_first.addDays(days), Span(m_span->currentIndex())); }

void Tfrmschedule::showToday() { showWindow(QDate::currentDate(), Span(m_span->currentIndex())); }

void Tfrmschedule::filterVehicles(const QString &column, const QString &text)
{
    // The filter is kept in members so that later reloads, such as the refresh button's, apply it
    // again.
    m_filterColumn = column;
    m_filterText = text;
    reload();
}

void Tfrmschedule::openCell(int row, int column)
{
    const Cell *cell = m_model->cellAt(row, column);
    // Headings and the vehicle column have no cell, so a double click there does nothing.
    if (!cell)
        return;
    // A rental goes before a booking when a cell carries both.
    if (!cell->rental.isEmpty()) {
        Tfrmleasecarfind list(this, Tfrmleasecarfind::Manage);
        // The list is narrowed to this one contract before it opens; if the query fails, the error
        // is shown and the list does not open.
        if (!list.grid()->setStatement(
                QStringLiteral("select * from 车辆出租 where 合同号 = ? order by 合同号 desc"), {cell->rental})) {
            Messages::error(QStringLiteral("数据读取失败：") + list.grid()->lastError());
            return;
        }
        FormService::exec(&list);
    } else if (!cell->booking.isEmpty()) {
        // The booking list is reached through an installed function; while none is installed the
        // click has no effect.
        if (!BookingLink::opener())
            return;
        BookingLink::opener()(this, cell->booking);
    } else {
        // A cell with neither contract nor booking opens nothing, so there is no need to read the
        // board again.
        return;
    }
    // The opened list may have renewed, settled or cancelled what the board shows.
    reload();
}

ReportDocument Tfrmschedule::report() const
{
    const Availability::Board &board = m_model->board();
    ReportComposer composer(QStringLiteral("车辆排期表"));
    composer.setPage(QPageSize::A4, QPageLayout::Landscape);
    composer.setMargins(QMarginsF(10, 10, 10, 10));
    composer.setPageHeader();
    composer.addTitle(QStringLiteral("车辆排期表"), 16);
    composer.addText(StatPeriod::dayText(board.first) + QStringLiteral(" 至 ") + StatPeriod::dayText(board.day(board.days - 1))
            + QStringLiteral("    ") + legend(),
        ReportTextStyle::of(8), QStringLiteral("range"));
    composer.addSpace(1);
    ReportTable table;
    table.style = ReportTextStyle::of(7);
    table.minRowHeight = 5;
    table.columns << ReportTable::Column{QStringLiteral("车牌号"), 20} << ReportTable::Column{QStringLiteral("车型"), 14}
                  << ReportTable::Column{QStringLiteral("车名"), 14};
    // The 48 is the sum of the three fixed columns, 20 + 14 + 14; the days share the rest evenly.
    // With a content width of 277 and 31 days, each gets 229 / 31, about 7.4. The lower bound of 1
    // avoids dividing by zero days.
    const double dayWidth = (composer.contentWidth() - 48) / std::max(1, board.days);
    for (int d = 0; d < board.days; ++d)
        table.columns << ReportTable::Column{
            board.day(d).toString(QStringLiteral("d")) + QLatin1Char('\n') + weekdayShort(board.day(d)), dayWidth,
            Qt::AlignCenter};
    // The print has no heading rows; type and name are repeated in columns of each row instead.
    for (int v = 0; v < board.vehicles.size(); ++v) {
        const Availability::Vehicle &vehicle = board.vehicles.at(v);
        QStringList row{vehicle.plate, vehicle.type, vehicle.name};
        for (int d = 0; d < board.days; ++d)
            row << Availability::cellText(board.cell(v, d));
        table.rows << row;
    }
    composer.addTable(table);
    return composer.finish();
}

void Tfrmschedule::printBoard()
{
    // Tests the vehicles of the board on show, so an empty filter result gives a warning rather
    // than a blank preview.
    if (m_model->board().vehicles.isEmpty()) {
        Messages::warning(QStringLiteral("数据为空,没有可以打印的项目!"));
        return;
    }
    ReportPreview::preview(report(), this);
}

bool Tfrmschedule::exportBoard()
{
    const Availability::Board &board = m_model->board();
    // Three columns for plate, type and name come before the days, so day d lands in column d + 3.
    // The sheet is a temporary model that owns its items and is gone after the export.
    QStandardItemModel sheet(int(board.vehicles.size()), board.days + 3);
    QStringList headings{QStringLiteral("车牌号"), QStringLiteral("车型"), QStringLiteral("车名")};
    for (int d = 0; d < board.days; ++d)
        headings << StatPeriod::dayText(board.day(d));
    sheet.setHorizontalHeaderLabels(headings);
    for (int v = 0; v < board.vehicles.size(); ++v) {
        const Availability::Vehicle &vehicle = board.vehicles.at(v);
        sheet.setItem(v, 0, new QStandardItem(vehicle.plate));
        sheet.setItem(v, 1, new QStandardItem(vehicle.type));
        sheet.setItem(v, 2, new QStandardItem(vehicle.name));
        for (int d = 0; d < board.days; ++d)
            sheet.setItem(v, d + 3, new QStandardItem(Availability::cellText(board.cell(v, d))));
    }
    return TExcelIo::shared().exportlistview(&sheet, QStringLiteral("车辆排期"));
}
