/*
 * Turns the rows of a query model into finished report documents, either as one table with an
 * optional sum row or as one block of label/value pairs per row. Both builders first load the
 * model to its end, then hand options, title and content to a ReportComposer in page order and
 * return what its finish() gives. Cell values pass through text(), so lists and record blocks
 * print dates, numbers and yes/no values alike. A separate helper runs a statement again to supply
 * a fresh model, and another sends a list straight to the preview.
 */
#include "reportbuilder.h"
#include "bast.h"
#include "helpers.h"
#include "money.h"
#include "reportpreview.h"
#include "session.h"
#include "sqlstatement.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// QSqlQueryModel may load a large result in batches, and rowCount() counts only what is loaded.
// Without this loop the row loops of the reports could stop early and sums would be too low.
void fetchAll(QSqlQueryModel *model)
{
    while (model->canFetchMore())
        model->fetchMore();
}

// Goes by the stored type and not by the content, so a string "12" is not a number here.
bool isNumber(const QVariant &value) { return SqlRead::isNumericType(value.metaType().id()); }

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3 and not as
// 0.30000000000000004.
QString plainNumber(double value) { return QString::number(value, 'g', 15); }

void applyOptions(ReportComposer &composer, const ListReportOptions &options)
{
    composer.setFontFamily(options.fontFamily);
    // No date is passed, so the header carries the day on which the report is built.
    composer.setPageHeader(options.dateLabel);
    composer.setPageFooter(options.pageFooter);
    composer.setTitleInPageHeader(options.titleInPageHeader);
}

} // namespace

QString ReportBuilder::text(const QVariant &value, int decimals, bool yesNo)
{
    // Tested before yes/no, so that an unknown value prints as nothing and not as "否".
    if (value.isNull())
        return {};
    if (yesNo)
        return SqlRead::yes(value) ? QStringLiteral("是") : QStringLiteral("否");
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    default: break;
    }
    // Text is tried as a number only when decimals are asked for: "12.5" with 2 decimals prints
    // "12.50", while with -1 it stays as stored. Text that does not parse leaves ok false and
    // falls through to be printed as it is.
    if (isNumber(value) || (decimals >= 0 && value.canConvert<double>())) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return decimals >= 0 ? Money::fromDouble(number).toString(decimals) : plainNumber(number);
    }
    QString text = value.toString();
    // The file keeps times as "yyyy-MM-dd hh:mm:ss"; lists show them to the minute.
    static const QRegularExpression fileTime(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}:\\d{2}$"));
    // Seconds are cut, not rounded: "2024-05-01T09:00:45" becomes "2024-05-01 09:00".
    if (fileTime.match(text).hasMatch())
        text = text.left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
    return text;
}

ReportDocument ReportBuilder::listReport(const QString &title, QSqlQueryModel *model, QList<ReportColumn> columns,
                                         const ListReportOptions &options)
{
    fetchAll(model);
    const QSqlRecord record = model->record();
    // Without columns from the caller every field of the model is printed under its own name, with
    // no sums. The parameter is taken by value so that it can be filled here.
    if (columns.isEmpty())
        for (int i = 0; i < record.count(); ++i)
            columns << ReportColumn{record.fieldName(i)};

    ReportComposer composer(title);
    applyOptions(composer, options);
    // Eight columns still print in portrait, nine turn the page. This comes before the title,
    // because what is placed depends on the page's width.
    if (columns.size() > 8)
        composer.setPage(QPageSize::A4, QPageLayout::Landscape);
    composer.addTitle(title);

    ReportTable table;
    QList<int> indexes;
    QList<Money> sums;
    bool anySum = false;
    for (const ReportColumn &column : columns) {
        // Gives -1 for a field the model lacks; the column then keeps its heading and gets null
        // values below. indexes, sums and table.columns run parallel to columns and must grow
        // together.
        indexes << record.indexOf(column.field);
        ReportTable::Column c;
        c.heading = column.heading.isEmpty() ? column.field : column.heading;
        c.width = column.width;
        table.columns << c;
        sums << Money();
        anySum = anySum || column.sum;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant value = indexes.at(c) < 0 ? QVariant() : model->index(row, indexes.at(c)).data(Qt::EditRole);
            cells << (columns.at(c).list ? PlateList::shown(value.toString())
                                         : text(value, columns.at(c).decimals, columns.at(c).yesNo));
            // The first row decides the alignment of the whole column: a numeric type there, or
            // fixed decimals, sets it to the right. In an empty list every column stays on the
            // left.
            if (row == 0 && (isNumber(value) || columns.at(c).decimals >= 0))
                table.columns[c].alignment = Qt::AlignRight | Qt::AlignVCenter;
            // Adds the model's value and not the cell's printed text, so formatting does not enter
            // the total.
            if (columns.at(c).sum)
                sums[c] += Money::fromVariant(value);
        }
        table.rows << cells;
    }
    // When no column is summed, table.sums stays empty, which means no sum row. Otherwise it gets
    // one entry for each column: with a name column and an amount summed to 12.5 at 2 decimals,
    // the row is "合计", "12.50".
    if (anySum) {
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c).sum)
                table.sums << (columns.at(c).decimals >= 0 ? sums.at(c).toString(columns.at(c).decimals)
                                                           : plainNumber(sums.at(c).toDouble()));
            else
                table.sums << (c == 0 ? options.sumLabel : QString());
        }
    }
    composer.addTable(table);
    return composer.finish();
}

