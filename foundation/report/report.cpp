/*
 * Lays out reports in millimetres as pages of positioned items, ready to be drawn elsewhere.
 * Content is first built as a ReportBlock with coordinates relative to its own top-left corner;
 * addBlock then moves it to the cursor, opening a new page when it does not fit. Heights are
 * measured with the same font metrics and shrinking rules that later choose the text style, so the
 * two must stay in step. Page settings and header choices feed contentTop, contentBottom and
 * contentWidth, so they belong before any content. finish adds headers and footers, fits the
 * remaining texts and hands the document out.
 */
#include "report.h"
#include "helpers.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>

namespace {

// Text is measured on an image of 0.1 mm pixels, so that measures are device-independent.
const double measureScale = 10.0;

QFontMetricsF metrics(const ReportTextStyle &style, const QString &family)
{
    // The resolution is 10000 dots per metre, so one pixel is 0.1 mm and dividing a measure by
    // measureScale gives millimetres. The image is created once and shared by all measurements.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(int(1000 * measureScale));
        image.setDotsPerMeterY(int(1000 * measureScale));
        return image;
    }();
    // The style's own family wins; the document's family is only the fallback.
    QFont font(style.family.isEmpty() ? family : style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    return QFontMetricsF(font, &device);
}

const double framePadding = ReportComposer::cellPadding();

// Smallest size a text is set in to make it fit.
const double smallestPointSize = 5.0;

// What the measures on the 0.1 mm image may be short of the printer's: a text fits when it
// leaves this much of its width free.
const double fitSlack = 0.2;

int textFlags(const ReportTextStyle &style)
{
    int flags = int(style.alignment);
    if (style.wrap)
        flags |= style.breakWords ? int(Qt::TextWrapAnywhere) : int(Qt::TextWordWrap);
    return flags;
}

using PairRow = QList<QPair<int, ReportPair>>;

// Pairs gathered into rows: a pair that does not fit the rest of a row starts the next one.
QList<PairRow> pairLayout(const QList<ReportPair> &pairs, int columns)
{
    // Starts with one empty row, so an empty list yields a single empty row, which pairRows skips.
    QList<PairRow> rows(1);
    int used = 0;
    for (const ReportPair &pair : pairs) {
        // Limiting the span to the column count means a pair fits at least an empty row. With 3
        // columns, spans 2, 2, 1 give a first row with one pair at column 0, then a second row
        // with pairs at columns 0 and 2.
        const int span = qBound(1, pair.span, columns);
        if (used + span > columns) {
            rows.append(PairRow());
            used = 0;
        }
        ReportPair placed = pair;
        placed.span = span;
        rows.last().append({used, placed});
        used += span;
    }
    return rows;
}

} // namespace

QList<ReportItem> ReportPage::withRole(const QString &role) const
{
    QList<ReportItem> found;
    for (const ReportItem &item : items)
        if (item.role == role)
            found << item;
    return found;
}

QStringList ReportPage::texts() const
{
    QStringList list;
    for (const ReportItem &item : items)
        if (item.kind == ReportItem::Text)
            list << item.text;
    return list;
}

QStringList ReportPage::texts(const QString &role) const
{
    QStringList list;
    for (const ReportItem &item : items)
        if (item.kind == ReportItem::Text && item.role == role)
            list << item.text;
    return list;
}

QList<ReportItem> ReportPage::ofKind(ReportItem::Kind kind) const
{
    QList<ReportItem> found;
    for (const ReportItem &item : items)
        if (item.kind == kind)
            found << item;
    return found;
}

