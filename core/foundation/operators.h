#pragma once

#include "outcome.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The operators of 管理员: their names, rights and passwords (kept as Argon2id hashes).
namespace Operators {

// The nine right columns, in the order the administration lists them.
QStringList rightColumns();

struct OperatorRow
{
    int id = 0;
    QString name;
    QMap<QString, bool> rights; // right column -> granted
};

// Where the operator goes on typing after a refusal.
enum class Field { None, Name, Password, Confirmation, OldPassword, NewPassword };

struct Check
{
    Outcome outcome;
    Field field = Field::None;
    bool selectText = false;
    bool ok() const { return outcome.ok(); }
    QString message() const { return outcome.message(); }
};

// Every operator, in stored order.
Result<QList<OperatorRow>> list();

// Adds an operator. The name and both passwords are trimmed; the password is stored hashed.
// A name another operator holds is refused: the login could never tell them apart.
Check add(const QString &name, const QString &password, const QString &confirmation, const QMap<QString, bool> &rights);
// Renames an operator and sets his rights; the password stays. The last operator holding
// 系统管理 keeps it.
Check modify(int id, const QString &name, const QMap<QString, bool> &rights);
// Deletes an operator, unless he is the last one or the last holding 系统管理.
Outcome remove(int id);

// The logged-in operator changes his password. Every input is trimmed, as the login trims what
// is typed; the stored text is the trimmed new password. The session's row follows.
Check changepassword(const QString &oldPassword, const QString &newPassword, const QString &confirmation);

// Whether a typed text, exactly as typed, is the logged-in operator's password (lock screen).
bool matchesCurrent(const QString &typed);
// The same for unlocking a locked workstation; a wrong password is written to the operation log.
bool unlock(const QString &typed);

} // namespace Operators
