#include "maintenance.h"
#include "operationlog.h"
#include "error.h"
#include "inifile.h"
#include "ownerfile.h"
#include "provision.h"
#include "backgroundread.h"
#include "schema.h"
#include "secrets.h"
#include "session.h"
#include "transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <filesystem>
#include <system_error>

namespace Maintenance {

namespace {

const QString kWriteFailed = QStringLiteral("数据备份失败，无法写入文件：");
const QString kServerBackup = QStringLiteral("客户端不能进行数据备份，只能在服务器端进行");
const QString kInUse = QStringLiteral("数据正在使用，请先把各个客户端的应用程序先关闭了才能进行数据还原");
const QString kNotOurs = QStringLiteral("该文件不是本系统的备份文件，不能还原：");
const QString kRestoreFailed = QStringLiteral("数据还原失败，原有数据保持不变！");
const QString kSuccess = QStringLiteral("数据还原成功，软件将自行关闭，请您重新启动软件！");

std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

// Renames over an existing file in one step, so that a reader sees the old or the new one.
bool replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return !error;
}

// Whether two names reach the same file (through links, "..", or another spelling).
bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    if (QFileInfo::exists(a) && QFileInfo::exists(b)) {
        const bool same = std::filesystem::equivalent(fsPath(a), fsPath(b), error);
        if (!error)
            return same;
    }
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

const QStringList &companionSuffixes()
{
    static const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return suffixes;
}

// Removes an embedded file and the companions SQLite keeps beside it; true when one was there.
bool removeWithCompanions(const QString &file)
{
    bool removed = false;
    for (const QString &suffix : companionSuffixes())
        removed = QFile::remove(file + suffix) || removed;
    return removed;
}

// The restore builds the new embedded file here, and keeps the replaced one here.
QString freshFile(const QString &live) { return live + QStringLiteral(".restoring"); }
QString keptFile(const QString &live) { return QFileInfo(live).absoluteDir().filePath(QStringLiteral("还原前的数据.mdb")); }

// On the server: catalog_restoring_<stamp> while a restore builds, catalog_old_<stamp> for the
// replaced data.
QRegularExpression leftoverPattern(const QString &catalog, const QString &kind)
{
    return QRegularExpression(QStringLiteral("^%1_%2_[0-9]{14,17}$").arg(QRegularExpression::escape(catalog), kind));
}

struct ToolRun
{
    bool ok = false;
    QString output;
};

// The arguments and environment that reach the server as the connection does; the password
// goes through the environment, never the command line.
QStringList serverArguments(const Location &where, QProcessEnvironment &env)
{
    QString host = where.settings.server;
    QString port;
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    QStringList connection;
    if (!host.isEmpty())
        connection << QStringLiteral("--host=") + host;
    if (!port.isEmpty())
        connection << QStringLiteral("--port=") + port;
    env = QProcessEnvironment::systemEnvironment();
    if (!where.settings.integrated) {
        connection << QStringLiteral("--username=") + where.settings.user;
        env.insert(QStringLiteral("PGPASSWORD"), where.settings.password);
    }
    connection << QStringLiteral("--no-password");
    return connection;
}

// Runs one of the server's client tools with the connection's host, port and user.
ToolRun runServerTool(const QString &tool, const Location &where, QStringList arguments)
{
    QProcessEnvironment env;
    const QStringList connection = serverArguments(where, env);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, connection + arguments);
    ToolRun run;
    if (!process.waitForStarted()) {
        run.output = tool + QStringLiteral(": ") + process.errorString();
        return run;
    }
    process.waitForFinished(-1);
    run.output = QString::fromUtf8(process.readAll());
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

// Runs statements on the server's maintenance database; the first failure is the answer.
QString onMaintenanceDatabase(const Location &where, const QStringList &statements)
{
    Provision::ScopedConnection maintenance;
    const QString error = Connection::open(maintenance.name(), where.settings, QStringLiteral("postgres"));
    if (!error.isEmpty())
        return error;
    QSqlQuery query(maintenance.db());
    for (const QString &statement : statements)
        if (!query.exec(statement))
            return query.lastError().text();
    return QString();
}

// Runs the statements on the server's maintenance catalog as one transaction; the driver's
// text when refused (nothing of them done), empty when done.
QString onMaintenanceDatabaseTogether(const Location &where, const QStringList &statements)
{
    Provision::ScopedConnection maintenance;
    const QString error = Connection::open(maintenance.name(), where.settings, QStringLiteral("postgres"));
    if (!error.isEmpty())
        return error;
    const Outcome done = Transaction::run(kInUse, maintenance.db(), [&](Transaction &t) {
        for (const QString &statement : statements)
            t.exec(statement);
    });
    return done ? QString() : (done.cause().isEmpty() ? done.message() : done.cause());
}

// The catalogs a restore of the catalog left behind, of one kind ("restoring" or "old").
QStringList leftoverCatalogs(const Location &where, const QString &kind)
{
    Provision::ScopedConnection maintenance;
    QStringList found;
    if (!Connection::open(maintenance.name(), where.settings, QStringLiteral("postgres")).isEmpty())
        return found;
    QSqlQuery query(maintenance.db());
    const QRegularExpression pattern = leftoverPattern(where.catalog, kind);
    if (query.exec(QStringLiteral("select datname from pg_database")))
        while (query.next())
            if (pattern.match(query.value(0).toString()).hasMatch())
                found << query.value(0).toString();
    return found;
}

// Drops the leftover catalogs of one kind but keep; answers those dropped. One still open
// (a restore running elsewhere) stays.
QStringList dropLeftovers(const Location &where, const QString &kind, const QString &keep = QString())
{
    QStringList dropped;
    for (const QString &catalog : leftoverCatalogs(where, kind))
        if (catalog != keep && onMaintenanceDatabase(where, {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(catalog)}).isEmpty())
            dropped << catalog;
    return dropped;
}

// The tables a restore copies: every table of the program, then those added later, which an
// older backup may lack.
struct CopiedTable
{
    Schema::Table table;
    bool required;
};
QList<CopiedTable> copiedTables()
{
    QList<CopiedTable> all;
    for (const Schema::Table &table : Schema::tables())
        all.append({table, true});
    for (const Schema::Table &table : Schema::laterTables())
        all.append({table, false});
    return all;
}

QStringList columnNames(const Schema::Table &table)
{
    QStringList names;
    for (const Schema::Column &column : table.columns)
        names << column.name;
    return names;
}

// The refusal of a file that is not a backup of this program, with what gives it away.
Outcome notOurs(const QString &source, const QString &detail, const QString &cause = QString())
{
    return Outcome::refused(kNotOurs + QDir::toNativeSeparators(source) + (detail.isEmpty() ? QString() : QStringLiteral("\n（") + detail + QStringLiteral("）")),
                            cause.isEmpty() ? detail : cause);
}
QString missingTable(const QString &table) { return QStringLiteral("缺少表“%1”").arg(table); }
QString missingColumn(const QString &table, const QString &column) { return QStringLiteral("表“%1”中没有“%2”").arg(table, column); }

// ---- backup ----------------------------------------------------------------------------

// Why target must not take the backup; empty when it may.
QString targetFault(const Location &where, const QString &target)
{
    if (QFileInfo(target).fileName().endsWith(QStringLiteral("sysini"), Qt::CaseInsensitive))
        return QStringLiteral("以“sysini”结尾的文件名留给配置文件的副本，不能用作数据备份的文件名，请您另选文件！");
    if (sameFile(target, Connection::iniPath()) || sameFile(target, Connection::keyPath()))
        return QStringLiteral("不能把数据备份到正在使用的配置文件上，请您另选文件！");
    if (where.settings.kind == Engine::Embedded) {
        const QString live = where.settings.databaseFile;
        for (const QString &file : {live, freshFile(live), keptFile(live)})
            for (const QString &suffix : companionSuffixes())
                if (sameFile(target, file + suffix))
                    return QStringLiteral("不能把数据备份到正在使用的数据库文件上，请您另选文件！");
    }
    return QString();
}

Outcome backupEmbedded(const Location &where, const QString &part, const QString &target)
{
    Provision::ScopedConnection source;
    const QString error = Connection::open(source.name(), where.settings);
    if (!error.isEmpty())
        return Outcome::refused(kWriteFailed + target, error);
    // SQLite writes a consistent snapshot of the open database, whatever others write meanwhile,
    // into the empty owner-only file made for it.
    QSqlQuery copy(source.db());
    copy.prepare(QStringLiteral("VACUUM INTO :file"));
    copy.bindValue(QStringLiteral(":file"), part);
    if (!copy.exec())
        return Outcome::refused(kWriteFailed + target, copy.lastError().text());
    return Outcome();
}

Outcome backupServer(const Location &where, const QString &part)
{
    // pg_dump writes into the owner-only file made for it, which keeps its permissions.
    const ToolRun dump = runServerTool(QStringLiteral("pg_dump"), where,
                                       {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                        QStringLiteral("--file=") + part, where.catalog});
    if (!dump.ok)
        return Outcome::refused(kServerBackup, dump.output);
    return Outcome();
}

// The copy of the data replaced by the last restore is no longer needed once the data as it is
// now has a backup.
void removeKeptCopies(const Location &where)
{
    if (where.settings.kind == Engine::Embedded)
        removeWithCompanions(keptFile(where.settings.databaseFile));
    else
        dropLeftovers(where, QStringLiteral("old"));
}

// ---- restore of the embedded file ----------------------------------------------------------

// Opens a connection on an embedded file without changing its journal mode.
QString openFile(const Provision::ScopedConnection &connection, const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection.name());
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=1000"));
    db.setDatabaseName(Connection::sqliteUri(file));
    if (!db.open())
        return db.lastError().text();
    return QString();
}