QSizeF ReportDocument::pageSizeMm() const
{
    const QSizeF size = pageSize.size(QPageSize::Millimeter);
    // QPageSize describes the sheet upright, so landscape swaps the sides: A4 becomes 297 by 210
    // mm.
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QStringList ReportDocument::texts() const
{
    QStringList list;
    for (const ReportPage &page : pages)
        list += page.texts();
    return list;
}

// The height reaches down to the lowest item and never shrinks; it is what addBlock reserves on
// the page.
void ReportBlock::grow(const QRectF &rect) { height = qMax(height, rect.bottom()); }

ReportItem &ReportBlock::text(const QRectF &rect, const QString &text, const ReportTextStyle &style, int frame,
                              const QString &role)
{
    ReportItem item;
    item.kind = ReportItem::Text;
    item.rect = rect;
    item.text = text;
    item.style = style;
    item.frame = frame;
    item.role = role;
    items << item;
    grow(rect);
    // The reference points into items, so adjust the item before adding the next one, which may
    // move the storage.
    return items.last();
}

void ReportBlock::pair(const QRectF &rect, double labelWidth, const QString &label, const QString &value,
                       const ReportTextStyle &style, int frame)
{
    text(QRectF(rect.left(), rect.top(), labelWidth, rect.height()), label, style, frame, QStringLiteral("label"));
    text(QRectF(rect.left() + labelWidth, rect.top(), rect.width() - labelWidth, rect.height()), value, style, frame,
         QStringLiteral("value"));
}

ReportItem &ReportBlock::line(const QPointF &from, const QPointF &to, double width)
{
    ReportItem item;
    item.kind = ReportItem::Line;
    item.rect = QRectF(from, to);
    item.lineWidth = width;
    item.role = QStringLiteral("line");
    items << item;
    // A line drawn upwards has a rectangle of negative height. From (0, 5) to (10, 2) its bottom
    // would be 2; normalizing makes it 5, the lower end.
    grow(QRectF(from, to).normalized());
    return items.last();
}

ReportItem &ReportBlock::rectangle(const QRectF &rect, double width)
{
    ReportItem item;
    item.kind = ReportItem::Rect;
    item.rect = rect;
    item.lineWidth = width;
    item.role = QStringLiteral("rectangle");
    items << item;
    grow(rect);
    return items.last();
}

bool ReportBlock::picture(const QRectF &rect, const QString &file)
{
    // Grows before the file is checked, so a missing picture still keeps its space and the layout
    // does not shift.
    grow(rect);
    if (file.trimmed().isEmpty() || !QFile::exists(file))
        return false;
    ReportItem item;
    item.kind = ReportItem::Picture;
    item.rect = rect;
    item.text = file;
    item.role = QStringLiteral("picture");
    items << item;
    return true;
}

// Keeps only the payload and its type; nothing is encoded here. The style is for the readable
// text, centred at the bottom of the rectangle.
ReportItem &ReportBlock::barcode(const QRectF &rect, const QString &payload, BarcodeType type, double textPointSize)
{
    ReportItem item;
    item.kind = ReportItem::Barcode;
    item.rect = rect;
    item.text = payload;
    item.barcode = type;
    item.style = ReportTextStyle::of(textPointSize, false, Qt::AlignHCenter | Qt::AlignBottom);
    item.role = QStringLiteral("barcode");
    items << item;
    grow(rect);
    return items.last();
}

ReportComposer::ReportComposer(const QString &title) { m_document.title = title; }

void ReportComposer::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation)
{
    m_document.pageSize = QPageSize(size);
    m_document.orientation = orientation;
}

void ReportComposer::setPageHeader(const QString &label, const QDate &date)
{
    m_dateLabel = label;
    m_date = date;
}

double ReportComposer::contentLeft() const { return m_document.margins.left(); }

double ReportComposer::contentWidth() const
{
    return m_document.pageSizeMm().width() - m_document.margins.left() - m_document.margins.right();
}

double ReportComposer::contentTop() const
{
    const bool header = !m_dateLabel.isEmpty() || m_titleInHeader;
    // The header band drawn by finish is 6 mm high, and reserving 8 leaves a gap of 2 mm above the
    // content.
    return m_document.margins.top() + (header ? 8 : 0);
}

double ReportComposer::contentBottom() const
{
    // Mirrors the header: a 6 mm footer plus a 2 mm gap, both above the bottom margin.
    return m_document.pageSizeMm().height() - m_document.margins.bottom() - (m_footer ? 8 : 0);
}

