#pragma once

#include "outcome.h"
#include "sqlstatement.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class TIniIo;
class Transaction;

// The operation log 操作日志: one row for every write, appended inside the writing
// transaction, so an operation refused leaves no row and no row stands for a write that did
// not happen. Each row carries a BLAKE2b hash over its own fields and the previous row's hash;
// rows are numbered one after the other and appended under the counter lock, so the chain has
// one order on the server too. A row deleted, changed or added in the database by another tool
// breaks the chain at that row, which verify() names. Rewriting the whole chain from the
// broken row on with this code in hand is not detected, nor is the removal of the newest rows.
namespace OperationLog {

QString table();

// One row's fields as they are hashed.
struct Row
{
    qint64 id = 0;
    QDateTime time; // the database's clock, to the second
    QString operatorName;
    QString workstation;
    QString operation;
    QString object;
    QString content;
};

// The hash of a row following the row hashed previous (empty for the first row): BLAKE2b-256
// in hex over the fields in a fixed order, each as UTF-8 text preceded by its length (the time
// as "yyyy-MM-dd hh:mm:ss"), so both engines hash the same row alike.
QString digest(const Row &row, const QString &previous);

// Appends a row inside t: the operator and workstation of this session unless operatorName is
// given. Takes the counter lock; reads only the last row (by its key) and inserts one.
void append(
    Transaction &t, const QString &operation, const QString &object, const QString &content, const QString &operatorName = {});
// Appends a row in a transaction of its own, on db (the shared connection when not given):
// logins, unlocks, backups and settings, which write nothing else to the database.
Outcome record(const QString &operation, const QString &object, const QString &content, const QString &operatorName = {});
Outcome record(const QSqlDatabase &db, const QString &operation, const QString &object, const QString &content,
    const QString &operatorName = {});

// Writes settings of the configuration file (values of section) and logs them under caption,
// each as it was → as it is. The file's refusal is answered and nothing is logged then.
Outcome writeSettings(TIniIo &ini, const QString &caption, const QString &section, const QList<QPair<QString, QString>> &values);

// What a check of the whole chain found.
struct ChainCheck
{
    enum Fault { None, Altered, Missing };
    qint64 rows = 0; // rows read
    qint64 brokenId = 0; // the first row where the chain breaks (0: none)
    Fault fault = None;
    bool whole() const { return fault == None; }
    // The finding in the operator's words.
    QString text() const;
};
// Reads the log in order and checks every row's hash and number.
Result<ChainCheck> verify(const QSqlDatabase &db);
Result<ChainCheck> verify();

// What the log form lists: rows of a period (either end open when invalid), of an operator and
// an operation (exact, empty for any) and whose object contains a text, in the order they were
// written.
struct Filter
{
    QDate from;
    QDate to;
    QString operatorName;
    QString operation;
    QString object;
};
SqlStatement listStatement(const Filter &filter);
// The operators and the operations the newest rows of the log name, for the filter's choices.
Result<QStringList> operatorNames();
Result<QStringList> operations();
// What a row's 对象 is, told by its operation: rental contracts and bookings are numbered
// alike ("yyyyMMdd" and a serial), so the number alone does not say which it is.
enum class ObjectKind { Contract, Booking, Other };
ObjectKind objectKind(const QString &operation);
// The rows that name object as a thing of that kind, oldest first.
Result<QList<Row>> ofObject(const QString &object, ObjectKind kind);

// A value as the log writes it: dates and times as text, amounts without trailing zeros,
// yes/no as 是/否.
QString valueText(const QVariant &value);
// A value of table.column as the log writes it, read by the column's kind: what the database
// hands back and what an operator typed read alike (an amount of "150.50" and 150.5).
QString columnText(const QString &table, const QString &column, const QVariant &value);

// The 内容 of a row: "名称：值" items, and "名称：旧 → 新" items for changed fields.
class Content
{
public:
    Content &add(const QString &name, const QVariant &value);
    // Added only when before and after read differently.
    Content &change(const QString &name, const QVariant &before, const QVariant &after);
    Content &note(const QString &text);
    bool isEmpty() const { return m_items.isEmpty(); }
    QString text() const;
    operator QString() const { return text(); }

private:
    QStringList m_items;
};

// What a register's writes are logged as: the command that edits table, and the column that
// names the row for the operator (the plate of a vehicle, a customer's number).
struct RegisterNames
{
    QString caption;
    QString objectColumn;
};
RegisterNames registerNames(const QString &table);

} // namespace OperationLog
