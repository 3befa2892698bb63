#include "excelio.h"
#include "connection.h"
#include "helpers.h"
#include "messages.h"
#include "progressdlg.h"
#include "schema.h"
#include "session.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QUrl>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <xlsxwriter.h>

namespace {

const lxw_color_t darkRed = 0xC80000; // red 200, green 0, blue 0

// Returns a reference to a function-local static, which setOpener overwrites to replace the way
// files are opened.
TExcelIo::Opener &opener()
{
    static TExcelIo::Opener open = [](const QString &file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    return open;
}

TExcelIo::SaveNameAsker &saveNameAsker()
{
    static TExcelIo::SaveNameAsker ask = [](const QString &suggested) {
        QFileDialog dialog(nullptr, QString(), suggested, QStringLiteral("EXCEL文件(*.xlsx)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    return ask;
}

// Empty until a folder is set; exportFolder() then falls back to the documents folder.
QString &folderSetting()
{
    static QString folder;
    return folder;
}

// ByValue postpones the choice to each cell, where the value's own type decides.
enum class CellKind { Text, Number, YesNo, Date, DateTime, ByValue };

CellKind cellKind(Schema::Kind kind)
{
    switch (kind) {
    case Schema::Kind::Text:
    case Schema::Kind::Memo:
        return CellKind::Text;
    case Schema::Kind::YesNo:
        return CellKind::YesNo;
    case Schema::Kind::Date:
        return CellKind::Date;
    case Schema::Kind::DateTime:
        return CellKind::DateTime;
    default:
        return CellKind::Number;
    }
}

// The kind the schema gives the column a field comes from: of its table when the driver names
// one, else of every described column of that name when they agree. Nothing for a computed or
// renamed column.
std::optional<CellKind> describedKind(const QSqlField &field)
{
    const auto kindIn = [&field](const Schema::Table &table) -> std::optional<CellKind> {
        for (const Schema::Column &column : table.columns)
            if (column.name.compare(field.name(), Qt::CaseInsensitive) == 0)
                return cellKind(column.kind);
        return std::nullopt;
    };
    // An unknown table name, as a computed column has, gives no table here. A known table that
    // lacks the column also falls through to the search over all tables.
    if (const Schema::Table *table = Schema::table(field.tableName()))
        if (const std::optional<CellKind> kind = kindIn(*table))
            return kind;
    std::optional<CellKind> found;
    for (const Schema::Table &table : Schema::tables()) {
        const std::optional<CellKind> kind = kindIn(table);
        if (!kind)
            continue;
        // Two tables that disagree settle nothing: a name that is a Date in one and Text in
        // another yields no kind, and the caller uses the driver's type instead.
        if (found && *found != *kind)
            return std::nullopt;
        found = kind;
    }
    return found;
}

// What the driver reports: the file gives yes/no columns as integers and dates as texts, the
// server its own types.
CellKind kindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return CellKind::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return CellKind::Number;
    case QMetaType::Bool:
        return CellKind::YesNo;
    case QMetaType::QDate:
        return CellKind::Date;
    case QMetaType::QDateTime:
        return CellKind::DateTime;
    default:
        return CellKind::ByValue;
    }
}

// The width a number takes as written, without formatting the common whole numbers.
int numberWidth(double value)
{
    if (std::abs(value) < 1e15 && value == std::trunc(value)) {
        qint64 whole = qint64(value);
        int width = whole < 0 ? 2 : 1;
        for (whole = whole < 0 ? -whole : whole; whole >= 10; whole /= 10)
            ++width;
        return width;
    }
    return int(QString::number(value, 'g', 15).size());
}

// One worksheet being written row by row (libxlsxwriter's constant-memory mode keeps only the
// current row in memory), with the widths of its columns measured on the way. The cells go to
// libxlsxwriter on a thread of its own, a batch at a time, so that reading and converting the
// next rows overlaps writing the last ones; the queue holds a few batches, a few thousand cells.
class SheetWriter
{
public:
    // The values index m_formats, so a new style needs a larger array and a format made in the
    // constructor.
    enum Style { Title, Heading, Cell, Plain };

    explicit SheetWriter(const QString &path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book)
            return;
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        m_formats[Title] = workbook_add_format(m_book);
        format_set_bold(m_formats[Title]);
        format_set_font_size(m_formats[Title], 20);
        format_set_font_color(m_formats[Title], darkRed);
        m_formats[Heading] = workbook_add_format(m_book);
        format_set_bold(m_formats[Heading]);
        format_set_border(m_formats[Heading], LXW_BORDER_THIN);
        format_set_border_color(m_formats[Heading], darkRed);
        m_formats[Cell] = workbook_add_format(m_book);
        format_set_border(m_formats[Cell], LXW_BORDER_THIN);
        format_set_border_color(m_formats[Cell], darkRed);
        m_formats[Plain] = nullptr;
        if (m_sheet)
            m_writer = std::thread([this] { drain(); });
    }

    ~SheetWriter()
    {
        stopWriter();
        if (m_book)
            workbook_close(m_book);
    }

    bool ok() const { return m_book && m_sheet; }

    // The title is left out of the widths: it may run over the columns beside it.
    void title(const QString &text) { write(0, 0, text, Title, false); }

    void text(int row, int column, const QString &value, Style style)
    {
        if (value.isEmpty())
            blank(row, column, style);
        else
            write(row, column, value, style, true);
    }

    void number(int row, int column, double value, Style style)
    {
        add(row, column, Kind::Number, style).number = value;
        measure(column, numberWidth(value));
    }

    void yesNo(int row, int column, bool value, Style style)
    {
        add(row, column, Kind::YesNo, style).number = value ? 1 : 0;
        measure(column, value ? 4 : 5); // TRUE, FALSE
    }

    void blank(int row, int column, Style style)
    {
        if (m_formats[style])
            add(row, column, Kind::Blank, style);
        measure(column, 0);
    }

    // A value as the database gave it, in the column's kind.
    void value(int row, int column, const QVariant &v, CellKind kind, Style style)
    {
        if (v.isNull()) {
            blank(row, column, style);
            return;
        }
        if (kind == CellKind::ByValue)
            kind = kindOf(v.metaType());
        switch (kind) {
        case CellKind::Number: {
            bool ok = false;
            const double n = v.toDouble(&ok);
            if (ok)
                number(row, column, n, style);
            else
                text(row, column, v.toString(), style);
            return;
        }
        case CellKind::YesNo:
            yesNo(row, column, SqlRead::yes(v), style);
            return;
        case CellKind::Date: {
            if (const QString stored = storedForm(v, false); !stored.isEmpty()) {
                text(row, column, stored, style);
                return;
            }
            const QDate date = SqlRead::date(v);
            text(row, column, date.isValid() ? written(date, {}) : v.toString(), style);
            return;
        }
        case CellKind::DateTime: {
            if (const QString stored = storedForm(v, true); !stored.isEmpty()) {
                text(row, column, stored, style);
                return;
            }
            const QDateTime time = SqlRead::dateTime(v);
            text(row, column, time.isValid() ? written(time.date(), time.time()) : v.toString(), style);
            return;
        }
        default:
            text(row, column, v.toString(), style);
            return;
        }
    }

    // "yyyy-MM-dd", and " hh:mm:ss" after it when a time is given, formatted directly: the
    // server's dates and times are written a hundred thousand at a time.
    static QString written(const QDate &date, const QTime &time)
    {
        if (date.year() < 1 || date.year() > 9999)
            return time.isValid() ? QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                  : date.toString(QStringLiteral("yyyy-MM-dd"));
        char buffer[24];
        const int length = time.isValid()
            ? std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                time.hour(), time.minute(), time.second())
            : std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year(), date.month(), date.day());
        return QString::fromLatin1(buffer, length);
    }

