#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// Pictures of the tool buttons: a rounded tile in the group's colour with one character.
namespace CommandIcon {

QIcon make(const QString &glyph, int size, const QColor &colour);

} // namespace CommandIcon
