/*
 * Adds, changes and deletes rows of one keyed table, and saves the differences of a word list. The
 * methods without a Transaction parameter open one and call their namesakes inside it, so a
 * caller's extra writes share the row's transaction. Guards set beforehand go into the where
 * clause of the update or delete itself. When such a statement touches no row, refuseUnlessFound
 * works out whether the row is gone or its guard failed, and refuses with the matching words.
 */
#include "recordstore.h"
#include "rowwriter.h"
#include "transaction.h"

#include <QSqlQuery>

namespace {

RowWriter writerOf(const QString &table, const QString &keyColumn, const RecordStore::Values &values)
{
    RowWriter writer(table, keyColumn);
    for (const auto &[column, raw] : values)
        writer.set(column, raw);
    return writer;
}

// The map's names carry no colon and must equal the placeholders in the guard's condition. "key"
// is taken by the row's own :key, and since guard values are bound after it, a guard using that
// name would replace it.
void bindGuard(QSqlQuery &query, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
}

} // namespace

RecordStore::RecordStore(const QString &table, const QString &keyColumn) : m_table(table), m_keyColumn(keyColumn) {}

// A store holds one deletion guard; a second call replaces the first. Returning the store itself
// lets the settings be chained after the constructor.
RecordStore &RecordStore::guardDeletion(const QString &condition, const QVariantMap &values, const Refusal &refusal)
{
    m_deletion = {condition, values, refusal};
    return *this;
}

RecordStore &RecordStore::guardChange(const QString &condition, const QVariantMap &values, const Refusal &refusal)
{
    m_change = {condition, values, refusal};
    return *this;
}

RecordStore &RecordStore::counterLocked()
{
    m_counterLocked = true;
    return *this;
}

RecordStore &RecordStore::storeFailedText(const QString &text)
{
    m_storeFailed = text;
    return *this;
}

RecordStore &RecordStore::deleteFailedText(const QString &text)
{
    m_deleteFailed = text;
    return *this;
}

// Stops at the first value that is too long, in the order given, so the operator is told of one
// column at a time.
QString RecordStore::lengthRefusal(const Values &values) const
{
    for (const auto &[column, raw] : values)
        if (const QString refusal = RowWriter::lengthRefusal(m_table, column, raw); !refusal.isEmpty())
            return refusal;
    return QString();
}

// The key is declared outside the lambda because run hands back only an Outcome. also runs after
// the insert, when the key exists for rows that refer to it. On failure the Outcome is returned
// and the key is not.
Result<QVariant> RecordStore::add(const Values &values, const Also &also) const
{
    QVariant key;
    const Outcome done = Transaction::run(m_storeFailed, [&](Transaction &t) {
        key = add(t, values);
        if (also)
            also(t, key);
    });
    if (!done)
        return done;
    return key;
}

Outcome RecordStore::change(const QVariant &key, const Values &values, const Also &also) const
{
    return Transaction::run(m_storeFailed, [&](Transaction &t) {
        change(t, key, values);
        if (also)
            also(t, key);
    });
}

// before runs ahead of the delete, while the row is still there to be read and rows depending on
// it can be dealt with.
Outcome RecordStore::remove(const QVariant &key, const Also &before) const
{
    return Transaction::run(m_deleteFailed, [&](Transaction &t) {
        if (before)
            before(t, key);
        remove(t, key);
    });
}

// Lengths are checked before the counter lock is taken, so a refused entry never asks for it. The
// steps below count on refuse not returning.
QVariant RecordStore::add(Transaction &t, const Values &values) const
{
    if (const QString refusal = lengthRefusal(values); !refusal.isEmpty())
        t.refuse(refusal);
    if (m_counterLocked)
        t.lockCounter();
    return writerOf(m_table, m_keyColumn, values).insert(t.db());
}

void RecordStore::change(Transaction &t, const QVariant &key, const Values &values) const
{
    if (const QString refusal = lengthRefusal(values); !refusal.isEmpty())
        t.refuse(refusal);
    if (m_counterLocked)
        t.lockCounter();
    // An update with nothing to set would not be valid SQL. The row is then not looked up either,
    // so a missing one goes unnoticed here, and the caller's also still runs.
    if (values.isEmpty())
        return;
    const int changed = writerOf(m_table, m_keyColumn, values).update(t.db(), key, m_change.condition, m_change.values);
    if (changed == 0)
        refuseUnlessFound(t, key, m_change);
}

void RecordStore::remove(Transaction &t, const QVariant &key) const
{
    if (m_counterLocked)
        t.lockCounter();
    QString sql = QStringLiteral("delete from %1 where %2 = :key").arg(m_table, m_keyColumn);
    // The brackets hold an "or" in the guard together. Without them "key = 5 and a or b" would
    // delete every row that meets b.
    if (!m_deletion.condition.isEmpty())
        sql += QStringLiteral(" and (%1)").arg(m_deletion.condition);
    QSqlQuery &query = t.prepare(sql);
    query.bindValue(QStringLiteral(":key"), key);
    bindGuard(query, m_deletion.values);
    t.exec(query);
    if (query.numRowsAffected() == 0)
        refuseUnlessFound(t, key, m_deletion);
}

// Called after a statement touched no row, and refuses either way. If the key is not found, the
// row is gone; if it is found, the guard must have failed and its own refusal is asked for.
// goneText also serves when there is no refusal function or it answers with nothing.
void RecordStore::refuseUnlessFound(Transaction &t, const QVariant &key, const Guard &guard) const
{
    QSqlQuery &exists = t.prepare(QStringLiteral("select 1 from %1 where %2 = :key").arg(m_table, m_keyColumn));
    exists.bindValue(QStringLiteral(":key"), key);
    t.exec(exists);
    if (!exists.next())
        t.refuse(goneText());
    const QString refusal = guard.refusal ? guard.refusal(t, key) : QString();
    t.refuse(refusal.isEmpty() ? goneText() : refusal);
}

// Both lists are trimmed and stripped of blanks and repeats before they are compared. Loaded "a",
// "b" and edited "b ", "c", "" give removed "a" and added "c". A reworded entry counts as one
// removal and one addition.
WordListChanges WordListChanges::between(const QStringList &loaded, const QStringList &edited)
{
    QStringList before;
    for (const QString &word : loaded)
        if (const QString w = word.trimmed(); !w.isEmpty() && !before.contains(w))
            before << w;
    QStringList after;
    for (const QString &word : edited)
        if (const QString w = word.trimmed(); !w.isEmpty() && !after.contains(w))
            after << w;
    WordListChanges changes;
    for (const QString &w : std::as_const(before))
        if (!after.contains(w))
            changes.removed << w;
    for (const QString &w : std::as_const(after))
        if (!before.contains(w))
            changes.added << w;
    return changes;
}

// The words are bound, but table and column become part of the statement text, so they must be
// names the program itself supplies.
Outcome WordListChanges::apply(const QString &table, const QString &column, const QString &failedText) const
{
    return Transaction::run(failedText, [&](Transaction &t) {
        for (const QString &word : removed) {
            QSqlQuery &q = t.prepare(QStringLiteral("delete from %1 where %2 = :word").arg(table, column));
            q.bindValue(QStringLiteral(":word"), word);
            t.exec(q);
        }
        for (const QString &word : added) {
            QSqlQuery &q = t.prepare(QStringLiteral("insert into %1 (%2) values (:word)").arg(table, column));
            q.bindValue(QStringLiteral(":word"), word);
            t.exec(q);
        }
    });
}
