/*
 * Provides the common frame of the pickers: a grid, a filter panel and four buttons, with the
 * table, fields and checks supplied by derived classes through virtual functions. Filtering
 * collects the conditions, joins them with buildFilter and hands the clause and its values to the
 * grid; refreshing does the same with an empty clause. Choosing asks checkedChoice about the
 * current row and accepts the dialog only when it returns a text.
 */
#include "pickerbase.h"
#include "datagrid.h"
#include "messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Nests from the left, so the relations apply in reading order and not by SQL precedence.
// Conditions a=?, b=?, c=? with 并且 and 或者 give "(((a=?) and b=?) or c=?)".
FilterClause buildFilter(const QList<FilterCondition> &conditions, const QStringList &relations)
{
    FilterClause clause;
    for (int i = 0; i < conditions.size(); ++i) {
        const FilterCondition &c = conditions.at(i);
        if (!c.active)
            continue;
        // The relation is picked by position, not by the last active condition: with the middle
        // one inactive, the third is joined by the second relation and the first relation is
        // ignored.
        const QString relation = i > 0 ? relations.value(i - 1).trimmed() : QString();
        QString joiner;
        if (relation == QStringLiteral("并且"))
            joiner = QStringLiteral(" and ");
        else if (relation == QStringLiteral("或者"))
            joiner = QStringLiteral(" or ");
        if (clause.where.isEmpty() || joiner.isEmpty()) {
            clause.where = QLatin1Char('(') + c.expression + QLatin1Char(')');
            // Values are replaced together with the text, which keeps one value for each
            // placeholder.
            clause.values = {c.value};
        } else {
            clause.where = QLatin1Char('(') + clause.where + joiner + c.expression + QLatin1Char(')');
            clause.values << c.value;
        }
    }
    return clause;
}

// Builds only the shell. The pure virtual functions have no implementation yet at this point, so
// filling the panel and listing rows is left to the derived class.
FilterPicker::FilterPicker(QWidget *parent)
    : QDialog(parent), m_grid(new DataGrid(this)), m_relation1(new QComboBox(this)), m_relation2(new QComboBox(this)),
      m_filterLayout(new QGridLayout), m_body(new QHBoxLayout)
{
    m_grid->setObjectName(QStringLiteral("list"));
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    m_relation1->setObjectName(QStringLiteral("relation1"));
    m_relation2->setObjectName(QStringLiteral("relation2"));
    for (QComboBox *relation : {m_relation1, m_relation2})
        relation->addItems({QStringLiteral("并且"), QStringLiteral("或者")});

    auto *filterBox = new QGroupBox(QStringLiteral("过滤条件"), this);
    filterBox->setLayout(m_filterLayout);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QList<QPair<QString, QString>> captions{{QStringLiteral("过滤"), QStringLiteral("filterButton")},
                                                   {QStringLiteral("刷新"), QStringLiteral("refreshButton")},
                                                   {QStringLiteral("选择"), QStringLiteral("chooseButton")},
                                                   {QStringLiteral("退出"), QStringLiteral("exitButton")}};
    QList<QPushButton *> made;
    for (const auto &caption : captions) {
        auto *button = new QPushButton(caption.first, this);
        button->setObjectName(caption.second);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        made << button;
    }
    // The indexes into made follow the order of captions, so reordering the captions means
    // changing them here and in the connections below.
    made.at(2)->setDefault(true);
    connect(made.at(0), &QPushButton::clicked, this, &FilterPicker::filterRows);
    connect(made.at(1), &QPushButton::clicked, this, &FilterPicker::refreshRows);
    connect(made.at(2), &QPushButton::clicked, this, &FilterPicker::chooseRow);
    connect(made.at(3), &QPushButton::clicked, this, &QDialog::reject);
    // The row passed by the signal is ignored because chooseRow reads the grid's current row.
    connect(m_grid, &DataGrid::activated, this, [this](int) { chooseRow(); });

    m_body->addWidget(m_grid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_body, 1);
    layout->addWidget(filterBox);
    layout->addLayout(buttons);
    resize(760, 520);
}

// Captions go in row 0 and inputs in row 1. Three fields take columns 0, 2 and 4, with the
// relation lists in 1 and 3; a fourth field would move the second list, as there are only two.
void FilterPicker::setFilterFields(const QList<QPair<QString, QWidget *>> &fields)
{
    int column = 0;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            m_filterLayout->addWidget(new QLabel(QStringLiteral("关系"), this), 0, column);
            m_filterLayout->addWidget(i == 1 ? m_relation1 : m_relation2, 1, column++);
        }
        m_filterLayout->addWidget(new QLabel(fields.at(i).first, this), 0, column);
        m_filterLayout->addWidget(fields.at(i).second, 1, column++);
    }
}

void FilterPicker::loadRows(const QString &where, const QVariantList &values)
{
    m_grid->setStatement(statement(where), values);
    m_grid->view()->setFocus();
}

void FilterPicker::filterRows()
{
    const FilterClause clause = buildFilter(conditions(), {m_relation1->currentText(), m_relation2->currentText()});
    // An empty clause would list every row, so a filter without an active condition is refused and
    // the grid keeps its rows.
    if (clause.where.isEmpty()) {
        Messages::error(QStringLiteral("请您选择正确的字段！"));
        return;
    }
    loadRows(clause.where, clause.values);
    if (m_grid->totalRows() == 0)
        Messages::warning(noMatchText());
}

void FilterPicker::refreshRows()
{
    // Only the fields are cleared here; the two relation lists keep their selection.
    clearFilterFields();
    loadRows(QString(), {});
}

void FilterPicker::chooseRow()
{
    if (m_grid->currentRow() < 0)
        return;
    const QString choice = checkedChoice();
    if (choice.isEmpty())
        return;
    // Stored only after the check has passed, so chosen() stays empty when the dialog is left
    // without a choice.
    m_chosen = choice;
    accept();
}
