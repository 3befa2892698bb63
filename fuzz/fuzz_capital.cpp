// Amounts in capital numerals: any amount a receipt can show gives digits and place words only.
#include "fuzzsupport.h"
#include "helpers.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < sizeof(double))
        return 0;
    double amount;
    std::memcpy(&amount, data, sizeof amount);
    // Receipts print amounts the money type holds: finite and below a trillion.
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e12)
        return 0;
    const QString words = capitalamount(amount);
    static const QString allowed = QStringLiteral("零壹贰叁肆伍陆柒捌玖负拾佰仟万亿圆角分厘毫");
    for (const QChar c : words)
        FUZZ_REQUIRE(allowed.contains(c), QStringLiteral("unexpected character in ") + words);
    FUZZ_REQUIRE(words.startsWith(QStringLiteral("负")) == (amount < 0 && words.size() > 1),
                 QStringLiteral("sign of ") + QString::number(amount, 'g', 17) + QStringLiteral(": ") + words);
    return 0;
}