// The first row's first value of a statement, or a null value when it fails.
QVariant firstValue(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
{
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        return QVariant();
    const QVariant value = query.value(0);
    query.finish();
    return value;
}

// The tables of the backup attached as "backup" that the restore copies; refuses a backup that
// is damaged or lacks a table or column of the program.
Result<QList<CopiedTable>> checkEmbeddedSource(QSqlDatabase db, const QString &source)
{
    QSqlQuery query(db);
    if (firstValue(query, QStringLiteral("PRAGMA backup.quick_check")).toString() != QLatin1String("ok"))
        return notOurs(source, QString(), QStringLiteral("quick_check failed: ") + query.lastError().text());
    // Only real tables: a view or a virtual table of that name would run the file's code.
    QHash<QString, QString> objects;
    if (!query.exec(QStringLiteral("select name, type, coalesce(sql, '') from backup.sqlite_master")))
        return notOurs(source, QString(), query.lastError().text());
    while (query.next()) {
        const bool virtualTable = query.value(2).toString().simplified().startsWith(QStringLiteral("CREATE VIRTUAL"), Qt::CaseInsensitive);
        objects.insert(query.value(0).toString(), virtualTable ? QStringLiteral("virtual") : query.value(1).toString());
    }
    QList<CopiedTable> present;
    for (const CopiedTable &copied : copiedTables()) {
        const QString type = objects.value(copied.table.name);
        if (type.isEmpty() && !copied.required)
            continue;
        if (type != QLatin1String("table"))
            return notOurs(source, missingTable(copied.table.name),
                           QStringLiteral("table %1 is %2").arg(copied.table.name, type.isEmpty() ? QStringLiteral("missing") : type));
        QSet<QString> columns;
        query.prepare(QStringLiteral("select name from pragma_table_info(?, 'backup')"));
        query.addBindValue(copied.table.name);
        if (!query.exec())
            return notOurs(source, QString(), query.lastError().text());
        while (query.next())
            columns.insert(query.value(0).toString().toLower());
        for (const Schema::Column &column : copied.table.columns)
            if (!columns.contains(column.name.toLower()))
                return notOurs(source, missingColumn(copied.table.name, column.name));
        present.append(copied);
    }
    return present;
}

// Attaches the backup to db, read only, as "backup".
Outcome attachBackup(QSqlDatabase db, const QString &source)
{
    QSqlQuery query(db);
    // Nothing of the backup's schema may call a function on the program's behalf.
    query.exec(QStringLiteral("PRAGMA trusted_schema=OFF"));
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS backup"));
    query.addBindValue(Connection::sqliteUri(QFileInfo(source).absoluteFilePath(), QStringLiteral("ro")));
    if (!query.exec())
        return notOurs(source, QString(), query.lastError().text());
    return Outcome();
}

// Checks the backup without touching anything: a file that is not ours is refused before the
// shared connection is closed.
Outcome precheckEmbeddedSource(const QString &source)
{
    Provision::ScopedConnection scratch;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), scratch.name());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            return notOurs(source, QString(), db.lastError().text());
    }
    Outcome checked = attachBackup(scratch.db(), source);
    if (checked.ok())
        checked = checkEmbeddedSource(scratch.db(), source);
    QSqlQuery(scratch.db()).exec(QStringLiteral("DETACH DATABASE backup"));
    return checked;
}

