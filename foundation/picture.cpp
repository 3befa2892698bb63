#include "picture.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace Picture {

QImage read(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QImage();
    QImageReader reader(path);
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
