#pragma once

#include "report.h"

#include <QDate>
#include <QPrintPreviewDialog>
#include <functional>
#include <memory>

class QPrinter;

// The print preview of a report, from which the operator prints it or saves it as PDF.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    ReportPreview(ReportDocument document, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const ReportDocument &document() const { return m_document; }
    QPrinter *reportPrinter() const { return m_printer.get(); }
    // Asks for a file ("PDF文件(*.pdf)") and writes the report there.
    void savePdf();
    // The file proposed in the documents folder (the spreadsheets' folder, made when missing):
    // title, subject (a contract number) and the day, "车辆租赁合同_2026121400001_20261214.pdf",
    // numbered on when that file exists.
    static QString proposedPdfPath(const ReportDocument &document, const QDate &day = QDate::currentDate());

    // Opens the preview modally through FormService.
    static int preview(const ReportDocument &document, QWidget *parent = nullptr);

    // Asks where to save the PDF; tests answer instead of a file dialog.
    using PdfNameAsker = std::function<QString(const QString &suggested)>;
    static void setPdfNameAsker(PdfNameAsker asker);

private:
    ReportPreview(ReportDocument document, std::unique_ptr<QPrinter> printer, QWidget *parent);

    ReportDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
};
