#pragma once

#include <QByteArray>
#include <QString>

// Files that hold password hashes, the protected server password or customers' identity
// numbers (the configuration, the database and their backups): readable by their owner only
// from the moment they are created, never widened afterwards.
namespace OwnerFile {

// Creates path, empty and owner-only; refuses a path that exists. Returns why it cannot,
// empty on success. A tool that opens an existing file for writing keeps its permissions.
QString create(const QString &path);
// Writes bytes to a new owner-only file beside path and puts it in place once complete.
// Returns why it cannot, empty on success.
QString write(const QString &path, const QByteArray &bytes);
// Whether the file exists and neither its group nor others may read or write it.
bool isOwnerOnly(const QString &path);

} // namespace OwnerFile
