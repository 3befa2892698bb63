/*
 * Shows the rows of an SQL statement in a grid under a command toolbar and lets the operator add,
 * edit, delete, search, export and print them. A Description passed to setDescription supplies the
 * statement, key column, texts and column settings that the commands read later, so it has to be
 * set before they are used. Storing and deleting follow one path: rememberRow before the change,
 * then a reload that receives the same key. Export and print take the statement the grid holds at
 * that moment, not the one in the Description.
 */
#include "listform.h"
#include "commandicon.h"
#include "entryform.h"
#include "formservice.h"
#include "inifile.h"
#include "excelio.h"
#include "messages.h"
#include "report/reportbuilder.h"
#include "searchesdlg.h"
#include "session.h"

#include <QAction>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

ListForm::ListForm(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    CommandIcon::styleBar(m_toolBar);
    const QList<QPair<Command, QPair<QString, QString>>> commands{
        {Add, {QStringLiteral("添加"), QStringLiteral("actAdd")}},
        {Edit, {QStringLiteral("修改"), QStringLiteral("actEdit")}},
        {Delete, {QStringLiteral("删除"), QStringLiteral("actDelete")}},
        {Find, {QStringLiteral("查找"), QStringLiteral("actFind")}},
        {Refresh, {QStringLiteral("刷新"), QStringLiteral("actRefresh")}},
        {Excel, {QStringLiteral("EXCEL"), QStringLiteral("actExcel")}},
        {Print, {QStringLiteral("打印"), QStringLiteral("actPrint")}},
        {Exit, {QStringLiteral("退出"), QStringLiteral("actExit")}},
    };
    // The connections and setters below look actions up in m_actions, so a command left out of the
    // table above would yield a null action there.
    for (const auto &[command, names] : commands) {
        QAction *action = m_toolBar->addAction(names.first);
        action->setObjectName(names.second);
        CommandIcon::decorate(action);
        m_actions.insert(command, action);
    }
    connect(m_actions[Add], &QAction::triggered, this, &ListForm::addRecord);
    connect(m_actions[Edit], &QAction::triggered, this, &ListForm::editRecord);
    connect(m_actions[Delete], &QAction::triggered, this, &ListForm::deleteRecord);
    connect(m_actions[Find], &QAction::triggered, this, &ListForm::findRecords);
    connect(m_actions[Refresh], &QAction::triggered, this, &ListForm::reload);
    connect(m_actions[Excel], &QAction::triggered, this, &ListForm::exportRecords);
    connect(m_actions[Print], &QAction::triggered, this, &ListForm::printRecords);
    connect(m_actions[Exit], &QAction::triggered, this, &QDialog::reject);

    m_band = new QLabel(this);
    m_band->setObjectName(QStringLiteral("band"));
    m_band->setAlignment(Qt::AlignCenter);
    QFont bandFont = m_band->font();
    bandFont.setBold(true);
    bandFont.setPointSizeF(bandFont.pointSizeF() * 1.2);
    m_band->setFont(bandFont);
    m_grid = new DataGrid(this);
    m_body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_band);
    bodyLayout->addWidget(m_grid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_body, 1);
    // Activating a row bypasses the toolbar, so the lambda checks the Edit action itself;
    // otherwise an operator without the right to modify could still open the form.
    connect(m_grid, &DataGrid::activated, this, [this] {
        if (m_actions[Edit]->isEnabled() && m_actions[Edit]->isVisible())
            editRecord();
    });
    // The size used once the operator restores the window from its maximized state.
    resize(1000, 640);
    setWindowState(Qt::WindowMaximized);
    applyRights();
}

