#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QLabel;

// Photos of vehicles, customers and members, read from the file the operator chose: the file
// stays where it is and may have gone away since, which simply shows no picture.
namespace Picture {

// The largest picture file read: a photo is far smaller, anything bigger is no photo.
constexpr qint64 maximumFileSize() { return 32 * 1024 * 1024; }
// The bytes of the picture file at path: only a regular file (or a link to one) of at most
// maximumFileSize(); empty for anything else (a pipe, a device, a folder), which is never
// waited for or read endlessly.
QByteArray readFile(const QString &path);
// The picture at path, turned upright as the camera recorded it; a null image when the path
// is empty or the file is missing, unreadable, too large or not a regular file.
QImage read(const QString &path);
// Shows the picture at path in the label, fitted into the label's size with its proportions
// kept. False, with the label emptied, when there is no picture to show.
bool show(QLabel *label, const QString &path);

} // namespace Picture
