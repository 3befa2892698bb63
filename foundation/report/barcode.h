#pragma once

#include "report.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// A one-dimensional barcode as zint encodes it: its bars in module units, quiet zones
// included on both sides.
struct BarcodeSymbol
{
    bool ok = false;
    QString error;
    QList<QRectF> bars;    // module units, from the symbol's top-left corner
    QSizeF size;           // the whole symbol with its quiet zones, in module units
    QString encodedText;   // what zint reads out of the symbol (Code 39: "*…check*")

    // Code 128 lets zint choose the code set (digits scan the same in every set); Code 39
    // carries its modulo-43 check character.
    static BarcodeSymbol encode(const QString &payload, BarcodeType type);
    // Paints the bars filling `rect` (device units), black on what is there.
    void paint(QPainter &painter, const QRectF &rect) const;
};
