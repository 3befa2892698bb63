#pragma once

#include "report/report.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

// Where the texts of a report land on paper, measured as a 600 dpi printer sets them (not with
// the report's own measures), for tests that check that every text shows whole and that none
// runs into another.
namespace ReportGeometry {

inline QFontMetricsF printerMetrics(const ReportDocument &document, const ReportTextStyle &style)
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(int(600 / 0.0254));
        image.setDotsPerMeterY(int(600 / 0.0254));
        return image;
    }();
    QFont font(style.family.isEmpty() ? document.fontFamily : style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    return QFontMetricsF(font, &device);
}

// The box a text item's lines take on the page (millimetres), as the renderer places them: inside
// the rectangle less the padding of a frame, aligned, wrapped as the style says. The number
// under a barcode sits centred at its foot.
inline QRectF textBox(const ReportDocument &document, const ReportItem &item)
{
    const double dots = 600 / 25.4;
    const QFontMetricsF fm = printerMetrics(document, item.style);
    if (item.kind == ReportItem::Barcode) {
        const double width = fm.horizontalAdvance(item.text) / dots;
        const double height = fm.height() / dots;
        return QRectF(item.rect.center().x() - width / 2, item.rect.bottom() - height, width, height);
    }
    const double pad = item.frame != ReportItem::NoFrame ? ReportComposer::cellPadding() : 0;
    const QRectF area = item.rect.adjusted(pad, 0, -pad, 0);
    int flags = int(item.style.alignment);
    if (item.style.wrap)
        flags |= item.style.breakWords ? int(Qt::TextWrapAnywhere) : int(Qt::TextWordWrap);
    const QRectF box = fm.boundingRect(QRectF(area.topLeft() * dots, area.size() * dots), flags, item.text);
    return QRectF(box.topLeft() / dots, box.size() / dots);
}

// The bars of a barcode, above its number.
inline QRectF barsBox(const ReportDocument &document, const ReportItem &item)
{
    return item.rect.adjusted(0, 0, 0, -textBox(document, item).height());
}

// Every text shows whole inside its rectangle, and no two texts (or a text and a barcode's
// bars) of a page overlap.
inline void checkTextsFit(const ReportDocument &document)
{
    const double tolerance = 0.05;
    for (int p = 0; p < document.pages.size(); ++p) {
        QList<QPair<QRectF, QString>> boxes;
        for (const ReportItem &item : document.pages.at(p).items) {
            if ((item.kind != ReportItem::Text && item.kind != ReportItem::Barcode) || item.text.isEmpty())
                continue;
            const QRectF box = textBox(document, item);
            const QString name = item.role + QLatin1Char(' ') + item.text;
            QVERIFY2(item.rect.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(box),
                     qPrintable(QStringLiteral("page %1: %2 is cut (%3 mm wide, %4 mm room)")
                                    .arg(p + 1)
                                    .arg(name)
                                    .arg(box.width(), 0, 'f', 1)
                                    .arg(item.rect.width(), 0, 'f', 1)));
            boxes << qMakePair(box.adjusted(tolerance, tolerance, -tolerance, -tolerance), name);
            if (item.kind == ReportItem::Barcode)
                boxes << qMakePair(barsBox(document, item).adjusted(tolerance, tolerance, -tolerance, -tolerance),
                                   QStringLiteral("bars of ") + item.text);
        }
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes.at(i).first.intersects(boxes.at(j).first),
                         qPrintable(QStringLiteral("page %1: %2 runs into %3")
                                        .arg(p + 1)
                                        .arg(boxes.at(i).second, boxes.at(j).second)));
    }
}

// The text items of a document that print exactly `text`.
inline QList<ReportItem> itemsWithText(const ReportDocument &document, const QString &text)
{
    QList<ReportItem> found;
    for (const ReportPage &page : document.pages)
        for (const ReportItem &item : page.items)
            if (item.kind == ReportItem::Text && item.text == text)
                found << item;
    return found;
}

} // namespace ReportGeometry
