#pragma once

#include "outcome.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class Transaction;

// The writes of one register (a table whose rows are keyed by one column): adding, changing
// and deleting a row, each in one Transaction, answered as an Outcome. The list, entry and
// register form bases store through it, so no form holds statement text. Every write leaves a
// row of the operation log in its transaction: the values of a row added, the fields changed
// (before → after), and what a deleted row held.
//
// A deletion guard is a condition on the row that must still hold when it is deleted; it is
// part of the delete statement itself, so a row that another workstation changed after the
// operator was asked (a vehicle rented out meanwhile) is left alone and the refusal says why.
class RecordStore
{
public:
    // Column values in the order they are written; each is converted to its column's kind.
    using Values = QList<QPair<QString, QVariant>>;
    // Further writes that belong with the row, run in the same transaction with its key.
    using Also = std::function<void(Transaction &, const QVariant &key)>;
    // Why the guarded row may not be deleted, read inside the deleting transaction.
    using Refusal = std::function<QString(Transaction &, const QVariant &key)>;

    RecordStore(const QString &table, const QString &keyColumn);

    QString table() const { return m_table; }
    QString keyColumn() const { return m_keyColumn; }

    // Deletes only while condition (over the table's columns; its values bound from values)
    // holds; otherwise remove() answers refusal's words.
    RecordStore &guardDeletion(const QString &condition, const QVariantMap &values, const Refusal &refusal);
    // Changes only while condition holds (as guardDeletion).
    RecordStore &guardChange(const QString &condition, const QVariantMap &values, const Refusal &refusal);
    // Takes the counter lock first: the register's rows take part in counter operations.
    RecordStore &counterLocked();
    // The command its writes are logged under (the register's own by default: 车辆入库 for 车辆档案).
    RecordStore &loggedAs(const QString &caption);
    RecordStore &storeFailedText(const QString &text);
    RecordStore &deleteFailedText(const QString &text);

    // Adds a row; answers its key.
    Result<QVariant> add(const Values &values, const Also &also = {}) const;
    // Writes the values into the row; refused when the row is gone.
    Outcome change(const QVariant &key, const Values &values, const Also &also = {}) const;
    // Deletes the row (before runs first, in the same transaction); refused when it is gone.
    Outcome remove(const QVariant &key, const Also &before = {}) const;

    // The same, as part of a transaction already open.
    QVariant add(Transaction &t, const Values &values) const;
    void change(Transaction &t, const QVariant &key, const Values &values) const;
    void remove(Transaction &t, const QVariant &key) const;

    // Why a value does not fit its column, in the operator's words; empty when all fit.
    QString lengthRefusal(const Values &values) const;

    static QString storeFailed() { return QStringLiteral("数据库发生异常，存储失败！"); }
    static QString deleteFailed() { return QStringLiteral("数据库发生异常，删除失败！"); }
    static QString goneText() { return QStringLiteral("该记录已被其他工作站删除，请刷新后再操作！"); }

private:
    struct Guard
    {
        QString condition;
        QVariantMap values;
        Refusal refusal;
    };
    void refuseUnlessFound(Transaction &t, const QVariant &key, const Guard &guard) const;
    QString logCaption(const QString &verb) const;
    // The log's object of the row: the value of the register's naming column, else the key.
    QString logObject(const QVariant &key, const QVariant &named) const;

    QString m_table;
    QString m_keyColumn;
    Guard m_deletion;
    Guard m_change;
    bool m_counterLocked = false;
    QString m_caption;
    QString m_storeFailed = storeFailed();
    QString m_deleteFailed = deleteFailed();
};

// What an editor of a short word list (preset remarks, deduction reasons) changed: the words
// it removed and the words it added, compared with the list as it was loaded. Saving writes
// only these, so words another workstation added meanwhile stay, and an editor whose list
// could not be read never writes an empty list back.
struct WordListChanges
{
    QStringList removed;
    QStringList added;

    bool isEmpty() const { return removed.isEmpty() && added.isEmpty(); }
    // Words are compared trimmed; blank ones are neither added nor kept.
    static WordListChanges between(const QStringList &loaded, const QStringList &edited);
    // Deletes every row of table holding a removed word in column and inserts the added ones,
    // in one transaction.
    Outcome apply(const QString &table, const QString &column, const QString &failedText) const;
};
