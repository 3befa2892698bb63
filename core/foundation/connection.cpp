#include "connection.h"
#include "schema.h"
#include "secrets.h"
#include "session.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <future>

namespace Connection {

QSqlDatabase named(const QString &name) { return QSqlDatabase::database(name, false); }

QString iniPath() { return Session::path(QStringLiteral("database/sysini.ini")); }
QString keyPath() { return Session::path(QStringLiteral("database/sysini.key")); }
QString databasePath() { return Session::path(QStringLiteral("database/dovuvezi.mdb")); }

Result<ConnectionSettings> readSettings()
{
    const TIniIo &ini = Session::ini();
    const Result<QString> dataObject = ini.readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"));
    const Result<QString> user = ini.readString(QStringLiteral("LT"), QStringLiteral("UID"));
    // The password keeps the blanks it was stored with.
    const Result<QString> storedPassword = ini.readExactString(QStringLiteral("LT"), QStringLiteral("PWD"));
    const Result<QString> server = ini.readString(QStringLiteral("LT"), QStringLiteral("SERVER"));
    const Result<bool> integrated = ini.readBool(QStringLiteral("LT"), QStringLiteral("ISNT"));
    for (const Outcome *read : std::initializer_list<const Outcome *>{&dataObject, &user, &storedPassword, &server, &integrated})
        if (!read->ok())
            return *read;
    ConnectionSettings s;
    s.user = user.value().trimmed();
    s.storedPassword = storedPassword.value();
    s.server = server.value().trimmed();
    s.integrated = integrated.value();
    s.kind = dataObject.value().trimmed() == QLatin1String("ACCESS") ? Engine::Embedded : Engine::Server;
    s.databaseFile = databasePath().trimmed();
    return s;
}

namespace {

QString sqliteName(const QString &file) { return sqliteUri(file); }

QString emptyFileText(const QString &file) { return QStringLiteral("数据库文件是空的，不是本系统的数据库：") + file; }

// Whether the file starts with an SQLite header and holds every page that header counts. A
// full check reads every page, seconds on years of history at each start; the header tells a
// file that is no database or was cut short, and damage inside a page shows where it is read.
bool headerIntact(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = in.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return false;
    auto number = [&](int at, int bytes) {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(header.at(at + i));
        return value;
    };
    const quint32 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return false;
    // The page count is valid only when written by the same change as the change counter.
    const quint32 pages = number(28, 4);
    return number(24, 4) != number(92, 4) || in.size() >= qint64(pages) * pageSize;
}

} // namespace

QString embeddedFault(const QString &file, bool wholeFile)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QString();
    if (info.size() == 0)
        return emptyFileText(file);
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::Id128);
    QString fault;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(sqliteName(file));
        const QString damaged = QStringLiteral("数据库文件已损坏或不是数据库文件，无法使用：") + file;
        if (!headerIntact(file) || !db.open()) {
            fault = damaged;
        } else {
            QSqlQuery check(db);
            // A file that is no database fails the statement itself; a damaged one reports rows.
            if (wholeFile
                && (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()
                    || check.value(0).toString() != QLatin1String("ok"))) {
                fault = damaged;
            } else if (!check.exec(QStringLiteral("select name from sqlite_master where type = 'table'"))) {
                fault = damaged;
            } else {
                QSet<QString> present;
                while (check.next())
                    present.insert(check.value(0).toString());
                for (const Schema::Table &table : Schema::tables()) {
                    if (!present.contains(table.name)) {
                        fault = QStringLiteral("数据库文件不是本系统的数据库（缺少表“%1”）：%2").arg(table.name, file);
                        break;
                    }
                }
            }
            check.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return fault;
}

QString sqliteUri(const QString &file, const QString &mode)
{
    // A folder name with "?", "#" or "%" must not end the file name early.
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/")) + QStringLiteral("?mode=") + mode;
}

bool usesPassword(const ConnectionSettings &settings) { return settings.kind == Engine::Server && !settings.integrated; }

QString unlockPassword(ConnectionSettings &settings)
{
    try {
        settings.password = Secrets::unprotect(settings.storedPassword, keyPath());
    } catch (const FoundationError &e) {
        return QStringLiteral("配置文件中保存的数据库密码无法解密（密钥文件丢失、损坏或来自另一台计算机）：%1\n"
                              "请您重新配制数据库连接！")
            .arg(e.message());
    }
    return QString();
}

void restrictToOwner(const QString &databaseFile)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString path = databaseFile + suffix;
        if (QFileInfo::exists(path))
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

