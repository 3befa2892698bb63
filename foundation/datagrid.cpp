/*
 * Shows the rows of one SQL statement in a paged table, with a footer bar of counts and sums under
 * the columns. Setting a statement loads the first page, then gets the figures: at once for a
 * short list, in the background for a long one, with figuresReady() sent when they are settled.
 * m_generation ties each background count to the load that started it, so a late answer for an
 * older list is dropped. After a single row is stored, the figures can be corrected by that row's
 * share, provided remember() was called before the store.
 */
#include "datagrid.h"
#include "backgroundread.h"
#include "bast.h"
#include "helpers.h"
#include "session.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A list of a few thousand rows is counted and summed at once, in a few milliseconds; telling
// it from a longer one reads no more than those rows.
constexpr int shortList = 5000;

// Shows dates as yyyy-MM-dd, times to the minute, yes/no as 是/否, money with the column's
// decimals and plate lists without their trailing "/", whatever type the engine returned.
class GridDelegate : public QStyledItemDelegate
{
public:
    // Keeps pointers to the grid's own settings, so decimals or list columns set later take effect
    // without a new delegate.
    GridDelegate(const QHash<QString, int> *decimals, const QStringList *lists, const PagedSqlModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_decimals(decimals), m_lists(lists), m_model(model)
    {
    }

    // Runs the same formatting as painting does, so a caller gets exactly the text on screen.
    QString textOf(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option.text;
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant v = index.data(Qt::DisplayRole);
        const QString column = m_model->record().fieldName(index.column());
        const auto decimals = m_decimals->find(column);
        // A column's own settings come before the type of its value. A null in a column with
        // decimals falls through to the later branches, so it is not shown as 0.
        if (decimals != m_decimals->end() && !v.isNull()) {
            option->text = QString::number(v.toDouble(), 'f', *decimals);
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        } else if (m_lists->contains(column)) {
            option->text = PlateList::shown(v.toString());
        } else if (v.metaType().id() == QMetaType::QDate) {
            option->text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        } else if (v.metaType().id() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            // Midnight is taken as a date without a time, and the text branch below follows the
            // same rule: of 19 characters it keeps 10 when the time is 00:00:00 and 16 otherwise.
            option->text = dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                                    : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        } else if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString();
            // Date-times kept as text by the embedded file: drop the seconds.
            if (s.size() == 19 && s[4] == QLatin1Char('-') && s[13] == QLatin1Char(':'))
                option->text = s.endsWith(QLatin1String(" 00:00:00")) ? s.left(10) : s.left(16);
        } else if (v.metaType().id() == QMetaType::Bool) {
            option->text = v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
        }
    }

private:
    const QHash<QString, int> *m_decimals;
    const QStringList *m_lists;
    const PagedSqlModel *m_model;
};

} // namespace

