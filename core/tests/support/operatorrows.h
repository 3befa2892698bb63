#pragma once

// Rights and rows of the operator register, shared by the operator tests of the core and of
// the shell.

#include "enginedb.h"
#include "operators.h"

#include <QMap>

inline QMap<QString, bool> rights(bool admin)
{
    QMap<QString, bool> r;
    for (const QString &right : Operators::rightColumns())
        r.insert(right, right == QStringLiteral("系统管理") ? admin : true);
    return r;
}

inline int operatorId(const EngineDb &db, const QString &name)
{
    return db.scalar(QStringLiteral("select ID from 管理员 where 名称 = ?"), {name}).toInt();
}
