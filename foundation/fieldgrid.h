#pragma once

#include <QStringList>

class DateField;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;
class RecordBinder;

// Lays the inputs of an entry form out as caption/input pairs, two pairs a row, in the order
// of input (which is also the order Tab goes). Each input is named after its column (so that
// it can be found by that name) and bound to it.
class FieldGrid
{
public:
    FieldGrid(QWidget *container, RecordBinder &binder);

    // Places an input that the form binds itself; a wide input takes a whole row.
    void add(const QString &caption, QWidget *input, bool wide = false);
    // A text input, with an optional widget (a button) beside it.
    QLineEdit *addLine(const QString &caption, const QString &column, bool wide = false, QWidget *beside = nullptr);
    // A number input (digits and one "."), with its unit written after it ("（元/天）").
    QLineEdit *addNumber(const QString &caption, const QString &column, const QString &unit = QString());
    DateField *addDate(const QString &caption, const QString &column);
    // An editable pick list offering the items; a typed word is taken but not added to them.
    QComboBox *addPick(const QString &caption, const QString &column, const QStringList &items);
    QSpinBox *addCount(const QString &caption, const QString &column);
    QPlainTextEdit *addMemo(const QString &caption, const QString &column);

    // The columns bound so far, in the order of input.
    const QStringList &columns() const { return m_columns; }

private:
    // Places the caption (naming the input for its shortcut), the input and what follows it.
    void place(const QString &caption, QWidget *input, QWidget *beside, bool wide);
    // Names a bound input after its column and places it, with the widget beside it if any.
    void addBound(const QString &caption, const QString &column, QWidget *input, bool wide = false,
                  QWidget *beside = nullptr);

    QWidget *m_container;
    RecordBinder &m_binder;
    QGridLayout *m_layout;
    QStringList m_columns;
    int m_row = 0;
    int m_pair = 0;
};
