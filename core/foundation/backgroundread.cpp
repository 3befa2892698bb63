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

Result<QVariantList> readFirstRow(const SqlStatement &statement)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("background-%1").arg(++serial);
    Result<QVariantList> answer = QVariantList();
    {
        const QString error = Connection::openCopy(Session::connectionName(), name);
        if (!error.isEmpty()) {
            answer = Outcome::refused(QStringLiteral("数据读取失败"), error);
        } else {
            bool ok = false;
            QSqlQuery query = statement.run(Connection::named(name), &ok);
            if (ok && query.next()) {
                QVariantList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i);
                answer = values;
            } else {
                answer = Outcome::refused(QStringLiteral("数据读取失败"), query.lastError().text());
            }
        }
    }
    Connection::closeCopy(name);
    return answer;
}

} // namespace

void firstRow(const SqlStatement &statement, QObject *context, Done done)
{
    QPointer<QObject> receiver(context);
    pool().start([statement, receiver, done = std::move(done)] {
        const Result<QVariantList> answer = readFirstRow(statement);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, done, answer] {
                if (receiver)
                    done(answer);
            },
            Qt::QueuedConnection);
    });
}

void waitForAll() { pool().waitForDone(); }

} // namespace BackgroundRead
