#include "connection.h"
#include "secrets.h"
#include "session.h"

#include <QSqlError>
#include <QUrl>
#include <QSqlQuery>

namespace Connection {

QString iniPath() { return Session::path(QStringLiteral("database/sysini.ini")); }
QString keyPath() { return Session::path(QStringLiteral("database/sysini.key")); }
QString databasePath() { return Session::path(QStringLiteral("database/dovuvezi.mdb")); }

ConnectionSettings readSettings()
{
    TIniIo &ini = Session::ini();
    ConnectionSettings s;
    const QString dataObject = ini.readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"));
    s.user = ini.readString(QStringLiteral("LT"), QStringLiteral("UID")).trimmed();
    s.password = Secrets::unprotect(ini.readString(QStringLiteral("LT"), QStringLiteral("PWD")), keyPath());
    s.server = ini.readString(QStringLiteral("LT"), QStringLiteral("SERVER")).trimmed();
    s.integrated = ini.readBool(QStringLiteral("LT"), QStringLiteral("ISNT"));
    s.kind = dataObject.trimmed() == QLatin1String("ACCESS") ? pAccess : pMSSQL;
    s.databaseFile = databasePath().trimmed();
    return s;
}

QString open(const QString &connectionName, const ConnectionSettings &s, const QString &catalog)
{
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    QSqlDatabase db;
    if (s.kind == pAccess) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // The embedded file must exist; SQLite would otherwise create an empty one.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        // A folder name with "?", "#" or "%" must not end the file name early.
        db.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(s.databaseFile, "/"))
                           + QStringLiteral("?mode=rw"));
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
    if (s.kind == pAccess) {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    return QString();
}

StartResult connectdatabase()
{
    TIniIo &ini = Session::ini();
    ini.setIniFilePath(iniPath());
    ConnectionSettings settings;
    bool firstRun = false;
    try {
        settings = readSettings();
        firstRun = ini.readBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN"));
        if (firstRun)
            ini.writeBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN"), false);
    } catch (const FoundationError &e) {
        return {Verdict::IniMissing, e.message()};
    }
    if (firstRun)
        return {Verdict::Configured, QStringLiteral("您是第一次运行本系统，或者以前的配制信息丢失，或者要重新配制系统！")};
    Session::bast().setDBObject(settings.kind);
    const bool opened = open(Session::connectionName(), settings).isEmpty();
    Session::bast().setAdoConnection(Session::db());
    g_sqlTokens = Session::bast().tokens();
    if (!opened)
        return {Verdict::Failed, QStringLiteral("您的数据库设置有误，或者服务器没有打开，请您重新配制一下软件运行环境！")};
    return {Verdict::Connected, QString()};
}

} // namespace Connection
