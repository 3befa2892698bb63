// Amounts typed by the operator: a parsed amount is finite and reads back as itself.
#include "fuzzsupport.h"
#include "money.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = pieces(data, size, 1).first();
    bool ok = false;
    const Money amount = Money::fromText(text, &ok);
    if (!ok) {
        FUZZ_REQUIRE(amount.isZero(), QStringLiteral("a refused amount is zero: ") + text);
        return 0;
    }
    bool again = false;
    const Money back = Money::fromText(amount.toString(4), &again);
    FUZZ_REQUIRE(again && back == amount, QStringLiteral("reads back: ") + text + QStringLiteral(" -> ") + amount.toString(4));
    FUZZ_REQUIRE(std::abs(amount.toDouble()) < 1e12, QStringLiteral("within range: ") + text);
    return 0;
}
