#include "maintenance.h"
#include "error.h"
#include "inifile.h"
#include "provision.h"
#include "schema.h"
#include "secrets.h"
#include "session.h"
#include "transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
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

// Renames over an existing file in one step, so that a reader sees the old or the new one.
bool replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), error);
    return !error;
}

// Copies a file to a temporary name beside target, then puts it in place.
bool copyInPlace(const QString &source, const QString &target)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return false;
    if (!replaceFile(part, target)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

struct ToolRun
{
    bool ok = false;
    QString output;
};

// Runs one of the server's client tools with the connection's host, port and user; the
// password goes through the environment, never the command line.
ToolRun runServerTool(const QString &tool, const Location &where, QStringList arguments)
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!where.settings.integrated) {
        connection << QStringLiteral("--username=") + where.settings.user;
        env.insert(QStringLiteral("PGPASSWORD"), where.settings.password);
    }
    connection << QStringLiteral("--no-password");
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

Outcome copyConfiguration(const QString &dataFile, const QDate &day)
{
    const QString target = configurationCopy(dataFile, day);
    if (!copyInPlace(Connection::iniPath(), target))
        return Outcome::refused(kWriteFailed + target);
    return Outcome();
}

Outcome backupEmbedded(const Location &where, const QString &target)
{
    const QString live = QFileInfo(where.settings.databaseFile).absoluteFilePath();
    if (QFileInfo(target).absoluteFilePath() == live)
        return Outcome::refused(QStringLiteral("不能把数据备份到正在使用的数据库文件上，请您另选文件！"));
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    Provision::ScopedConnection source;
    const QString error = Connection::open(source.name(), where.settings);
    if (!error.isEmpty())
        return Outcome::refused(kWriteFailed + target, error);
    {
        // SQLite writes a consistent snapshot of the open database, whatever others write meanwhile.
        QSqlQuery copy(source.db());
        copy.prepare(QStringLiteral("VACUUM INTO :file"));
        copy.bindValue(QStringLiteral(":file"), part);
        if (!copy.exec()) {
            QFile::remove(part);
            return Outcome::refused(kWriteFailed + target, copy.lastError().text());
        }
    }
    if (!replaceFile(part, target)) {
        QFile::remove(part);
        return Outcome::refused(kWriteFailed + target);
    }
    return Outcome();
}

Outcome backupServer(const Location &where, const QString &target)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    const ToolRun dump = runServerTool(QStringLiteral("pg_dump"), where,
                                       {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                        QStringLiteral("--file=") + part, where.catalog});
    if (!dump.ok) {
        QFile::remove(part);
        return Outcome::refused(kServerBackup, dump.output);
    }
    if (!replaceFile(part, target)) {
        QFile::remove(part);
        return Outcome::refused(kWriteFailed + target);
    }
    return Outcome();
}

Outcome restoreEmbedded(const Location &where, const QString &source)
{
    const QString fault = Connection::embeddedFault(source);
    if (!fault.isEmpty())
        return Outcome::refused(kNotOurs + source, fault);
    const QString live = where.settings.databaseFile;
    const QString part = live + QStringLiteral(".restoring");
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return Outcome::refused(QStringLiteral("数据还原失败，无法复制备份文件：") + source);
    // The copy is checked as well: the backup may have changed or been cut short meanwhile.
    const QString copied = Connection::embeddedFault(part);
    if (!copied.isEmpty()) {
        QFile::remove(part);
        return Outcome::refused(kNotOurs + source, copied);
    }
    Session::db().close();
    // A log left beside the old file would be replayed into the restored one.
    QFile::remove(live + QStringLiteral("-wal"));
    QFile::remove(live + QStringLiteral("-shm"));
    if (!replaceFile(part, live)) {
        QFile::remove(part);
        return Outcome::refused(QStringLiteral("数据还原失败，无法替换数据库文件：") + live);
    }
    Connection::restrictToOwner(live);
    return Outcome();
}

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
        if (!toc.contains(QStringLiteral(" TABLE public ") + table.name + QLatin1Char(' '))) {
            *cause = QStringLiteral("missing table ") + table.name;
            return false;
        }
    }
    return true;
}

