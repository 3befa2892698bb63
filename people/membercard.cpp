/*
 * Screens a member number, passes it to the card reader and turns the result into a CardWrite.
 */
#include "membercard.h"
#include "cardreader.h"

namespace {
constexpr int cardTextCapacity = 250;
}

CardWrite writemembercard(const QString &number)
{
    const QString text = number.trimmed();
    if (text.isEmpty())
        return CardWrite::NoNumber;
    // UTF-8 bytes count, not characters: 84 Chinese characters of three bytes make 252 and are
    // refused.
    if (text.toUtf8().size() > cardTextCapacity)
        return CardWrite::TooLong;
    return CardReader::writeText(text) == 0 ? CardWrite::Written : CardWrite::Failed;
}