// The restored data's log says that it was restored, from which file: the row follows the
// backup's own last row.
Outcome logRestore(QSqlDatabase db, const QString &source)
{
    return OperationLog::record(db, QStringLiteral("数据还原"), QFileInfo(source).fileName(),
                                QStringLiteral("备份文件：") + QDir::toNativeSeparators(source));
}

// Copies the rows of the known tables of the backup attached as "backup" into the new file's
// own tables, and checks that every row arrived.
Outcome copyEmbeddedRows(QSqlDatabase db, const QString &source)
{
    const Result<QList<CopiedTable>> present = checkEmbeddedSource(db, source);
    if (!present.ok())
        return present;
    return Transaction::run(kRestoreFailed, db, [&](Transaction &t) {
        for (const CopiedTable &copied : present.value()) {
            const QString name = copied.table.name;
            const QString columns = columnNames(copied.table).join(QStringLiteral(", "));
            t.exec(QStringLiteral("insert into main.%1 (%2) select %2 from backup.%1").arg(name, columns));
            QSqlQuery &count = t.exec(QStringLiteral("select (select count(*) from main.%1), (select count(*) from backup.%1)").arg(name));
            if (!count.next() || count.value(0).toLongLong() != count.value(1).toLongLong())
                t.refuse(kRestoreFailed, QStringLiteral("row count of %1 differs").arg(name));
        }
    });
}

