#pragma once
// What every benchmark prints and how it reaches the filled shop:
//   RESULT <tab> name <tab> milliseconds
//   FLOOR  <tab> name <tab> statements separated by the unit separator (0x1f)
// scripts/bench.sh runs each floor's statements through sqlite3 or psql beside the result.

#include "connection.h"
#include "schema.h"
#include "session.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

namespace Bench {

inline void result(const QString &name, double ms) { std::printf("RESULT\t%s\t%.2f\n", qPrintable(name), ms); }

inline void floorOf(const QString &name, const QStringList &statements)
{
    QString joined = statements.join(QChar(0x1f));
    joined.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("FLOOR\t%s\t%s\n", qPrintable(name), joined.toUtf8().constData());
}

// Opens the shop named by --file, or by --server/--user/--catalog, as the program's session,
// with a manager signed in; false (said on stderr) when it cannot be opened.
inline bool connectTo(const QCommandLineParser &parser)
{
    ConnectionSettings settings;
    QString catalog;
    if (parser.isSet(QStringLiteral("file"))) {
        settings.kind = Engine::Embedded;
        settings.databaseFile = parser.value(QStringLiteral("file"));
    } else {
        settings.kind = Engine::Server;
        settings.server = parser.value(QStringLiteral("server"));
        settings.user = parser.value(QStringLiteral("user"));
        catalog = parser.value(QStringLiteral("catalog"));
    }
    const QString error = Connection::open(Session::connectionName(), settings, catalog);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    Session::setEngine(settings.kind);
    // As the program opens a database for work: a shop filled before a later table gets it here.
    QElapsedTimer additions;
    additions.start();
    Schema::addLaterAdditions(Session::db());
    std::fprintf(stderr, "later additions on opening: %.2f ms\n", additions.nsecsElapsed() / 1e6);
    CurrentOperator &op = Session::currentOperator();
    op.name = op.typedName = QStringLiteral("系统管理员");
    op.maymodify = true;
    return true;
}

} // namespace Bench
