#include "picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Picture {

QByteArray readFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QByteArray();
    // Opened without waiting (a pipe would block until someone writes to it), then looked at
    // through the open descriptor, so that what is read is what was checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maximumFileSize()) {
        ::close(fd);
        return QByteArray();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QByteArray();
    }
    // A file that grew since it was looked at is still read no further than the limit.
    const QByteArray bytes = file.read(maximumFileSize() + 1);
    return bytes.size() > maximumFileSize() ? QByteArray() : bytes;
}

QImage read(const QString &path)
{
    QByteArray bytes = readFile(path);
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

bool show(QLabel *label, const QString &path)
{
    const QImage image = read(path);
    if (image.isNull()) {
        label->clear();
        return false;
    }
    label->setScaledContents(false);
    label->setPixmap(QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

} // namespace Picture
