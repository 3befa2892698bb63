/*
 * Creates and replaces files with owner-only permissions. write fills a ".part" file made by
 * create and renames it over the target, so a failure on the way leaves the previous file in place
 * and removes the partial one.
 */
#include "ownerfile.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace OwnerFile {

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

QString create(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return file.errorString();
    file.close();
    // Reads the permissions back, since a file system may not apply the ones asked for; such a
    // file is removed again.
    if (!isOwnerOnly(path)) {
        QFile::remove(path);
        return QStringLiteral("the file cannot be made readable by its owner only");
    }
    return QString();
}

QString write(const QString &path, const QByteArray &bytes)
{
    const QString part = path + QStringLiteral(".part");
    // create refuses an existing path, so a leftover from an interrupted write would block this
    // one.
    QFile::remove(part);
    QString error = create(part);
    if (error.isEmpty()) {
        QFile file(part);
        // Flushing brings write errors to light before the old file is replaced. The block closes
        // the file ahead of the rename.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
            error = file.errorString();
    }
    if (error.isEmpty()) {
        std::error_code failed;
        // Replaces an existing target, which QFile::rename would refuse to do.
        std::filesystem::rename(std::filesystem::path(part.toStdU16String()), std::filesystem::path(path.toStdU16String()),
                                failed);
        if (failed)
            error = QString::fromStdString(failed.message());
    }
    if (!error.isEmpty())
        QFile::remove(part);
    return error;
}

bool isOwnerOnly(const QString &path)
{
    return QFileInfo::exists(path) && (QFile::permissions(path) & kOthers) == QFileDevice::Permissions();
}

} // namespace OwnerFile