    // A date (or date and time) the file stores as text in the written form ("yyyy-MM-dd",
    // "yyyy-MM-dd hh:mm:ss" or with a "T"), checked without parsing it as a local time: that
    // looks the time zone up for every cell, minutes on a long list. Empty for any other value.
    static QString storedForm(const QVariant &v, bool withTime)
    {
        if (v.metaType().id() != QMetaType::QString)
            return {};
        const QString t = v.toString();
        if (t.size() != (withTime ? 19 : 10))
            return {};
        const auto number = [&t](int from, int length) {
            int n = 0;
            for (int i = from; i < from + length; ++i) {
                const char16_t c = t.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        if (t.at(4) != u'-' || t.at(7) != u'-' || !QDate(number(0, 4), number(5, 2), number(8, 2)).isValid())
            return {};
        if (!withTime)
            return t;
        if ((t.at(10) != u' ' && t.at(10) != u'T') || t.at(13) != u':' || t.at(16) != u':')
            return {};
        const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
        if (hour < 0 || minute < 0 || second < 0 || !QTime(hour, minute, second).isValid())
            return {};
        if (t.at(10) == u' ')
            return t;
        return t.left(10) + QLatin1Char(' ') + t.mid(11);
    }

    // Sets the fitted widths and writes the file.
    bool close()
    {
        if (!m_book)
            return false;
        stopWriter();
        for (int column = 0; column < m_widths.size(); ++column)
            note(worksheet_set_column(
                m_sheet, lxw_col_t(column), lxw_col_t(column), qBound(4, m_widths.at(column) + 2, 80), nullptr));
        const lxw_error closed = workbook_close(m_book);
        m_book = nullptr;
        return closed == LXW_NO_ERROR && m_error == LXW_NO_ERROR;
    }

private:
    enum class Kind : quint8 { Text, Number, YesNo, Blank };
    struct Pending
    {
        lxw_row_t row;
        lxw_col_t column;
        Kind kind;
        Style style;
        double number;
        qsizetype text; // where the text starts in the batch's texts, ended by a zero byte
    };
    struct Batch
    {
        std::vector<Pending> cells;
        QByteArray texts;
    };
    static constexpr std::size_t batchCells = 8192;
    static constexpr std::size_t queuedBatches = 4;

    void write(int row, int column, const QString &value, Style style, bool measured)
    {
        // Added first: adding may hand the batch over and start a new one.
        Pending &cell = add(row, column, Kind::Text, style);
        cell.text = m_batch.texts.size();
        m_batch.texts += value.toUtf8();
        m_batch.texts += '\0';
        if (measured)
            measure(column, displayWidth(value));
    }

    Pending &add(int row, int column, Kind kind, Style style)
    {
        if (m_batch.cells.size() >= batchCells)
            send();
        m_batch.cells.push_back({lxw_row_t(row), lxw_col_t(column), kind, style, 0, 0});
        return m_batch.cells.back();
    }

    void measure(int column, int width)
    {
        if (m_widths.size() <= column)
            m_widths.resize(column + 1, 0);
        m_widths[column] = qMax(m_widths.at(column), width);
    }

    void send()
    {
        if (m_batch.cells.empty())
            return;
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.size() < queuedBatches; });
        m_queue.push_back(std::move(m_batch));
        lock.unlock();
        m_ready.notify_one();
        m_batch = Batch();
        m_batch.cells.reserve(batchCells);
    }

