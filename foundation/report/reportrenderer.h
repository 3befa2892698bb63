#pragma once

#include "report.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// Paints a report's items; the report itself was laid out in millimetres beforehand.
class ReportRenderer
{
public:
    // Paints one page; `dotsPerMm` converts the report's millimetres to the painter's units.
    static void paintPage(QPainter &painter, const ReportDocument &document, const ReportPage &page, double dotsPerMm);
    // Every page onto a printer (full page: positions count from the paper's corner).
    static bool print(const ReportDocument &document, QPrinter *printer);
    // Every page into a PDF file; false when the file cannot be written.
    static bool savePdf(const ReportDocument &document, const QString &file);
    // Page size and orientation of the report, for a printer or a PDF writer.
    static void setUp(const ReportDocument &document, QPagedPaintDevice *device);
};
