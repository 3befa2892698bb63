/*
 * Builds refusals and logs a warning for those that carry a technical cause; plain validation
 * refusals stay out of the log.
 */
#include "outcome.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRefusals, "dovuvezi.refusals")

Outcome Outcome::refused(const QString &message, const QString &cause)
{
    Outcome o;
    o.m_refused = true;
    o.m_message = message;
    o.m_cause = cause;
    if (!cause.isEmpty())
        qCWarning(lcRefusals).noquote() << message << "|" << cause;
    return o;
}
