/*
 * Moves values between input widgets and one table row through a list of bindings, each a column
 * with a getter and, optionally, a setter. load() passes the fields of a row to the setters,
 * clear() empties the inputs, and rowValues() collects what the getters return for storing. The
 * static widget functions pick the Qt call by the widget's class. A form has to bind its columns
 * first, since loading, clearing and storing walk that list in binding order.
 */
#include "recordbinder.h"
#include "datefield.h"
#include "inifile.h"
#include "messages.h"
#include "rowwriter.h"
#include "session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>

bool RequiredFields::check() const
{
    for (const Field &field : m_fields) {
        // A widget type that displayedText does not know, such as a check box, gives empty text
        // and so counts as missing.
        if (RecordBinder::displayedText(field.widget).trimmed().isEmpty()) {
            Messages::warning(field.message);
            field.widget->setFocus();
            return false;
        }
    }
    return true;
}

RecordBinder::RecordBinder(const QString &table, const QString &keyColumn) : m_table(table), m_keyColumn(keyColumn) {}

void RecordBinder::bind(const QString &column, QWidget *widget)
{
    // Both accessors keep the bare pointer, so the widget must live as long as the binder is used.
    m_bindings.append({column, widget, [widget] { return widgetValue(widget); },
                       [widget](const QVariant &v) { setWidgetValue(widget, v); }});
}

void RecordBinder::bind(const QString &column, Getter getter, Setter setter)
{
    m_bindings.append({column, nullptr, std::move(getter), std::move(setter)});
}

// Without a setter, load() and clear() pass the column over, while rowValues() still calls the
// getter.
void RecordBinder::bindFixed(const QString &column, Getter getter) { m_bindings.append({column, nullptr, std::move(getter), {}}); }

QWidget *RecordBinder::widget(const QString &column) const
{
    for (const Binding &b : m_bindings)
        if (b.column == column)
            return b.widget;
    return nullptr;
}

QString RecordBinder::displayedText(QWidget *widget)
{
    if (auto *e = qobject_cast<QLineEdit *>(widget))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(widget))
        return c->currentText();
    if (auto *d = qobject_cast<QDateTimeEdit *>(widget))
        return d->text();
    if (auto *t = qobject_cast<QPlainTextEdit *>(widget))
        return t->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(widget))
        return t->toPlainText();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(widget))
        return s->text();
    return QString();
}

QVariant RecordBinder::widgetValue(QWidget *widget)
{
    // DateField is tested before QDateTimeEdit so that its own value() is used even if it is both.
    if (auto *d = qobject_cast<DateField *>(widget))
        return d->value();
    if (auto *d = qobject_cast<QDateTimeEdit *>(widget))
        return d->dateTime();
    if (auto *s = qobject_cast<QSpinBox *>(widget))
        return s->value();
    if (auto *s = qobject_cast<QDoubleSpinBox *>(widget))
        return s->value();
    if (auto *b = qobject_cast<QAbstractButton *>(widget))
        return b->isChecked();
    // Text inputs and unknown widgets end here; the trim keeps stray outer spaces out of the
    // value.
    return displayedText(widget).trimmed();
}

void RecordBinder::setWidgetValue(QWidget *widget, const QVariant &value)
{
    if (auto *d = qobject_cast<DateField *>(widget))
        d->setValue(SqlRead::date(value));
    else if (auto *d = qobject_cast<QDateTimeEdit *>(widget))
        d->setDateTime(SqlRead::dateTime(value));
    else if (auto *s = qobject_cast<QSpinBox *>(widget))
        s->setValue(value.toInt());
    else if (auto *s = qobject_cast<QDoubleSpinBox *>(widget))
        s->setValue(value.toDouble());
    else if (auto *b = qobject_cast<QAbstractButton *>(widget))
        b->setChecked(SqlRead::yes(value));
    else if (auto *e = qobject_cast<QLineEdit *>(widget))
        e->setText(value.toString());
    else if (auto *c = qobject_cast<QComboBox *>(widget)) {
        // A fixed list can only show an entry it holds: findText answers -1 for other text, which
        // leaves nothing selected.
        if (c->isEditable())
            c->setEditText(value.toString());
        else
            c->setCurrentIndex(c->findText(value.toString()));
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(widget))
        t->setPlainText(value.toString());
    else if (auto *t = qobject_cast<QTextEdit *>(widget))
        t->setPlainText(value.toString());
}

// A plain QDateTimeEdit keeps its value, as it has no empty state. Spin boxes are given 0, which
// Qt moves into their range: with a minimum of 1 they show 1.
void RecordBinder::clearWidget(QWidget *widget)
{
    if (auto *d = qobject_cast<DateField *>(widget))
        d->clearValue();
    else if (auto *c = qobject_cast<QComboBox *>(widget)) {
        if (c->isEditable())
            c->setEditText(QString());
        else
            c->setCurrentIndex(-1);
    } else if (qobject_cast<QDateTimeEdit *>(widget) == nullptr)
        setWidgetValue(widget, QVariant());
}

QVariant RecordBinder::toColumnValue(const QString &column, const QVariant &raw) const
{
    return RowWriter::columnValue(m_table, column, raw);
}

bool RecordBinder::checkLengths() const
{
    for (const Binding &b : m_bindings) {
        // The getter's value is measured before any conversion, and an empty refusal means that it
        // fits. A binding without a widget still warns but has nothing to focus.
        const QString refusal = RowWriter::lengthRefusal(m_table, b.column, b.getter());
        if (refusal.isEmpty())
            continue;
        Messages::warning(refusal);
        if (b.widget)
            b.widget->setFocus();
        return false;
    }
    return true;
}

QVariant RecordBinder::value(const QString &column) const
{
    for (const Binding &b : m_bindings)
        if (b.column == column)
            return toColumnValue(column, b.getter());
    return QVariant();
}

bool RecordBinder::load(const QVariant &key)
{
    QSqlQuery query(Session::db());
    // SQL parameters cannot stand for table or column names, so these are joined into the text and
    // only the key is bound.
    query.prepare(QStringLiteral("select * from ") + m_table + QStringLiteral(" where ") + m_keyColumn + QStringLiteral(" = :key"));
    query.bindValue(QStringLiteral(":key"), key);
    // When the query fails or finds no row, the inputs keep what they held.
    if (!query.exec() || !query.next())
        return false;
    const QSqlRecord record = query.record();
    for (const Binding &b : m_bindings)
        if (b.setter && record.contains(b.column))
            b.setter(record.value(b.column));
    return true;
}

void RecordBinder::clear()
{
    for (const Binding &b : m_bindings) {
        if (b.widget)
            clearWidget(b.widget);
        else if (b.setter)
            b.setter(QVariant());
    }
}

// Values go out unconverted, unlike those of value(), and a column bound twice appears twice.
RecordStore::Values RecordBinder::rowValues() const
{
    RecordStore::Values values;
    for (const Binding &b : m_bindings)
        values.append({b.column, b.getter()});
    return values;
}
