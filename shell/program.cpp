/*
 * Ends, restarts and opens files through one shared Hooks object, using the platform's call where
 * a member is empty. restart() finishes through end(), so a replaced end sees restarts too.
 */
#include "program.h"
#include "session.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace Program {

namespace {
Hooks &hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void end(int code)
{
    if (hooks().end)
        hooks().end(code);
    else
        QCoreApplication::exit(code);
}

void restart()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments{QStringLiteral("--home"), Session::home()};
    if (hooks().startDetached)
        hooks().startDetached(program, arguments);
    else
        QProcess::startDetached(program, arguments, Session::home());
    end(0);
}

bool openFile(const QString &path)
{
    // A path that does not exist gives false before the hook or the desktop is asked.
    if (!QFileInfo::exists(path))
        return false;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return hooks().openUrl ? hooks().openUrl(url) : QDesktopServices::openUrl(url);
}

void setHooks(const Hooks &h) { hooks() = h; }

} // namespace Program
