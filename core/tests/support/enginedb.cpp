/*
 * Gives a test a fresh database of its own on SQLite or PostgreSQL and points the program's global
 * session at it. The constructor makes a temporary program folder with an ini file, creates the
 * database, opens the session's connection and sets an operator who may modify data. The
 * destructor undoes this in reverse: it closes the connection before dropping the server database.
 * As the session is shared by the whole process, only one such object can be in use at a time.
 */
#include "enginedb.h"
#include "backgroundread.h"
#include "connection.h"
#include "inifile.h"
#include "provision.h"
#include "session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// The server comes from the environment, and an unset variable gives an empty string, which the
// constructor turns into an error.
ConnectionSettings serverSettings()
{
    ConnectionSettings s;
    s.kind = Engine::Server;
    s.server = qEnvironmentVariable("DOVUVEZI_TEST_PG");
    s.user = QStringLiteral("postgres");
    return s;
}

QString testPassword() { return QStringLiteral("test-password"); }

} // namespace

// Both engines are listed even when no server is configured, so the postgres row then ends in an
// error rather than vanishing unnoticed.
void EngineDb::addRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << sqlite();
    QTest::newRow("postgres") << postgres();
}

EngineDb::EngineDb(const QString &engine)
    // A program folder whose name has a blank, a "#" and Chinese, as real folders do.
    : m_home(QDir::tempPath() + QStringLiteral("/dovuvezi 程序#XXXXXX"))
{
    Session::setHome(m_home.path());
    QDir(m_home.path()).mkpath(QStringLiteral("database"));
    QFile ini(Connection::iniPath());
    ini.open(QIODevice::WriteOnly);
    ini.write("[LT]\r\nDATAOBJECT=ACCESS\r\nISFIRSTRUN=0\r\n");
    ini.close();
    Session::ini().setIniFilePath(Connection::iniPath());
    try {
        ConnectionSettings settings;
        if (engine == sqlite()) {
            m_kind = Engine::Embedded;
            settings.kind = Engine::Embedded;
            settings.databaseFile = Connection::databasePath();
            Provision::createEmbeddedDatabase(settings.databaseFile, testPassword());
        } else {
            m_kind = Engine::Server;
            settings = serverSettings();
            if (settings.server.isEmpty())
                throw FoundationError(QStringLiteral("DOVUVEZI_TEST_PG is not set: the PostgreSQL test server is missing"));
            static int serial = 0;
            // The process id keeps test programs running side by side apart, and the counter
            // separates databases within one program: process 4321 makes t4321_1, then t4321_2.
            // The name is stored before creation, so the destructor also tries to drop a database
            // whose creation failed halfway.
            m_catalog = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
            Provision::createServerDatabase(settings, m_catalog, testPassword());
        }
        const QString error = Connection::open(Session::connectionName(), settings, m_catalog);
        if (!error.isEmpty())
            throw FoundationError(error);
    } catch (const FoundationError &e) {
        // The error is kept instead of thrown on, so the object counts as constructed and its
        // destructor still cleans up. The session's engine and operator are not set in this case.
        m_error = e.message();
        return;
    }
    Session::setEngine(m_kind);
    CurrentOperator &op = Session::currentOperator();
    op.name = QStringLiteral("测试员");
    op.typedName.clear();
    op.maymodify = true;
    op.row = QSqlRecord();
}

EngineDb::~EngineDb()
{
    // A list's count still running on a connection of its own would keep the catalog in use.
    BackgroundRead::waitForAll();
    {
        // The handle lives in its own block because removeDatabase needs every copy of the
        // connection gone; otherwise Qt warns that it is still in use.
        QSqlDatabase db = Connection::named(Session::connectionName());
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(Session::connectionName());
    if (!m_catalog.isEmpty()) {
        try {
            // PostgreSQL refuses to drop a database that has open connections, hence its place
            // after the close. A failure is swallowed, since an exception leaving a destructor
            // would end the test program.
            Provision::dropServerDatabase(serverSettings(), m_catalog);
        } catch (...) {
        }
    }
}

QSqlDatabase EngineDb::db() const { return Session::db(); }

// Values bind by position to the question marks. A refused statement marks the current test as
// failed, but control still returns to the caller.
void EngineDb::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(db());
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql); // statements such as DDL cannot be prepared on the server
    } else {
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        ok = query.exec();
    }
    if (!ok)
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + query.lastError().text()), __FILE__, __LINE__);
}

QVariant EngineDb::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(db());
    query.prepare(sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    // A query without a row fails the test just like a refused one, so callers need a statement
    // that yields a row, such as a count or a coalesced sum. The invalid value returned then reads
    // as 0 or empty text.
    if (!query.exec() || !query.next()) {
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + query.lastError().text()), __FILE__, __LINE__);
        return {};
    }
    return query.value(0);
}
