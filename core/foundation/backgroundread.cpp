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

namespace BackgroundRead {

namespace {

QThreadPool &pool()
{
    static QThreadPool threads;
    return threads;
}

// Runs the statement on a copy of the shared connection; read takes what it needs of the rows.
Result<QVariantList> readOnCopy(const SqlStatement &statement, const std::function<QVariantList(QSqlQuery &)> &read)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("background-%1").arg(++serial);
    Result<QVariantList> answer = QVariantList();
    {
        const QString error = Connection::openCopy(Session::connectionName(), name);
        if (!error.isEmpty()) {
            answer = Outcome::refused(QStringLiteral("数据读取失败"), error);
        } else {
            QSqlQuery query(Connection::named(name));
            query.setForwardOnly(true);
            if (statement.prepare(query) && query.exec()) {
                const QVariantList values = read(query);
                if (query.lastError().isValid())
                    answer = Outcome::refused(QStringLiteral("数据读取失败"), query.lastError().text());
                else
                    answer = values;
            } else {
                answer = Outcome::refused(QStringLiteral("数据读取失败"), query.lastError().text());
            }
        }
    }
    Connection::closeCopy(name);
    return answer;
}

void start(const SqlStatement &statement, QObject *context, Done done, std::function<QVariantList(QSqlQuery &)> read)
{
    QPointer<QObject> receiver(context);
    pool().start([statement, receiver, done = std::move(done), read = std::move(read)] {
        const Result<QVariantList> answer = readOnCopy(statement, read);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, done, answer] {
                if (receiver)
                    done(answer);
            },
            Qt::QueuedConnection);
    });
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
        QVariantList values;
        for (qint64 row = 0; query.next(); ++row)
            if (row % n == 0)
                values << query.value(0);
        return values;
    });
}

void waitForAll() { pool().waitForDone(); }

} // namespace BackgroundRead