    // The writer's thread: every cell in the order given; the only one that touches the sheet
    // until it is stopped.
    void drain()
    {
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_queue.empty() || m_finished; });
                if (m_queue.empty())
                    return;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_room.notify_one();
            for (const Pending &c : batch.cells) {
                lxw_format *format = m_formats[c.style];
                switch (c.kind) {
                case Kind::Text:
                    note(worksheet_write_string(m_sheet, c.row, c.column, batch.texts.constData() + c.text, format));
                    break;
                case Kind::Number:
                    note(worksheet_write_number(m_sheet, c.row, c.column, c.number, format));
                    break;
                case Kind::YesNo:
                    note(worksheet_write_boolean(m_sheet, c.row, c.column, c.number != 0, format));
                    break;
                case Kind::Blank:
                    note(worksheet_write_blank(m_sheet, c.row, c.column, format));
                    break;
                }
            }
        }
    }

    // Hands over what is left and waits until all of it is written.
    void stopWriter()
    {
        if (!m_writer.joinable())
            return;
        send();
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_ready.notify_one();
        m_writer.join();
    }

    void note(lxw_error error)
    {
        // Keeps the first error. One refused cell, for instance in a row past the sheet's limit of
        // 1,048,576 or with text over 32,767 characters, makes ok() false, and the export is then
        // given up as a whole.
        if (error != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = error;
    }

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_formats[4] = {};
    QList<int> m_widths;
    lxw_error m_error = LXW_NO_ERROR; // written by the writer's thread until it is stopped
    Batch m_batch;
    std::deque<Batch> m_queue;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    bool m_finished = false;
    std::thread m_writer;
};

const QString officeMissing = QStringLiteral("你的操作系统没有安装OFFICE,没法进行导出数据到EXCEL");
const QString listOfficeMissing = QStringLiteral("您的系统没有安装OFFICE，不能进行Excel导出！");

// Counted before the rows are read: the rows stream from the server, and a second statement
// while they do would make the driver hold all of them in memory.
qlonglong rowCount(const SqlStatement &statement, const QSqlDatabase &db)
{
    // The copy brings the bound values along, since the wrapped text still holds their
    // placeholders.
    SqlStatement count = statement;
    QString sql = statement.sql.trimmed();
    // A semicolon inside the parentheses of a subselect would be a syntax error.
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    count.sql = QStringLiteral("select count(*) from (") + sql + QStringLiteral(") counted");
    bool ok = false;
    QSqlQuery counter = count.run(db, &ok);
    // -1 means the count failed; the export goes on without a known length.
    return ok && counter.next() ? counter.value(0).toLongLong() : -1;
}

} // namespace

