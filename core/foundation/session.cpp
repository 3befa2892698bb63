/*
 * Keeps the state shared by the run in function-local statics, built on first use and handed out
 * by reference. setEngine assigns into the dialect in place, so a reference taken earlier from
 * bast() sees the new engine.
 */
#include "session.h"
#include "connection.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &homeFolder()
{
    static QString folder;
    return folder;
}

TBast &dialect()
{
    static TBast instance;
    return instance;
}
} // namespace

QSqlDatabase Session::db() { return Connection::named(connectionName()); }

const TBast &Session::bast() { return dialect(); }

void Session::setEngine(Engine engine) { dialect() = TBast(engine); }

TIniIo &Session::ini()
{
    static TIniIo instance;
    return instance;
}

CurrentOperator &Session::currentOperator()
{
    static CurrentOperator instance;
    return instance;
}

// A right missing from the row counts as not held, so an empty row grants nothing.
bool Session::granted(const QString &right)
{
    const QSqlRecord &row = currentOperator().row;
    return row.contains(right) && SqlRead::yes(row.value(right));
}

QString Session::home()
{
    if (homeFolder().isEmpty())
        return QCoreApplication::applicationDirPath();
    return homeFolder();
}

void Session::setHome(const QString &folder) { homeFolder() = QDir(folder).absolutePath(); }

QString Session::path(const QString &relative) { return QDir(home()).filePath(relative); }
