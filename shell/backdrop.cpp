/*
 * Draws the background picture from code and shows a picture behind other widgets. Every measure
 * in the drawing is a fraction of the image's width or height, so the composition keeps its
 * proportions at each size. The view holds one pixmap; setting another schedules a repaint, which
 * scales and centres it anew for the current widget size.
 */
#include "backdrop.h"
#include "uisetup.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// Resources of a static library are registered by name from outside any namespace.
static void initShellResources() { Q_INIT_RESOURCE(shell); }

namespace Backdrop {

QImage paint(const QSize &size, bool withTitle)
{
    // The new image holds undefined pixels; the opaque sky fill below covers all of them before
    // anything translucent is blended on top.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0.0, QColor(0x0b, 0x2e, 0x59));
    sky.setColorAt(0.55, QColor(0x17, 0x5e, 0x8c));
    sky.setColorAt(1.0, QColor(0x2a, 0x9d, 0xa8));
    p.fillRect(image.rect(), sky);

    // Soft light spots give depth without distracting from the tool bars.
    const QList<QPair<QPointF, qreal>> spots{{{w * 0.82, h * 0.18}, h * 0.45}, {{w * 0.15, h * 0.9}, h * 0.5}};
    for (const auto &spot : spots) {
        QRadialGradient glow(spot.first, spot.second);
        glow.setColorAt(0.0, QColor(255, 255, 255, 60));
        glow.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.fillRect(image.rect(), glow);
    }

    // A road sweeping through the lower part of the picture.
    QPainterPath road;
    // The outline runs along the upper edge from left to right, drops by 0.10 of the height, and
    // returns along the lower edge.
    road.moveTo(0, h * 0.78);
    road.cubicTo(w * 0.35, h * 0.62, w * 0.65, h * 0.95, w, h * 0.72);
    road.lineTo(w, h * 0.82);
    road.cubicTo(w * 0.65, h * 1.05, w * 0.35, h * 0.72, 0, h * 0.88);
    road.closeSubpath();
    p.fillPath(road, QColor(255, 255, 255, 40));
    QPen dash(QColor(255, 255, 255, 110), h * 0.006, Qt::DashLine);
    p.setPen(dash);
    QPainterPath lane;
    // The centre line lies halfway between the two edges at every control point: on the left, 0.83
    // is the middle of 0.78 and 0.88.
    lane.moveTo(0, h * 0.83);
    lane.cubicTo(w * 0.35, h * 0.67, w * 0.65, h * 1.0, w, h * 0.77);
    p.drawPath(lane);

    if (!withTitle)
        return image;
    QFont title;
    title.setFamilies({QStringLiteral("Noto Sans CJK SC"), title.family()});
    // The lower limit keeps the title legible in small pictures: a height of 100 would give 7
    // pixels and is raised to 12.
    title.setPixelSize(qMax(12, int(h * 0.075)));
    title.setWeight(QFont::Bold);
    p.setFont(title);
    const QRectF titleBox(0, h * 0.30, w, h * 0.14);
    // The dark, slightly shifted copy is a shadow and has to be drawn before the white text.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(titleBox.translated(h * 0.004, h * 0.004), Qt::AlignCenter, UiSetup::applicationTitle());
    p.setPen(Qt::white);
    p.drawText(titleBox, Qt::AlignCenter, UiSetup::applicationTitle());

    QFont subtitle = title;
    subtitle.setWeight(QFont::Normal);
    subtitle.setPixelSize(qMax(8, int(h * 0.028)));
    subtitle.setLetterSpacing(QFont::PercentageSpacing, 130);
    p.setFont(subtitle);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRectF(0, h * 0.44, w, h * 0.06), Qt::AlignCenter, QStringLiteral("CAR RENTAL MANAGEMENT"));
    return image;
}

void initResources() { initShellResources(); }

QPixmap builtIn()
{
    // The resources must be registered before the path below is opened, or the pixmap may come
    // back null.
    initShellResources();
    return QPixmap(QStringLiteral(":/shell/background.jpg"));
}

} // namespace Backdrop

BackdropView::BackdropView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void BackdropView::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void BackdropView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_picture.isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    // Covers the widget completely and lets the surplus hang over evenly. A picture of 800x400 in
    // a widget of 400x400 stays 800 wide, so the target starts at x = -200 and 200 pixels are cut
    // off on either side.
    const QSize scaled = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, m_picture);
}