DataGrid::DataGrid(QWidget *parent) : QWidget(parent), m_view(new QTableView(this)), m_model(new PagedSqlModel(this))
{
    m_view->setObjectName(QStringLiteral("grid"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->setDefaultSectionSize(24);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->hide();
    // Precision 0 makes the header measure only the visible rows, which fitColumns() relies on to
    // stay quick with long lists.
    m_view->horizontalHeader()->setResizeContentsPrecision(0);
    m_delegate = new GridDelegate(&m_decimals, &m_lists, m_model, this);
    m_view->setItemDelegate(m_delegate);
    m_footerBar = new QWidget(this);
    m_footerBar->setObjectName(QStringLiteral("footer"));
    m_footerBar->setFixedHeight(24);
    m_footerBar->setAutoFillBackground(true);
    m_footerBar->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footerBar);
    // Connected after setModel(), because that call gives the view a new selection model and a
    // connection to the earlier one would stay silent.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.row()); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { emit activated(index.row()); });
    // Footer labels are placed by hand and belong to no column, so each resize or sideways scroll
    // has to move them along.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::layoutFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::layoutFooter);
}

bool DataGrid::setStatement(const SqlStatement &statement)
{
    m_statement = statement;
    return reload();
}

bool DataGrid::setStatement(const QString &sql, const QVariantList &values)
{
    // Values given as a plain list get empty names, which marks them as bound by position;
    // rowFigures() looks at the first name to tell the two ways apart.
    SqlStatement statement;
    statement.sql = sql;
    for (const QVariant &v : values)
        statement.values.append({QString(), v});
    return setStatement(statement);
}

bool DataGrid::reload()
{
    // A count still running for the previous load finds another generation when it ends and leaves
    // this list alone.
    ++m_generation;
    m_figuresPending = false;
    m_figures.clear();
    m_remembered.clear();
    m_adjusted = false;
    m_pendingSelection.reset();
    m_error.clear();
    // The first page first: it is on screen while a long list is still being counted. A list
    // that was long when it was last counted is counted meanwhile, beside its first page.
    const bool countedLong = m_countedLong && !m_figuresShared && m_counted.sql == m_statement.sql
        && m_counted.values == m_statement.values;
    if (countedLong)
        countInBackground();
    if (!m_model->setStatement(m_statement, PagedSqlModel::countLater))
        return refused();
    if (countedLong)
        awaitFigures();
    else if (!refreshFigures())
        return refused();
    presentRows();
    return true;
}

// Leaves an empty list behind when a load fails. An error already noted by the figures is kept;
// otherwise the model's error is taken, before clear() is called on it.
bool DataGrid::refused()
{
    // Figures still being read belong to the list refused.
    ++m_generation;
    m_figuresPending = false;
    if (m_error.isEmpty())
        m_error = m_model->lastError();
    m_model->clear();
    m_totalRows = 0;
    m_figures.clear();
    m_remembered.clear();
    return false;
}

// Runs after each load, since a new statement may bring other columns: settings held by name are
// applied to the new positions first, so that hidden columns are left out of the fitting.
void DataGrid::presentRows()
{
    applyColumnSettings();
    fitColumns();
    layoutFooter();
    if (m_model->rowCount() > 0)
        m_view->selectRow(0);
    // Sent explicitly so that listeners also hear of an empty list, as row -1. With rows present
    // they may hear of row 0 twice, so handlers must bear repetition.
    emit currentRowChanged(currentRow());
}

void DataGrid::fitColumns()
{
    // Sized on the rows in view only: a list may hold a million rows, and the view measures
    // every row when it is not on screen, so a hidden grid waits until it is shown.
    if (!m_view->isVisible())
        return;
    // The cap applies to values, not to footers. In a view 1000 pixels wide the cap is 500: a
    // column needing 620 gets 500, but a footer needing 540 widens it to 540.
    const int widest = qMax(200, m_view->viewport()->width() / 2);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_view->isColumnHidden(column))
            continue;
        m_view->resizeColumnToContents(column);
        // A little air after the longest value, so that it does not touch the next column.
        m_view->setColumnWidth(column, qMax(qMin(m_view->columnWidth(column) + 6, widest), footerWidth(column)));
    }
}

void DataGrid::fitFooters()
{
    // The columns were fitted to the rows shown with the first page: only a figure wider than
    // its column moves anything.
    if (!m_view->isVisible())
        return;
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (!m_view->isColumnHidden(column) && m_view->columnWidth(column) < footerWidth(column))
            m_view->setColumnWidth(column, footerWidth(column));
}

int DataGrid::footerWidth(int column) const
{
    // Found as layoutFooter places them: the server gives unquoted column names in lower case.
    for (auto it = m_footerLabels.cbegin(); it != m_footerLabels.cend(); ++it)
        if (columnOf(it.key()) == column && !it.value()->text().isEmpty())
            return it.value()->sizeHint().width() + 6;
    return 0;
}

void DataGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Makes up for the fitting that was skipped while the grid was hidden.
    fitColumns();
}

void DataGrid::setHiddenColumns(const QStringList &columns)
{
    m_hidden = columns;
    applyColumnSettings();
}

void DataGrid::setFooters(const QList<GridFooter> &footers)
{
    m_footers = footers;
    qDeleteAll(m_footerLabels);
    m_footerLabels.clear();
    for (const GridFooter &f : m_footers) {
        auto *label = new QLabel(m_footerBar);
        label->setObjectName(QStringLiteral("footer_") + f.column);
        label->setAlignment(Qt::AlignCenter);
        m_footerLabels.insert(f.column, label);
    }
    m_footerBar->setVisible(!m_footers.isEmpty());
    // With a list already loaded, the new footers need figures of their own, because the old ones
    // were summed for other columns. Without a statement the labels stay empty until the first
    // load.
    if (!m_statement.isEmpty() && refreshFigures()) {
        fitColumns();
        layoutFooter();
    }
}

void DataGrid::setColumnDecimals(const QString &column, int decimals) { m_decimals.insert(column, decimals); }

void DataGrid::setListColumns(const QStringList &columns) { m_lists = columns; }

QString DataGrid::shownText(int row, const QString &column) const
{
    const int c = columnOf(column);
    if (row < 0 || row >= m_model->rowCount() || c < 0)
        return {};
    // The cast holds because the constructor installs a GridDelegate and m_delegate is that
    // object; another delegate type there would break it.
    return static_cast<const GridDelegate *>(m_delegate)->textOf(m_model->index(row, c));
}

void DataGrid::setColumnTitle(const QString &column, const QString &title)
{
    m_titles.insert(column, title);
    applyColumnSettings();
}

void DataGrid::applyColumnSettings()
{
    const QSqlRecord record = m_model->record();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        m_view->setColumnHidden(i, m_hidden.contains(name, Qt::CaseInsensitive));
        // A column without a title of its own shows its field name.
        m_model->setHeaderData(i, Qt::Horizontal, m_titles.value(name, name));
    }
    layoutFooter();
}

// Builds one query that yields a single row: the count first, then one sum for each Sum footer in
// the order of m_footers. showFigures() and reloadTouched() read the values by these positions, so
// the order must change in all three together. The list becomes a subselect and keeps its bound
// values; its row order does not matter to a count or a sum.
SqlStatement DataGrid::figuresStatement() const
{
    QStringList items{QStringLiteral("count(*)")};
    for (const GridFooter &f : m_footers)
        if (f.kind == GridFooter::Sum)
            items << Session::bast().nullsum(f.sumColumn.isEmpty() ? f.column : f.sumColumn);
    SqlStatement figures = PagedSqlModel::unordered(m_statement);
    figures.sql = QStringLiteral("select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from (") + figures.sql
        + QStringLiteral(") footer_rows");
    return figures;
}

// The share of the figures held by the rows with this value in the column. A row outside the list
// gives a count of 0, which is a valid answer; an empty result means that the column is missing or
// the query failed.
QVariantList DataGrid::rowFigures(const QString &column, const QVariant &value) const
{
    if (columnOf(column) < 0)
        return {};
    SqlStatement narrowed = figuresStatement();
    // Bound as the statement binds its own values: by name or by position, never both.
    const bool named = !narrowed.values.isEmpty() && !narrowed.values.first().first.isEmpty();
    narrowed.sql += QStringLiteral(" where footer_rows.") + column + (named ? QStringLiteral(" = :touched_row") : QStringLiteral(" = ?"));
    // Appended last, which suits binding by position, as the new condition stands at the end of
    // the statement.
    narrowed.bind(named ? QStringLiteral(":touched_row") : QString(), value);
    bool ok = false;
    QSqlQuery query = narrowed.run(Session::db(), &ok);
    if (!ok || !query.next())
        return {};
    QVariantList figures;
    for (int i = 0; i < query.record().count(); ++i)
        figures << query.value(i);
    return figures;
}