// Opens the first page on demand, so content can be added without calling newPage first.
ReportPage &ReportComposer::page()
{
    if (m_document.pages.isEmpty())
        newPage();
    return m_document.pages.last();
}

void ReportComposer::newPage()
{
    m_document.pages.append(ReportPage());
    m_cursor = contentTop();
}

void ReportComposer::ensureRoom(double height)
{
    // Called for its side effect: without a first page the cursor would not yet stand at
    // contentTop.
    page();
    // The second condition keeps a block taller than the page on the fresh page it is already on.
    // Without it an empty page would be left behind, and the block would fit no better on the
    // next. The 0.01 mm absorbs rounding in the cursor.
    if (m_cursor + height > contentBottom() && m_cursor > contentTop() + 0.01)
        newPage();
}

void ReportComposer::place(ReportItem item, double dx, double dy)
{
    item.rect.translate(dx, dy);
    page().items << item;
}

// Without wrapping the result is the height of one line, whatever the width. Wrapped text is laid
// out in the given width and is at least one line high.
double ReportComposer::textHeight(const QString &text, const ReportTextStyle &style, const QString &family, double width)
{
    const QFontMetricsF fm = metrics(style, family);
    if (!style.wrap || text.isEmpty())
        return fm.height() / measureScale;
    // The width is kept at 1 mm or more, so a column squeezed to nothing still gives a usable
    // rectangle. The height of 1e7 pixels leaves the number of lines unrestricted.
    const QRectF bounds = fm.boundingRect(QRectF(0, 0, qMax(1.0, width) * measureScale, 1e7), textFlags(style), text);
    return qMax(fm.height(), bounds.height()) / measureScale;
}

double ReportComposer::textWidth(const QString &text, const ReportTextStyle &style, const QString &family)
{
    return metrics(style, family).horizontalAdvance(text) / measureScale;
}

// Tells whether a text can be drawn inside its rectangle. Empty texts, lines, rectangles and
// pictures pass; a barcode is tested only for the width of its readable text.
bool ReportComposer::fits(const ReportItem &item, const QString &family)
{
    if (item.text.isEmpty())
        return true;
    if (item.kind == ReportItem::Barcode)
        return textWidth(item.text, item.style, family) <= item.rect.width() - fitSlack;
    if (item.kind != ReportItem::Text)
        return true;
    // A framed text loses the padding on both sides before it is measured.
    const double width = item.rect.width() - (item.frame != ReportItem::NoFrame ? 2 * framePadding : 0);
    if (width <= fitSlack)
        return false;
    const QRectF bounds = metrics(item.style, family)
                              .boundingRect(QRectF(0, 0, width * measureScale, 1e7), textFlags(item.style), item.text);
    // An unframed text in a 30 mm wide rectangle may take up 29.8 mm. The height gets 0.01 mm of
    // tolerance instead, because callers often size the rectangle from this same measure.
    return bounds.width() / measureScale <= width - fitSlack && bounds.height() / measureScale <= item.rect.height() + 0.01;
}

// Finds the style fit would choose if only the width were limited. Callers set the row height from
// it afterwards, so they must pass the width with any cell padding already taken off.
ReportTextStyle ReportComposer::grownStyle(const QString &text, const ReportTextStyle &style, const QString &family,
                                           double width)
{
    ReportItem probe;
    // So tall that the height test does not decide; the text shrinks only when its lines are too
    // wide.
    probe.rect = QRectF(0, 0, width, 1e5);
    probe.text = text;
    probe.style = style;
    fit(probe, family);
    return probe.style;
}

