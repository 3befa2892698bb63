#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

class QAction;
class QToolBar;

// Pictures of the tool buttons: a rounded tile in the group's colour with one character. The
// main window's bars and the forms' command bars share them, so that every command looks like
// a button the same way.
namespace CommandIcon {

QIcon make(const QString &glyph, int size, const QColor &colour);

// The colours of the main window's top bar, one per group of commands, and of its side bar.
const QList<QColor> &groupColours();
QColor sideColour();

// A form's command bar in the main window's style: each command a tile above its caption.
void styleBar(QToolBar *bar);
// Gives a command of such a bar its tile: the character and colour its caption stands for
// (添加 添, 删除 删, 退出 退 …; a form's own command its first character).
void decorate(QAction *action);
// The tile's size on a form's bar (that of the main window's top bar).
constexpr int formIconSize() { return 32; }

} // namespace CommandIcon
