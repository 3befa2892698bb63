/*
 * Paints square tiles with one character and turns them into icons for tool buttons. decorate
 * looks up an action's caption to choose character and colour, then make draws the tile twice,
 * once coloured and once grey. styleBar sets the bar to the same icon size that decorate draws at,
 * so the two belong together.
 */
#include "commandicon.h"

#include <QAction>
#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>

namespace CommandIcon {

namespace {

QPixmap tile(const QString &glyph, int size, const QColor &colour, bool enabled)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = enabled ? colour : QColor(0xa8, 0xa8, 0xa8);
    // All measures scale with size: at 32 the box starts at 1.92 and is 28.16 wide, and the margin
    // keeps the outline from being cut off at the edge.
    const QRectF box(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, base.lighter(135));
    fill.setColorAt(1.0, base.darker(115));
    QPainterPath shape;
    shape.addRoundedRect(box, size * 0.2, size * 0.2);
    p.fillPath(shape, fill);
    // The outline is 1 pixel wide up to size 32, then grows, to 2 at size 64.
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
    // Given explicitly, so that Qt does not derive its own disabled look from the coloured tile.
    icon.addPixmap(tile(glyph, size, colour, false), QIcon::Disabled);
    return icon;
}

const QList<QColor> &groupColours()
{
    // The order matters: decorate's table refers to these colours by index, 0 to 3.
    static const QList<QColor> colours{QColor(0x2f, 0x6d, 0xb5), QColor(0x2e, 0x8b, 0x57), QColor(0x7b, 0x4f, 0xb0),
                                       QColor(0xd0, 0x7a, 0x22)};
    return colours;
}

QColor sideColour() { return QColor(0x1f, 0x8a, 0x9e); }

void styleBar(QToolBar *bar)
{
    bar->setIconSize(QSize(formIconSize(), formIconSize()));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void decorate(QAction *action)
{
    // The shared commands in the groups of the main window's colours: changing the rows,
    // finding them, passing them on, leaving; a form's own commands in the side bar's colour.
    struct Look
    {
        QString glyph;
        int group;
    };
    static const QHash<QString, Look> looks{
        {QStringLiteral("添加"), {QStringLiteral("添"), 0}}, {QStringLiteral("修改"), {QStringLiteral("改"), 0}},
        {QStringLiteral("删除"), {QStringLiteral("删"), 0}}, {QStringLiteral("保存"), {QStringLiteral("存"), 0}},
        {QStringLiteral("取消"), {QStringLiteral("消"), 0}}, {QStringLiteral("查找"), {QStringLiteral("查"), 1}},
        {QStringLiteral("刷新"), {QStringLiteral("刷"), 1}}, {QStringLiteral("显示全部"), {QStringLiteral("全"), 1}},
        {QStringLiteral("EXCEL"), {QStringLiteral("表"), 2}}, {QStringLiteral("打印"), {QStringLiteral("印"), 2}},
        {QStringLiteral("退出"), {QStringLiteral("退"), 3}},
    };
    // Works on a copy without the mnemonic mark, so "&保存" finds 保存 while the action keeps its
    // text.
    const QString caption = action->text().remove(QLatin1Char('&')).trimmed();
    const auto known = looks.constFind(caption);
    // An empty caption gives a tile without a character.
    const QString glyph = known != looks.constEnd() ? known->glyph : caption.left(1);
    const QColor colour = known != looks.constEnd() ? groupColours().at(known->group) : sideColour();
    action->setIcon(make(glyph, formIconSize(), colour));
}

} // namespace CommandIcon
