#pragma once

#include "recordstore.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

// Required inputs, checked in the order they were declared on their trimmed displayed text.
class RequiredFields
{
public:
    void add(QWidget *field, const QString &message) { m_fields.append({field, message}); }
    // Warns with the first empty field's message, focuses it and answers false.
    bool check() const;

private:
    struct Field
    {
        QWidget *widget;
        QString message;
    };
    QList<Field> m_fields;
};

// Ties the input widgets of an entry or register form to the columns of one table: loads a
// row into them, clears them for a new row, and stores them as an insert or update with
// bound values. Value conversion follows the column's kind in the schema description.
class RecordBinder
{
public:
    using Getter = std::function<QVariant()>;
    using Setter = std::function<void(const QVariant &)>;

    RecordBinder(const QString &table, const QString &keyColumn);

    QString table() const { return m_table; }
    QString keyColumn() const { return m_keyColumn; }

    // Binds a standard input (line edit, combo box, date/time edit, text edit, spin box,
    // check box) to a column.
    void bind(const QString &column, QWidget *widget);
    // Binds a column to custom accessors (radio pairs, computed values).
    void bind(const QString &column, Getter getter, Setter setter);
    // A column written on every store from a value the form supplies (operator, dates).
    void bindFixed(const QString &column, Getter getter);

    // Loads the row with this key; false when it no longer exists.
    bool load(const QVariant &key);
    // Empties every bound widget (dates become empty, check boxes unchecked).
    void clear();

    // The bound columns' values as the inputs hold them, for the register's store.
    RecordStore::Values rowValues() const;
    // The register the bound table belongs to.
    RecordStore store() const { return RecordStore(m_table, m_keyColumn); }

    // Warns about the first value too long for its column, focuses its widget and answers false.
    bool checkLengths() const;
    // The value the widget of a column holds, converted to the column's kind for binding.
    QVariant value(const QString &column) const;
    QWidget *widget(const QString &column) const;

    // Reading and writing a standard widget's displayed text or value.
    static QString displayedText(QWidget *widget);
    static QVariant widgetValue(QWidget *widget);
    static void setWidgetValue(QWidget *widget, const QVariant &value);
    static void clearWidget(QWidget *widget);

private:
    struct Binding
    {
        QString column;
        QWidget *widget = nullptr;
        Getter getter;
        Setter setter;
    };
    QVariant toColumnValue(const QString &column, const QVariant &raw) const;
    QList<Binding> m_bindings;
    QString m_table;
    QString m_keyColumn;
};
