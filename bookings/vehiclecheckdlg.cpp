/*
 * Shows the vehicles due for inspection in a table, takes a next date for the ticked ones and
 * hands them on to be recorded. load() fills the table and m_rows in the same order, so a table
 * row number is also an index into m_rows. One floating date editor serves the whole table:
 * m_editedRow names the row it writes to, and -1 cuts that link. Chosen dates live as text in the
 * cells until confirminspections() parses them into copies of the rows. inspectionDueCheck() works
 * without the form and answers whether there is something to show.
 */
#include "vehiclecheckdlg.h"
#include "datefield.h"
#include "formparts.h"
#include "messages.h"
#include "report/reportpreview.h"
#include "session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Cells are written and parsed back with this one format, so a chosen date such as 2024-03-05
// survives the trip through the table.
const QString dayFormat = QStringLiteral("yyyy-MM-dd");

QString dayText(const QDate &date) { return date.isValid() ? date.toString(dayFormat) : QString(); }

} // namespace

Tfrmwarnyc::Tfrmwarnyc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmwarnyc"));
    setWindowTitle(QStringLiteral("验车处理"));
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("inspectionTable"));
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({QStringLiteral("车牌号"), QStringLiteral("上次验车时间"), QStringLiteral("本次验车时间"),
                                        QStringLiteral("下次验车时间"), QString()});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Has to follow the call for the whole header, which sets the mode of the existing sections,
    // this one included.
    m_table->horizontalHeader()->setSectionResizeMode(TickColumn, QHeaderView::ResizeToContents);
    // A child of the viewport, because visualItemRect() in openEditor() gives viewport
    // coordinates.
    m_editor = new DateField(m_table->viewport());
    m_editor->setObjectName(QStringLiteral("nextDateEditor"));
    m_editor->hide();

    auto *ok = FormParts::commandButton(QStringLiteral("确定验车"), QStringLiteral("okButton"), this);
    auto *print = FormParts::commandButton(QStringLiteral("打印"), QStringLiteral("printButton"), this);
    auto *exit = FormParts::commandButton(QStringLiteral("退出"), QStringLiteral("exitButton"), this);
    // Recording an inspection writes the vehicle register: without that right the form only
    // shows the vehicles due.
    m_mayRecord = mayRecordInspections();
    ok->setEnabled(m_mayRecord);
    auto *readOnly = new QLabel(ReminderText::noRight(), this);
    readOnly->setObjectName(QStringLiteral("readOnlyNote"));
    readOnly->setVisible(!m_mayRecord);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(readOnly);
    buttons->addStretch();
    for (QPushButton *b : {ok, print, exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(720, 460);

    connect(ok, &QPushButton::clicked, this, &Tfrmwarnyc::confirminspections);
    connect(print, &QPushButton::clicked, this, &Tfrmwarnyc::printinspections);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table, &QTableWidget::cellClicked, this, &Tfrmwarnyc::rowClicked);
    // The date editor's writes raise itemChanged too, for NextColumn; the column test lets them
    // pass without effect.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == TickColumn)
            setTicked(item->row(), item->checkState() == Qt::Checked);
    });
    // Every change in the editor goes into the cell of the row it was opened for.
    connect(m_editor, &QDateTimeEdit::dateChanged, this, [this] {
        if (m_editedRow < 0 || m_editedRow >= m_table->rowCount())
            return;
        m_table->item(m_editedRow, NextColumn)->setText(dayText(m_editor->value()));
    });
    // Comes after m_mayRecord is set, which load() reads to decide on the check boxes.
    load();
}

// Reads the settings, then the due vehicles. If either fails, the message is shown and m_rows
// stays empty, so printing answers with its empty-list warning.
void Tfrmwarnyc::load()
{
    const Result<WarnSettings> settings = WarnSettings::read(Session::ini());
    if (!settings.ok()) {
        Messages::error(settings.message());
        return;
    }
    const Result<QList<InspectionRow>> rows = dueInspections(settings->inspectionDays);
    if (!rows.ok()) {
        Messages::error(rows.message());
        return;
    }
    m_rows = rows.value();
    // Filling the cells would otherwise raise itemChanged for the tick items and run setTicked()
    // on rows still being built.
    const QSignalBlocker quiet(m_table);
    m_table->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const InspectionRow &r = m_rows.at(row);
        const QStringList cells{r.plate, r.last.isValid() ? dayText(r.last) : ReminderText::neverInspected(), dayText(r.due),
                                QString()};
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        auto *tick = new QTableWidgetItem;
        tick->setFlags(m_mayRecord ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                                   : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // An item without a check state draws no box and reads as unchecked, so isTicked() answers
        // false on a read-only form.
        if (m_mayRecord)
            tick->setCheckState(Qt::Unchecked);
        m_table->setItem(row, TickColumn, tick);
    }
}

bool Tfrmwarnyc::isTicked(int row) const
{
    const QTableWidgetItem *tick = m_table->item(row, TickColumn);
    return tick && tick->checkState() == Qt::Checked;
}

