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
// of input. Each input is named after its column (so that it can be found by that name) and
// bound to it.
class FieldGrid
{
public:
    FieldGrid(QWidget *container, RecordBinder &binder);

    // Places an input that the form binds itself; a wide input takes a whole row.
    void add(const QString &caption, QWidget *input, bool wide = false);
    // A text input, with an optional widget (a button) beside it.
    QLineEdit *addLine(const QString &caption, const QString &column, bool wide = false, QWidget *beside = nullptr);
    DateField *addDate(const QString &caption, const QString &column);
    // An editable pick list offering the items.
    QComboBox *addPick(const QString &caption, const QString &column, const QStringList &items);
    QSpinBox *addCount(const QString &caption, const QString &column);
    QPlainTextEdit *addMemo(const QString &caption, const QString &column);

private:
    QWidget *m_container;
    RecordBinder &m_binder;
    QGridLayout *m_layout;
    int m_row = 0;
    int m_pair = 0;
};
