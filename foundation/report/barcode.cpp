/*
 * Turns a payload into bar rectangles with zint and draws them scaled into a target rectangle.
 * encode returns either a symbol with ok set or an error text, and paint draws nothing for a
 * symbol that is not ok.
 */
#include "barcode.h"

#include <QPainter>
#include <memory>

#include <zint.h>

BarcodeSymbol BarcodeSymbol::encode(const QString &payload, BarcodeType type)
{
    BarcodeSymbol result;
    // The deleter frees the zint symbol on each return path, so the bars and texts are copied out
    // before then.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        result.error = QStringLiteral("zint");
        return result;
    }
    symbol->symbology = type == BarcodeType::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
    if (type == BarcodeType::Code39)
        symbol->option_2 = 1; // modulo-43 check character
    symbol->input_mode = UNICODE_MODE; // what the code set cannot carry is refused, not mangled
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->show_hrt = 1;     // only to learn the encoded text; the report prints the payload itself
    symbol->height = 50;
    symbol->scale = 0.5f;     // one module is one vector unit
    const QByteArray data = payload.toUtf8();
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                      int(data.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (error >= ZINT_ERROR) {
        result.error = QString::fromUtf8(symbol->errtxt);
        return result;
    }
    result.encodedText = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
    // Switched off between encoding and rendering, so the vector carries no text.
    symbol->show_hrt = 0;
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        result.error = QString::fromUtf8(symbol->errtxt);
        return result;
    }
    const zint_vector *vector = symbol->vector;
    result.size = QSizeF(vector->width, vector->height);
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        result.bars << QRectF(r->x, r->y, r->width, r->height);
    result.ok = !result.bars.isEmpty();
    return result;
}

void BarcodeSymbol::paint(QPainter &painter, const QRectF &rect) const
{
    if (!ok || size.isEmpty())
        return;
    // The axes scale independently: a symbol 200 units wide in a rectangle 50 wide gives sx 0.25,
    // so a bar at 20 lands 5 from the left edge.
    const double sx = rect.width() / size.width();
    const double sy = rect.height() / size.height();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &bar : bars)
        painter.drawRect(QRectF(rect.left() + bar.x() * sx, rect.top() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    painter.restore();
}