Outcome restoreEmbedded(const Location &where, const QString &source, RestoreReport &report)
{
    // A list still counting on a connection of its own is this workstation, not another.
    BackgroundRead::waitForAll();
    const QString live = where.settings.databaseFile;
    const QString fresh = freshFile(live);
    const QString kept = keptFile(live);
    for (const QString &suffix : companionSuffixes())
        if (sameFile(source, live + suffix) || sameFile(source, fresh + suffix))
            return Outcome::refused(QStringLiteral("不能用正在使用的数据库文件还原数据，请您选择备份文件！"));
    const Outcome checked = precheckEmbeddedSource(source);
    if (!checked.ok())
        return checked;

    Session::db().close();
    // Switching the live file out of write-ahead logging succeeds only when no other connection
    // has it open; the exclusive lock then keeps every other workstation out until the restored
    // file has taken its place. The switch also writes the log into the file, so the file is
    // whole when it is kept as the copy of the replaced data.
    Provision::ScopedConnection guard;
    QString error = openFile(guard, live);
    QSqlQuery lock(guard.db());
    if (error.isEmpty() && firstValue(lock, QStringLiteral("PRAGMA journal_mode=DELETE")).toString() != QLatin1String("delete"))
        error = lock.lastError().text().isEmpty() ? QStringLiteral("journal mode unchanged") : lock.lastError().text();
    if (!error.isEmpty())
        return Outcome::refused(kInUse, error);
    bool swapped = false;
    auto release = qScopeGuard([&] {
        lock.finish();
        QSqlQuery end(guard.db());
        end.exec(QStringLiteral("ROLLBACK"));
        if (!swapped)
            end.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        guard.db().close();
    });
    if (!lock.exec(QStringLiteral("BEGIN EXCLUSIVE")))
        return Outcome::refused(kInUse, lock.lastError().text());

    if (removeWithCompanions(fresh))
        report.removed << fresh;
    error = OwnerFile::create(fresh);
    if (!error.isEmpty())
        return Outcome::refused(QStringLiteral("数据还原失败，无法建立新的数据库文件：") + fresh, error);
    auto discard = qScopeGuard([&] { removeWithCompanions(fresh); });
    {
        Provision::ScopedConnection build;
        error = openFile(build, fresh);
        if (!error.isEmpty())
            return Outcome::refused(QStringLiteral("数据还原失败，无法建立新的数据库文件：") + fresh, error);
        try {
            Schema::create(build.db(), Engine::Embedded);
        } catch (const FoundationError &e) {
            return Outcome::refused(QStringLiteral("数据还原失败，无法建立新的数据库文件：") + fresh, e.message());
        }
        const Outcome attached = attachBackup(build.db(), source);
        if (!attached.ok())
            return attached;
        const Outcome copied = copyEmbeddedRows(build.db(), source);
        QSqlQuery query(build.db());
        query.exec(QStringLiteral("DETACH DATABASE backup"));
        if (!copied.ok())
            return copied;
        const Outcome logged = logRestore(build.db(), source);
        if (!logged.ok())
            return Outcome::refused(kRestoreFailed, logged.cause());
        if (firstValue(query, QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
            return Outcome::refused(kRestoreFailed, QStringLiteral("integrity_check of the restored file failed"));
        query.finish();
        // The restored file's planner statistics are those of its restored rows.
        Schema::analyze(build.db());
        build.db().close();
    }

    // The replaced file stays beside the restored one (the same file under a second name), and
    // the restored file takes the live name in one step.
    removeWithCompanions(kept);
    std::error_code linkError;
    std::filesystem::create_hard_link(fsPath(live), fsPath(kept), linkError);
    const QString notReplaced = QStringLiteral("数据还原失败，无法替换数据库文件：") + live;
    if (linkError) {
        // A file system without links: the live file moves aside, then the restored one in.
        if (!replaceFile(live, kept))
            return Outcome::refused(notReplaced, QString::fromStdString(linkError.message()));
        if (!replaceFile(fresh, live)) {
            replaceFile(kept, live);
            return Outcome::refused(notReplaced);
        }
    } else if (!replaceFile(fresh, live)) {
        QFile::remove(kept);
        return Outcome::refused(notReplaced);
    }
    swapped = true;
    discard.dismiss();
    Connection::restrictToOwner(live);
    Connection::restrictToOwner(kept);
    report.keptCopy = kept;
    return Outcome();
}

// ---- restore on the server ---------------------------------------------------------------

// True when the dump lists every table of the program.
bool isOurDump(const QString &source, QString *cause)
{
    QProcess list;
    list.setProcessChannelMode(QProcess::MergedChannels);
    list.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), source});
    if (!list.waitForStarted() || !list.waitForFinished(-1) || list.exitCode() != 0) {
        *cause = QString::fromUtf8(list.readAll()) + list.errorString();
        return false;
    }
    const QString toc = QString::fromUtf8(list.readAll());
    for (const Schema::Table &table : Schema::tables()) {
        if (!toc.contains(QStringLiteral(" TABLE DATA public ") + table.name + QLatin1Char(' '))) {
            *cause = QStringLiteral("missing data of table ") + table.name;
            return false;
        }
    }
    return true;
}

// One identifier of a COPY line: bare, or in double quotes with "" for a quote.
bool readIdentifier(const QString &line, qsizetype &at, QString &name)
{
    name.clear();
    if (at < line.size() && line.at(at) == QLatin1Char('"')) {
        for (++at; at < line.size(); ++at) {
            if (line.at(at) == QLatin1Char('"')) {
                if (at + 1 < line.size() && line.at(at + 1) == QLatin1Char('"')) {
                    name += QLatin1Char('"');
                    ++at;
                } else {
                    ++at;
                    return true;
                }
            } else {
                name += line.at(at);
            }
        }
        return false;
    }
    while (at < line.size() && !line.at(at).isSpace() && line.at(at) != QLatin1Char('.') && line.at(at) != QLatin1Char(',')
           && line.at(at) != QLatin1Char('(') && line.at(at) != QLatin1Char(')'))
        name += line.at(at++);
    return !name.isEmpty();
}

