#include "fieldgrid.h"
#include "datefield.h"
#include "numberinput.h"
#include "recordbinder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>

namespace {

// Wide enough to show this many digits whole, with room for one more: 18 for an identity or
// licence number, the longest a text input takes; 10 for an amount or a mileage.
void fitDigits(QLineEdit *edit, int digits)
{
    const int text = edit->fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('8')));
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    // A line edit keeps a few pixels on each side of its text, past its frame and margins.
    edit->setMinimumWidth(text + 2 * frame + margins.left() + margins.right() + 8);
}

} // namespace

FieldGrid::FieldGrid(QWidget *container, RecordBinder &binder)
    : m_container(container), m_binder(binder), m_layout(new QGridLayout(container))
{
    // Each pair takes three columns: caption, input, and what stands after the input (a unit
    // or a button), so that the inputs of a column line up whatever follows them.
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(4, 1);
}

void FieldGrid::add(const QString &caption, QWidget *input, bool wide) { place(caption, input, nullptr, wide); }

void FieldGrid::place(const QString &caption, QWidget *input, QWidget *beside, bool wide)
{
    if (wide && m_pair != 0) {
        ++m_row;
        m_pair = 0;
    }
    const int column = m_pair * 3;
    auto *label = new QLabel(caption, m_container);
    label->setBuddy(input);
    m_layout->addWidget(label, m_row, column);
    m_layout->addWidget(input, m_row, column + 1, 1, wide ? (beside ? 4 : 5) : 1);
    if (beside) {
        beside->setParent(m_container);
        m_layout->addWidget(beside, m_row, wide ? 5 : column + 2);
        if (beside->focusPolicy() != Qt::NoFocus)
            QWidget::setTabOrder(input, beside);
    }
    if (wide || ++m_pair == 2) {
        m_pair = 0;
        ++m_row;
    }
}

void FieldGrid::addBound(const QString &caption, const QString &column, QWidget *input, bool wide, QWidget *beside)
{
    input->setObjectName(column);
    m_columns << column;
    place(caption, input, beside, wide);
}

QLineEdit *FieldGrid::addLine(const QString &caption, const QString &column, bool wide, QWidget *beside)
{
    auto *edit = new QLineEdit(m_container);
    fitDigits(edit, 18);
    m_binder.bind(column, edit);
    addBound(caption, column, edit, wide, beside);
    return edit;
}

QLineEdit *FieldGrid::addNumber(const QString &caption, const QString &column, const QString &unit)
{
    QLineEdit *edit = NumberInput::create(m_container, column);
    fitDigits(edit, 10);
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
