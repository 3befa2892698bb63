/*
 * Checks text against the Code 39 characters and derives its check character and full symbol text.
 */
#include "code39.h"

namespace {

// A character's position is its value in the checksum, so the order must not change.
const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

} // namespace

namespace Code39 {

bool encodable(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!alphabet.contains(c))
            return false;
    return true;
}

// For "A1" the sum is 10 + 1 = 11, giving "B"; for "ZZ" it is 70, and 70 % 43 = 27 gives "R".
QChar checkCharacter(const QString &text)
{
    if (!encodable(text))
        return {};
    int sum = 0;
    for (const QChar c : text)
        sum += int(alphabet.indexOf(c));
    return alphabet.at(sum % 43);
}

QString symbolText(const QString &text)
{
    if (!encodable(text))
        return {};
    return QLatin1Char('*') + text + checkCharacter(text) + QLatin1Char('*');
}

ReportItem &place(ReportBlock &block, const QRectF &rect, const QString &text, double textPointSize)
{
    return block.barcode(rect, text, BarcodeType::Code39, textPointSize);
}

} // namespace Code39
