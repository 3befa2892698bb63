#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The drawing of a vehicle that damage marks are placed on: five views (seen from above, the
// left and right sides, the front and the rear) laid out on one canvas. The same strokes are
// painted on the counter's screen and on the printed contract and receipt, so a mark stands at
// the same place on both. Coordinates: the canvas in its own units, a stroke and a mark in 0..1
// of its view's area.
namespace VehicleDrawing {

struct View
{
    QString name; // "俯视", "左侧", "右侧", "前部", "后部"
    QRectF area; // on the canvas
    QList<QList<QPointF>> strokes; // polylines in 0..1 of the area
    QRectF label; // where the name is written, on the canvas, clear of every view's strokes
};

QSizeF canvas();
const QList<View> &views();
const View *view(const QString &name);
// The view under a point of the canvas; nullptr between the views.
const View *viewAt(const QPointF &canvasPoint);
QPointF toCanvas(const View &view, const QPointF &relative);
QPointF toView(const View &view, const QPointF &canvasPoint);
// A name written beside its view leans towards it.
inline Qt::Alignment labelAlignment(const View &view)
{
    return view.label.right() <= view.area.left() ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace VehicleDrawing
