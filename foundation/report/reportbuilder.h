#pragma once

#include "report.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlQueryModel;
struct SqlStatement;
class QWidget;

// A column of a printed list.
struct ReportColumn
{
    QString field;       // column of the model
    QString heading;     // empty: the field's name
    int decimals = -1;   // numbers with fixed decimals ("0.00" is 2); -1 prints them as stored
    bool sum = false;    // summed in the row after the last
    bool yesNo = false;  // printed "是" / "否"
    double width = 0;    // millimetres; 0 shares the page by contents
    bool list = false;   // a plate list, printed without its trailing "/"
};

struct ListReportOptions
{
    QString dateLabel = QStringLiteral("打印日期："); // empty: no page header
    bool pageFooter = true;                           // "第N页"
    bool titleInPageHeader = false;
    QString sumLabel = QStringLiteral("合计");        // first cell of the sum row when it is not summed
    QString fontFamily = ReportFonts::sans();
};

// A labelled value of a record report (one block per row).
struct ReportField
{
    QString label;
    QString field;
    int decimals = -1;
    bool yesNo = false;
    int span = 1;
    QString fixedText;   // printed for every row when `field` is empty (a constant of the report)
    QString widest;      // the longest valid value, which prints at full size (ReportPair::widest)
};

// Builds the reports that list forms print from what their grid shows.
class ReportBuilder
{
public:
    // Title, column headings repeated on every page, every row of the model (fetched to the
    // end), an optional sum row; landscape when the columns need it.
    static ReportDocument listReport(const QString &title, QSqlQueryModel *model, QList<ReportColumn> columns = {},
                                     const ListReportOptions &options = {});
    // One block per row: label/value pairs in `columns` columns (as wide as their labels and
    // longest values need, long values wrapping), and beside them the row's picture under its
    // caption when the file exists (otherwise the picture is left out).
    static ReportDocument recordReport(const QString &title, QSqlQueryModel *model, const QList<ReportField> &fields,
                                       int columns, const QString &pictureField = {}, const QString &pictureCaption = {},
                                       const ListReportOptions &options = {});
    // listReport shown in the preview: what a list form's 打印 needs in one line.
    static int previewList(const QString &title, QSqlQueryModel *model, const QList<ReportColumn> &columns = {},
                           QWidget *parent = nullptr, const ListReportOptions &options = {});

    // The rows a statement gives now (a list's filter included), read again for printing.
    static std::unique_ptr<QSqlQueryModel> rowsOf(const SqlStatement &statement);

    // A value as reports print it: dates "yyyy-MM-dd", times "yyyy-MM-dd hh:mm", numbers with
    // the decimals asked for, yes/no as "是"/"否".
    static QString text(const QVariant &value, int decimals = -1, bool yesNo = false);
};
