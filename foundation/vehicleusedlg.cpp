/*
 * Builds a dialog that looks up one plate's uses in a period and shows the operation log of the
 * selected one. The constructor lays out the search bar and two grids, wires the signals and runs
 * the first search. A search refills the upper grid and selects its first row, and that selection
 * change fills the lower grid. The log lookup takes its key from the cells of the upper grid, so
 * the texts and column order written there are also its input.
 */
#include "vehicleusedlg.h"
#include "datefield.h"
#include "formhelpers.h"
#include "formservice.h"
#include "messages.h"
#include "operationlog.h"
#include "violationowners.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// Makes an empty grid whose column count comes from the headings. Cells can't be edited and one
// whole row is selected at a time, so a selection stands for a single record.
QTableWidget *table(const QStringList &headings, const QString &name, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(headings.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headings);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Writes texts from column 0 onwards. The row must already exist, so callers set the row count
// first; the grid takes ownership of the items and deletes any it replaces.
void setRow(QTableWidget *grid, int row, const QStringList &texts)
{
    for (int column = 0; column < texts.size(); ++column)
        grid->setItem(row, column, new QTableWidgetItem(texts.at(column)));
}

// An invalid time, such as a return that has not happened, gives an empty cell.
QString timeText(const QDateTime &time) { return time.isValid() ? time.toString(kTimeFormat) : QString(); }

} // namespace

Tfrmvehicleuse::Tfrmvehicleuse(const QString &plate, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmvehicleuse"));
    setWindowTitle(QStringLiteral("用车记录"));
    m_plate = new QLineEdit(plate.trimmed(), this);
    m_plate->setObjectName(QStringLiteral("plate"));
    m_from = new DateTimeField(this);
    m_from->setObjectName(QStringLiteral("from"));
    m_to = new DateTimeField(this);
    m_to->setObjectName(QStringLiteral("to"));
    m_from->clearValue();
    m_to->clearValue();
    auto *find = new QPushButton(QStringLiteral("查询"), this);
    find->setObjectName(QStringLiteral("findButton"));
    find->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("车牌号"), this));
    bar->addWidget(m_plate);
    bar->addWidget(new QLabel(QStringLiteral("从"), this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("到"), this));
    bar->addWidget(m_to);
    bar->addWidget(find);
    bar->addStretch();
    bar->addWidget(close);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_uses = table({QStringLiteral("类别"), QStringLiteral("合同号"), QStringLiteral("租车时间"), QStringLiteral("还车时间"),
                       QStringLiteral("实际还车时间"), QStringLiteral("状态"), QStringLiteral("客户编号"), QStringLiteral("姓名"),
                       QStringLiteral("联系电话")},
        QStringLiteral("uses"), this);
    m_changes = table({QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("工作站"), QStringLiteral("操作"),
                          QStringLiteral("内容")},
        QStringLiteral("changes"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_summary);
    layout->addWidget(m_uses, 3);
    layout->addWidget(new QLabel(QStringLiteral("所选合同的操作日志"), this));
    layout->addWidget(m_changes, 2);
    connect(find, &QPushButton::clicked, this, &Tfrmvehicleuse::listuses);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_uses, &QTableWidget::itemSelectionChanged, this, &Tfrmvehicleuse::showchanges);
    resize(1100, 600);
    // Runs last because it needs the summary label and both grids, and the selection connection
    // must exist for the first row's log to appear. Both ends are still blank here, so this search
    // has no period.
    listuses();
}

// Only fills the two fields; the lists stay as they are until listuses() runs.
void Tfrmvehicleuse::setPeriod(const QDateTime &from, const QDateTime &to)
{
    m_from->setValue(from);
    m_to->setValue(to);
}

void Tfrmvehicleuse::listuses()
{
    const QString plate = m_plate->text().trimmed();
    // Both grids are emptied before the plate is checked, so a blank plate leaves no rows of an
    // earlier search.
    m_uses->setRowCount(0);
    m_changes->setRowCount(0);
    if (plate.isEmpty()) {
        m_summary->setText(QStringLiteral("请您输入车牌号！"));
        return;
    }
    // A moment typed to the minute counts the whole minute.
    const QDateTime to = m_to->value().isValid() ? m_to->value().addSecs(59) : QDateTime();
    // An end of 10:30:00 is passed as 10:30:59, and a blank end as an invalid QDateTime.
    const QList<VehicleUse> found = valueOrSaid(ViolationOwners::uses(plate, m_from->value(), to));
    m_uses->setRowCount(int(found.size()));
    for (int row = 0; row < found.size(); ++row) {
        const RentalPeriod &p = found.at(row).period;
        // The texts must follow the order of the Column enum, since showchanges() finds the kind
        // and contract by those indexes.
        setRow(m_uses, row,
            {found.at(row).booking ? QStringLiteral("预租") : QStringLiteral("出租"), p.contract, timeText(p.start),
                timeText(p.agreedEnd), timeText(p.actualEnd), p.state, p.renterNumber, p.renterName, p.phone});
    }
    m_uses->resizeColumnsToContents();
    // One filled end is enough to count as a period; this only chooses the wording of the summary.
    const bool period = m_from->value().isValid() || m_to->value().isValid();
    if (found.isEmpty())
        m_summary->setText(
            period ? QStringLiteral("该时段车辆未出租，也没有预租。") : QStringLiteral("车辆%1没有出租和预租记录。").arg(plate));
    else
        m_summary->setText(QStringLiteral("车辆%1%2共有%3条用车记录。")
                               .arg(plate, period ? QStringLiteral("在该时段") : QString())
                               .arg(found.size()));
    // Selecting the row triggers showchanges(), so the log needs no separate call here.
    if (!found.isEmpty())
        m_uses->selectRow(0);
}

void Tfrmvehicleuse::showchanges()
{
    m_changes->setRowCount(0);
    const int row = m_uses->currentRow();
    // Without a current row, or before its cells are filled, the log stays empty.
    if (row < 0 || !m_uses->item(row, ContractColumn))
        return;
    // The kind is recovered from the displayed text, which must match the one listuses() writes;
    // otherwise a booking number would be looked up as a contract.
    const bool booking = m_uses->item(row, KindColumn)->text() == QStringLiteral("预租");
    const QList<OperationLog::Row> rows = valueOrSaid(OperationLog::ofObject(m_uses->item(row, ContractColumn)->text(),
        booking ? OperationLog::ObjectKind::Booking : OperationLog::ObjectKind::Contract));
    m_changes->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        setRow(m_changes, i,
            {rows.at(i).time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), rows.at(i).operatorName, rows.at(i).workstation,
                rows.at(i).operation, rows.at(i).content});
    m_changes->resizeColumnsToContents();
}

// The plate is checked before the form is built, so a blank one never opens a window. The form is
// a local object and is destroyed on return.
void Tfrmvehicleuse::open(const QString &plate, QWidget *parent)
{
    if (plate.trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请您先选择车辆！"));
        return;
    }
    Tfrmvehicleuse form(plate, parent);
    FormService::exec(&form);
}
