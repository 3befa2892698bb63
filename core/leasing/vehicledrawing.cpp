/*
 * Draws a car as line strokes in five views and converts points between one shared canvas and each
 * view. The list is built on the first call and never changes, so pointers to its views stay good.
 * Strokes are stored as fractions of a view's area; a caller finds a view by name or by canvas
 * point, then uses toView to get fractions and toCanvas to get back.
 */
#include "vehicledrawing.h"

#include <cmath>
#include <numbers>

namespace VehicleDrawing {

namespace {

using Stroke = QList<QPointF>;

// Works on its own copy and repeats the first point at the end, because a polyline does not close
// itself. The list must not be empty, since first() needs an element.
Stroke closed(Stroke points)
{
    points << points.first();
    return points;
}

Stroke box(double left, double top, double right, double bottom)
{
    return closed({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

// A round wheel on an area that is not square: the radius is in canvas units.
Stroke wheel(const QRectF &area, double cx, double cy, double radius)
{
    Stroke points;
    // The bound is inclusive: step 24 comes back to the angle of step 0 and closes the circle.
    for (int i = 0; i <= 24; ++i) {
        const double a = 2 * std::numbers::pi * i / 24;
        // Each axis is divided by its own side, which toCanvas multiplies back. In a 64 by 20 area
        // a radius of 5.2 becomes 0.08125 across and 0.26 down, and both are 5.2 on the canvas
        // again.
        points << QPointF(cx + radius * std::cos(a) / area.width(), cy + radius * std::sin(a) / area.height());
    }
    return points;
}

// Flips left and right only: a front bumper at x 0.02 lands at 0.98, and heights stay.
Stroke mirrored(const Stroke &stroke)
{
    Stroke m;
    for (const QPointF &p : stroke)
        m << QPointF(1 - p.x(), p.y());
    return m;
}

// The left side, the front to the left.
QList<Stroke> sideStrokes(const QRectF &area)
{
    return {
        {{0.02, 0.78}, {0.02, 0.52}, {0.08, 0.44}, {0.27, 0.38}, {0.37, 0.12}, {0.70, 0.10}, {0.84, 0.38}, {0.98, 0.46},
            {0.98, 0.78}, {0.86, 0.78}},
        {{0.62, 0.78}, {0.36, 0.78}},
        {{0.12, 0.78}, {0.02, 0.78}},
        closed({{0.39, 0.17}, {0.53, 0.15}, {0.53, 0.38}, {0.31, 0.38}}),
        closed({{0.56, 0.15}, {0.68, 0.14}, {0.79, 0.38}, {0.56, 0.38}}),
        {{0.545, 0.38}, {0.545, 0.74}},
        {{0.29, 0.40}, {0.29, 0.74}},
        wheel(area, 0.24, 0.78, 5.2),
        wheel(area, 0.74, 0.78, 5.2),
    };
}

QList<View> build()
{
    QList<View> all;
    // The areas must not overlap, since viewAt answers the first one that holds the point, and
    // they must fit within canvas(): the furthest edges are 121 across and 67 down.
    const QRectF left(30, 1, 64, 20), top(30, 24, 64, 20), right(30, 47, 64, 20), front(3, 23, 22, 22), rear(99, 23, 22, 22);
    // The sides are named in their empty corner above the bonnet, the top view in the gap to its
    // left (over the empty corner of the front view), the front and the rear below them: no name
    // is crossed by a line of the drawing.
    const QSizeF name(6, 2.8);
    all << View{QStringLiteral("左侧"), left, sideStrokes(left), QRectF(QPointF(30.5, 1.2), name)};
    QList<Stroke> rightStrokes;
    for (const Stroke &s : sideStrokes(right))
        rightStrokes << mirrored(s);
    all << View{QStringLiteral("右侧"), right, rightStrokes, QRectF(QPointF(30.5, 47.2), name)};
    // This label ends at 29.8, left of the area's edge at 30, so labelAlignment sets it to the
    // right; the other labels start inside their view's width and are set to the left.
    all << View{QStringLiteral("俯视"), top,
        {closed({{0.03, 0.18}, {0.09, 0.06}, {0.90, 0.06}, {0.98, 0.14}, {0.98, 0.86}, {0.90, 0.94}, {0.09, 0.94}, {0.03, 0.82}}),
            closed({{0.26, 0.14}, {0.36, 0.22}, {0.36, 0.78}, {0.26, 0.86}}), box(0.38, 0.22, 0.72, 0.78),
            closed({{0.74, 0.22}, {0.84, 0.14}, {0.84, 0.86}, {0.74, 0.78}}),
            {{0.30, 0.06}, {0.29, 0.0}, {0.34, 0.0}, {0.34, 0.06}}, {{0.30, 0.94}, {0.29, 1.0}, {0.34, 1.0}, {0.34, 0.94}},
            {{0.545, 0.06}, {0.545, 0.22}}, {{0.545, 0.78}, {0.545, 0.94}}},
        QRectF(22.5, 24, 7.3, name.height())};
    const QList<Stroke> common{
        closed({{0.08, 0.86}, {0.05, 0.52}, {0.12, 0.42}, {0.22, 0.10}, {0.78, 0.10}, {0.88, 0.42}, {0.95, 0.52}, {0.92, 0.86}}),
        box(0.10, 0.86, 0.26, 0.98), box(0.74, 0.86, 0.90, 0.98)};
    // A copy, so what is added for the front does not show up in the rear.
    QList<Stroke> frontStrokes = common;
    frontStrokes << closed({{0.26, 0.15}, {0.74, 0.15}, {0.83, 0.42}, {0.17, 0.42}}) << box(0.10, 0.52, 0.28, 0.62)
                 << box(0.72, 0.52, 0.90, 0.62) << box(0.34, 0.56, 0.66, 0.70) << box(0.38, 0.74, 0.62, 0.82);
    all << View{QStringLiteral("前部"), front, frontStrokes, QRectF(QPointF(3.5, 45.3), name)};
    QList<Stroke> rearStrokes = common;
    rearStrokes << closed({{0.28, 0.16}, {0.72, 0.16}, {0.80, 0.40}, {0.20, 0.40}}) << box(0.08, 0.50, 0.26, 0.60)
                << box(0.74, 0.50, 0.92, 0.60) << box(0.36, 0.60, 0.64, 0.70) << Stroke{{0.08, 0.76}, {0.92, 0.76}};
    all << View{QStringLiteral("后部"), rear, rearStrokes, QRectF(QPointF(99.5, 45.3), name)};
    return all;
}

} // namespace

QSizeF canvas() { return QSizeF(124, 68); }

const QList<View> &views()
{
    static const QList<View> all = build();
    return all;
}

// The name must match exactly; any other gives nullptr, which the caller has to check.
const View *view(const QString &name)
{
    for (const View &v : views())
        if (v.name == name)
            return &v;
    return nullptr;
}

const View *viewAt(const QPointF &canvasPoint)
{
    for (const View &v : views())
        if (v.area.contains(canvasPoint))
            return &v;
    return nullptr;
}

// For the left side, (0.5, 0.5) gives (30 + 32, 1 + 10), which is (62, 11).
QPointF toCanvas(const View &view, const QPointF &relative)
{
    return {view.area.left() + relative.x() * view.area.width(), view.area.top() + relative.y() * view.area.height()};
}

// The inverse of toCanvas. Nothing is clamped: a point outside the area gives values below 0 or
// above 1.
QPointF toView(const View &view, const QPointF &canvasPoint)
{
    return {(canvasPoint.x() - view.area.left()) / view.area.width(), (canvasPoint.y() - view.area.top()) / view.area.height()};
}

} // namespace VehicleDrawing