TExcelIo::TExcelIo() = default;

QSqlDatabase TExcelIo::ExcelConection() const { return m_hasConnection ? Connection::named(m_connection) : QSqlDatabase(); }

// Keeps the connection's name, not the handle, and ExcelConection() looks it up again when asked.
// An invalid database leaves the object without a connection.
void TExcelIo::setExcelConection(const QSqlDatabase &db)
{
    m_connection = db.connectionName();
    m_hasConnection = db.isValid();
}

// Rebinds the one instance to the session's current database and engine at each call. Its other
// settings carry over from one caller to the next.
TExcelIo &TExcelIo::shared()
{
    static TExcelIo instance;
    instance.setExcelConection(Session::db());
    instance.setDBOjbect(Session::bast().engine() == Engine::Embedded ? pExcelAccess : pExcelMSSQL);
    return instance;
}

void TExcelIo::setOpener(Opener open)
{
    // Captured on the first call, before the replacement below, so passing an empty opener later
    // restores the desktop's.
    static const Opener desktop = opener();
    opener() = open ? std::move(open) : desktop;
}

void TExcelIo::setSaveNameAsker(SaveNameAsker ask)
{
    // Saved before the first replacement, as in setOpener, so an empty asker brings the file
    // dialog back.
    static const SaveNameAsker dialog = saveNameAsker();
    saveNameAsker() = ask ? std::move(ask) : dialog;
}

QString TExcelIo::exportFolder()
{
    if (!folderSetting().isEmpty())
        return folderSetting();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void TExcelIo::setExportFolder(const QString &folder) { folderSetting() = folder; }

QString TExcelIo::newFilePath(const QString &title) const
{
    QString name = title.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]+")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("数据导出");
    QDir folder(exportFolder());
    folder.mkpath(QStringLiteral("."));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    QString path = folder.filePath(name + QLatin1Char('_') + stamp + QStringLiteral(".xlsx"));
    for (int serial = 2; QFile::exists(path); ++serial)
        path = folder.filePath(
            name + QLatin1Char('_') + stamp + QLatin1Char('_') + QString::number(serial) + QStringLiteral(".xlsx"));
    return path;
}

void TExcelIo::endExport()
{
    m_caption.clear();
    m_hidden.clear();
}

// Answers true on each path: the workbook already exists, and a failed copy or a missing program
// to open it is only reported.
bool TExcelIo::finish(const QString &written, bool ask, const QString &failure, const QString &caption)
{
    QString file = written;
    if (ask) {
        const QString chosen = saveNameAsker()(QDir(exportFolder()).filePath(QFileInfo(written).fileName()));
        if (!chosen.isEmpty() && chosen != written) {
            // QFile::copy does not overwrite, so an existing file of the chosen name has to go
            // first.
            QFile::remove(chosen);
            if (QFile::copy(written, chosen)) {
                QFile::remove(written);
                file = chosen;
            } else {
                // The chosen file could not be written; the workbook stays where it was made.
                Messages::error(failure, caption);
            }
        }
    }
    m_lastFile = file;
    const QString where = QStringLiteral("数据已导出到文件：\n") + QDir::toNativeSeparators(file);
    // The opener is called only when m_visible is set; otherwise the operator just gets the
    // message with the path.
    if (m_visible && !opener()(file)) {
        Messages::warning(where + QStringLiteral("\n本机没有可以打开该文件的程序，请用电子表格软件打开它。"), caption);
        return true;
    }
    Messages::information(where, caption);
    return true;
}

bool TExcelIo::exporttospreadsheet(const QString &title, QSqlQueryModel *model)
{
    // Takes the statement from the model's query and runs it anew, so rows the model has not
    // fetched are exported too. Without a model the statement is empty and is reported as no data.
    return exporttospreadsheet(title, model ? SqlStatement::fromQuery(model->query()) : SqlStatement());
}

