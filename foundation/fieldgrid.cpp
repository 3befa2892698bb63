#include "fieldgrid.h"
#include "datefield.h"
#include "numberinput.h"
#include "recordbinder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

FieldGrid::FieldGrid(QWidget *container, RecordBinder &binder)
    : m_container(container), m_binder(binder), m_layout(new QGridLayout(container))
{
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(3, 1);
}

void FieldGrid::add(const QString &caption, QWidget *input, bool wide) { place(caption, input, input, wide); }

void FieldGrid::place(const QString &caption, QWidget *cell, QWidget *input, bool wide)
{
    if (wide && m_pair != 0) {
        ++m_row;
        m_pair = 0;
    }
    auto *label = new QLabel(caption, m_container);
    label->setBuddy(input);
    m_layout->addWidget(label, m_row, m_pair * 2);
    if (wide) {
        m_layout->addWidget(cell, m_row, 1, 1, 3);
        ++m_row;
        return;
    }
    m_layout->addWidget(cell, m_row, m_pair * 2 + 1);
    if (++m_pair == 2) {
        m_pair = 0;
        ++m_row;
    }
}

void FieldGrid::addBound(const QString &caption, const QString &column, QWidget *input, bool wide, QWidget *beside)
{
    input->setObjectName(column);
    m_columns << column;
    if (!beside) {
        add(caption, input, wide);
        return;
    }
    auto *cell = new QWidget(m_container);
    auto *cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    input->setParent(cell);
    cellLayout->addWidget(input, 1);
    beside->setParent(cell);
    cellLayout->addWidget(beside);
    place(caption, cell, input, wide);
    if (beside->focusPolicy() != Qt::NoFocus)
        QWidget::setTabOrder(input, beside);
}

QLineEdit *FieldGrid::addLine(const QString &caption, const QString &column, bool wide, QWidget *beside)
{
    auto *edit = new QLineEdit(m_container);
    m_binder.bind(column, edit);
    addBound(caption, column, edit, wide, beside);
    return edit;
}

QLineEdit *FieldGrid::addNumber(const QString &caption, const QString &column, const QString &unit)
{
    QLineEdit *edit = NumberInput::create(m_container, column);
    NumberInput::bind(m_binder, column, edit);
    addBound(caption, column, edit, false, unit.isEmpty() ? nullptr : new QLabel(unit));
    return edit;
}

DateField *FieldGrid::addDate(const QString &caption, const QString &column)
{
    auto *date = new DateField(m_container);
    m_binder.bind(column, date);
    addBound(caption, column, date);
    return date;
}

QComboBox *FieldGrid::addPick(const QString &caption, const QString &column, const QStringList &items)
{
    auto *pick = new QComboBox(m_container);
    pick->setEditable(true);
    pick->setInsertPolicy(QComboBox::NoInsert);
    pick->addItems(items);
    pick->setEditText(QString());
    m_binder.bind(column, pick);
    addBound(caption, column, pick);
    return pick;
}

QSpinBox *FieldGrid::addCount(const QString &caption, const QString &column)
{
    auto *count = new QSpinBox(m_container);
    count->setRange(0, 999999);
    m_binder.bind(column, count);
    addBound(caption, column, count);
    return count;
}

QPlainTextEdit *FieldGrid::addMemo(const QString &caption, const QString &column)
{
    auto *memo = new QPlainTextEdit(m_container);
    memo->setMaximumHeight(80);
    m_binder.bind(column, memo);
    addBound(caption, column, memo, true);
    return memo;
}
