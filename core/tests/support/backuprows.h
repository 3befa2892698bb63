#pragma once

// A backup of the test database, shared by the backup and restore tests of the core and of
// the shell.

#include "enginedb.h"
#include "maintenance.h"

#include <QDir>
#include <QTest>

// A backup of the data as it is now, in the program folder's backup folder.
inline QString backUp(const EngineDb &db, const Maintenance::Location &where)
{
    QDir().mkpath(db.home() + QStringLiteral("/backup"));
    const QString target = db.home() + QStringLiteral("/backup/") + Maintenance::backupName(QDate::currentDate());
    const Outcome backup = Maintenance::backupdata(where, target);
    if (!backup.ok())
        QTest::qFail(qPrintable(backup.message() + backup.cause()), __FILE__, __LINE__);
    return target;
}

inline int vehicles(const EngineDb &db) { return db.scalar(QStringLiteral("select count(*) from 车辆档案")).toInt(); }
