/*
 * Runs a dialog through one shared static handler when one is set, otherwise through its own
 * exec().
 */
#include "formservice.h"

#include <QDialog>

namespace {
FormService::Handler &handler()
{
    static FormService::Handler h;
    return h;
}
} // namespace

int FormService::exec(QDialog *dialog)
{
    if (handler())
        return handler()(dialog);
    return dialog->exec();
}

void FormService::setHandler(Handler h) { handler() = std::move(h); }