// Changes the style only when the text does not fit, so it can run again on items that were
// already fitted. At each size it tries the item's own wrapping first and then, for single-line
// text, several lines, so wrapping is preferred to the next smaller size.
void ReportComposer::fit(ReportItem &item, const QString &family)
{
    if (fits(item, family))
        return;
    ReportItem trial = item;
    // Text that starts below the limit is not enlarged: 4 pt is tried at 4 pt only.
    const double smallest = qMin(item.style.pointSize, smallestPointSize);
    // A 9 pt text is tried at 9, 8.5 and so on down to 5. The 1e-6 keeps rounding from skipping
    // the last step.
    for (double size = item.style.pointSize; size >= smallest - 1e-6; size -= 0.5) {
        trial.style.pointSize = size;
        // Undoes the wrapping tried in the previous round.
        trial.style.wrap = item.style.wrap;
        if (fits(trial, family)) {
            item.style = trial.style;
            return;
        }
        // A single line that does not fit may take the room for several.
        if (item.kind == ReportItem::Text && !item.style.wrap) {
            trial.style.wrap = true;
            if (fits(trial, family)) {
                item.style = trial.style;
                return;
            }
        }
    }
    // Last resort, used even if the text still overflows: the smallest size, with lines broken
    // inside words. A 9.3 pt text is tried down to 5.3 and then drops to 5 here.
    trial.style.pointSize = smallest;
    if (item.kind == ReportItem::Text) {
        trial.style.wrap = true;
        trial.style.breakWords = true;
    }
    item.style = trial.style;
}

void ReportComposer::addTitle(const QString &text, double pointSize)
{
    const ReportTextStyle style = ReportTextStyle::of(pointSize, true, Qt::AlignCenter);
    const double height = textHeight(text, style, m_document.fontFamily, contentWidth()) + 2;
    // The title gets its room before the block is built, and addBlock then finds it already there.
    ensureRoom(height);
    ReportBlock block;
    block.text(QRectF(0, 0, contentWidth(), height), text, style, ReportItem::NoFrame, QStringLiteral("title"));
    addBlock(block);
    addSpace(2);
}

void ReportComposer::addText(const QString &text, const ReportTextStyle &style, const QString &role)
{
    ReportTextStyle wrapped = style;
    // Wrapping is forced whatever the style says, because the block takes its height from the
    // wrapped text.
    wrapped.wrap = true;
    const double height = textHeight(text, wrapped, m_document.fontFamily, contentWidth()) + 1;
    ReportBlock block;
    block.text(QRectF(0, 0, contentWidth(), height), text, wrapped, ReportItem::NoFrame, role);
    addBlock(block);
}

// Works out one set of column positions that pairRows can apply to any list of pairs with the same
// columns. Label widths start at labelWidth and grow to the longest label in their column. Value
// widths follow from the widest texts the pairs declare, not from their current values.
PairGrid ReportComposer::pairGrid(const QList<ReportPair> &pairs, int columns, double labelWidth,
                                  const ReportTextStyle &style, bool framed, double width) const
{
    columns = qMax(1, columns);
    if (width <= 0)
        width = contentWidth();
    const double padding = framed ? 2 * framePadding : 0;
    QList<double> labels(columns, labelWidth);
    QList<double> needs(columns, 0.0);
    for (const PairRow &row : pairLayout(pairs, columns))
        for (const auto &[column, pair] : row) {
            if (!pair.label.isEmpty())
                labels[column] = qMax(labels[column], textWidth(pair.label, style, m_document.fontFamily) + padding + 2);
            // A pair spanning several columns makes no claim, since its need cannot be assigned to
            // one of them. Twice fitSlack leaves the widest text clear of the limit that fits
            // applies.
            if (pair.span == 1 && !pair.widest.isEmpty())
                needs[column] = qMax(needs[column],
                                     textWidth(pair.widest, style, m_document.fontFamily) + padding + 2 * fitSlack);
        }
    double valueRoom = width;
    for (double label : labels)
        valueRoom -= label;
    // Labels keep their width even when they alone exceed the room; the values then get nothing.
    valueRoom = qMax(0.0, valueRoom);

    // Columns whose longest value needs more than an even share get what they need; the
    // others share the rest evenly. Claims beyond the width are narrowed together.
    QList<double> values(columns, 0.0);
    // Each round fixes the columns that need more than the present share, which makes the share
    // smaller and may push another column over it. With 100 mm and needs of 60, 25 and 10, the
    // share is 33.3, then 20, then 15, giving 60, 25 and 15. A round either claims a column or
    // ends the loop, so it stops.
    QList<bool> claimed(columns, false);
    for (bool changed = true; changed;) {
        changed = false;
        double rest = valueRoom;
        int open = 0;
        for (int c = 0; c < columns; ++c) {
            if (claimed.at(c))
                rest -= needs.at(c);
            else
                ++open;
        }
        const double share = open > 0 ? qMax(0.0, rest) / open : 0;
        for (int c = 0; c < columns; ++c)
            if (!claimed.at(c) && needs.at(c) > share) {
                claimed[c] = true;
                changed = true;
            }
        if (!changed)
            for (int c = 0; c < columns; ++c)
                values[c] = claimed.at(c) ? needs.at(c) : share;
    }
    double claimedTotal = 0;
    for (double value : values)
        claimedTotal += value;
    // Needs of 90 and 60 in 100 mm are both claimed and add up to 150, so they are scaled to 60
    // and 40.
    if (claimedTotal > valueRoom && claimedTotal > 0)
        for (double &value : values)
            value *= valueRoom / claimedTotal;

    PairGrid grid;
    double x = 0;
    for (int c = 0; c < columns; ++c) {
        grid.left << x;
        grid.label << labels.at(c);
        // The width of a grid column covers label and value together, so the running sum gives the
        // left edge of the next one.
        grid.width << labels.at(c) + values.at(c);
        x += grid.width.last();
    }
    return grid;
}

