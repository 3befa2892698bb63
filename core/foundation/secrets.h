#pragma once

#include <QString>

// Operator passwords and the stored server password.
namespace Secrets {

// Argon2id hash in libsodium's self-describing text form.
QString hashPassword(const QString &password);
// True when the password matches the stored value: a hash, or the clear text an older
// installation kept.
bool verifyPassword(const QString &password, const QString &stored);
bool isHashed(const QString &stored);

// Encrypts a value for the configuration file with the key kept in keyFile (created with
// owner-only permissions when missing). The result carries a prefix that tells it apart.
QString protect(const QString &clear, const QString &keyFile);
// Decrypts a protected value; a value without the prefix is an older clear text and is
// returned as it is. Throws FoundationError when the key does not open it.
QString unprotect(const QString &stored, const QString &keyFile);

// A random password for a fresh installation.
QString generatePassword();

} // namespace Secrets