ReportDocument ReportBuilder::recordReport(const QString &title, QSqlQueryModel *model, const QList<ReportField> &fields,
                                           int columns, const QString &pictureField, const QString &pictureCaption,
                                           const ListReportOptions &options)
{
    fetchAll(model);
    const QSqlRecord record = model->record();
    ReportComposer composer(title);
    applyOptions(composer, options);
    composer.addTitle(title);

    // Guards the grid against a count of zero or less.
    columns = qMax(1, columns);
    const bool withPicture = !pictureField.isEmpty();
    const double pictureWidth = withPicture ? 40 : 0;
    // The picture takes 40 mm at the right edge and 4 mm of gap: of a content width of 180 mm, the
    // pairs keep 136.
    const double pairsWidth = composer.contentWidth() - pictureWidth - (withPicture ? 4 : 0);
    const double rowHeight = 7;
    const ReportTextStyle style = ReportTextStyle::of(9);

    // One grid for every block, from the labels and the longest valid values.
    QList<ReportPair> shape;
    // Values are left empty on purpose: the grid then does not depend on any row, and the labels
    // line up from block to block.
    for (const ReportField &field : fields)
        shape << ReportPair{field.label, QString(), field.span, field.widest};
    const PairGrid grid = composer.pairGrid(shape, columns, 0, style, false, pairsWidth);

    for (int row = 0; row < model->rowCount(); ++row) {
        QList<ReportPair> pairs;
        for (const ReportField &field : fields) {
            // A field without a model column prints its fixedText; a column name that the model
            // lacks prints an empty value.
            const int index = field.field.isEmpty() ? -1 : record.indexOf(field.field);
            const QVariant value = index < 0 ? QVariant() : model->index(row, index).data(Qt::EditRole);
            pairs << ReportPair{field.label, field.field.isEmpty() ? field.fixedText : text(value, field.decimals, field.yesNo),
                                field.span};
        }
        ReportBlock block;
        double top = 0;
        for (const ReportBlock &line : composer.pairRows(pairs, grid, style, false, rowHeight)) {
            for (ReportItem item : line.items) {
                item.rect.translate(0, top);
                block.items << item;
            }
            top += line.height;
        }
        // Appending to items directly leaves the height untouched, so it is set here, before the
        // caption and picture are added.
        block.height = top;
        if (withPicture) {
            const double left = composer.contentWidth() - pictureWidth;
            block.text(QRectF(left, 0, pictureWidth, rowHeight), pictureCaption, ReportTextStyle::of(9, false, Qt::AlignCenter),
                       ReportItem::NoFrame, QStringLiteral("pictureCaption"));
            const int index = record.indexOf(pictureField);
            const QString file = index < 0 ? QString() : model->index(row, index).data().toString();
            block.picture(QRectF(left, rowHeight, pictureWidth, 45), file);
        }
        // The rule lies 2 mm below the content, with 3 mm of space after it. It belongs to the
        // block and so stays on the same page as its row.
        block.height += 2;
        block.line(QPointF(0, block.height), QPointF(composer.contentWidth(), block.height), 0.3);
        block.height += 3;
        composer.addBlock(block);
    }
    return composer.finish();
}

std::unique_ptr<QSqlQueryModel> ReportBuilder::rowsOf(const SqlStatement &statement)
{
    auto model = std::make_unique<QSqlQueryModel>();
    bool ok = false;
    QSqlQuery query = statement.run(Session::db(), &ok);
    if (ok)
        model->setQuery(std::move(query));
    // A failed statement gives an empty model, never a null pointer, so callers can't tell it from
    // a result without rows.
    return model;
}

int ReportBuilder::previewList(const QString &title, QSqlQueryModel *model, const QList<ReportColumn> &columns,
                               QWidget *parent, const ListReportOptions &options)
{
    // The document is complete before the dialog opens, so the preview does not read the model.
    return ReportPreview::preview(listReport(title, model, columns, options), parent);
}