// Must run before the row is changed in the database, because it records the share that
// reloadTouched() later subtracts. While no figures are known there is nothing to correct, so
// nothing is read.
void DataGrid::remember(const QString &column, const QVariant &value)
{
    if (m_figures.isEmpty())
        return;
    const QVariantList figures = rowFigures(column, value);
    if (!figures.isEmpty())
        m_remembered.insert({column, value.toString()}, figures);
}

// Replaces the row's old share of the figures with its new one instead of counting the whole list
// again. With 100 rows summing to 5000, a row going from 200 to 250 gives 100 and 5050; an added
// row of 250 gives 101 and 5250; a row that no longer fits the list gives 99 and 4800.
bool DataGrid::reloadTouched(const QString &column, const QVariant &value, bool added)
{
    const QPair<QString, QString> row{column, value.toString()};
    QVariantList before = m_remembered.value(row);
    // A new row had no share before, so zeros stand in for it, one for each figure.
    if (before.isEmpty() && added)
        before = QVariantList(m_figures.size(), 0);
    const QVariantList after = m_figures.isEmpty() ? QVariantList() : rowFigures(column, value);
    // Without known figures, or without both shares in full, the difference cannot be worked out
    // and the list is loaded and counted afresh.
    if (m_figures.isEmpty() || before.size() != m_figures.size() || after.size() != m_figures.size())
        return reload();
    // The count stays an integer; the sums, from position 1 on, are carried as doubles.
    QVariantList figures{m_figures.value(0).toLongLong() - before.value(0).toLongLong() + after.value(0).toLongLong()};
    for (int i = 1; i < m_figures.size(); ++i)
        figures << m_figures.at(i).toDouble() - before.at(i).toDouble() + after.at(i).toDouble();
    // Stored again by the same form, the row's part before is its part now.
    m_remembered.insert(row, after);
    ++m_generation;
    m_pendingSelection.reset();
    m_error.clear();
    // The model is given the corrected count, so this load needs no counting query.
    if (!m_model->setStatement(m_statement, figures.value(0).toLongLong()))
        return refused();
    showFigures(figures);
    m_model->setRowCount(m_totalRows);
    m_adjusted = true;
    presentRows();
    emit figuresReady();
    return true;
}

namespace {
// A statement with bound values is a filtered list even when its text is the same, so it does not
// pass for the base list.
bool shows(const SqlStatement &statement, const QString &base) { return statement.sql == base && statement.values.isEmpty(); }
} // namespace

void DataGrid::rememberShown(const QString &base, const QString &column, const QVariant &value)
{
    if (shows(m_statement, base))
        remember(column, value);
}

// A grid showing something other than the base list, such as a search result, switches to the base
// list with a full load; its remembered share would belong to other figures.
bool DataGrid::reloadAfterStore(const QString &base, const QString &column, const QVariant &value, bool added)
{
    return shows(m_statement, base) ? reloadTouched(column, value, added) : setStatement(base);
}

void DataGrid::showFigures(const QVariantList &figures)
{
    m_figures = figures;
    m_totalRows = figures.value(0).toLongLong();
    // Only sums move this index. For the footers Count, Sum, Sum and the figures 120, 3500.5, 80,
    // the count shows 120 and the sums take positions 1 and 2.
    int sumIndex = 1;
    for (const GridFooter &f : m_footers) {
        const QString figure = f.kind == GridFooter::Count
            ? QString::number(m_totalRows)
            : QString::number(figures.value(sumIndex++).toDouble(), 'f', f.decimals);
        // The format is copied because replace() changes the string in place.
        m_footerLabels.value(f.column)->setText(f.format.isEmpty() ? figure : QString(f.format).replace(QLatin1String("%1"), figure));
    }
}

