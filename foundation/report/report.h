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

// The longest valid values of fields that printed forms share. A field keeps room for its
// longest value at full size; what is longer still wraps or is set smaller.
namespace ReportWidest {
// 18-character resident identity number (driving licences carry the same number).
inline QString idNumber() { return QStringLiteral("00000000000000000X"); }
// Area code, number and extension.
inline QString phone() { return QStringLiteral("0000-00000000-000"); }
// A day's date and a serial that has grown to six digits.
inline QString contractNumber() { return QStringLiteral("20240501000001"); }
inline QString date() { return QStringLiteral("2024-05-01"); }
inline QString dateTime() { return QStringLiteral("2024-05-01 09:00"); }
// Eight characters; longer names wrap.
inline QString personName() { return QString(8, QChar(0x6C49)); }
// A customer or member number as typed or read from a card.
inline QString personNumber() { return QStringLiteral("0000000000"); }
} // namespace ReportWidest

struct ReportTextStyle
{
    double pointSize = 10;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;     // break long texts over several lines
    bool breakWords = false; // with wrap: break inside words too (what fits nowhere else)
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
    // What the printout is about (a contract or booking number), part of its file name.
    QString subject;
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
    QString widest; // the longest valid value: its column keeps room for it (empty: no claim)
};

// Where the columns of label/value pairs lie across a width: each column is wide enough for
// its labels and for the longest valid values claimed in it; the rest is shared.
struct PairGrid
{
    QList<double> left;   // left edge of each column
    QList<double> label;  // label width of each column
    QList<double> width;  // whole width of each column, label included

    int columns() const { return int(left.size()); }
    double right(int column) const { return left.at(column) + width.at(column); }
};

// Lays out a report from top to bottom: content moves a cursor down the page and breaks onto
// a new page where it does not fit. finish() adds the page header ("打印日期：" and the date)
// and the footer ("第N页") to every page.
class ReportComposer
{
public:
    explicit ReportComposer(const QString &title = {});

    void setFontFamily(const QString &family) { m_document.fontFamily = family; }
    void setSubject(const QString &subject) { m_document.subject = subject.trimmed(); }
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
    // Label/value pairs in `columns` columns, row by row; a long value wraps. A label column
    // is at least `labelWidth` wide and as wide as its longest label.
    void addPairs(const QList<ReportPair> &pairs, int columns, double labelWidth, const ReportTextStyle &style = {},
                  bool framed = false);
    void addPairs(const QList<ReportPair> &pairs, const PairGrid &grid, const ReportTextStyle &style = {},
                  bool framed = false);
    // The columns of pairs across `width` (the content width when 0).
    PairGrid pairGrid(const QList<ReportPair> &pairs, int columns, double labelWidth, const ReportTextStyle &style = {},
                      bool framed = false, double width = 0) const;
    // The rows of pairs as blocks, each as high as its tallest value (at least minRowHeight).
    QList<ReportBlock> pairRows(const QList<ReportPair> &pairs, const PairGrid &grid, const ReportTextStyle &style = {},
                                bool framed = false, double minRowHeight = 6) const;
    void addBlock(const ReportBlock &block);
    void addTable(const ReportTable &table);
    void addSpace(double height);
    // A horizontal rule across the content.
    void addRule(double width = 0.3);
    void newPage();

    // The finished report, every text fitted into its rectangle; the composer is spent afterwards.
    ReportDocument finish();

    // Height a text takes at a width (what the renderer will need).
    static double textHeight(const QString &text, const ReportTextStyle &style, const QString &family, double width);
    // Width a single-line text takes.
    static double textWidth(const QString &text, const ReportTextStyle &style, const QString &family);
    // Whether a text item shows whole inside its rectangle (less the padding of a frame).
    static bool fits(const ReportItem &item, const QString &family);
    // Sets a text that does not fit its rectangle smaller (and wrapped where the rectangle has
    // room for lines) until it does; what fits at no size is broken inside its words.
    static void fit(ReportItem &item, const QString &family);
    // The style a text takes in a field of this width whose height grows with it: smaller
    // only when a word is wider than the field.
    static ReportTextStyle grownStyle(const QString &text, const ReportTextStyle &style, const QString &family,
                                      double width);
    // Room left around a framed text, so that it does not touch its lines.
    static double cellPadding() { return 1.0; }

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
