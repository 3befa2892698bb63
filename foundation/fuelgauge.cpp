/*
 * Draws a row of segments between the letters E and F with the level written below, and turns
 * clicks and arrow keys into a new level. Both kinds of input go through setLevel, the one place
 * that changes m_level, repaints and signals. Painting and hit testing both use segment(), so a
 * click matches what is drawn.
 */
#include "fuelgauge.h"
#include "vehiclecondition.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double labelWidth = 22;
}

FuelGauge::FuelGauge(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fuelGauge"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("单击选择油量（按1/8格计）"));
}

void FuelGauge::setLevel(int eighths)
{
    // Values out of range are clamped, not refused: Right on a full tank asks for 9 and stays at
    // 8. An unchanged level then returns without a repaint or a signal.
    const int level = std::clamp(eighths, Condition::fuelUnknown, Condition::fullTank);
    if (level == m_level)
        return;
    m_level = level;
    update();
    emit levelChanged(m_level);
}

QRectF FuelGauge::segment(int index) const
{
    // At width 300 a cell is (300 - 44) / 8 = 32 wide, and segment 0 spans x 23 to 53, one pixel
    // short of its cell on each side.
    const double w = (width() - 2 * labelWidth) / Condition::fullTank;
    return QRectF(labelWidth + index * w + 1, 4, w - 2, height() - 24);
}

int FuelGauge::levelAt(const QPointF &point) const
{
    if (point.x() < labelWidth)
        return 0;
    // The extra pixel closes the gap between segments: at width 300, x = 53.5 still gives 1 and x
    // = 54 gives 2.
    for (int i = 0; i < Condition::fullTank; ++i)
        if (point.x() < segment(i).right() + 1)
            return i + 1;
    return Condition::fullTank;
}

void FuelGauge::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly || event->button() != Qt::LeftButton)
        return;
    setFocus();
    setLevel(levelAt(event->position()));
}

void FuelGauge::keyPressEvent(QKeyEvent *event)
{
    if (!m_readOnly && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // An unrecorded level counts as 0 here, so Right makes it 1.
        setLevel(std::max(0, m_level) + (event->key() == Qt::Key_Right ? 1 : -1));
        return;
    }
    QWidget::keyPressEvent(event);
}

void FuelGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = segment(0).united(segment(Condition::fullTank - 1));
    p.setPen(palette().color(QPalette::WindowText));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRectF(0, bar.top(), labelWidth, bar.height()), Qt::AlignCenter, QStringLiteral("E"));
    p.drawText(QRectF(width() - labelWidth, bar.top(), labelWidth, bar.height()), Qt::AlignCenter, QStringLiteral("F"));
    for (int i = 0; i < Condition::fullTank; ++i) {
        const bool filled = i < m_level;
        // Red while in reserve, as a dashboard shows it.
        const QColor fill = m_level <= 1 ? QColor(0xd3, 0x2f, 0x2f) : QColor(0x2e, 0x7d, 0x32);
        p.setPen(QPen(QColor(0x77, 0x77, 0x77), 1));
        p.setBrush(filled ? fill : QColor(0xee, 0xee, 0xee));
        p.drawRoundedRect(segment(i), 3, 3);
    }
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRectF(0, height() - 19, width(), 18), Qt::AlignCenter, QStringLiteral("油量：") + Condition::fuelText(m_level));
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