bool DataGrid::computeFigures()
{
    bool ok = false;
    QSqlQuery query = figuresStatement().run(Session::db(), &ok);
    if (!ok || !query.next()) {
        m_error = query.lastError().text();
        return false;
    }
    QVariantList figures;
    for (int i = 0; i < query.record().count(); ++i)
        figures << query.value(i);
    showFigures(figures);
    return true;
}

// Decides how the figures are obtained. Less than a full page means that the list is already all
// there. Otherwise a bounded query tells short from long, unless m_figuresShared asks for the
// figures on the shared connection whatever the length. True can also mean that a background count
// has only been started.
bool DataGrid::refreshFigures()
{
    bool whole = m_model->rowCount() < PagedSqlModel::pageSize;
    if (!whole && !m_figuresShared) {
        SqlStatement bounded = PagedSqlModel::unordered(m_statement);
        // Stops one row past the limit: 5000 means a short list, while 5001 shows that there is
        // more without reading on.
        bounded.sql = QStringLiteral("select count(*) from (select 1 from (%1) listed_rows limit %2) short_rows")
                          .arg(bounded.sql)
                          .arg(shortList + 1);
        bool ok = false;
        QSqlQuery query = bounded.run(Session::db(), &ok);
        if (!ok || !query.next()) {
            m_error = query.lastError().text();
            return false;
        }
        whole = query.value(0).toLongLong() <= shortList;
    }
    if (whole || m_figuresShared) {
        if (!computeFigures())
            return false;
        // The next reload of this statement then goes through the short check again instead of
        // starting a background count at once.
        m_countedLong = false;
        if (m_model->rowCount() != m_totalRows)
            m_model->setRowCount(m_totalRows);
        emit figuresReady();
        return true;
    }
    countInBackground();
    awaitFigures();
    return true;
}

// Labels are blanked so that totals of the previous list do not stand under the new rows.
void DataGrid::awaitFigures()
{
    // The rows of the first page for now, the figures when they are ready.
    m_totalRows = m_model->rowCount();
    for (QLabel *label : std::as_const(m_footerLabels))
        label->clear();
}

// Counts without holding up the window. The statement and generation are captured now, since the
// grid may show another list by the time the answer comes.
void DataGrid::countInBackground()
{
    m_figuresPending = true;
    const int generation = m_generation;
    const SqlStatement counted = m_statement;
    BackgroundRead::firstRow(figuresStatement(), this, [this, generation, counted](const Result<QVariantList> &figures) {
        if (generation != m_generation)
            return;
        m_figuresPending = false;
        // On failure the first page stays usable, with blank footers and the cause in m_error.
        // figuresReady() is sent in this case too, so that whoever waits for it is not left
        // waiting.
        if (!figures) {
            m_error = figures.cause();
            qWarning("list figures: %s", qPrintable(m_error));
        } else {
            showFigures(figures.value());
            m_counted = counted;
            m_countedLong = m_totalRows > shortList;
            m_model->setRowCount(m_totalRows);
            fitFooters();
            layoutFooter();
            // The wish is cleared before the search runs, and m_figuresPending is already false,
            // so selectRow() now searches on instead of putting the wish off again.
            if (const std::optional<Selection> wanted = std::exchange(m_pendingSelection, std::nullopt))
                selectRow(wanted->column, wanted->value, wanted->hint);
        }
        emit figuresReady();
    });
}

void DataGrid::layoutFooter()
{
    const QHeaderView *header = m_view->horizontalHeader();
    // Section positions count from the view's viewport, whereas the footer bar starts at the
    // grid's edge; the offset makes up for the frame between them.
    const int offset = m_view->viewport()->mapTo(this, QPoint(0, 0)).x();
    for (auto it = m_footerLabels.begin(); it != m_footerLabels.end(); ++it) {
        const int column = columnOf(it.key());
        if (column < 0 || m_view->isColumnHidden(column)) {
            it.value()->hide();
            continue;
        }
        const int x = header->sectionViewportPosition(column) + offset;
        const int width = header->sectionSize(column);
        // Within its column only: a wider footer would run into the next one (fitColumns makes
        // room for it).
        it.value()->setGeometry(x, 0, width, m_footerBar->height());
        it.value()->show();
    }
}

