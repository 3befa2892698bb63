#pragma once

#include <QHash>
#include <QList>
#include "pagedsqlmodel.h"
#include "searchtarget.h"
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <optional>

class QStyledItemDelegate;
class QTableView;
class QLabel;

// A figure shown under a grid column, computed in SQL over the grid's whole statement.
struct GridFooter
{
    enum Kind { Count, Sum };
    QString column;  // the column the figure sits under
    Kind kind = Count;
    QString format;  // "%1" is replaced by the figure, e.g. "总计:%1人"
    int decimals = 0;
    QString sumColumn; // the summed column, when it differs from `column`
};

// A read-only grid over a statement with bound values: rows are fetched lazily as the
// operator scrolls, and a footer row shows counts and sums computed by the database. The first
// page is shown as soon as it is read; a list longer than that page is counted and summed on a
// connection of its own off the window's thread (BackgroundRead), and the count and footers
// follow when ready (figuresReady) while the operator already reads and scrolls the first rows.
class DataGrid : public QWidget, public SearchTarget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    PagedSqlModel *model() const { return m_model; }

    // Runs the statement and shows its rows; false (with the error kept) when refused.
    bool setStatement(const SqlStatement &statement);
    // The same with values bound by position ("?").
    bool setStatement(const QString &sql, const QVariantList &values = {});
    bool reload();
    // A store that touches one row, named by a column that identifies it: remember() reads that
    // row's part of the count and the footer sums (the list's own statement narrowed to it)
    // before the store, reloadTouched() reads it again after the store and moves the figures
    // shown by the difference, reading only the first page, so a long list is not counted
    // again. A row that enters or leaves the list's filter is counted by the same statement,
    // exactly. A row not remembered (added: pass added, its part before was nothing), figures
    // still pending or a statement changed since mean a full reload().
    void remember(const QString &column, const QVariant &value);
    bool reloadTouched(const QString &column, const QVariant &value, bool added = false);
    // The same for a form whose list shows `base` (unbound) unless a search narrowed it: a
    // narrowed list is shown as `base` again after the store, counted afresh.
    void rememberShown(const QString &base, const QString &column, const QVariant &value);
    bool reloadAfterStore(const QString &base, const QString &column, const QVariant &value, bool added = false);
    // Whether the last reload moved the figures instead of counting the list again, for tests.
    bool lastReloadAdjusted() const { return m_adjusted; }
    const SqlStatement &statement() const { return m_statement; }

    // As the query dialog's target.
    // Statements without an order get the default order, so that pages follow one another.
    bool showStatement(const SqlStatement &statement) override;
    void setDefaultOrder(const QString &orderBy) { m_defaultOrder = orderBy; }
    qint64 shownRows() const override { return m_totalRows; }
    void clearRows() override;
    QString lastError() const { return m_error; }

    // Whether the count and footers of a long list are still being computed.
    bool figuresPending() const { return m_figuresPending; }
    // Counts and sums on the shared connection at once, for a statement over a table of that
    // connection alone (a kept ranking), which another connection cannot read.
    void setFiguresOnSharedConnection(bool shared) { m_figuresShared = shared; }

    void setHiddenColumns(const QStringList &columns);
    void setFooters(const QList<GridFooter> &footers);
    const QList<GridFooter> &footers() const { return m_footers; }
    // Display decimals of a money or number column ("0", "0.0", "0.00").
    void setColumnDecimals(const QString &column, int decimals);
    // Plate-list columns (plates or names each followed by "/"), shown without the last "/".
    void setListColumns(const QStringList &columns);
    // Custom heading text of a column.
    void setColumnTitle(const QString &column, const QString &title);

    // Number of rows the statement gives (counted by the database, not by fetching).
    qlonglong totalRows() const { return m_totalRows; }
    bool isEmpty() const { return m_model->rowCount() == 0; }
    int currentRow() const;
    // Value of a column in the current row (invalid when there is none).
    QVariant currentValue(const QString &column) const;
    QVariant value(int row, const QString &column) const;
    int columnOf(const QString &column) const;
    // Selects the first row whose column holds the value. The rows near `hint` and the last
    // row are looked at first (where a changed or new row usually stands); the whole list is
    // searched only when it is short enough to read quickly.
    bool selectRow(const QString &column, const QVariant &value, int hint = -1);
    // The text a cell shows (dates, decimals and lists as the grid shows them).
    QString shownText(int row, const QString &column) const;
    // The text a footer shows under a column (for tests and printing).
    QString footerText(const QString &column) const;

    // Widens or narrows each shown column to its heading and the values on screen.
    void fitColumns();

signals:
    // The count and footers are filled (at once for a short list, later for a long one).
    void figuresReady();
    void activated(int row);
    void currentRowChanged(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyColumnSettings();
    // The statement that counts the rows and computes every footer sum over the whole list.
    SqlStatement figuresStatement() const;
    // Fills the count and footers from the figures statement's row.
    void showFigures(const QVariantList &figures);
    // Counts the rows and fills the footers; false when the statement is refused.
    bool computeFigures();
    // The figures of the statement shown: at once for a list that fits its first page (or
    // over the shared connection's own table), else in the background; false when refused.
    bool refreshFigures();
    // Counts the rows and sums the footers off the window's thread (figuresPending until then).
    void countInBackground();
    // Shows the first page's rows with empty footers until the figures come.
    void awaitFigures();
    // The figures of the rows whose column holds the value; empty when refused.
    QVariantList rowFigures(const QString &column, const QVariant &value) const;
    // Empties the list after a refused read, keeping the reason; false.
    bool refused();
    // The rows read shown: column settings, widths, footers and the first row current.
    void presentRows();
    void layoutFooter();
    // Widens the columns whose footer's text is wider than they are.
    void fitFooters();
    // The width a column needs for its footer's text (0 without one).
    int footerWidth(int column) const;

    QTableView *m_view;
    PagedSqlModel *m_model;
    QStyledItemDelegate *m_delegate;
    QWidget *m_footerBar;
    QHash<QString, QLabel *> m_footerLabels;
    QList<GridFooter> m_footers;
    QStringList m_hidden;
    QHash<QString, int> m_decimals;
    QStringList m_lists;
    QHash<QString, QString> m_titles;
    SqlStatement m_statement;
    QString m_defaultOrder;
    QString m_error;
    qlonglong m_totalRows = 0;
    bool m_figuresPending = false;
    // The figures shown (count, then each sum) when they are the whole statement's; empty
    // while pending or refused.
    QVariantList m_figures;
    // Parts of touched rows read before a store, by column and value.
    QHash<QPair<QString, QString>, QVariantList> m_remembered;
    bool m_adjusted = false;
    bool m_figuresShared = false;
    // The statement last counted, and whether it was counted in the background.
    SqlStatement m_counted;
    bool m_countedLong = false;
    int m_generation = 0; // the statement shown; figures of an earlier one are dropped
    // A row to select once the count tells where the list ends.
    struct Selection
    {
        QString column;
        QVariant value;
        int hint = -1;
    };
    std::optional<Selection> m_pendingSelection;
};
