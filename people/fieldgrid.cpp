/*
 * Builds the inputs of a form and places them on a four-column grid through a cursor made of m_row
 * and m_pair. The typed methods each create an input, name it, bind it to its column and pass it
 * to add(), which alone moves the cursor. The position of an input therefore follows from the
 * order of calls.
 */
#include "fieldgrid.h"
#include "datefield.h"
#include "recordbinder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

// The layout is installed on the container, which must not have one yet. The binder is kept by
// reference and has to outlive the grid; the grid itself may be a local, since the container owns
// the layout and inputs.
FieldGrid::FieldGrid(QWidget *container, RecordBinder &binder)
    : m_container(container), m_binder(binder), m_layout(new QGridLayout(container))
{
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(3, 1);
}

void FieldGrid::add(const QString &caption, QWidget *input, bool wide)
{
    // A wide input never shares a row: with the cursor at row 3, pair 1, it goes to row 4, leaves
    // the right half of row 3 empty, and the next input starts row 5.
    if (wide && m_pair != 0) {
        ++m_row;
        m_pair = 0;
    }
    auto *label = new QLabel(caption, m_container);
    label->setBuddy(input);
    m_layout->addWidget(label, m_row, m_pair * 2);
    if (wide) {
        m_layout->addWidget(input, m_row, 1, 1, 3);
        ++m_row;
        return;
    }
    // Pair 0 fills columns 0 and 1, pair 1 columns 2 and 3, the odd ones being those that stretch.
    m_layout->addWidget(input, m_row, m_pair * 2 + 1);
    if (++m_pair == 2) {
        m_pair = 0;
        ++m_row;
    }
}

QLineEdit *FieldGrid::addLine(const QString &caption, const QString &column, bool wide, QWidget *beside)
{
    auto *edit = new QLineEdit(m_container);
    edit->setObjectName(column);
    m_binder.bind(column, edit);
    if (!beside) {
        add(caption, edit, wide);
        return edit;
    }
    auto *row = new QWidget(m_container);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(edit, 1);
    beside->setParent(row);
    rowLayout->addWidget(beside);
    add(caption, row, wide);
    // The caller made the second widget before this edit existed, so the order is set explicitly;
    // both must already share a window, hence after setParent.
    QWidget::setTabOrder(edit, beside);
    return edit;
}

DateField *FieldGrid::addDate(const QString &caption, const QString &column)
{
    auto *date = new DateField(m_container);
    date->setObjectName(column);
    m_binder.bind(column, date);
    add(caption, date);
    return date;
}

QComboBox *FieldGrid::addPick(const QString &caption, const QString &column, const QStringList &items)
{
    auto *pick = new QComboBox(m_container);
    pick->setObjectName(column);
    pick->setEditable(true);
    pick->addItems(items);
    // Filling an empty combo box makes its first item current, which would look like a choice;
    // clearing the text lets the input start blank.
    pick->setEditText(QString());
    m_binder.bind(column, pick);
    add(caption, pick);
    return pick;
}

QSpinBox *FieldGrid::addCount(const QString &caption, const QString &column)
{
    auto *count = new QSpinBox(m_container);
    count->setObjectName(column);
    // A spin box stops at 99 by default, which would cut larger stored counts.
    count->setRange(0, 999999);
    m_binder.bind(column, count);
    add(caption, count);
    return count;
}

QPlainTextEdit *FieldGrid::addMemo(const QString &caption, const QString &column)
{
    auto *memo = new QPlainTextEdit(m_container);
    memo->setObjectName(column);
    memo->setMaximumHeight(80);
    m_binder.bind(column, memo);
    add(caption, memo, true);
    return memo;
}
