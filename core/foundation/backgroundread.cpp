#include "backgroundread.h"
#include "connection.h"
#include "session.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace BackgroundRead {

namespace {

using Read = std::function<QVariantList(QSqlQuery &)>;

// What tells the shared connection's database apart: a kept copy of another one is reopened.
QString identityOfShared()
{
    const QSqlDatabase db = Session::db();
    return QStringList{db.driverName(), db.databaseName(), db.hostName(), QString::number(db.port()), db.userName(),
                       db.password(), db.connectOptions()}
        .join(QChar(0x1f));
}

Result<QVariantList> readOn(const QString &name, const SqlStatement &statement, const Read &read)
{
    QSqlQuery query(Connection::named(name));
    query.setForwardOnly(true);
    if (!statement.exec(query))
        return Outcome::refused(QStringLiteral("数据读取失败"), query.lastError().text());
    const QVariantList values = read(query);
    if (query.lastError().isValid())
        return Outcome::refused(QStringLiteral("数据读取失败"), query.lastError().text());
    return values;
}

// Runs the statement on a copy of the shared connection opened for it and closed after it.
Result<QVariantList> readOnCopy(const QString &of, const SqlStatement &statement, const Read &read)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("background-%1").arg(++serial);
    Result<QVariantList> answer = QVariantList();
    {
        const QString error = Connection::openCopy(of, name);
        if (error.isEmpty())
            answer = readOn(name, statement, read);
        else
            answer = Outcome::refused(QStringLiteral("数据读取失败"), error);
    }
    Connection::closeCopy(name);
    return answer;
}

void deliver(const QPointer<QObject> &receiver, const Done &done, const Result<QVariantList> &answer)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver, done, answer] {
            if (receiver)
                done(answer);
        },
        Qt::QueuedConnection);
}

QThreadPool &pool()
{
    static QThreadPool threads;
    return threads;
}

// A thread that keeps its copy of the shared connection open between reads: opening a
// connection costs more than a small list's count (a server starts a process for it, the file
// reads its schema again). It takes one read at a time. Two of them serve a list's count and
// the first keys of its pages, read one after the other or at once; a read asked for while
// both are busy runs on a copy of its own, so that a long count never holds up another list.
class Keeper
{
public:
    struct Job
    {
        QString of, identity;
        SqlStatement statement;
        Read read;
        QPointer<QObject> receiver;
        Done done;
    };

    static constexpr int count = 2;
    static Keeper &instance(int i)
    {
        static Keeper keepers[count];
        return keepers[i];
    }

    // Takes the job when the thread is free; false when it is busy.
    bool take(Job &job)
    {
        std::lock_guard lock(m_mutex);
        if (m_busy || m_stopping)
            return false;
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { work(); });
            // Stopped with the application, before the drivers are unloaded.
            qAddPostRoutine([] {
                for (int i = 0; i < count; ++i)
                    instance(i).stop();
            });
        }
        m_busy = true;
        m_jobs.push_back(std::move(job));
        m_wake.notify_all();
        return true;
    }

    // Waits for the read running, then closes the kept copy.
    void closeKept()
    {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_closeAsked = true;
        m_wake.notify_all();
        m_idle.wait(lock, [this] { return !m_busy && !m_closeAsked; });
    }

    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable())
                return;
            m_stopping = true;
            m_wake.notify_all();
        }
        m_thread.join();
    }

private:
    ~Keeper()
    {
        if (m_thread.joinable())
            stop();
    }

    void work()
    {
        const QString name = QStringLiteral("background-kept-%1").arg(quintptr(this));
        QString openIdentity;
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_closeAsked || !m_jobs.empty(); });
            if (m_closeAsked || m_stopping) {
                lock.unlock();
                Connection::closeCopy(name);
                openIdentity.clear();
                lock.lock();
                m_closeAsked = false;
                m_idle.notify_all();
                if (m_stopping)
                    return;
                continue;
            }
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            // A copy kept from an earlier read may have lost its connection meanwhile (the
            // server restarted, the connection was ended): a read refused on it is tried once
            // more on a copy opened anew.
            Result<QVariantList> answer = QVariantList();
            for (int attempt = 0; attempt < 2; ++attempt) {
                const bool kept = openIdentity == job.identity;
                QString error;
                if (!kept) {
                    Connection::closeCopy(name);
                    openIdentity.clear();
                    error = Connection::openCopy(job.of, name);
                    if (error.isEmpty())
                        openIdentity = job.identity;
                }
                if (error.isEmpty())
                    answer = readOn(name, job.statement, job.read);
                else
                    answer = Outcome::refused(QStringLiteral("数据读取失败"), error);
                if (answer)
                    break;
                Connection::closeCopy(name);
                openIdentity.clear();
                if (!kept)
                    break;
            }
            deliver(job.receiver, job.done, answer);
            lock.lock();
            m_busy = false;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_jobs;
    std::thread m_thread;
    bool m_busy = false, m_closeAsked = false, m_stopping = false;
};

void start(const SqlStatement &statement, QObject *context, Done done, Read read)
{
    const QString of = Session::connectionName();
    Keeper::Job job{of, identityOfShared(), statement, read, QPointer<QObject>(context), done};
    for (int i = 0; i < Keeper::count; ++i)
        if (Keeper::instance(i).take(job))
            return;
    pool().start([job = std::move(job)] { deliver(job.receiver, job.done, readOnCopy(job.of, job.statement, job.read)); });
}

} // namespace

void firstRow(const SqlStatement &statement, QObject *context, Done done)
{
    start(statement, context, std::move(done), [](QSqlQuery &query) {
        QVariantList values;
        if (query.next())
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i);
        return values;
    });
}

void everyNthRow(const SqlStatement &statement, int n, QObject *context, Done done)
{
    start(statement, context, std::move(done), [n](QSqlQuery &query) {
        QVariantList rows;
        const int columns = query.record().count();
        for (qint64 row = 0; query.next(); ++row)
            if (row % n == 0) {
                QVariantList values;
                for (int i = 0; i < columns; ++i)
                    values << query.value(i);
                rows << QVariant(values);
            }
        return rows;
    });
}

void waitForAll()
{
    pool().waitForDone();
    for (int i = 0; i < Keeper::count; ++i)
        Keeper::instance(i).closeKept();
}

} // namespace BackgroundRead
