#include "localzone.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace LocalZone {

void pin()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // The same zone the library would read anyway; a zone changed while the program runs is
    // seen at its next start.
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

} // namespace LocalZone
