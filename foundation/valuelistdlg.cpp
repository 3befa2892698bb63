/*
 * Builds a "select distinct" over one expression, shows the result in a one-column grid and hands
 * back the row the operator picks. Typing in the filter and clicking the title both end in reload,
 * which composes the statement anew from the filter text and the sort state and runs it on the
 * session's database. Choosing stores the value and accepts the dialog; the caller then reads
 * hasValue and value.
 */
#include "valuelistdlg.h"
#include "session.h"
#include "sqlstatement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

// Tables, expression and join condition become part of the SQL text as they are, so they must be
// the program's own names; only the filter text is bound. The join is trimmed so that one made of
// blanks counts as none in reload.
Tfrmvaluelist::Tfrmvaluelist(const QString &tables, const QString &expression, const QString &displayName,
                             const QString &joinCondition, QWidget *parent)
    : QDialog(parent), m_tables(tables), m_expression(expression), m_join(joinCondition.trimmed()),
      m_displayName(displayName)
{
    setObjectName(QStringLiteral("Tfrmvaluelist"));
    setWindowTitle(QStringLiteral("可选条件-") + expression);
    resize(320, 420);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("edtFilter"));
    m_model = new QSqlQueryModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("grdValues"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionsClickable(true);
    auto *choose = new QPushButton(QStringLiteral("选择"), this);
    choose->setObjectName(QStringLiteral("btnChoose"));
    choose->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Keeps Enter on 选择 even while this button has the focus.
    cancel->setAutoDefault(false);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("过滤:"), this));
    filterRow->addWidget(m_filter, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    connect(m_filter, &QLineEdit::textChanged, this, &Tfrmvaluelist::setFilter);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrmvaluelist::toggleSort);
    connect(m_view, &QTableView::doubleClicked, this, &Tfrmvaluelist::choose);
    connect(choose, &QPushButton::clicked, this, &Tfrmvaluelist::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Last, because reload uses the filter, the model and the view.
    reload();
}

void Tfrmvaluelist::setFilter(const QString &text)
{
    // setText emits textChanged only when the text differs, so an unchanged text needs the direct
    // call. Either way the statement runs once.
    if (m_filter->text() != text)
        m_filter->setText(text); // reloads through textChanged
    else
        reload();
}

void Tfrmvaluelist::toggleSort()
{
    // m_sorted is still false on the first click, which gives ascending; the second click gives
    // descending, the third ascending again.
    m_order = m_sorted && m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sorted = true;
    reload();
}

void Tfrmvaluelist::reload()
{
    const QString value = Session::bast().nullsafe(m_expression, QStringLiteral("str"));
    SqlStatement statement;
    // A condition on the value always follows, so "where" is never left bare. A join "a.id = b.id"
    // gives "where a.id = b.id and " before that condition.
    statement.sql = QStringLiteral("select distinct ") + value + QStringLiteral(" from ") + m_tables
        + QStringLiteral(" where ") + (m_join.isEmpty() ? QString() : m_join + QStringLiteral(" and "));
    const QString filter = m_filter->text();
    if (filter.isEmpty()) {
        statement.sql += value + QStringLiteral(" <> :v");
        statement.bind(QStringLiteral(":v"), QString(""));
    } else {
        // Condition and bound value both come from the session's dialect and belong together: a
        // change to how one matches needs the other.
        statement.sql += Session::bast().containsCondition(value, QStringLiteral(":v"));
        statement.bind(QStringLiteral(":v"), Session::bast().containsValue(filter));
    }
    // Sorts by position, which spares repeating the wrapped expression.
    if (m_sorted)
        statement.sql += m_order == Qt::AscendingOrder ? QStringLiteral(" order by 1") : QStringLiteral(" order by 1 desc");
    bool ok = false;
    QSqlQuery query = statement.run(Session::db(), &ok);
    // A failed statement empties the grid, so rows of the previous filter are not taken for the
    // new result.
    if (ok)
        m_model->setQuery(std::move(query));
    else
        m_model->clear();
    // Set after the query, since the model accepts a title only for a column it has; after clear
    // there is none and the call does nothing.
    m_model->setHeaderData(0, Qt::Horizontal, m_displayName);
    QHeaderView *header = m_view->horizontalHeader();
    header->setSortIndicatorShown(m_sorted);
    if (m_sorted)
        header->setSortIndicator(0, m_order);
    // New results drop the old selection; selecting the first row lets Enter choose it at once.
    if (m_model->rowCount() > 0)
        m_view->selectRow(0);
}

QStringList Tfrmvaluelist::values() const
{
    // The model may load a large result in batches, and rowCount counts just the rows loaded so
    // far. Without this loop the list could stop after the first batch.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    QStringList list;
    for (int row = 0; row < m_model->rowCount(); ++row)
        list << m_model->index(row, 0).data().toString();
    return list;
}

void Tfrmvaluelist::choose()
{
    if (m_model->rowCount() == 0) {
        reject();
        return;
    }
    const QModelIndex current = m_view->currentIndex();
    // Stored before accept, so the value is ready when the dialog reports its result.
    m_value = m_model->index(current.isValid() ? current.row() : 0, 0).data().toString();
    m_hasValue = true;
    accept();
}
