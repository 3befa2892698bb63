#pragma once

#include <QImage>
#include <QString>

class QLabel;

// Photos of vehicles, customers and members, read from the file the operator chose: the file
// stays where it is and may have gone away since, which simply shows no picture.
namespace Picture {

// The picture at path, turned upright as the camera recorded it; a null image when the path
// is empty or the file is missing or unreadable.
QImage read(const QString &path);
// Shows the picture at path in the label, fitted into the label's size with its proportions
// kept. False, with the label emptied, when there is no picture to show.
bool show(QLabel *label, const QString &path);

} // namespace Picture
