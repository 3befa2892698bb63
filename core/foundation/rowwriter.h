#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Writes one row of a table from column values, each converted to the column's kind in the
// schema description (dates for the engine, yes/no as booleans, numbers parsed, empty numbers
// null), so that every store of a row binds the same way. Table and column names come from the
// program, values are bound.
class RowWriter
{
public:
    RowWriter(const QString &table, const QString &keyColumn) : m_table(table), m_keyColumn(keyColumn) {}

    void set(const QString &column, const QVariant &raw) { m_values.append({column, raw}); }

    // Inserts the row and answers its new key; throws FoundationError when refused.
    QVariant insert(const QSqlDatabase &db) const;
    // Updates the row with this key (and, when given, only while condition holds, its values
    // bound from conditionValues); answers the rows changed. Throws FoundationError when refused.
    int update(const QSqlDatabase &db, const QVariant &key, const QString &condition = {},
               const QVariantMap &conditionValues = {}) const;

    // A value converted to the kind of table.column, ready to bind.
    static QVariant columnValue(const QString &table, const QString &column, const QVariant &raw);

    // Short text columns hold this many characters on both engines (the server enforces it, the
    // embedded file would not).
    static constexpr int textLimit = 255;
    // Why a value does not fit table.column, in the operator's words; empty when it fits.
    static QString lengthRefusal(const QString &table, const QString &column, const QVariant &raw);

private:
    QString m_table;
    QString m_keyColumn;
    void checkLengths() const;

    QList<QPair<QString, QVariant>> m_values;
};