bool TExcelIo::exporttospreadsheet(const QString &title, const SqlStatement &statement)
{
    if (!title.trimmed().isEmpty())
        m_caption = title;
    struct EndGuard
    {
        TExcelIo *io;
        ~EndGuard() { io->endExport(); }
    } guard{this};

    const QSqlDatabase db = ExcelConection();
    if (!db.isValid() || !db.isOpen()) {
        Messages::error(QStringLiteral("请先设置好数据源,或是直接使用带有数据源参数的方式的"));
        return false;
    }
    const QString empty = QStringLiteral("当前数据为空,没有可以导出的对象!");
    if (statement.isEmpty()) {
        Messages::warning(empty);
        return false;
    }
    const qlonglong total = rowCount(statement, db);
    // Read forward only and written as read: a list of any length takes the memory of a row.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!statement.prepare(query) || !query.exec() || !query.isSelect()) {
        Messages::error(QStringLiteral("数据读取失败：") + query.lastError().text());
        return false;
    }
    if (!query.next()) {
        Messages::warning(empty);
        return false;
    }

    const QSqlRecord record = query.record();
    QList<int> columns;
    QStringList hidden;
    for (const QString &name : std::as_const(m_hidden))
        hidden << name.trimmed().toLower();
    for (int i = 0; i < record.count(); ++i)
        if (!hidden.contains(record.fieldName(i).toLower()))
            columns << i;
    // The schema decides where it knows the column, so that both engines write the same cells
    // (a yes/no column is a truth value, not the file's 1/0).
    QList<CellKind> kinds;
    for (int i : std::as_const(columns))
        kinds << describedKind(record.field(i)).value_or(kindOf(record.field(i).metaType()));

    ProgressWindow progress(QStringLiteral("正在进行数据导出操作,请稍候......"));
    progress.setRange(0, total >= 0 && total < INT_MAX ? int(total) + 1 : 0);

    const QString path = newFilePath(m_caption);
    bool written = false;
    {
        SheetWriter sheet(path);
        int row = 0;
        const QString caption = m_caption.trimmed();
        if (!caption.isEmpty()) {
            sheet.title(caption);
            row = 2;
        }
        for (int c = 0; c < columns.size(); ++c)
            sheet.text(row, c, record.fieldName(columns.at(c)), SheetWriter::Heading);
        progress.step();
        // The bar moves every few hundred rows: each move may paint it.
        constexpr int stride = 256;
        int unstepped = 0;
        do {
            ++row;
            for (int c = 0; c < columns.size(); ++c)
                sheet.value(row, c, query.value(columns.at(c)), kinds.at(c), SheetWriter::Cell);
            if (++unstepped == stride) {
                progress.step(stride);
                unstepped = 0;
            }
        } while (query.next());
        progress.step(unstepped);
        written = sheet.ok() && sheet.close();
    }
    progress.close();
    if (!written) {
        QFile::remove(path);
        Messages::error(officeMissing);
        return false;
    }
    return finish(path, m_save, officeMissing, Messages::defaultCaption());
}

bool TExcelIo::exportlistview(QTreeWidget *list, const QString &fileTitle)
{
    return exportlistview(list ? list->model() : nullptr, fileTitle);
}

bool TExcelIo::exportlistview(QAbstractItemModel *model, const QString &fileTitle)
{
    // Rows are counted and read at the top level, so child items of a tree are not exported.
    if (!model || model->rowCount() == 0) {
        Messages::warning(QStringLiteral("暂无要导出的数据!"));
        return false;
    }
    const QString path = newFilePath(fileTitle);
    bool written = false;
    {
        SheetWriter sheet(path);
        const int columnCount = model->columnCount();
        for (int c = 0; c < columnCount; ++c)
            sheet.text(0, c, model->headerData(c, Qt::Horizontal).toString(), SheetWriter::Plain);
        // Figures shown as text ("1234.5") become numbers the spreadsheet can sum.
        static const QRegularExpression plainNumber(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"));
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < columnCount; ++c) {
                const QVariant v = model->index(r, c).data();
                // "007", "1,234" and whole numbers of more than 15 digits do not match the pattern
                // and stay text, which keeps leading zeros and every digit of long codes.
                const QString text = v.toString();
                if (v.metaType().id() == QMetaType::QString && plainNumber.match(text).hasMatch())
                    sheet.number(r + 1, c, text.toDouble(), SheetWriter::Plain);
                else
                    sheet.value(r + 1, c, v, CellKind::ByValue, SheetWriter::Plain);
            }
        }
        written = sheet.ok() && sheet.close();
    }
    if (!written) {
        QFile::remove(path);
        Messages::error(listOfficeMissing, QStringLiteral("提示"));
        return false;
    }
    const bool visible = m_visible;
    // Overridden for this call and put back after finish(), so the shared instance keeps the
    // caller's setting. No save dialog is asked for, and the caption and hidden columns are
    // neither used nor cleared here.
    m_visible = true; // the list view export always shows its workbook
    const bool shown = finish(path, false, listOfficeMissing, QStringLiteral("提示"));
    m_visible = visible;
    return shown;
}
