#pragma once

#include "operators.h"
#include "outcome.h"

#include <QString>

// The first start of an installed program, from the desktop's menu and without a terminal.
namespace FirstStart {

// The program folder when --home gives none: the executable's folder when it holds an
// installation (a developer's copy set up by scripts/run.sh, an older installation beside the
// program), else the user's own $XDG_DATA_HOME/dovuvezi (~/.local/share/dovuvezi by default),
// since an installed executable's folder (/usr/bin) is not writable.
QString defaultHome();

// Whether a folder holds no installation yet: neither its configuration nor its database.
bool isFresh(const QString &home);

// Sets up the embedded database in the program folder (Session::home()) and answers the
// initial password of 超级管理员 (the deployment's, else a generated one), to be shown once.
Result<QString> install();

// Replaces the initial password of 超级管理员 right after the set-up: the new password is
// checked as 修改口令 checks it and becomes the one initialisation restores. Needs the shared
// connection.
Operators::Check replaceInitialPassword(const QString &initial, const QString &fresh, const QString &confirmation);

} // namespace FirstStart