// "COPY public.<table> (<column>, ...) FROM stdin;" as pg_restore writes it for a table's data.
bool parseCopyLine(const QString &line, QString &table, QStringList &columns)
{
    qsizetype at = 5; // after "COPY "
    QString name;
    if (!readIdentifier(line, at, name))
        return false;
    if (at < line.size() && line.at(at) == QLatin1Char('.')) {
        if (name != QLatin1String("public"))
            return false;
        ++at;
        if (!readIdentifier(line, at, name))
            return false;
    }
    table = name;
    columns.clear();
    while (at < line.size() && line.at(at).isSpace())
        ++at;
    if (at >= line.size() || line.at(at) != QLatin1Char('('))
        return false;
    for (++at;;) {
        while (at < line.size() && line.at(at).isSpace())
            ++at;
        if (!readIdentifier(line, at, name))
            return false;
        columns << name;
        while (at < line.size() && line.at(at).isSpace())
            ++at;
        if (at >= line.size())
            return false;
        if (line.at(at) == QLatin1Char(')'))
            break;
        if (line.at(at) != QLatin1Char(','))
            return false;
        ++at;
    }
    return line.mid(at + 1).trimmed() == QLatin1String("FROM stdin;");
}

// One field of COPY's text format: \N is NULL, a backslash escapes.
QVariant copyField(const QByteArray &field)
{
    if (field == "\\N")
        return QVariant(QMetaType::fromType<QString>());
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c != '\\' || i + 1 >= field.size()) {
            out += c;
            continue;
        }
        const char d = field.at(++i);
        switch (d) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            int value = 0, digits = 0;
            while (digits < 2 && i + 1 < field.size() && isxdigit(static_cast<unsigned char>(field.at(i + 1)))) {
                value = value * 16 + QByteArray(1, field.at(++i)).toInt(nullptr, 16);
                ++digits;
            }
            out += digits ? char(value) : 'x';
            break;
        }
        default:
            if (d >= '0' && d <= '7') {
                int value = d - '0', digits = 1;
                while (digits < 3 && i + 1 < field.size() && field.at(i + 1) >= '0' && field.at(i + 1) <= '7') {
                    value = value * 8 + (field.at(++i) - '0');
                    ++digits;
                }
                out += char(value);
            } else {
                out += d;
            }
        }
    }
    return QString::fromUtf8(out);
}

// Reads the rows of the known tables out of the dump and writes them into the program's own
// tables in db, in one transaction. pg_restore only turns the archive into text here; it never
// reaches the server, and nothing of the text is run: each data line is split into values that
// are bound to the program's own insert statements.
Outcome loadDump(QSqlDatabase db, const QString &source)
{
    QHash<QString, CopiedTable> known;
    QStringList arguments{QStringLiteral("--data-only")};
    for (const CopiedTable &copied : copiedTables()) {
        known.insert(copied.table.name, copied);
        arguments << QStringLiteral("--table=") + copied.table.name;
    }
    arguments << QStringLiteral("--file=-") << source;
    QProcess restore;
    restore.setReadChannel(QProcess::StandardOutput);
    restore.start(QStringLiteral("pg_restore"), arguments);
    if (!restore.waitForStarted())
        return Outcome::refused(kRestoreFailed, restore.errorString());
    auto stop = qScopeGuard([&] {
        if (restore.state() != QProcess::NotRunning) {
            restore.kill();
            restore.waitForFinished();
        }
    });
    const auto nextLine = [&](QByteArray &line) {
        for (;;) {
            if (restore.canReadLine()) {
                line = restore.readLine();
                line.chop(line.endsWith('\n') ? 1 : 0);
                return true;
            }
            if (restore.state() == QProcess::NotRunning) {
                if (restore.bytesAvailable() == 0)
                    return false;
                line = restore.readAll();
                return true;
            }
            restore.waitForReadyRead(200);
        }
    };

    QHash<QString, qint64> rows;
    const Outcome loaded = Transaction::run(kRestoreFailed, db, [&](Transaction &t) {
        QByteArray line;
        while (nextLine(line)) {
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(QStringLiteral("SET client_encoding = ")) && !text.contains(QStringLiteral("'UTF8'")))
                t.refuse(notOurs(source, QString()).message(), QStringLiteral("dump encoding: ") + text);
            if (!text.startsWith(QStringLiteral("COPY ")))
                continue;
            QString name;
            QStringList columns;
            if (!parseCopyLine(text, name, columns) || !known.contains(name) || rows.contains(name))
                t.refuse(notOurs(source, QString()).message(), QStringLiteral("unexpected data: ") + text);
            const Schema::Table table = known.value(name).table;
            // Where each of the program's columns stands in the dump's lines.
            QList<int> fields;
            for (const Schema::Column &column : table.columns) {
                const int at = columns.indexOf(column.name.toLower());
                if (at < 0)
                    t.refuse(notOurs(source, missingColumn(name, column.name)).message(), QStringLiteral("dump lacks ") + column.name);
                fields << at;
            }
            // Many rows a statement: a long history loads in seconds, not one round trip per row.
            const int perStatement = std::max(1, 4000 / int(fields.size()));
            const QString row = QLatin1Char('(') + QStringList(fields.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
            const QString insert = QStringLiteral("insert into %1 (%2) values ").arg(name, columnNames(table).join(QStringLiteral(", ")));
            QSqlQuery *full = nullptr;
            QList<QVariantList> pending;
            const auto flush = [&] {
                if (pending.isEmpty())
                    return;
                QSqlQuery *statement = full;
                if (pending.size() < perStatement || !full) {
                    statement = &t.prepare(insert + QStringList(pending.size(), row).join(QLatin1Char(',')));
                    if (pending.size() == perStatement)
                        full = statement;
                }
                int at = 0;
                for (const QVariantList &values : std::as_const(pending))
                    for (const QVariant &value : values)
                        statement->bindValue(at++, value);
                t.exec(*statement);
                pending.clear();
            };
            qint64 count = 0;
            bool ended = false;
            while (nextLine(line)) {
                if (line == "\\.") {
                    ended = true;
                    break;
                }
                const QList<QByteArray> values = line.split('\t');
                if (values.size() != columns.size())
                    t.refuse(notOurs(source, QString()).message(), QStringLiteral("a row of %1 has %2 fields").arg(name).arg(values.size()));
                QVariantList picked;
                for (const int at : std::as_const(fields))
                    picked << copyField(values.at(at));
                pending << picked;
                ++count;
                if (pending.size() == perStatement)
                    flush();
            }
            if (!ended)
                t.refuse(notOurs(source, QString()).message(), QStringLiteral("the data of %1 is cut short").arg(name));
            flush();
            rows.insert(name, count);
        }
        restore.waitForFinished(-1);
        if (restore.exitStatus() != QProcess::NormalExit || restore.exitCode() != 0)
            t.refuse(notOurs(source, QString()).message(), QString::fromUtf8(restore.readAllStandardError()));
        for (const CopiedTable &copied : copiedTables()) {
            const QString name = copied.table.name;
            if (copied.required && !rows.contains(name))
                t.refuse(notOurs(source, missingTable(name)).message(), QStringLiteral("no data of ") + name);
            QSqlQuery &count = t.exec(QStringLiteral("select count(*) from ") + name);
            if (!count.next() || count.value(0).toLongLong() != rows.value(name))
                t.refuse(kRestoreFailed, QStringLiteral("row count of %1 differs").arg(name));
            // Keys given by the backup: the next one drawn follows the greatest.
            for (const Schema::Column &column : copied.table.columns) {
                if (column.kind != Schema::Kind::Key)
                    continue;
                QSqlQuery &next = t.prepare(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), "
                                                           "coalesce((select max(%1) from %2), 0) + 1, false)")
                                                .arg(column.name, name));
                next.addBindValue(name);
                next.addBindValue(column.name.toLower());
                t.exec(next);
            }
        }
    });
    return loaded;
}

