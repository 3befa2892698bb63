#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// How the running program ends, restarts itself and hands files to the desktop. Forms call
// these instead of the platform so that tests can watch them without ending the test run.
namespace Program {

// Ends the run: every event loop returns and main() finishes.
void end(int code = 0);
// Starts our own executable again on the same program folder, then ends this run.
void restart();
// Opens a local file with the desktop's default application; false when that fails.
bool openFile(const QString &path);

struct Hooks
{
    std::function<void(int code)> end;
    std::function<bool(const QString &program, const QStringList &arguments)> startDetached;
    std::function<bool(const QUrl &url)> openUrl;
};
// Replaces the platform calls; an empty member restores the platform's own.
void setHooks(const Hooks &hooks);

} // namespace Program
