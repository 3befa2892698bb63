#include "provision.h"
#include "connection.h"
#include "inifile.h"
#include "schema.h"
#include "secrets.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUuid>

namespace Provision {

ScopedConnection::ScopedConnection() : m_name(QStringLiteral("provision-") + QUuid::createUuid().toString(QUuid::Id128)) {}

ScopedConnection::~ScopedConnection()
{
    {
        // The inner block ends the life of this handle before removeDatabase runs; Qt warns that a
        // connection is still in use while a handle to it exists.
        QSqlDatabase db = Connection::named(m_name);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ScopedConnection::db() const { return Connection::named(m_name); }

bool isCatalogName(const QString &name)
{
    // The name goes into the statement unquoted, so its form matters: "car_2" passes, while
    // "2car", "car-2" and an empty name do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

QString defaultOperatorName() { return QStringLiteral("超级管理员"); }

void addDefaultOperator(QSqlDatabase db, const QString &initialPassword)
{
    // Tested on the trimmed text, so a password of blanks alone is refused too.
    if (initialPassword.trimmed().isEmpty())
        throw FoundationError(QStringLiteral("初始密码不能为空！"));
    addDefaultOperatorHash(db, Secrets::hashPassword(initialPassword.trimmed()));
}

void addDefaultOperatorHash(QSqlDatabase db, const QString &passwordHash)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert into 管理员 (名称, 密码, 系统管理, 车辆管理, 人员管理, 租车管理, 系统查询, 账目统计, "
                                 "排名统计, 数据维护, 修改删除) values (:n, :p, :a, :a, :a, :a, :a, :a, :a, :a, :a)"));
    query.bindValue(QStringLiteral(":n"), defaultOperatorName());
    query.bindValue(QStringLiteral(":p"), passwordHash);
    // One bound value serves all nine right columns.
    query.bindValue(QStringLiteral(":a"), true);
    if (!query.exec())
        throw FoundationError(query.lastError().text());
}

void createEmbeddedDatabase(const QString &file, const QString &initialPassword)
{
    if (QFileInfo::exists(file))
        throw FoundationError(QStringLiteral("数据库文件已存在：") + file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        // Made owner-only before SQLite writes anything into it; its -wal and -shm files
        // inherit these permissions.
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw FoundationError(QStringLiteral("无法建立数据库文件：") + file + QStringLiteral("（") + created.errorString()
                                  + QStringLiteral("）"));
    }
    ScopedConnection connection;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection.name());
        db.setDatabaseName(file);
        if (!db.open())
            throw FoundationError(db.lastError().text());
        try {
            Schema::create(db, Engine::Embedded);
            addDefaultOperator(db, initialPassword);
            Schema::analyze(db);
        } catch (...) {
            db.close();
            QFile::remove(file);
            throw;
        }
    }
}

namespace {
// Runs one statement about a catalog on the server's maintenance database.
void onMaintenance(const ConnectionSettings &settings, const QString &catalog, const QString &statement)
{
    if (!isCatalogName(catalog))
        throw FoundationError(QStringLiteral("数据库名称有误：") + catalog);
    // Connects to "postgres" because a server cannot drop the catalog a session is connected to,
    // and a catalog to be created does not exist yet.
    ScopedConnection maintenance;
    const QString error = Connection::open(maintenance.name(), settings, QStringLiteral("postgres"));
    if (!error.isEmpty())
        throw FoundationError(error);
    QSqlQuery query(maintenance.db());
    if (!query.exec(statement.arg(catalog)))
        throw FoundationError(query.lastError().text());
}
} // namespace

void createServerDatabase(const ConnectionSettings &settings, const QString &catalog, const QString &initialPassword)
{
    // Stays outside the try: if the catalog already exists this throws, and the cleanup below must
    // not drop it. template0 allows UTF8 whatever encoding the server's default template has.
    onMaintenance(settings, catalog, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0"));
    // Fill the new catalog; a failure removes it again, so nothing half-made remains.
    try {
        ScopedConnection target;
        const QString error = Connection::open(target.name(), settings, catalog);
        if (!error.isEmpty())
            throw FoundationError(error);
        Schema::create(target.db(), Engine::Server);
        addDefaultOperator(target.db(), initialPassword);
    } catch (...) {
        // An error while dropping is swallowed so that the caller sees the one that caused the
        // cleanup.
        try {
            dropServerDatabase(settings, catalog);
        } catch (...) {
        }
        throw;
    }
}

void dropServerDatabase(const ConnectionSettings &settings, const QString &catalog)
{
    // A missing catalog is no error, and FORCE ends other sessions that would otherwise block the
    // drop.
    onMaintenance(settings, catalog, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)"));
}

} // namespace Provision
