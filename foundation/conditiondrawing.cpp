/*
 * Paints the vehicle's outlines with the numbered damage marks over them, and turns left clicks
 * into added or removed marks. Marks are held in view coordinates; toWidget() works out the
 * canvas-to-pixel transform from the current size at each use, so painting and hit testing still
 * agree after a resize. clickAt() changes m_marks, asks for a repaint and emits marksChanged(),
 * while setMarks() repaints without that signal.
 */
#include "conditiondrawing.h"
#include "vehicledrawing.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

ConditionDrawing::ConditionDrawing(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("conditionDrawing"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
    setToolTip(QStringLiteral("单击车身图添加车损标记，再次单击标记将其删除"));
}

void ConditionDrawing::setMarks(const QList<Condition::Mark> &marks)
{
    m_marks = marks;
    update();
}

// The smaller ratio lets the whole canvas fit, with at least 4 pixels free on each side.
// QTransform applies the call made last to a point first, so the offset set before scale() stays
// in pixels.
QTransform ConditionDrawing::toWidget() const
{
    const QSizeF canvas = VehicleDrawing::canvas();
    const double scale = std::min((width() - 8) / canvas.width(), (height() - 8) / canvas.height());
    QTransform t;
    t.translate((width() - canvas.width() * scale) / 2, (height() - canvas.height() * scale) / 2);
    t.scale(scale, scale);
    return t;
}

// Grows with the drawing but keeps at least 7 pixels to click on: scale 4 gives 8.8, while scale 3
// would give 6.6 and is raised to 7.
double ConditionDrawing::markRadius() const { return std::max(7.0, toWidget().m11() * 2.2); }

QPointF ConditionDrawing::pointOf(const Condition::Mark &mark) const
{
    const VehicleDrawing::View *view = VehicleDrawing::view(mark.view);
    return view ? toWidget().map(VehicleDrawing::toCanvas(*view, mark.at)) : QPointF();
}

bool ConditionDrawing::clickAt(const QPointF &point)
{
    if (!m_editable)
        return false;
    // The topmost mark under the point: the last one drawn.
    for (qsizetype i = m_marks.size() - 1; i >= 0; --i) {
        // The first hit settles the click. A hand-over mark hit at return refuses it altogether,
        // so no new mark can be placed on top of it, and of overlapping marks one click removes
        // just one.
        const QPointF d = pointOf(m_marks.at(i)) - point;
        if (std::hypot(d.x(), d.y()) > markRadius())
            continue;
        // The hand-over's marks are the record the return is compared with.
        if (m_back && !m_marks.at(i).fresh)
            return false;
        m_marks.removeAt(i);
        update();
        emit marksChanged();
        return true;
    }
    const QPointF canvasPoint = toWidget().inverted().map(point);
    const VehicleDrawing::View *view = VehicleDrawing::viewAt(canvasPoint);
    if (!view)
        return false;
    // A temporary condition holding the present marks is asked for the next number, so numbering
    // follows the rule of VehicleCondition.
    Condition::VehicleCondition numbering;
    numbering.marks = m_marks;
    m_marks << Condition::Mark{
        numbering.nextNumber(), view->name, VehicleDrawing::toView(*view, canvasPoint), m_kind, QString(), m_back};
    update();
    emit marksChanged();
    return true;
}

void ConditionDrawing::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        clickAt(event->position());
}

void ConditionDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const QTransform t = toWidget();
    const double scale = t.m11();
    QFont labelFont = font();
    labelFont.setPixelSize(std::max(9, static_cast<int>(scale * 2.1)));
    for (const VehicleDrawing::View &view : VehicleDrawing::views()) {
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), std::max(1.0, scale * 0.25)));
        for (const QList<QPointF> &stroke : view.strokes) {
            QPainterPath path;
            for (int i = 0; i < stroke.size(); ++i) {
                const QPointF at = t.map(VehicleDrawing::toCanvas(view, stroke.at(i)));
                // The first point only sets the start; a line there would run from the widget's
                // corner.
                i == 0 ? path.moveTo(at) : path.lineTo(at);
            }
            p.drawPath(path);
        }
        p.setPen(QColor(0x88, 0x88, 0x88));
        p.setFont(labelFont);
        p.drawText(t.mapRect(view.label), VehicleDrawing::labelAlignment(view) | Qt::AlignVCenter | Qt::TextDontClip, view.name);
    }
    const double r = markRadius();
    QFont numberFont = font();
    numberFont.setPixelSize(static_cast<int>(r * 1.2));
    numberFont.setBold(true);
    p.setFont(numberFont);
    for (const Condition::Mark &mark : std::as_const(m_marks)) {
        const QPointF at = pointOf(mark);
        const QColor colour = mark.fresh ? freshColor() : carriedColor();
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(colour);
        p.drawEllipse(at, r, r);
        p.setPen(Qt::white);
        p.drawText(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QString::number(mark.number));
    }
}