void ListForm::setDescription(const Description &description)
{
    m_description = description;
    setWindowTitle(description.caption);
    m_band->setText(description.bandCaption);
    m_band->setVisible(!description.bandCaption.isEmpty());
    m_grid->setHiddenColumns(description.hiddenColumns);
    for (auto it = description.decimals.begin(); it != description.decimals.end(); ++it)
        m_grid->setColumnDecimals(it.key(), it.value());
    m_grid->setListColumns(description.listColumns);
    m_grid->setFooters(description.footers);
    // An explicit searchOrder wins; without one, searchFieldMode 0 orders by the key column and
    // other modes set no default order.
    m_grid->setDefaultOrder(!description.searchOrder.isEmpty() ? description.searchOrder
                            : description.searchFieldMode == 0 ? description.keyColumn
                                                               : QString());
    // The condition 1=0 yields the columns but no rows, so the grid starts empty until a reload or
    // a search. The statement becomes a derived table here: SQL Server demands the alias and
    // rejects a plain ORDER BY inside it.
    if (description.startEmpty)
        m_grid->setStatement(QStringLiteral("select * from (") + description.statement + QStringLiteral(") empty_list where 1=0"));
    else
        reload();
}

// Rights are read once per call, and the constructor calls this; a later change of rights takes
// effect only when it is called again. Add stays enabled whatever the rights.
void ListForm::applyRights()
{
    const bool may = Session::maymodify();
    m_actions[Edit]->setEnabled(may);
    m_actions[Delete]->setEnabled(may);
}

void ListForm::setCommandVisible(Command command, bool visible) { m_actions[command]->setVisible(visible); }

void ListForm::setCommandCaption(Command command, const QString &caption)
{
    m_actions[command]->setText(caption);
    CommandIcon::decorate(m_actions[command]);
}

// Inserts the action before Exit, which thus stays last. The action is not entered in m_actions,
// so setCommandVisible and setCommandCaption cannot reach it: the caller keeps the returned
// pointer and connects it.
QAction *ListForm::addCommand(const QString &caption, const QString &objectName)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(objectName);
    CommandIcon::decorate(action);
    m_toolBar->insertAction(m_actions[Exit], action);
    return action;
}

// Puts the Description's own statement back, replacing whatever statement the grid held; a list
// that started empty is filled by it.
void ListForm::reload()
{
    if (!m_grid->setStatement(m_description.statement))
        Messages::error(QStringLiteral("数据读取失败：") + m_grid->lastError());
}

// With no form supplied, openEntryForm returns at once on the null pointer, so Add and Edit then
// do nothing.
QDialog *ListForm::createEntryForm(const QVariant &) { return nullptr; }

// Has to run before the record changes, while its row still exists as shown. An empty column means
// the key column, as in reloadAfterStore.
void ListForm::rememberRow(const QVariant &key, const QString &column)
{
    m_grid->rememberShown(m_description.statement, column.isEmpty() ? m_description.keyColumn : column, key);
}

void ListForm::reloadAfterStore(const QVariant &key, bool added, const QString &column)
{
    if (!m_grid->reloadAfterStore(m_description.statement, column.isEmpty() ? m_description.keyColumn : column, key, added))
        Messages::error(QStringLiteral("数据读取失败：") + m_grid->lastError());
}

// Takes ownership of the form and deletes it after it closes, so it must be created with new and
// not be used by the caller afterwards. A valid edited key marks an edit, an invalid one an
// addition. A dialog that is not an EntryForm still runs, but the list does not follow its
// changes.
void ListForm::openEntryForm(QDialog *form, int row, const QVariant &edited)
{
    if (!form)
        return;
    if (edited.isValid())
        rememberRow(edited);
    // Entry forms announce each store; the list follows at once, on the row just stored.
    if (auto *entry = qobject_cast<EntryForm *>(form))
        connect(entry, &EntryForm::stored, this, [this, row, edited](const QVariant &key) {
            // This runs for each store while the form is still open. A storedStatement, when
            // given, replaces the list's statement at that point; otherwise the usual statement is
            // reloaded around the stored key.
            if (m_description.storedStatement.isEmpty())
                reloadAfterStore(key, !edited.isValid());
            else if (!m_grid->setStatement(m_description.storedStatement))
                Messages::error(QStringLiteral("数据读取失败：") + m_grid->lastError());
            m_grid->selectRow(m_description.keyColumn, key, row);
        });
    FormService::exec(form);
    delete form;
}