Outcome restoreServer(const Location &where, const QString &source)
{
    QString cause;
    if (!isOurDump(source, &cause))
        return Outcome::refused(kNotOurs + source, cause);
    if (!Provision::isCatalogName(where.catalog))
        return Outcome::refused(QStringLiteral("数据库名称有误：") + where.catalog);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString fresh = where.catalog + QStringLiteral("_restoring_") + stamp;
    const QString old = where.catalog + QStringLiteral("_old_") + stamp;
    // The restore is made into a catalog of its own; the old catalog stays until it is whole.
    QString error = onMaintenanceDatabase(where, {QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(fresh)});
    if (!error.isEmpty())
        return Outcome::refused(kInUse, error);
    const ToolRun restore = runServerTool(QStringLiteral("pg_restore"), where,
                                          {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                                           QStringLiteral("--single-transaction"), QStringLiteral("--dbname=") + fresh, source});
    if (!restore.ok) {
        onMaintenanceDatabase(where, {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(fresh)});
        return Outcome::refused(QStringLiteral("数据还原失败，原有数据保持不变！"), restore.output);
    }
    Session::db().close();
    // Both renames in one transaction: the catalog is the old one or the restored one.
    error = onMaintenanceDatabase(where, {QStringLiteral("BEGIN"),
                                          QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(where.catalog, old),
                                          QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(fresh, where.catalog),
                                          QStringLiteral("COMMIT")});
    if (!error.isEmpty()) {
        onMaintenanceDatabase(where, {QStringLiteral("ROLLBACK")});
        onMaintenanceDatabase(where, {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(fresh)});
        return Outcome::refused(kInUse, error);
    }
    onMaintenanceDatabase(where, {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(old)});
    return Outcome();
}

} // namespace

Result<Location> configuredLocation()
{
    Location where;
    try {
        where.settings = Connection::readSettings();
    } catch (const FoundationError &e) {
        return Outcome::refused(e.message());
    }
    where.settings.databaseFile = Connection::databasePath();
    if (where.settings.kind != pAccess && Connection::usesPassword(where.settings)) {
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

QString configurationCopy(const QString &dataFile, const QDate &day)
{
    return QFileInfo(dataFile).absoluteDir().filePath(dayStamp(day) + QStringLiteral("sysini"));
}

Outcome backupdata(const Location &where, const QString &target, const QDate &day)
{
    const Outcome data = where.settings.kind == pAccess ? backupEmbedded(where, target) : backupServer(where, target);
    if (!data.ok())
        return data;
    const Outcome config = copyConfiguration(target, day);
    // Both copies hold password hashes and customers' identity numbers, as the originals do.
    for (const QString &file : {target, configurationCopy(target, day)})
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return config;
}

Outcome restoredata(const Location &where, const QString &source, const QDate &day)
{
    if (!QFileInfo(source).isFile())
        return Outcome::refused(QStringLiteral("备份文件不存在：") + source);
    const Outcome data = where.settings.kind == pAccess ? restoreEmbedded(where, source) : restoreServer(where, source);
    if (!data.ok())
        return data;
    // The configuration copy of the same day comes back with the data; an older one does not.
    const QString config = configurationCopy(source, day);
    if (QFileInfo(config).isFile() && !copyInPlace(config, Connection::iniPath()))
        return Outcome::refused(QStringLiteral("数据已经还原，但配置文件无法还原：") + Connection::iniPath());
    return Outcome();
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
            QStringLiteral("预租车辆")};
}

Outcome initialisesystem()
{
    QString hash;
    try {
        hash = Session::ini().readExactString(QStringLiteral("SYS"), QStringLiteral("INITPW"));
    } catch (const FoundationError &e) {
        return Outcome::refused(e.message());
    }
    if (!Secrets::isHashed(hash))
        return Outcome::refused(QStringLiteral("配置文件中没有初始口令，无法进行系统初始化！"));
    return Transaction::run(QStringLiteral("数据库发生异常，系统初始化失败！"), [&](Transaction &t) {
        for (const QString &table : initialisedTables())
            t.exec(QStringLiteral("delete from ") + table);
        Provision::addDefaultOperatorHash(t.db(), hash);
    });
}

} // namespace Maintenance
