#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

// An amount of yuan in fixed point with four decimals, as the database keeps money.
class Money
{
public:
    Money() = default;
    static Money fromUnits(std::int64_t units) { Money m; m.m_units = units; return m; }
    static Money fromDouble(double yuan);
    static Money fromVariant(const QVariant &value) { return value.isNull() ? Money() : fromDouble(value.toDouble()); }
    // Parses "12", "12.5" or "" (zero); ok is false for anything else.
    static Money fromText(const QString &text, bool *ok = nullptr);

    std::int64_t units() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / 10000.0; }
    QVariant toVariant() const { return toDouble(); }
    // Rounded to the given decimals, half away from zero ("0", "0.0", "0.00").
    QString toString(int decimals = 0) const;
    // The amount as stored, without trailing zeros ("150.5", "600", "0.0025", "-3"): what an
    // input shows so that saving it unchanged writes the same amount back.
    QString exactText() const;

    Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    Money operator-() const { return fromUnits(-m_units); }
    Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    Money operator*(double factor) const { return fromDouble(toDouble() * factor); }
    auto operator<=>(const Money &) const = default;
    bool isZero() const { return m_units == 0; }

private:
    std::int64_t m_units = 0;
};