QString open(const QString &connectionName, const ConnectionSettings &s, const QString &catalog)
{
    if (QSqlDatabase::contains(connectionName)) {
        named(connectionName).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    QSqlDatabase db;
    if (s.kind == Engine::Embedded) {
        // SQLite would take an empty file for a new database and write into it.
        const QFileInfo info(s.databaseFile);
        if (info.exists() && info.size() == 0)
            return emptyFileText(s.databaseFile);
        // SQLite gives the companion files it creates the permissions of the file itself.
        restrictToOwner(s.databaseFile);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // The embedded file must exist; SQLite would otherwise create an empty one.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(sqliteName(s.databaseFile));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        QString host = s.server;
        const int colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            db.setPort(host.mid(colon + 1).toInt());
            host = host.left(colon);
        }
        db.setHostName(host);
        db.setDatabaseName(catalog);
        if (!s.integrated) {
            db.setUserName(s.user);
            db.setPassword(s.password);
        }
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }
    if (!db.open())
        return db.lastError().text().isEmpty() ? QStringLiteral("cannot open") : db.lastError().text();
    if (s.kind == Engine::Embedded) {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // A page cache of up to 16 MB (2 MB by default) keeps what the window reads again and
        // again on a large shop, such as a vehicle's rentals, out of the file; it fills only as
        // far as pages are read.
        pragma.exec(QStringLiteral("PRAGMA cache_size=-16384"));
    }
    return QString();
}

QString openCopy(const QString &of, const QString &name)
{
    // Cloned by name: the one overload that may be called on another thread than the
    // original's.
    QSqlDatabase copy = QSqlDatabase::cloneDatabase(of, name);
    if (!copy.isValid())
        return QStringLiteral("no connection to copy");
    if (!copy.open())
        return copy.lastError().text().isEmpty() ? QStringLiteral("cannot open") : copy.lastError().text();
    return QString();
}

void closeCopy(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    named(name).close();
    QSqlDatabase::removeDatabase(name);
}

namespace {
std::future<void> &driverLoaded()
{
    static std::future<void> loaded;
    return loaded;
}
} // namespace

void prepareDriver()
{
    if (driverLoaded().valid())
        return;
    Session::ini().setIniFilePath(iniPath());
    const Result<ConnectionSettings> configured = readSettings();
    if (!configured)
        return;
    const QString driver = configured.value().kind == Engine::Embedded ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    // The plugin, once loaded, stays with Qt's driver factory for the shared connection; the
    // worker's own connection is only the way to load it.
    driverLoaded() = std::async(std::launch::async, [driver] {
        const QString name = QStringLiteral("driver-warm-up");
        QSqlDatabase::addDatabase(driver, name);
        QSqlDatabase::removeDatabase(name);
    });
}

StartResult connectdatabase()
{
    if (driverLoaded().valid())
        driverLoaded().get();
    TIniIo &ini = Session::ini();
    ini.setIniFilePath(iniPath());
    // It holds the initial password's hash and the protected server password: owner-only, as
    // the database is, also where an older set-up left it readable to others.
    if (QFileInfo::exists(iniPath()))
        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const Result<ConnectionSettings> configured = readSettings();
    if (!configured)
        return {Verdict::IniMissing, configured.message()};
    ConnectionSettings settings = configured.value();
    const Result<bool> firstRunRead = ini.readBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN"));
    if (!firstRunRead)
        return {Verdict::IniMissing, firstRunRead.message()};
    const bool firstRun = firstRunRead.value();
    if (firstRun)
        if (const Outcome written = ini.writeBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN"), false); !written)
            return {Verdict::IniMissing, written.message()};
    if (firstRun)
        return {Verdict::Configured, QStringLiteral("您是第一次运行本系统，或者以前的配制信息丢失，或者要重新配制系统！")};
    Session::setEngine(settings.kind);
    // The password is decrypted only when it is used; a file that is not our database is
    // named as such before anything writes to it.
    QString refusal;
    if (usesPassword(settings))
        refusal = unlockPassword(settings);
    if (refusal.isEmpty() && settings.kind == Engine::Embedded) {
        const QString fault = embeddedFault(settings.databaseFile, false);
        if (!fault.isEmpty())
            refusal = fault + QStringLiteral("\n请您从备份中恢复数据库文件，或者重新配制软件运行环境！");
    }
    if (refusal.isEmpty() && !open(Session::connectionName(), settings).isEmpty())
        refusal = QStringLiteral("您的数据库设置有误，或者服务器没有打开，请您重新配制一下软件运行环境！");
    if (!refusal.isEmpty())
        return {Verdict::Failed, refusal};
    Schema::addLaterAdditions(Session::db());
    return {Verdict::Connected, QString()};
}

} // namespace Connection
