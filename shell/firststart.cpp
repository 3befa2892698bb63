/*
 * Decides where the program's data folder lies, detects whether it has been set up, creates it,
 * and swaps the initial password for a chosen one. The password that install() returns is the one
 * replaceInitialPassword() needs to log in, so installation comes first.
 */
#include "firststart.h"
#include "connection.h"
#include "error.h"
#include "operatorlogin.h"
#include "provision.h"
#include "session.h"
#include "setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

namespace FirstStart {

namespace {
QString configurationIn(const QString &home) { return QDir(home).filePath(QStringLiteral("database/sysini.ini")); }
} // namespace

// A configuration beside the executable wins; otherwise the folder lies in the user's generic data
// location.
QString defaultHome()
{
    const QString beside = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(configurationIn(beside)))
        return beside;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("dovuvezi"));
}

// Either file alone makes the folder count as used, so a partly filled one is not fresh.
bool isFresh(const QString &home)
{
    return !QFileInfo::exists(configurationIn(home))
           && !QFileInfo::exists(QDir(home).filePath(QStringLiteral("database/dovuvezi.mdb")));
}

Result<QString> install()
{
    SetupOptions options;
    options.home = Session::home();
    options.password = InstallationSetup::initialPassword();
    // Only a FoundationError becomes a refused result; other exceptions reach the caller.
    try {
        InstallationSetup::install(options);
    } catch (const FoundationError &e) {
        return Outcome::refused(QStringLiteral("无法建立程序文件夹 ") + Session::home() + QStringLiteral("：\n") + e.message());
    }
    return options.password;
}

Operators::Check replaceInitialPassword(const QString &initial, const QString &fresh, const QString &confirmation)
{
    // 修改口令 of the default operator, logged in for that moment only.
    const LoginOutcome who = OperatorLogin::login(Provision::defaultOperatorName(), initial);
    // Leaves before the session's operator is touched.
    if (!who.ok)
        return Operators::Check{Outcome::refused(who.message), Operators::Field::None, false};
    CurrentOperator &current = Session::currentOperator();
    current.name = Provision::defaultOperatorName();
    current.row = who.row;
    // Clears the shared operator on every way out from here, early returns and exceptions
    // included, so nobody stays logged in afterwards.
    const auto away = qScopeGuard([] { Session::currentOperator() = CurrentOperator(); });
    const Operators::Check changed = Operators::changepassword(initial, fresh, confirmation);
    if (!changed.ok())
        return changed;
    // Initialisation gives 超级管理员 this password again, not the one shown before.
    const Outcome kept = Session::ini().writeString(QStringLiteral("SYS"), QStringLiteral("INITPW"),
                                                    current.row.value(QStringLiteral("密码")).toString());
    if (!kept.ok())
        return Operators::Check{kept, Operators::Field::None, false};
    return changed;
}

} // namespace FirstStart
