#pragma once

#include "connection.h"
#include "session.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// A second connection on the same database, as another workstation holds it.
class OtherWorkstation
{
public:
    OtherWorkstation()
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(Session::db(), name());
        m_open = db.open();
    }
    ~OtherWorkstation()
    {
        {
            QSqlDatabase db = Connection::named(name());
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    bool isOpen() const { return m_open; }
    // Runs a statement with positional values; false when refused.
    bool exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(Connection::named(name()));
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        return query.exec();
    }

private:
    static QString name() { return QStringLiteral("other-workstation"); }
    bool m_open = false;
};
