#pragma once

// What the leasing form tests share: the rows of the counter tests and named widgets of a form.

#include "leasingrows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QObject>

// A named widget of a form under test; a missing one ends the test run at once.
template <typename T>
T *child(QObject *form, const char *name)
{
    // Searches the form and everything below it. Both name and class must match, so a widget of
    // that name but another type also counts as missing.
    T *widget = form->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    // Never null, so callers such as text() use the result without a check.
    return widget;
}

// The text of a named line edit.
inline QString text(QObject *form, const char *name) { return child<QLineEdit>(form, name)->text(); }

// Clicks a named button of a form.
inline void click(QObject *form, const char *button) { child<QPushButton>(form, button)->click(); }