// Builds one block per row of pairs without placing it, so the caller can measure or move the
// rows. The grid must come from the same framed setting, since the padding is part of its widths.
QList<ReportBlock> ReportComposer::pairRows(const QList<ReportPair> &pairs, const PairGrid &grid,
                                            const ReportTextStyle &style, bool framed, double minRowHeight) const
{
    QList<ReportBlock> blocks;
    if (grid.columns() == 0)
        return blocks;
    const int frame = framed ? int(ReportItem::FrameAll) : int(ReportItem::NoFrame);
    const double padding = framed ? 2 * framePadding : 0;
    ReportTextStyle valueStyle = style;
    valueStyle.wrap = true;
    // A row is as high as its tallest value.
    for (const PairRow &row : pairLayout(pairs, grid.columns())) {
        if (row.isEmpty())
            continue;
        // An empty text measures as one line, so a row without values still has a line's height
        // plus 2 mm.
        double height = qMax(minRowHeight, textHeight(QString(), style, m_document.fontFamily, 100) + 2);
        QList<ReportTextStyle> valueStyles;
        for (const auto &[column, pair] : row) {
            // A value that spans columns also covers the label space of the later ones. With two
            // columns of 20 mm label and 40 mm value, a span of 2 leaves 120 - 20 = 100 mm before
            // padding.
            const double valueWidth =
                grid.right(column + pair.span - 1) - grid.left.at(column) - grid.label.at(column) - padding;
            valueStyles << grownStyle(pair.value, valueStyle, m_document.fontFamily, valueWidth);
            height = qMax(height, textHeight(pair.value, valueStyles.last(), m_document.fontFamily, valueWidth) + 2);
        }
        ReportBlock block;
        // Needs a second pass, because the common height is known only after all values of the row
        // were measured.
        for (int i = 0; i < row.size(); ++i) {
            const auto &[column, pair] = row.at(i);
            const double left = grid.left.at(column);
            const double label = grid.label.at(column);
            block.text(QRectF(left, 0, label, height), pair.label, style, frame, QStringLiteral("label"));
            block.text(QRectF(left + label, 0, grid.right(column + pair.span - 1) - left - label, height), pair.value,
                       valueStyles.at(i), frame, QStringLiteral("value"));
        }
        blocks << block;
    }
    return blocks;
}

void ReportComposer::addPairs(const QList<ReportPair> &pairs, int columns, double labelWidth, const ReportTextStyle &style,
                              bool framed)
{
    addPairs(pairs, pairGrid(pairs, columns, labelWidth, style, framed), style, framed);
}

