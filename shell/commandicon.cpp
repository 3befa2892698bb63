/*
 * Draws a button picture at run time from a character, a size and a colour, so no image files are
 * needed. Each icon gets two tiles of the same shape, one for the normal and one for the disabled
 * state.
 */
#include "commandicon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace CommandIcon {

namespace {

QPixmap tile(const QString &glyph, int size, const QColor &colour, bool enabled)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled tile ignores the group's colour; gradient and outline both derive from this grey.
    const QColor base = enabled ? colour : QColor(0xa8, 0xa8, 0xa8);
    const QRectF box(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, base.lighter(135));
    fill.setColorAt(1.0, base.darker(115));
    QPainterPath shape;
    shape.addRoundedRect(box, size * 0.2, size * 0.2);
    p.fillPath(shape, fill);
    // The outline grows with the tile but never falls below one pixel: size 64 gives 2, size 16
    // would give 0.5 and gets 1.
    p.setPen(QPen(base.darker(140), qMax(1.0, size / 32.0)));
    p.drawPath(shape);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), font.family()});
    font.setPixelSize(int(size * 0.5));
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, glyph);
    return pixmap;
}

} // namespace

QIcon make(const QString &glyph, int size, const QColor &colour)
{
    QIcon icon;
    icon.addPixmap(tile(glyph, size, colour, true), QIcon::Normal);
    // Without its own picture, Qt would derive the disabled look from the normal one.
    icon.addPixmap(tile(glyph, size, colour, false), QIcon::Disabled);
    return icon;
}

} // namespace CommandIcon
