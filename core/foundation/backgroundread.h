#pragma once

#include "outcome.h"
#include "sqlstatement.h"

#include <QObject>
#include <QVariantList>
#include <functional>

// Reads the first row of a statement off the calling thread, so that a count or a sum over a
// long history does not hold up the window. The read runs on a connection of its own, a copy
// of the shared one (QSqlDatabase wants a connection used on one thread only): two copies are
// kept open, each on a thread of its own, for the next reads, and a read asked for while both
// are busy gets a copy opened for it and closed after it. It sees what the shared connection has
// committed. done runs on the thread of context, with the row's values or refused with the
// driver's text; not at all when context is gone by then.
namespace BackgroundRead {

using Done = std::function<void(const Result<QVariantList> &)>;
void firstRow(const SqlStatement &statement, QObject *context, Done done);
// Every nth row of the statement (the 1st, the n+1st, …), each as a list of its values.
void everyNthRow(const SqlStatement &statement, int n, QObject *context, Done done);
// Waits until every read started has ended and closes the kept copies (before a database is
// closed, replaced or dropped).
void waitForAll();

} // namespace BackgroundRead