Outcome restoreServer(const Location &where, const QString &source, RestoreReport &report)
{
    // A list still counting on a connection of its own is this workstation, not another.
    BackgroundRead::waitForAll();
    if (!Provision::isCatalogName(where.catalog))
        return Outcome::refused(QStringLiteral("数据库名称有误：") + where.catalog);
    QString cause;
    if (!isOurDump(source, &cause))
        return notOurs(source, QString(), cause);
    // The shared connection's server process may outlive its closing by a moment: it is not
    // another workstation.
    QVariant own = -1;
    if (Session::db().isOpen()) {
        QSqlQuery query(Session::db());
        own = firstValue(query, QStringLiteral("select pg_backend_pid()"));
    }
    Session::db().close();
    {
        Provision::ScopedConnection maintenance;
        const QString error = Connection::open(maintenance.name(), where.settings, QStringLiteral("postgres"));
        if (!error.isEmpty())
            return Outcome::refused(QStringLiteral("数据还原失败，无法连接数据库服务器，原有数据保持不变！"), error);
        QSqlQuery others(maintenance.db());
        const QVariant count = firstValue(others,
                                          QStringLiteral("select count(*) from pg_stat_activity where datname = ? and pid <> pg_backend_pid() and pid <> ?"),
                                          {where.catalog, own.toInt()});
        if (count.isNull() || count.toLongLong() > 0)
            return Outcome::refused(kInUse, others.lastError().text());
    }
    // A restore that was ended halfway left its catalog behind.
    report.removed << dropLeftovers(where, QStringLiteral("restoring"));

    // To the millisecond: the copy of the data a restore replaced stays until the next backup,
    // so a second restore within the same second must not reach for its name.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString fresh = where.catalog + QStringLiteral("_restoring_") + stamp;
    const QString old = where.catalog + QStringLiteral("_old_") + stamp;
    QString error = onMaintenanceDatabase(where, {QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(fresh)});
    if (!error.isEmpty())
        return Outcome::refused(QStringLiteral("数据还原失败，无法在服务器上建立新的数据库，原有数据保持不变！"), error);
    auto discard = qScopeGuard([&] { onMaintenanceDatabase(where, {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(fresh)}); });
    {
        Provision::ScopedConnection target;
        error = Connection::open(target.name(), where.settings, fresh);
        if (!error.isEmpty())
            return Outcome::refused(kRestoreFailed, error);
        try {
            Schema::create(target.db(), Engine::Server);
        } catch (const FoundationError &e) {
            return Outcome::refused(kRestoreFailed, e.message());
        }
        const Outcome loaded = loadDump(target.db(), source);
        if (!loaded.ok())
            return loaded;
        const Outcome logged = logRestore(target.db(), source);
        if (!logged.ok())
            return Outcome::refused(kRestoreFailed, logged.cause());
        Schema::analyze(target.db());
    }
    // Both renames in one transaction: the catalog is the old one or the restored one. Another
    // workstation connected meanwhile keeps the old name from being given up.
    error = onMaintenanceDatabaseTogether(where, {QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(where.catalog, old),
                                                  QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(fresh, where.catalog)});
    if (!error.isEmpty())
        return Outcome::refused(kInUse, error);
    discard.dismiss();
    // One copy of replaced data is kept: the one of this restore.
    report.removed << dropLeftovers(where, QStringLiteral("old"), old);
    report.keptCopy = old;
    return Outcome();
}

