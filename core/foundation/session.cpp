#include "session.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &homeFolder()
{
    static QString folder;
    return folder;
}
} // namespace

TBast &Session::bast()
{
    static TBast instance;
    return instance;
}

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
