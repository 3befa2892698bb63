#pragma once

#include "inifile.h"
#include "program.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

// Watches how the program would end, restart and open files, without doing any of it.
struct ProgramWatch
{
    int ends = 0;
    QList<QPair<QString, QStringList>> starts;
    QList<QUrl> opened;
    bool openSucceeds = true;

    ProgramWatch()
    {
        Program::Hooks hooks;
        hooks.end = [this](int) { ++ends; };
        hooks.startDetached = [this](const QString &program, const QStringList &arguments) {
            starts.append({program, arguments});
            return true;
        };
        hooks.openUrl = [this](const QUrl &url) {
            opened << url;
            return openSucceeds;
        };
        Program::setHooks(hooks);
    }
    ~ProgramWatch() { Program::setHooks({}); }
};

// Makes home the program folder with a configuration file of the given lines (GBK, CRLF).
inline void writeConfiguration(const QString &home, const QStringList &lines)
{
    Session::setHome(home);
    QDir(home).mkpath(QStringLiteral("database"));
    QFile file(Session::path(QStringLiteral("database/sysini.ini")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(TIniIo::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    file.close();
    Session::ini().setIniFilePath(file.fileName());
}
