#include "membercard.h"
#include "cardreader.h"

CardWrite writemembercard(const QString &number)
{
    const QString text = number.trimmed();
    if (text.isEmpty())
        return CardWrite::NoNumber;
    return CardReader::writeText(text) == 0 ? CardWrite::Written : CardWrite::Failed;
}