QString engineText(Engine kind) { return kind == Engine::Embedded ? QStringLiteral("本机数据库文件") : QStringLiteral("数据库服务器"); }

} // namespace

Result<Location> configuredLocation()
{
    Location where;
    const Result<ConnectionSettings> configured = Connection::readSettings();
    if (!configured)
        return Outcome::refused(configured.message());
    where.settings = configured.value();
    where.settings.databaseFile = Connection::databasePath();
    if (where.settings.kind != Engine::Embedded && Connection::usesPassword(where.settings)) {
        const QString error = Connection::unlockPassword(where.settings);
        if (!error.isEmpty())
            return Outcome::refused(error);
    }
    return where;
}

QString dayStamp(const QDate &day)
{
    // The program's locale, not the machine's: the program sets its own at start.
    QString stamp = QLocale().toString(day, QLocale::ShortFormat);
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        stamp.replace(c, QLatin1Char('-'));
    return stamp;
}

QString backupName(const QDate &day) { return dayStamp(day) + QStringLiteral("备份文件"); }

QString configurationCopy(const QString &dataFile)
{
    const QFileInfo data(dataFile);
    QString name = data.fileName();
    const QString suffix = QStringLiteral("备份文件");
    if (name.endsWith(suffix) && name.size() > suffix.size())
        name = name.left(name.size() - suffix.size()) + QStringLiteral("sysini");
    else
        name += QStringLiteral(".sysini");
    return data.absoluteDir().filePath(name);
}

Outcome backupdata(const Location &where, const QString &target)
{
    const QString fault = targetFault(where, target);
    if (!fault.isEmpty())
        return Outcome::refused(fault);
    const QString copy = configurationCopy(target);
    QFile ini(Connection::iniPath());
    if (!ini.open(QIODevice::ReadOnly))
        return Outcome::refused(QStringLiteral("数据备份失败，无法读取配置文件：") + Connection::iniPath(), ini.errorString());
    const QByteArray configuration = ini.readAll();
    ini.close();

    // Both copies hold password hashes and customers' identity numbers, as the originals do:
    // readable by their owner only from the moment they exist.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QString error = OwnerFile::create(part);
    if (!error.isEmpty())
        return Outcome::refused(kWriteFailed + target, error);
    auto discard = qScopeGuard([&] { QFile::remove(part); });
    const Outcome data = where.settings.kind == Engine::Embedded ? backupEmbedded(where, part, target) : backupServer(where, part);
    if (!data.ok())
        return data;
    if (!OwnerFile::isOwnerOnly(part))
        return Outcome::refused(kWriteFailed + target, QStringLiteral("the backup is readable by others"));
    if (!replaceFile(part, target))
        return Outcome::refused(kWriteFailed + target);
    discard.dismiss();
    error = OwnerFile::write(copy, configuration);
    if (!error.isEmpty())
        return Outcome::refused(kWriteFailed + copy, error);
    for (const QString &file : {target, copy})
        if (!OwnerFile::isOwnerOnly(file))
            return Outcome::refused(kWriteFailed + file, QStringLiteral("readable by others"));
    removeKeptCopies(where);
    // The backup itself wrote nothing: its row follows it, and a log that cannot be written
    // leaves the backup made.
    OperationLog::record(QStringLiteral("数据备份"), QFileInfo(target).fileName(),
                         QStringLiteral("备份文件：") + QDir::toNativeSeparators(target));
    return Outcome();
}

