#pragma once

#include "bast.h"
#include "inifile.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

// The logged-in operator: his name, his modify right and his row.
struct CurrentOperator
{
    QString name;      // trimmed, as the operator table holds it: what records carry
    QString typedName; // exactly as typed at login: what the status bar shows
    bool maymodify = false;
    QSqlRecord row;
};

// The components shared by the whole run: the connection, the query component, the
// configuration and the operator. Owned here so that forms and operations need no login form.
class Session
{
public:
    static QString connectionName() { return QStringLiteral("dovuvezi"); }
    // The shared connection (Connection::named), open or not.
    static QSqlDatabase db();

    // The program-wide dialect, of the engine set at the start.
    static const TBast &bast();
    static void setEngine(Engine engine);
    static TIniIo &ini();
    static CurrentOperator &currentOperator();
    // The name written into records (操作员, 经手人, 经办人).
    static QString operatorName() { return currentOperator().name; }
    // The name as typed at login, for display.
    static QString operatorTypedName()
    {
        return currentOperator().typedName.isEmpty() ? currentOperator().name : currentOperator().typedName;
    }
    static bool maymodify() { return currentOperator().maymodify; }
    // Whether the logged-in operator holds a right column of 管理员 (车辆管理, 租车管理, …).
    static bool granted(const QString &right);

    // The program folder: the executable's folder or the one given by --home.
    static QString home();
    static void setHome(const QString &folder);
    static QString path(const QString &relative);
};