// QSqlRecord ignores case when it looks up a name, and gives -1 for an unknown one.
int DataGrid::columnOf(const QString &column) const { return m_model->record().indexOf(column); }

int DataGrid::currentRow() const
{
    const QModelIndex index = m_view->currentIndex();
    if (index.isValid())
        return index.row();
    // Rows without a current cell count as standing on the first row; -1 is kept for an empty
    // list.
    return m_model->rowCount() > 0 ? 0 : -1;
}

QVariant DataGrid::value(int row, const QString &column) const
{
    const int c = columnOf(column);
    if (row < 0 || c < 0 || row >= m_model->rowCount())
        return QVariant();
    return m_model->record(row).value(c);
}

QVariant DataGrid::currentValue(const QString &column) const { return value(currentRow(), column); }

// Looks in the likeliest places first, since reading far rows may fetch their pages: around the
// hint, or the first page without one, then the last row, then the rest. Values are compared as
// text, so the number 12 matches "12". False may mean that the search was put off until the count
// is in.
bool DataGrid::selectRow(const QString &column, const QVariant &value, int hint)
{
    const int c = columnOf(column);
    const int rows = m_model->rowCount();
    if (c < 0 || rows == 0)
        return false;
    auto matches = [&](int row) { return m_model->record(row).value(c).toString() == value.toString(); };
    auto select = [&](int row) {
        m_view->selectRow(row);
        m_view->scrollTo(m_model->index(row, c));
        // Other rows are in view now: the columns follow what they show.
        fitColumns();
        return true;
    };
    // A list of thousands of pages is not read to the end for one selection.
    constexpr int wholeListLimit = 20000;
    const int window = PagedSqlModel::pageSize;
    // If a page held 100 rows, a hint of 450 would search rows 350 to 549. A hint far past the end
    // gives an empty range, and the later steps take over.
    const int from = hint < 0 ? 0 : qMax(0, hint - window);
    const int to = hint < 0 ? qMin(rows, window) : qMin(rows, hint + window);
    for (int row = from; row < to; ++row)
        if (matches(row))
            return select(row);
    // The list's end is known once it is counted: the row is looked for again then.
    if (m_figuresPending) {
        m_pendingSelection = Selection{column, value, hint};
        return false;
    }
    if (matches(rows - 1))
        return select(rows - 1);
    if (rows > wholeListLimit)
        return false;
    for (int row = 0; row < rows; ++row)
        if ((row < from || row >= to) && matches(row))
            return select(row);
    return false;
}

QString DataGrid::footerText(const QString &column) const
{
    const QLabel *label = m_footerLabels.value(column);
    return label ? label->text() : QString();
}

// Empties the grid but keeps the statement, so that reload() can bring the same list back. A
// running count is disowned, otherwise its answer would fill the footers of an empty grid.
void DataGrid::clearRows()
{
    ++m_generation;
    m_figuresPending = false;
    m_figures.clear();
    m_remembered.clear();
    m_pendingSelection.reset();
    m_model->clear();
    m_totalRows = 0;
    for (QLabel *label : std::as_const(m_footerLabels))
        label->clear();
}

bool DataGrid::showStatement(const SqlStatement &statement)
{
    SqlStatement ordered = statement;
    // An order given in the statement wins over the default one. The default goes at the very end,
    // so the statement must be one that can still take an order clause there.
    if (!m_defaultOrder.isEmpty() && !statement.sql.contains(QLatin1String("order by"), Qt::CaseInsensitive))
        ordered.sql += QStringLiteral(" order by ") + m_defaultOrder;
    return setStatement(ordered);
}