ConfigurationCopy configurationFor(const Location &where, const QString &source, const QDate &day)
{
    ConfigurationCopy copy;
    const QString path = configurationCopy(source);
    const QFileInfo info(path);
    // The copy made with the backup, on the day of the restore; an older one stays where it is.
    if (!info.isFile() || info.lastModified().date() != day)
        return copy;
    TIniIo ini;
    ini.setIniFilePath(path);
    Engine kind = Engine::Server;
    // Unreadable as a configuration: the restore reports it when it puts it in place.
    if (const Result<QString> dataObject = ini.readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")); dataObject)
        kind = dataObject.value().trimmed() == QLatin1String("ACCESS") ? Engine::Embedded : Engine::Server;
    copy.path = path;
    copy.otherEngine = kind != where.settings.kind;
    copy.engine = engineText(kind);
    return copy;
}

QString RestoreReport::text() const
{
    QStringList lines;
    if (configurationFault.isEmpty())
        lines << kSuccess;
    else
        lines << QStringLiteral("数据已经还原，但配置文件无法还原（%1），配置文件保持原样。软件将自行关闭，请您重新启动软件！")
                     .arg(configurationFault);
    if (!configurationRestored.isEmpty())
        lines << QStringLiteral("配置文件已从“%1”一并还原。").arg(QDir::toNativeSeparators(configurationRestored));
    if (!configurationKept.isEmpty())
        lines << QStringLiteral("备份中的配置文件“%1”没有还原，配置文件保持原样。").arg(QDir::toNativeSeparators(configurationKept));
    if (!keptCopy.isEmpty())
        lines << QStringLiteral("还原前的数据保存在“%1”，下次数据备份成功后删除。").arg(QDir::toNativeSeparators(keptCopy));
    if (!removed.isEmpty())
        lines << QStringLiteral("已删除以前的数据还原留下的数据：%1").arg(removed.join(QStringLiteral("、")));
    return lines.join(QLatin1Char('\n'));
}

Result<RestoreReport> restoredata(const Location &where, const QString &source, const QDate &day, ConfigurationChoice choice)
{
    if (!QFileInfo(source).isFile())
        return Outcome::refused(QStringLiteral("备份文件不存在：") + source);
    const ConfigurationCopy copy = configurationFor(where, source, day);
    QByteArray configuration;
    if (!copy.path.isEmpty()) {
        QFile file(copy.path);
        if (file.open(QIODevice::ReadOnly))
            configuration = file.readAll();
    }
    RestoreReport report;
    const bool wasOpen = Session::db().isOpen();
    const Outcome data = where.settings.kind == Engine::Embedded ? restoreEmbedded(where, source, report) : restoreServer(where, source, report);
    if (!data.ok()) {
        // Nothing changed: the program goes on with its connection.
        if (wasOpen && !Session::db().isOpen())
            Session::db().open();
        if (report.removed.isEmpty())
            return data;
        return Outcome::refused(data.message() + QStringLiteral("\n已删除以前的数据还原留下的数据：") + report.removed.join(QStringLiteral("、")),
                                data.cause());
    }
    if (copy.path.isEmpty())
        return report;
    if (copy.otherEngine && choice != ConfigurationChoice::Restore) {
        report.configurationKept = copy.path;
        return report;
    }
    // The data is restored whatever happens to the configuration: the program ends either way.
    const QString error = configuration.isEmpty() ? QStringLiteral("无法读取“%1”").arg(QDir::toNativeSeparators(copy.path))
                                                  : OwnerFile::write(Connection::iniPath(), configuration);
    if (error.isEmpty())
        report.configurationRestored = copy.path;
    else
        report.configurationFault = error;
    return report;
}

QStringList initialisedTables()
{
    return {QStringLiteral("事故登记"), QStringLiteral("会员档案"), QStringLiteral("加油登记"), QStringLiteral("司机档案"),
            QStringLiteral("客户档案"), QStringLiteral("扣除押金"), QStringLiteral("收支预制"), QStringLiteral("租赁合同"),
            QStringLiteral("租赁排名"), QStringLiteral("管理员"),   QStringLiteral("维修登记"), QStringLiteral("车辆保养"),
            QStringLiteral("车辆保险"), QStringLiteral("车辆出租"), QStringLiteral("车辆名称"), QStringLiteral("车辆档案"),
            QStringLiteral("车辆燃油"), QStringLiteral("车辆类型"), QStringLiteral("车辆编号"), QStringLiteral("车辆预租"),
            QStringLiteral("车辆颜色"), QStringLiteral("违章登记"), QStringLiteral("预租排名"), QStringLiteral("预租撤消"),
            QStringLiteral("额外收支"), QStringLiteral("担保人"),   QStringLiteral("违章"),     QStringLiteral("违章押金"),
            // Old payments would otherwise be summed again and joined to reused contract numbers.
            QStringLiteral("分期结算"),
            // Numbers start again from the first once every booking is gone.
            QStringLiteral("编号记录"),
            // The vehicles of the open bookings go with them.
            QStringLiteral("预租车辆"),
            // The vehicles of the rentals, and which contract each violation belongs to, go
            // with the rentals and the violations.
            QStringLiteral("出租车辆"), QStringLiteral("违章归属"),
            // The vehicles' conditions belong to the rentals (their photo files stay on disk).
            QStringLiteral("车况记录"), QStringLiteral("车况标记"), QStringLiteral("车况照片"),
            // The booking page's requests name bookings and vehicle kinds that are gone.
            QStringLiteral("网上预订")};
}

Outcome initialisesystem()
{
    const Result<QString> stored = Session::ini().readExactString(QStringLiteral("SYS"), QStringLiteral("INITPW"));
    if (!stored)
        return Outcome::refused(stored.message());
    const QString hash = stored.value();
    if (!Secrets::isHashed(hash))
        return Outcome::refused(QStringLiteral("配置文件中没有初始口令，无法进行系统初始化！"));
    const Outcome done = Transaction::run(QStringLiteral("数据库发生异常，系统初始化失败！"), [&](Transaction &t) {
        for (const QString &table : initialisedTables())
            t.exec(QStringLiteral("delete from ") + table);
        Provision::addDefaultOperatorHash(t.db(), hash);
        // The log is kept: it tells who emptied the shop, and when.
        OperationLog::append(t, QStringLiteral("系统初始化"), QString(),
                             QStringLiteral("清空：") + initialisedTables().join(QStringLiteral("、")));
    });
    // Statistics of the emptied history would steer the planner wrongly as it fills again.
    if (done)
        Schema::analyze(Session::db());
    return done;
}

} // namespace Maintenance
