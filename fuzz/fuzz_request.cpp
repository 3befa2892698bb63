// The booking page's request parser: any body decodes within its limits or is refused whole,
// what it decodes encodes and decodes back alike, and a request it accepts holds only what the
// checks allow (a valid mobile and identity number, a period in order, no markup or quotes).
#include "fuzzsupport.h"
#include "onlinebookings.h"

using namespace OnlineBookings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    FormFields fields;
    QString error;
    const FormLimits limits;
    if (!parseForm(body, fields, &error, limits)) {
        FUZZ_REQUIRE(fields.isEmpty() && !error.isEmpty(), QStringLiteral("a refused body leaves no field"));
        return 0;
    }
    FUZZ_REQUIRE(fields.size() <= limits.maxFields, QStringLiteral("too many fields"));
    QList<std::pair<QString, QString>> list;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        FUZZ_REQUIRE(!it.key().isEmpty(), QStringLiteral("a field without a name"));
        FUZZ_REQUIRE(it.value().size() <= limits.maxValue, QStringLiteral("a value over the limit"));
        list.append({it.key(), it.value()});
    }
    FormFields again;
    FUZZ_REQUIRE(parseForm(encodeForm(list), again, &error, {1 << 20, 64, 1 << 20}) && again == fields,
        QStringLiteral("encode then decode: ") + QString::fromLatin1(body.toPercentEncoding()));

    const QDateTime now(QDate(2027, 1, 1), QTime(12, 0));
    const Result<RequestInput> request = readRequest(fields, now);
    if (!request) {
        FUZZ_REQUIRE(!request.message().isEmpty(), QStringLiteral("a refusal says why"));
        return 0;
    }
    const RequestInput &in = request.value();
    FUZZ_REQUIRE(validMobile(in.mobile) && validIdNumber(in.idNumber), QStringLiteral("mobile and identity number checked"));
    FUZZ_REQUIRE(
        periodFault(in.start, in.end, now).isEmpty() && in.start > now && in.end > in.start, QStringLiteral("period in order"));
    FUZZ_REQUIRE(!in.name.isEmpty() && in.name.size() <= maxNameLength() && in.remark.size() <= maxRemarkLength(),
        QStringLiteral("lengths"));
    for (const QString &text : {in.name, in.type, in.vehicleName, in.remark})
        for (const QChar c : {QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('\''), QLatin1Char('"'), QLatin1Char(';'),
                 QLatin1Char('&'), QLatin1Char('\\')})
            FUZZ_REQUIRE(!text.contains(c), QStringLiteral("no markup or quotes: ") + text);
    return 0;
}
