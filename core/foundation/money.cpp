/*
 * Converts between text, doubles and whole ten-thousandths of a yuan. Doubles are rounded once on
 * the way in, and output is rounded on the integer units, so binary fractions do not decide a
 * half.
 */
#include "money.h"

#include <cmath>

Money Money::fromDouble(double yuan) { return fromUnits(std::llround(yuan * 10000.0)); }

Money Money::fromText(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    bool parsed = true;
    double value = trimmed.isEmpty() ? 0.0 : trimmed.toDouble(&parsed);
    // "inf", "nan" and amounts beyond a trillion yuan are no money: they would not fit the units.
    if (parsed && !(std::fabs(value) < 1e12))
        parsed = false;
    if (ok)
        *ok = parsed;
    return parsed ? fromDouble(value) : Money();
}

QString Money::toString(int decimals) const
{
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const std::int64_t magnitude = m_units < 0 ? -m_units : m_units;
    // With two decimals step is 100: 12350 units become 12400, shown as "1.24", while 12349 become
    // 12300, "1.23".
    const std::int64_t rounded = (magnitude + step / 2) / step * step;
    const QString text = QString::number(static_cast<double>(rounded) / 10000.0, 'f', decimals);
    // An amount that rounds to zero loses its sign: -3000 units without decimals give "0".
    return m_units < 0 && rounded != 0 ? QLatin1Char('-') + text : text;
}

QString Money::exactText() const
{
    QString text = toString(4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
