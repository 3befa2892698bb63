#pragma once

// Small aids shared by the people tests: reaching widgets by name and making the database
// refuse writes to a table, so that refused stores can be exercised on both engines.

#include "enginedb.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

namespace PeopleTesting {

template <typename T>
T *child(QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qWarning("no child named %s", qPrintable(name));
    return found;
}

inline void trigger(QObject *form, const QString &actionName)
{
    QAction *action = child<QAction>(form, actionName);
    QVERIFY(action);
    action->trigger();
}

// True when the keyboard focus of the window lies in the field (or in its inner editor).
inline bool focusIn(QWidget *window, QWidget *field)
{
    QWidget *focus = window->focusWidget();
    return focus && field && (focus == field || field->isAncestorOf(focus) || focus->focusProxy() == field);
}

// Makes the database refuse every insert and update of a table, as a failing server would.
inline void refuseWrites(const EngineDb &db, const QString &table)
{
    if (db.kind() == Engine::Embedded) {
        db.exec(QStringLiteral("create trigger refuse_insert before insert on ") + table
                + QStringLiteral(" begin select raise(abort, 'refused'); end"));
        db.exec(QStringLiteral("create trigger refuse_update before update on ") + table
                + QStringLiteral(" begin select raise(abort, 'refused'); end"));
    } else {
        db.exec(QStringLiteral("create or replace function refuse_write() returns trigger as $$ "
                               "begin raise exception 'refused'; end $$ language plpgsql"));
        db.exec(QStringLiteral("create trigger refuse_write before insert or update on ") + table
                + QStringLiteral(" for each row execute function refuse_write()"));
    }
}

} // namespace PeopleTesting
