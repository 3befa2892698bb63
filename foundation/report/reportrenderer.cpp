/*
 * Draws a laid-out report on a printer or into a PDF file. Both outputs set the page layout, begin
 * a painter, derive dots per millimetre from the device's resolution and hand the pages to the
 * same painting routine, so they share one drawing path. That routine picks a helper by item kind,
 * and the helpers turn millimetres into dots at the last moment. The layout has to be set before
 * the painter begins, since beginning already opens the first page.
 */
#include "reportrenderer.h"
#include "barcode.h"
#include "picture.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

const double cellPadding = ReportComposer::cellPadding();

QFont fontOf(const ReportTextStyle &style, const QString &family)
{
    QFont font(style.family.isEmpty() ? family : style.family);
    // Points become dots through the paint device's own resolution, not through dotsPerMm, so the
    // two must agree or text no longer fits its box.
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    return font;
}

// At 600 dots per inch dotsPerMm is 600 / 25.4 = 23.62, so a box 10 mm wide becomes about 236 dots
// wide.
QRectF scaled(const QRectF &mm, double dotsPerMm)
{
    return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
}

void paintText(QPainter &painter, const ReportDocument &document, const ReportItem &item, double dotsPerMm)
{
    const QRectF rect = scaled(item.rect, dotsPerMm);
    // Frame sides are bit flags drawn one by one, so a cell can leave out a side. This comes
    // before the check for empty text because an empty cell still needs its frame.
    if (item.frame != ReportItem::NoFrame) {
        painter.setPen(QPen(Qt::black, item.lineWidth * dotsPerMm));
        if (item.frame & ReportItem::FrameLeft)
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (item.frame & ReportItem::FrameTop)
            painter.drawLine(rect.topLeft(), rect.topRight());
        if (item.frame & ReportItem::FrameRight)
            painter.drawLine(rect.topRight(), rect.bottomRight());
        if (item.frame & ReportItem::FrameBottom)
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    if (item.text.isEmpty())
        return;
    // Only framed text is inset, and only at left and right; unframed text starts at the very edge
    // of its box.
    const double pad = item.frame != ReportItem::NoFrame ? cellPadding * dotsPerMm : 0;
    painter.setPen(Qt::black);
    painter.setFont(fontOf(item.style, document.fontFamily));
    int flags = int(item.style.alignment);
    if (item.style.wrap)
        flags |= item.style.breakWords ? int(Qt::TextWrapAnywhere) : int(Qt::TextWordWrap);
    // The clip keeps overlong text out of neighbouring cells; without the restore it would also
    // cut off the items painted next.
    painter.save();
    painter.setClipRect(rect);
    painter.drawText(rect.adjusted(pad, 0, -pad, 0), flags, item.text);
    painter.restore();
}

void paintBarcode(QPainter &painter, const ReportDocument &document, const ReportItem &item, double dotsPerMm)
{
    const QRectF rect = scaled(item.rect, dotsPerMm);
    const QFont font = fontOf(item.style, document.fontFamily);
    painter.setFont(font);
    // Measured for the painter's device, because screen metrics would give the wrong height at
    // printer resolution. This height is the strip kept at the bottom for the readable text, and
    // the bars get the rest: 350 dots with a text height of 80 leaves 270.
    const double textHeight = QFontMetricsF(font, painter.device()).height();
    const BarcodeSymbol symbol = BarcodeSymbol::encode(item.text, item.barcode);
    symbol.paint(painter, rect.adjusted(0, 0, 0, -textHeight));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rect.left(), rect.bottom() - textHeight, rect.width(), textHeight), Qt::AlignCenter, item.text);
}

void paintPicture(QPainter &painter, const ReportItem &item, double dotsPerMm)
{
    const QImage image = Picture::read(item.text);
    if (image.isNull())
        return; // a picture that cannot be read stays hidden
    const QRectF rect = scaled(item.rect, dotsPerMm);
    QSizeF size = image.size();
    // Fits the picture inside the box without distortion: 400 x 200 in a box of 100 x 100 becomes
    // 100 x 50, then centring leaves 25 free above and below.
    size.scale(rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(rect.center());
    painter.drawImage(target, image);
}

} // namespace

void ReportRenderer::paintPage(QPainter &painter, const ReportDocument &document, const ReportPage &page, double dotsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ReportItem &item : page.items) {
        switch (item.kind) {
        case ReportItem::Text: paintText(painter, document, item, dotsPerMm); break;
        case ReportItem::Line:
            painter.setPen(QPen(Qt::black, item.lineWidth * dotsPerMm));
            // The line joins two opposite corners of its rectangle, so zero height gives a
            // horizontal line and zero width a vertical one.
            painter.drawLine(item.rect.topLeft() * dotsPerMm, item.rect.bottomRight() * dotsPerMm);
            break;
        case ReportItem::Rect:
            painter.setPen(QPen(Qt::black, item.lineWidth * dotsPerMm));
            // An outline only; a brush left on the painter would fill the box and cover what lies
            // beneath.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(scaled(item.rect, dotsPerMm));
            break;
        case ReportItem::Picture: paintPicture(painter, item, dotsPerMm); break;
        case ReportItem::Barcode: paintBarcode(painter, document, item, dotsPerMm); break;
        }
    }
    painter.restore();
}

void ReportRenderer::setUp(const ReportDocument &document, QPagedPaintDevice *device)
{
    device->setPageLayout(QPageLayout(document.pageSize, document.orientation, QMarginsF(0, 0, 0, 0)));
}

bool ReportRenderer::print(const ReportDocument &document, QPrinter *printer)
{
    printer->setFullPage(true);
    printer->setPageOrientation(document.orientation);
    printer->setPageSize(document.pageSize);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const double dotsPerMm = printer->resolution() / 25.4;
    for (int i = 0; i < document.pages.size(); ++i) {
        // The painter's begin has opened page one, so a new page is asked for only from the second
        // on; otherwise a blank sheet would come first.
        if (i > 0)
            printer->newPage();
        paintPage(painter, document, document.pages.at(i), dotsPerMm);
    }
    return painter.end();
}

bool ReportRenderer::savePdf(const ReportDocument &document, const QString &file)
{
    QPdfWriter writer(file);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("岚拓汽车租赁管理系统"));
    // Must precede the dotsPerMm calculation below, which reads the resolution back.
    writer.setResolution(600);
    setUp(document, &writer);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const double dotsPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, document, document.pages.at(i), dotsPerMm);
    }
    // The size is read only after end() has finished the document, so an empty or absent file
    // counts as failure too.
    return painter.end() && QFile(file).size() > 0;
}
