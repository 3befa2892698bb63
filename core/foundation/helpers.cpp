/*
 * Measures text, splits and joins slash-separated plate lists, spells amounts in Chinese capital
 * numerals and does small reckonings with times. An amount first becomes plain decimal digits,
 * then each digit is paired with the word of its place. The functions share no changing state and
 * can be called in any order.
 */
#include "helpers.h"

#include <cmath>

// Characters in the listed East Asian ranges take two columns, others one, so "A车" is 3. A
// character outside the 16-bit range arrives as two surrogates and also counts 2.
int displayWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
            || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
            || (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

namespace PlateList {

// Blank pieces are dropped and duplicates kept: "A1/ B2//" gives A1 and B2.
QStringList split(const QString &list)
{
    QStringList plates;
    for (const QString &piece : list.split(QLatin1Char('/'))) {
        const QString plate = piece.trimmed();
        if (!plate.isEmpty())
            plates << plate;
    }
    return plates;
}

// Each plate is followed by a slash, the last one too; split() drops the empty piece this leaves.
QString join(const QStringList &plates)
{
    QString list;
    for (const QString &plate : plates)
        list += plate + QLatin1Char('/');
    return list;
}

QString shown(const QStringList &plates) { return plates.join(QLatin1Char('/')); }

QString shown(const QString &list) { return shown(split(list)); }

} // namespace PlateList

namespace {

// Shortest general form with up to 15 significant digits and never an exponent:
// 1234.5, 100, 0.05.
QString generalText(double amount)
{
    QString text = QString::number(amount, 'g', 15);
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // For 0.00001234 there are 4 leading zeros, so 19 decimals keep 15 significant digits.
        const int integerDigits = amount >= 1 ? int(std::floor(std::log10(amount))) + 1 : 0;
        const int leadingZeros = amount > 0 && amount < 1 ? -int(std::floor(std::log10(amount))) - 1 : 0;
        const int decimals = qMax(0, 15 - integerDigits + leadingZeros);
        text = QString::number(amount, 'f', decimals);
        // Without a point the trailing zeros belong to the number, as in 1000000000000000, and
        // must stay.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}

QString placeWord(int place)
{
    static const QStringList fractions{QStringLiteral("角"), QStringLiteral("分"), QStringLiteral("厘")};
    static const QStringList wholes{QStringLiteral("圆"), QStringLiteral("拾"), QStringLiteral("佰"),
                                    QStringLiteral("仟"), QStringLiteral("万"), QStringLiteral("拾"),
                                    QStringLiteral("佰"), QStringLiteral("仟"), QStringLiteral("亿"),
                                    QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    if (place < 0 && -place <= fractions.size())
        return fractions.at(-place - 1);
    if (place > 0 && place <= wholes.size())
        return wholes.at(place - 1);
    return {};
}

// These bounds must match the sizes of the two lists in placeWord().
bool inPlaceTable(int place) { return place >= -3 && place <= 12 && place != 0; }

} // namespace

QString capitalamount(double amount)
{
    static const QString digitWords = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    const QString sign = amount < 0 ? QStringLiteral("负") : QString();
    const QString text = generalText(std::fabs(amount));
    const int point = text.indexOf(QLatin1Char('.'));
    const int wholeDigits = point < 0 ? text.size() : point;

    // Right to left, so that a digit beyond the table takes the word of the one before it.
    QStringList parts;
    // Still empty while a fourth decimal is read, so that digit gets no word; a 13th whole digit
    // repeats 仟.
    QString word;
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (!c.isDigit())
            continue;
        // Places count from 1 leftwards and from -1 rightwards of the point: 1234.5 becomes
        // 壹仟贰佰叁拾肆圆伍角. Zeros are spelled out, so 100 is 壹佰零拾零圆.
        const int place = i < wholeDigits ? wholeDigits - i : -(i - point);
        if (inPlaceTable(place))
            word = placeWord(place);
        parts.prepend(digitWords.at(c.digitValue()) + word);
    }
    return sign + parts.join(QString());
}

// Cuts down and does not round: 08:15:30.750 becomes 08:15:30.
QDateTime wholeSecond(const QDateTime &time)
{
    return time.isValid() ? time.addMSecs(-time.time().msec()) : time;
}

// An invalid time on either side gives 0, because msecsTo() then returns 0.
double hoursbetween(const QDateTime &start, const QDateTime &end)
{
    return std::fabs(double(start.msecsTo(end))) / 3600000.0;
}
