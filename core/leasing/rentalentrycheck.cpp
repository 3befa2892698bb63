#include "rentalentrycheck.h"
#include "lookups.h"
#include "money.h"
#include "rentals.h"

#include <QList>
#include <QPair>

namespace {

EntryRefusal error(const QString &text, EntryField field) { return {text, field, false}; }

EntryRefusal warning(const QString &text, EntryField field) { return {text, field, true}; }

EntryRefusal retyped(EntryRefusal refusal)
{
    refusal.retype = true;
    return refusal;
}

bool isAmount(const QString &text)
{
    bool ok = false;
    Money::fromText(text, &ok);
    return ok;
}

} // namespace

std::optional<EntryRefusal> RentalEntryCheck::checkTerms(const QString &mode, const QDateTime &start, const QDateTime &end)
{
    const QString chosen = mode.trimmed();
    if (chosen.isEmpty())
        return error(modeText(), EntryField::Mode);
    // A typed mode quotes nothing and no rental could take it over: only the four are taken.
    if (!rateModes().contains(chosen))
        return retyped(error(unknownModeText(), EntryField::Mode));
    return checkPeriod(start, end);
}

std::optional<EntryRefusal> RentalEntryCheck::checkPeriod(const QDateTime &start, const QDateTime &end)
{
    if (!start.isValid() || !end.isValid())
        return error(periodMissingText(), start.isValid() ? EntryField::End : EntryField::Start);
    if (end.date() < start.date())
        return error(earlierDayText(), EntryField::Start);
    // A return the same day must still come after the start, or the rent turns negative.
    if (end <= start)
        return error(RentalStore::periodText(), EntryField::End);
    return std::nullopt;
}

std::optional<EntryRefusal> RentalEntryCheck::check(const RentalEntry &entry)
{
    if (!entry.renterChosen)
        return error(QStringLiteral("请您填写客户信息！"), EntryField::Renter);
    if (entry.vehicleCount == 0)
        return error(QStringLiteral("请您选择车辆！"), EntryField::Plate);
    if (std::optional<EntryRefusal> terms = checkTerms(entry.mode, entry.start, entry.end))
        return terms;
    if (!entry.registerDate.isValid())
        return error(QStringLiteral("请您输入登记日期！"), EntryField::RegisterDate);
    if (const std::optional<RentalGuarantor> &g = entry.guarantor) {
        const QList<QPair<QString, EntryField>> fields{{g->name, EntryField::GuarantorName},
            {g->documentNumber, EntryField::GuarantorDocumentNumber}, {g->employer, EntryField::GuarantorEmployer},
            {g->phone, EntryField::GuarantorPhone}, {g->document, EntryField::GuarantorDocument}};
        for (const auto &field : fields)
            if (field.first.trimmed().isEmpty())
                return warning(guarantorText(), field.second);
    }
    // An amount that is no number would be stored as 0: it goes back to the operator instead.
    // (A vehicle taken off a booking taken over may leave an amount below 0.)
    if (!isAmount(entry.depositText))
        return retyped(warning(QStringLiteral("押金金额输入有误，请您输入正确的金额！"), EntryField::Deposit));
    if (!isAmount(entry.rentText))
        return retyped(warning(QStringLiteral("租金金额输入有误，请您输入正确的金额！"), EntryField::Rent));
    return std::nullopt;
}

std::optional<EntryRefusal> RentalEntryCheck::checkRent(const RentalEntry &entry)
{
    if (entry.automatic && Money::fromText(entry.rentText).isZero())
        return warning(QStringLiteral("请您输入租车租金！"), EntryField::Rent);
    return std::nullopt;
}
