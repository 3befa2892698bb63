#pragma once

#include <QDate>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

// A report is built from data into pages of placed items first, and only then painted
// (ReportRenderer), so that what a report holds can be checked without painting.
// All lengths are millimetres; positions are measured from the page's top-left corner.

namespace ReportFonts {
inline QString sans() { return QStringLiteral("Noto Sans CJK SC"); }
inline QString song() { return QStringLiteral("Noto Serif CJK SC"); }
inline QString kai() { return QStringLiteral("AR PL UKai CN"); }
} // namespace ReportFonts

struct ReportTextStyle
{
    double pointSize = 10;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;     // break long texts over several lines
    QString family;        // empty: the report's family

    static ReportTextStyle of(double pointSize, bool bold = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
    {
        ReportTextStyle s;
        s.pointSize = pointSize;
        s.bold = bold;
        s.alignment = alignment;
        return s;
    }
};

enum class BarcodeType { Code128, Code39 };

struct ReportItem
{
    enum Kind { Text, Line, Rect, Picture, Barcode };
    enum Frame { NoFrame = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

    Kind kind = Text;
    QRectF rect;             // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;            // Text: the text; Barcode: the payload; Picture: the file
    ReportTextStyle style;   // Text, and the number under a barcode
    int frame = NoFrame;     // Text: the sides drawn around it
    double lineWidth = 0.2;  // Line, Rect and frames
    BarcodeType barcode = BarcodeType::Code128;
    // What the item stands for, so that callers and tests find it: "title", "pageHeader",
    // "pageFooter", "heading", "cell", "sum", "label", "value", …
    QString role;
};

struct ReportPage
{
    QList<ReportItem> items;

    QList<ReportItem> withRole(const QString &role) const;
    // The texts of the text items, in the order they were placed.
    QStringList texts() const;
    QStringList texts(const QString &role) const;
    QList<ReportItem> ofKind(ReportItem::Kind kind) const;
};

struct ReportDocument
{
    QString title;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(15, 12, 15, 12);
    QString fontFamily = ReportFonts::sans();
    QList<ReportPage> pages;

    // Width and height of a page in the report's orientation.
    QSizeF pageSizeMm() const;
    QStringList texts() const;
};

// Items placed relative to the top-left corner of a block; the composer keeps a block on
// one page and moves it there.
class ReportBlock
{
public:
    double height = 0;
    QList<ReportItem> items;

    ReportItem &text(const QRectF &rect, const QString &text, const ReportTextStyle &style = {}, int frame = ReportItem::NoFrame,
                     const QString &role = {});
    // A label and its value side by side: label in [x, x+labelWidth), value in the rest.
    void pair(const QRectF &rect, double labelWidth, const QString &label, const QString &value,
              const ReportTextStyle &style = {}, int frame = ReportItem::NoFrame);
    ReportItem &line(const QPointF &from, const QPointF &to, double width = 0.2);
    ReportItem &rectangle(const QRectF &rect, double width = 0.2);
    // Left out when the file does not exist, as a photo field is hidden without a photo.
    bool picture(const QRectF &rect, const QString &file);
    // The barcode with the payload itself printed under it.
    ReportItem &barcode(const QRectF &rect, const QString &payload, BarcodeType type, double textPointSize = 9);

private:
    void grow(const QRectF &rect);
};

// A list that flows over pages, its headings repeated on every page, an optional sum row
// after the last row.
struct ReportTable
{
    struct Column
    {
        QString heading;
        double width = 0; // 0: shares what the fixed columns leave, by the width of its contents
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    QList<Column> columns;
    QList<QStringList> rows;
    QStringList sums;           // empty: no sum row
    ReportTextStyle style = ReportTextStyle::of(9);
    double minRowHeight = 6.5;
    bool gridLines = true;
};

struct ReportPair
{
    QString label;
    QString value;
    int span = 1; // columns the pair takes
};

// Lays out a report from top to bottom: content moves a cursor down the page and breaks onto
// a new page where it does not fit. finish() adds the page header ("打印日期：" and the date)
// and the footer ("第N页") to every page.
class ReportComposer
{
public:
    explicit ReportComposer(const QString &title = {});

    void setFontFamily(const QString &family) { m_document.fontFamily = family; }
    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation);
    void setMargins(const QMarginsF &margins) { m_document.margins = margins; }
    // The date line of every page's header; an empty label leaves the header out.
    void setPageHeader(const QString &label = QStringLiteral("打印日期："), const QDate &date = QDate::currentDate());
    // Prints the title again in each page's header (beside the date).
    void setTitleInPageHeader(bool on) { m_titleInHeader = on; }
    void setPageFooter(bool on) { m_footer = on; }

    double contentLeft() const;
    double contentWidth() const;
    double contentTop() const;
    double contentBottom() const;
    double cursor() const { return m_cursor; }

    // The report's title, centred and bold.
    void addTitle(const QString &text, double pointSize = 18);
    // A line of text across the content width (its height follows a wrapped text).
    void addText(const QString &text, const ReportTextStyle &style = {}, const QString &role = QStringLiteral("text"));
    // Label/value pairs in `columns` columns, row by row; a long value wraps.
    void addPairs(const QList<ReportPair> &pairs, int columns, double labelWidth, const ReportTextStyle &style = {},
                  bool framed = false);
    void addBlock(const ReportBlock &block);
    void addTable(const ReportTable &table);
    void addSpace(double height);
    // A horizontal rule across the content.
    void addRule(double width = 0.3);
    void newPage();

    // The finished report; the composer is spent afterwards.
    ReportDocument finish();

    // Height a text takes at a width (what the renderer will need).
    static double textHeight(const QString &text, const ReportTextStyle &style, const QString &family, double width);
    // Width a single-line text takes.
    static double textWidth(const QString &text, const ReportTextStyle &style, const QString &family);

private:
    ReportPage &page();
    void ensureRoom(double height);
    void place(ReportItem item, double dx, double dy);
    QList<double> tableWidths(const ReportTable &table) const;
    void tableHeadings(const ReportTable &table, const QList<double> &widths);
    void tableRow(const ReportTable &table, const QList<double> &widths, const QStringList &cells, const QString &role,
                  bool bold);
    double rowHeight(const ReportTable &table, const QList<double> &widths, const QStringList &cells, bool bold) const;

    ReportDocument m_document;
    double m_cursor = 0;
    QString m_dateLabel = QStringLiteral("打印日期：");
    QDate m_date = QDate::currentDate();
    bool m_titleInHeader = false;
    bool m_footer = true;
};
