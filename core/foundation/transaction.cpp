/*
 * Groups statements on one connection into a transaction that ends in COMMIT or, when the guard is
 * destroyed uncommitted, in ROLLBACK. Guards on the same connection share a depth and a doomed
 * flag: the first sends BEGIN, later ones join it. Database failures travel as a thrown Refusal,
 * which run() catches once the guard is gone and turns into an Outcome.
 */
#include "transaction.h"
#include "error.h"
#include "session.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>

namespace {

// Open guards per connection: how deep, and whether an inner guard refused.
struct OpenState
{
    int depth = 0;
    bool doomed = false;
};

// Kept per thread, as a Qt SQL connection belongs to the thread that opened it, and keyed by
// connection name.
QHash<QString, OpenState> &openStates()
{
    thread_local QHash<QString, OpenState> states;
    return states;
}

bool embedded(const QSqlDatabase &db) { return db.driverName() == QLatin1String("QSQLITE"); }

} // namespace

Transaction::Transaction(const QString &failureMessage) : Transaction(failureMessage, Session::db()) {}

Transaction::Transaction(const QString &failureMessage, const QSqlDatabase &db)
    : m_db(db), m_failureMessage(failureMessage)
{
    OpenState &state = openStates()[m_db.connectionName()];
    if (state.depth > 0) {
        m_joined = true;
        ++state.depth;
        return;
    }
    // Begins before the depth is raised: if this throws, no destructor runs for the unfinished
    // guard, and a depth left at 1 would make later guards join a transaction that does not exist.
    begin();
    state.depth = 1;
    state.doomed = false;
}

void Transaction::begin()
{
    QSqlQuery query(m_db);
    // The embedded file's IMMEDIATE takes the write lock now, under the busy timeout, instead of
    // failing at the first write when another connection has written since this one read.
    if (!query.exec(embedded(m_db) ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        throw Refusal{m_failureMessage, query.lastError().text()};
}

Transaction::~Transaction()
{
    OpenState &state = openStates()[m_db.connectionName()];
    --state.depth;
    if (m_joined) {
        // With an outer and an inner guard the depth is 2; an inner one leaving without commit()
        // brings it to 1 and sets doomed, so the outer commit() throws and its destructor rolls
        // back.
        if (!m_done)
            state.doomed = true;
        m_statements.clear();
        return;
    }
    if (!m_done) {
        // Roll back before the statements are freed: the server refuses to free them while the
        // transaction is aborted.
        for (QSqlQuery &q : m_statements)
            q.finish();
        QSqlQuery rollback(m_db);
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
    m_statements.clear();
    state.depth = 0;
    state.doomed = false;
}

QSqlQuery &Transaction::statement()
{
    // A std::list keeps its elements in place, so references handed out earlier stay valid as
    // statements are added.
    m_statements.emplace_back(m_db);
    return m_statements.back();
}

QSqlQuery &Transaction::prepare(const QString &sql)
{
    QSqlQuery &query = statement();
    if (!query.prepare(sql))
        throw Refusal{m_failureMessage, query.lastError().text()};
    return query;
}

void Transaction::exec(QSqlQuery &query)
{
    if (!query.exec())
        throw Refusal{m_failureMessage, query.lastError().text()};
}

QSqlQuery &Transaction::exec(const QString &sql)
{
    QSqlQuery &query = statement();
    if (!query.exec(sql))
        throw Refusal{m_failureMessage, sql + QStringLiteral(": ") + query.lastError().text()};
    return query;
}

void Transaction::refuse(const QString &message, const QString &cause) const { throw Refusal{message, cause}; }

void Transaction::commit()
{
    if (m_joined) {
        m_done = true;
        return;
    }
    if (openStates()[m_db.connectionName()].doomed)
        throw Refusal{m_failureMessage, QStringLiteral("an inner step was refused")};
    // Ends reads still open, so rows not yet fetched through the returned references are gone
    // after this.
    for (QSqlQuery &q : m_statements)
        q.finish();
    QSqlQuery commit(m_db);
    if (!commit.exec(QStringLiteral("COMMIT")))
        throw Refusal{m_failureMessage, commit.lastError().text()};
    // Set only after COMMIT succeeded; a refused one leaves it false and the destructor rolls
    // back.
    m_done = true;
}

Outcome Transaction::run(const QString &failureMessage, const std::function<void(Transaction &)> &body)
{
    return run(failureMessage, Session::db(), body);
}

Outcome Transaction::run(const QString &failureMessage, const QSqlDatabase &db,
                         const std::function<void(Transaction &)> &body)
{
    try {
        // Local to the try block, so the rollback has happened before a handler builds the
        // Outcome. A nested run() that returns a refusal has already doomed the outer guard, even
        // if the caller ignores its Outcome.
        Transaction transaction(failureMessage, db);
        body(transaction);
        transaction.commit();
        return Outcome();
    } catch (const Refusal &refusal) {
        return Outcome::refused(refusal.message, refusal.cause);
    } catch (const FoundationError &error) {
        return Outcome::refused(failureMessage, error.message());
    }
}

void Transaction::lockCounter()
{
    // The embedded file needs no statement here, as BEGIN IMMEDIATE already holds its write lock.
    // The flag belongs to this guard, so a joined guard sends the statement again.
    if (m_counterLocked || embedded(m_db))
        return;
    exec(Session::bast().serialLock(QStringLiteral("柜台")));
    m_counterLocked = true;
}