void ReportComposer::addPairs(const QList<ReportPair> &pairs, const PairGrid &grid, const ReportTextStyle &style,
                              bool framed)
{
    for (const ReportBlock &block : pairRows(pairs, grid, style, framed))
        addBlock(block);
}

void ReportComposer::addBlock(const ReportBlock &block)
{
    ensureRoom(block.height);
    // Read after ensureRoom, which may have moved the cursor to the top of a new page.
    const double top = m_cursor;
    for (const ReportItem &item : block.items)
        place(item, contentLeft(), top);
    m_cursor = top + block.height;
}

void ReportComposer::addSpace(double height)
{
    page();
    // Space stops at the bottom of the content area and does not carry over, so the next block
    // starts a new page without a gap above it.
    m_cursor = qMin(m_cursor + height, contentBottom());
}

void ReportComposer::addRule(double width)
{
    ReportBlock block;
    block.line(QPointF(0, 1), QPointF(contentWidth(), 1), width);
    // The line lies at 1 mm and would end the block there; the set height adds another 1 mm below
    // it.
    block.height = 2;
    addBlock(block);
}

// Columns with a width keep it, and the others share the rest in proportion to their longest text.
// With 180 mm, one column fixed at 30 and weights of 10 and 20, the open columns get 50 and 100
// mm.
QList<double> ReportComposer::tableWidths(const ReportTable &table) const
{
    QList<double> widths;
    double fixed = 0;
    double weights = 0;
    QList<double> weight;
    for (int c = 0; c < table.columns.size(); ++c) {
        const ReportTable::Column &column = table.columns.at(c);
        fixed += column.width;
        int w = displayWidth(column.heading);
        // Only the first 200 rows are looked at, which limits the work on long tables; longer
        // texts further down wrap or shrink in their cells.
        for (int r = 0; r < table.rows.size() && r < 200; ++r)
            if (c < table.rows.at(r).size())
                w = qMax(w, displayWidth(table.rows.at(r).at(c)));
        // The bounds keep a very short column from vanishing and a very long one from taking
        // nearly all the room. Fixed columns weigh nothing.
        weight << (column.width > 0 ? 0.0 : qBound(4, w, 40));
        weights += weight.last();
    }
    const double rest = qMax(0.0, contentWidth() - fixed);
    for (int c = 0; c < table.columns.size(); ++c)
        widths << (table.columns.at(c).width > 0 ? table.columns.at(c).width : rest * weight.at(c) / qMax(1.0, weights));
    // Fixed widths that overrun the page are narrowed together.
    double total = 0;
    for (double w : widths)
        total += w;
    // Fixed widths of 120 and 80 in 160 mm become 96 and 64.
    if (total > contentWidth())
        for (double &w : widths)
            w *= contentWidth() / total;
    return widths;
}

// Measures a row before it is placed. Wrapping, weight and padding must match those in tableRow,
// or texts would not fit the cells drawn for them.
double ReportComposer::rowHeight(const ReportTable &table, const QList<double> &widths, const QStringList &cells,
                                 bool bold) const
{
    ReportTextStyle style = table.style;
    style.wrap = true;
    style.bold = bold;
    double height = table.minRowHeight;
    for (int c = 0; c < widths.size() && c < cells.size(); ++c) {
        const double width = widths.at(c) - 2 * framePadding;
        height = qMax(height, textHeight(cells.at(c), grownStyle(cells.at(c), style, m_document.fontFamily, width),
                                         m_document.fontFamily, width)
                                  + 1.5);
    }
    return height;
}

// Draws one cell per column: missing cells are drawn empty, so the grid lines stay complete, and
// surplus cells are ignored.
void ReportComposer::tableRow(const ReportTable &table, const QList<double> &widths, const QStringList &cells,
                              const QString &role, bool bold)
{
    const double height = rowHeight(table, widths, cells, bold);
    ReportBlock block;
    double x = 0;
    for (int c = 0; c < widths.size(); ++c) {
        ReportTextStyle style = table.style;
        style.wrap = true;
        style.bold = bold;
        style.alignment = role == QLatin1String("heading") ? Qt::Alignment(Qt::AlignCenter) : table.columns.at(c).alignment;
        // Styled at the width rowHeight used, so the chosen size and line count agree with the
        // row's height.
        if (c < cells.size())
            style = grownStyle(cells.at(c), style, m_document.fontFamily, widths.at(c) - 2 * framePadding);
        block.text(QRectF(x, 0, widths.at(c), height), c < cells.size() ? cells.at(c) : QString(), style,
                   table.gridLines ? int(ReportItem::FrameAll) : int(ReportItem::NoFrame), role);
        x += widths.at(c);
    }
    block.height = height;
    addBlock(block);
}

