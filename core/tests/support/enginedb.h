#pragma once

#include "bast.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Runs a test once per database engine. In a test's _data() call EngineDb::addRows(); in the
// test, `QFETCH(QString, engine); EngineDb db(engine);` gives a fresh database with every
// table, opened as the shared connection, with the query component set for that engine and
// a current operator "测试员" who may modify.
//
// The server is the throw-away PostgreSQL that the test command starts; it is named by the
// environment variable DOVUVEZI_TEST_PG ("host:port", user postgres). Without it the server
// rows fail: a missing server is a failure, not a skip.
class EngineDb
{
public:
    static void addRows();
    static QString sqlite() { return QStringLiteral("sqlite"); }
    static QString postgres() { return QStringLiteral("postgres"); }

    explicit EngineDb(const QString &engine);
    ~EngineDb();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    Engine kind() const { return m_kind; }
    QSqlDatabase db() const;
    // The program folder used for this test (configuration file, photos, exports).
    QString home() const { return m_home.path(); }

    // Runs a statement with positional values; fails the test on error.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    // First column of the first row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

private:
    Engine m_kind = Engine::Embedded;
    QString m_catalog;
    QString m_error;
    QTemporaryDir m_home;
};

// Opens the fixture or fails the current test.
#define ENGINE_DB(name)                                                                 \
    QFETCH(QString, engine);                                                            \
    EngineDb name(engine);                                                              \
    if (!name.ok())                                                                     \
        QFAIL(qPrintable(name.error()))