void ListForm::addRecord() { openEntryForm(createEntryForm(QVariant())); }

void ListForm::editRecord()
{
    if (m_grid->isEmpty()) {
        Messages::error(m_description.emptyEditText);
        return;
    }
    const QVariant key = m_grid->currentValue(m_description.keyColumn);
    openEntryForm(createEntryForm(key), m_grid->currentRow(), key);
}

void ListForm::deleteRecord()
{
    if (m_grid->isEmpty()) {
        Messages::error(m_description.emptyDeleteText);
        return;
    }
    const QVariant key = m_grid->currentValue(m_description.keyColumn);
    // The check comes first, so the operator is not asked to confirm a deletion that is not
    // allowed.
    if (!deletionAllowed(key) || !Messages::confirm(m_description.deleteQuestion))
        return;
    rememberRow(key);
    // A refused delete shows its message and then reloads the plain list, so the grid shows what
    // the database really holds.
    if (const Outcome deleted = deleteRow(key); !deleted) {
        Messages::error(deleted.message());
        reload();
    } else {
        reloadAfterStore(key);
    }
}

RecordStore ListForm::recordStore() const { return RecordStore(m_description.table, m_description.keyColumn); }

Outcome ListForm::deleteRow(const QVariant &key) { return recordStore().remove(key); }

void ListForm::findRecords()
{
    // A list that searches only its own table can leave searchTables empty.
    const QString tables = m_description.searchTables.isEmpty() ? m_description.table : m_description.searchTables;
    opensearch(tables, m_description.searchFields, m_description.searchFieldMode, m_grid,
                               m_description.searchJoin, this);
}

void ListForm::exportRecords()
{
    // Without an emptyExportText this check is skipped and an empty list goes to the exporter as
    // well.
    if (!m_description.emptyExportText.isEmpty() && (m_grid->statement().isEmpty() || m_grid->isEmpty())) {
        Messages::warning(m_description.emptyExportText);
        return;
    }
    TExcelIo &excel = TExcelIo::shared();
    // The exporter is shared and drops its hidden fields when an export ends, so they are set anew
    // before each one. They come from excelHidden, separate from the columns hidden in the grid.
    excel.setDonotShowFields(m_description.excelHidden);
    excel.exporttospreadsheet(m_description.excelTitle, m_grid->statement());
}

QList<ReportColumn> ListForm::printColumns() const
{
    QList<ReportColumn> columns;
    const QSqlRecord record = m_grid->model()->record();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        // Hidden names match in any letter case, whereas the footers below compare exactly and
        // need the column name as the statement returns it.
        if (m_description.hiddenColumns.contains(name, Qt::CaseInsensitive))
            continue;
        ReportColumn column;
        column.field = name;
        // -1 stands for a column with no decimals given in the Description.
        column.decimals = m_description.decimals.value(name, -1);
        column.list = m_description.listColumns.contains(name);
        // One Sum footer on the column is enough to total it in print; footers of other kinds
        // leave the flag as it is.
        for (const GridFooter &footer : m_description.footers)
            column.sum = column.sum || (footer.kind == GridFooter::Sum && footer.column == name);
        columns << column;
    }
    return columns;
}

void ListForm::printRecords()
{
    // The rows come from the grid's current statement and printColumns reads the grid's own model,
    // so the field names of both agree. This model is owned here and freed when the method
    // returns.
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(m_grid->statement());
    const QString title = m_description.printTitle.isEmpty() ? m_description.caption : m_description.printTitle;
    ReportBuilder::previewList(title, rows.get(), printColumns(), this);
}
