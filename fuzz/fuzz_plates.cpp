// Plate lists: splitting gives clean plates, and joining and splitting again changes nothing.
#include "fuzzsupport.h"
#include "helpers.h"

// Takes the whole input as one list text, splits it, checks each plate alone and then the list as
// a whole.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString list = pieces(data, size, 1).first();
    const QStringList plates = PlateList::split(list);
    for (const QString &plate : plates) {
        FUZZ_REQUIRE(!plate.isEmpty(), QStringLiteral("no empty plate from ") + list);
        FUZZ_REQUIRE(!plate.contains(QLatin1Char('/')), QStringLiteral("no separator inside a plate: ") + plate);
        FUZZ_REQUIRE(plate == plate.trimmed(), QStringLiteral("no blanks around a plate: ") + plate);
    }
    // The round trip starts from the split plates, not from the raw text, whose blanks and empty
    // pieces need not come back.
    const QString joined = PlateList::join(plates);
    FUZZ_REQUIRE(PlateList::split(joined) == plates, QStringLiteral("join then split: ") + list);
    FUZZ_REQUIRE(plates.isEmpty() == joined.isEmpty(), QStringLiteral("empty exactly when no plates: ") + list);
    return 0;
}
