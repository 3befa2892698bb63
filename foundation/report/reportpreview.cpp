/*
 * Shows a finished report in Qt's print preview dialog and can save it as a PDF. The dialog keeps
 * its own document and printer, and the same document is painted for preview, print and PDF
 * through ReportRenderer. The PDF button proposes a free file name, asks for the final one through
 * a replaceable function and reports a failed save.
 */
#include "reportpreview.h"
#include "excelio.h"
#include "formservice.h"
#include "messages.h"
#include "reportrenderer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QToolBar>

namespace {

// Returns a reference to the one function shared by all previews, so that assigning to the result
// replaces it.
ReportPreview::PdfNameAsker &pdfNameAsker()
{
    static ReportPreview::PdfNameAsker ask = [](const QString &suggested) {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("保存PDF"), suggested,
                                            QStringLiteral("PDF文件(*.pdf)"));
    };
    return ask;
}

std::unique_ptr<QPrinter> printerFor(const ReportDocument &document)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Item positions count from the corner of the paper; without full page the painter's origin
    // would be moved in by the printer's margins.
    printer->setFullPage(true);
    printer->setPageSize(document.pageSize);
    printer->setPageOrientation(document.orientation);
    printer->setDocName(document.title);
    return printer;
}

} // namespace

// The document is copied, not moved, into the second constructor: the order in which arguments are
// evaluated is not fixed, and printerFor() must still find it whole.
ReportPreview::ReportPreview(ReportDocument document, QWidget *parent)
    : ReportPreview(document, printerFor(document), parent)
{
}

// The base class needs the printer's address first; ownership moves to m_printer only after the
// base is constructed.
ReportPreview::ReportPreview(ReportDocument document, std::unique_ptr<QPrinter> printer, QWidget *parent)
    : QPrintPreviewDialog(printer.get(), parent), m_document(std::move(document)), m_printer(std::move(printer))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_document.title.isEmpty() ? QStringLiteral("打印预览") : m_document.title);
    // Most of the screen, sized here: a maximised dialog is not honoured by every window
    // manager, and the preview then opens as a thin strip with its page fitted into it.
    const QRect screen = this->screen()->availableGeometry();
    resize(screen.width() * 9 / 10, screen.height() * 9 / 10);
    move(screen.center() - rect().center());
    // Emitted whenever the preview needs its pages and again for printing, so painting must be
    // repeatable from the unchanged m_document.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { ReportRenderer::print(m_document, target); });
    // The toolbar belongs to Qt's dialog and is looked up by type; if none is found, the preview
    // simply has no PDF button.
    if (auto *bar = findChild<QToolBar *>()) {
        auto *pdf = new QAction(QStringLiteral("保存PDF"), this);
        pdf->setObjectName(QStringLiteral("actSavePdf"));
        bar->addSeparator();
        bar->addAction(pdf);
        connect(pdf, &QAction::triggered, this, &ReportPreview::savePdf);
    }
    // The page as wide as the window: its text is read at a glance, the rest by scrolling.
    if (auto *fitWidth = findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
}

ReportPreview::~ReportPreview() = default;

// Joins title, subject and day: "A/B list" with subject "17" on 1 May 2024 gives
// "A_B_list_17_20240501.pdf". A run of forbidden characters or spaces becomes a single underscore,
// and an empty subject is skipped.
QString ReportPreview::proposedPdfPath(const ReportDocument &document, const QDate &day)
{
    QStringList parts;
    for (const QString &part : {document.title.trimmed().isEmpty() ? QStringLiteral("报表") : document.title, document.subject}) {
        QString cleaned = part.trimmed();
        cleaned.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]+")), QStringLiteral("_"));
        if (!cleaned.isEmpty())
            parts << cleaned;
    }
    parts << day.toString(QStringLiteral("yyyyMMdd"));
    const QString name = parts.join(QLatin1Char('_'));
    // Where spreadsheets go too; made when missing, or a file dialog would fall back to the
    // working folder.
    QDir folder(TExcelIo::exportFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        folder = QDir::home();
    QString path = folder.filePath(name + QStringLiteral(".pdf"));
    // The first name taken leads to "_2", then "_3", until one is free, so the proposal never
    // names an existing file.
    for (int serial = 2; QFileInfo::exists(path); ++serial)
        path = folder.filePath(name + QLatin1Char('_') + QString::number(serial) + QStringLiteral(".pdf"));
    return path;
}

void ReportPreview::savePdf()
{
    QString file = pdfNameAsker()(proposedPdfPath(m_document));
    // An empty name means that the user cancelled, so nothing is saved or reported.
    if (file.isEmpty())
        return;
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    if (!ReportRenderer::savePdf(m_document, file))
        Messages::error(QStringLiteral("PDF文件保存失败：") + file);
}

int ReportPreview::preview(const ReportDocument &document, QWidget *parent)
{
    ReportPreview preview(document, parent);
    return FormService::exec(&preview);
}

void ReportPreview::setPdfNameAsker(PdfNameAsker asker)
{
    // Initialised on the first call, before the assignment below, so it keeps the file dialog. An
    // empty asker brings that dialog back.
    static const PdfNameAsker dialog = pdfNameAsker();
    pdfNameAsker() = asker ? std::move(asker) : dialog;
}
