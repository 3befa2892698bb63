#pragma once

#include "outcome.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <list>

// Raised inside a transaction to refuse the whole operation: everything written so far is
// rolled back and message reaches the operator; cause (the driver's text) goes to the log.
struct Refusal
{
    QString message;
    QString cause;
};

// The one way to write several rows together. Begins a transaction, owns the statements run
// in it (so none outlives it: a server statement freed in an aborted transaction fails, and the
// embedded file cannot commit while a statement is still reading), and rolls back in its
// destructor unless committed. A database failure is thrown as a Refusal carrying the
// operation's failure message, which run() turns into the operation's Outcome.
//
// The embedded file takes its write lock when the transaction begins (waiting for it up to the
// connection's busy timeout), so a transaction is never refused halfway because another
// program wrote first. A guard begun while another is open on the same connection joins it:
// its commit is left to the outer guard, and a refusal inside it dooms the outer one.
class Transaction
{
public:
    // Begins on the shared connection, or on db. Throws Refusal when the database cannot begin.
    explicit Transaction(const QString &failureMessage);
    Transaction(const QString &failureMessage, const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    QSqlDatabase db() const { return m_db; }
    QString failureMessage() const { return m_failureMessage; }

    // A new statement owned by the guard, prepared with sql.
    QSqlQuery &prepare(const QString &sql);
    // A new unprepared statement owned by the guard.
    QSqlQuery &statement();
    // Runs a prepared statement; throws Refusal with the failure message when refused.
    void exec(QSqlQuery &query);
    // Runs a statement text in a new owned statement and returns it (for reading its rows).
    QSqlQuery &exec(const QString &sql);
    // Takes the counter lock for the rest of the transaction. Every operation that changes a
    // contract, a booking, a payment, a vehicle's status or the rankings takes it first, before
    // reading what it changes: on the server they then run one after the other, as they do on
    // the embedded file, whose write transaction already excludes every other writer. They can
    // no longer deadlock on each other's rows, nor act on a state another workstation changed
    // after it was read. They take milliseconds, so a workstation waiting for one never notices.
    void lockCounter();
    // Refuses the operation with message (and rolls back): a shorthand for throwing a Refusal.
    [[noreturn]] void refuse(const QString &message, const QString &cause = {}) const;
    // The value of a read made inside the guard, or the operation refused with its failure
    // message; the read's cause (its words when it has none) goes to the log.
    template <typename T>
    T take(const Result<T> &read) const
    {
        if (!read)
            refuse(m_failureMessage, read.cause().isEmpty() ? read.message() : read.cause());
        return read.value();
    }

    // Commits; throws Refusal when the database refuses. A joined guard only marks itself done.
    void commit();

    // Runs body in a new guard and commits. A Refusal thrown by the body or the guard, or a
    // FoundationError, becomes a refused Outcome; nothing is written then.
    static Outcome run(const QString &failureMessage, const std::function<void(Transaction &)> &body);
    static Outcome run(const QString &failureMessage, const QSqlDatabase &db,
                       const std::function<void(Transaction &)> &body);

private:
    void begin();
    void end(const char *verb);
    void releaseStatements();

    QSqlDatabase m_db;
    QString m_failureMessage;
    std::list<QSqlQuery> m_statements;
    bool m_joined = false;
    bool m_done = false;
    bool m_counterLocked = false; // held until the transaction ends: taken once
};