// Clears the row's next date in both directions, so a date does not outlive the tick it was chosen
// under: ticking, choosing 2025-06-01 and unticking leaves the cell empty.
void Tfrmwarnyc::setTicked(int row, bool ticked)
{
    if (!m_mayRecord || row < 0 || row >= m_table->rowCount())
        return;
    {
        // Setting the check state would raise itemChanged and call this method again. The block
        // ends before the row is selected, so selection signals go out as usual.
        const QSignalBlocker quiet(m_table);
        m_table->item(row, TickColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        m_table->item(row, NextColumn)->setText(QString());
    }
    m_table->selectRow(row);
    if (ticked)
        openEditor(row, true);
    else
        hideEditor();
}

void Tfrmwarnyc::rowClicked(int row, int column)
{
    if (column == TickColumn)
        return; // the check box's own change decides
    if (isTicked(row)) {
        openEditor(row, false);
    } else {
        m_table->item(row, NextColumn)->setText(QString());
        hideEditor();
    }
}

// The order matters: when the editor moves from row 2 to row 5, a row number still at 2 would let
// row 5's date be written into row 2 through dateChanged. The new number is therefore set last,
// after the value.
void Tfrmwarnyc::openEditor(int row, bool empty)
{
    m_editedRow = -1; // showing the cell's date is no change of it
    const QDate shown = empty ? QDate() : QDate::fromString(m_table->item(row, NextColumn)->text(), dayFormat);
    if (shown.isValid())
        m_editor->setValue(shown);
    else
        m_editor->clearValue();
    m_editor->setGeometry(m_table->visualItemRect(m_table->item(row, NextColumn)));
    m_editor->show();
    m_editor->setFocus();
    m_editedRow = row;
}

void Tfrmwarnyc::hideEditor()
{
    m_editedRow = -1;
    m_editor->hide();
}

QDate Tfrmwarnyc::nextDate(int row) const
{
    return QDate::fromString(m_table->item(row, NextColumn)->text(), dayFormat);
}

// Collects the whole selection before it stores anything: with rows 0 and 2 ticked and no date in
// row 2, that row is selected and row 0 is not recorded either.
bool Tfrmwarnyc::confirminspections()
{
    // Checked here as well as on the button, since the method is public and can be called without
    // it.
    if (!m_mayRecord) {
        Messages::warning(ReminderText::noRight());
        return false;
    }
    if (m_rows.isEmpty()) {
        Messages::warning(QStringLiteral("当前没有可供验车处理的车辆！"));
        return false;
    }
    QList<InspectionRow> ticked;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!isTicked(row))
            continue;
        if (!nextDate(row).isValid()) {
            Messages::warning(ReminderText::needNextDate());
            m_table->selectRow(row);
            return false;
        }
        InspectionRow r = m_rows.at(row);
        r.next = nextDate(row);
        ticked << r;
    }
    if (ticked.isEmpty()) {
        Messages::warning(QStringLiteral("请选择要进行验车处理的车辆！"));
        return false;
    }
    // The leading :: picks the free function; the plain name would find this member.
    const Outcome done = ::confirminspections(ticked);
    if (!done) {
        Messages::error(done.message());
        return false;
    }
    Messages::information(QStringLiteral("操作完成！"));
    accept();
    return true;
}

// Takes the texts from the cells, so dates chosen but not yet confirmed are in the report; the
// tick column is left out.
ReportDocument Tfrmwarnyc::inspectionReport() const
{
    ReportComposer composer(QStringLiteral("待验车辆列表"));
    composer.addTitle(QStringLiteral("待验车辆列表"));
    ReportTable table;
    for (const QString &heading : {QStringLiteral("车牌号"), QStringLiteral("上次验车时间"), QStringLiteral("本次验车时间"),
                                   QStringLiteral("下次验车时间")})
        table.columns << ReportTable::Column{heading};
    for (int row = 0; row < m_table->rowCount(); ++row)
        table.rows << QStringList{m_table->item(row, PlateColumn)->text(), m_table->item(row, LastColumn)->text(),
                                  m_table->item(row, DueColumn)->text(), m_table->item(row, NextColumn)->text()};
    composer.addTable(table);
    return composer.finish();
}

void Tfrmwarnyc::printinspections()
{
    if (m_rows.isEmpty()) {
        Messages::warning(QStringLiteral("数据为空,没有可以打印的项目!"));
        return;
    }
    ReportPreview::preview(inspectionReport(), this);
}

// False covers a failed read as well as a count of zero. A message has been shown in both cases,
// so the caller need not add one.
bool inspectionDueCheck()
{
    const Result<WarnSettings> settings = WarnSettings::read(Session::ini());
    if (!settings.ok()) {
        Messages::error(settings.message());
        return false;
    }
    const Result<qlonglong> due = inspectionduecheck(settings->inspectionDays);
    if (!due.ok()) {
        Messages::error(due.message());
        return false;
    }
    if (due.value() == 0) {
        Messages::information(ReminderText::noInspections());
        return false;
    }
    return true;
}