void ReportComposer::tableHeadings(const ReportTable &table, const QList<double> &widths)
{
    QStringList headings;
    for (const ReportTable::Column &column : table.columns)
        headings << column.heading;
    tableRow(table, widths, headings, QStringLiteral("heading"), true);
}

void ReportComposer::addTable(const ReportTable &table)
{
    const QList<double> widths = tableWidths(table);
    QStringList headings;
    for (const ReportTable::Column &column : table.columns)
        headings << column.heading;
    const double headingHeight = rowHeight(table, widths, headings, true);
    // Keeps the headings together with the first row, so they do not end up alone at the bottom of
    // a page.
    ensureRoom(headingHeight + (table.rows.isEmpty() ? 0 : rowHeight(table, widths, table.rows.first(), false)));
    tableHeadings(table, widths);
    for (const QStringList &row : table.rows) {
        const double height = rowHeight(table, widths, row, false);
        // The break is made here rather than left to addBlock, which would open the new page
        // without repeating the headings.
        if (m_cursor + height > contentBottom()) {
            newPage();
            tableHeadings(table, widths);
        }
        tableRow(table, widths, row, QStringLiteral("cell"), false);
    }
    if (!table.sums.isEmpty()) {
        // Tested with the bold height, because the sums are printed bold and may need more room
        // than a plain row.
        if (m_cursor + rowHeight(table, widths, table.sums, true) > contentBottom()) {
            newPage();
            tableHeadings(table, widths);
        }
        tableRow(table, widths, table.sums, QStringLiteral("sum"), true);
    }
}

// Ends the composition and moves the document out of the composer, so call it once, as the last
// step.
ReportDocument ReportComposer::finish()
{
    // An empty report still gets one page, with its header and footer.
    page();
    const double left = contentLeft();
    const double width = contentWidth();
    const double pageHeight = m_document.pageSizeMm().height();
    const ReportTextStyle small = ReportTextStyle::of(9);
    for (int i = 0; i < m_document.pages.size(); ++i) {
        ReportPage &p = m_document.pages[i];
        // Title and date share this rectangle; one is aligned left and the other right.
        const QRectF header(left, m_document.margins.top(), width, 6);
        if (m_titleInHeader) {
            ReportItem title;
            title.rect = header;
            title.text = m_document.title;
            title.style = ReportTextStyle::of(11, true, Qt::AlignLeft | Qt::AlignVCenter);
            title.role = QStringLiteral("pageHeaderTitle");
            p.items << title;
        }
        if (!m_dateLabel.isEmpty()) {
            ReportItem date;
            date.rect = header;
            date.text = m_dateLabel + m_date.toString(QStringLiteral("yyyy-MM-dd"));
            date.style = small;
            date.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
            date.role = QStringLiteral("pageHeader");
            p.items << date;
        }
        if (m_footer) {
            ReportItem footer;
            footer.rect = QRectF(left, pageHeight - m_document.margins.bottom() - 6, width, 6);
            footer.text = QStringLiteral("第%1页").arg(i + 1);
            footer.style = small;
            footer.style.alignment = Qt::AlignCenter;
            footer.role = QStringLiteral("pageFooter");
            p.items << footer;
        }
        // Covers the header and footer texts just added as well as items put into blocks without
        // measuring. Texts already styled by grownStyle normally pass the first test and stay as
        // they are.
        for (ReportItem &item : p.items)
            fit(item, m_document.fontFamily);
    }
    return std::move(m_document);
}
