#pragma once

#include "rentals.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// The inputs of rental entry (and of a booking's terms) that the counter checks before it
// stores: which one is wrong first, in the words the operator sees, and where the focus goes.
// The questions (a deposit or rent of 0, taking a booking over) and the column widths are the
// form's; the store checks again what it must not trust.

// The input a refusal sends the operator back to.
enum class EntryField {
    Renter,
    Plate,
    Mode,
    Start,
    End,
    RegisterDate,
    GuarantorName,
    GuarantorDocumentNumber,
    GuarantorEmployer,
    GuarantorPhone,
    GuarantorDocument,
    Deposit,
    Rent,
};

struct EntryRefusal
{
    QString text;
    EntryField field;
    bool warning = false; // told as a warning rather than an error
    bool retype = false; // what the input holds is wrong as it stands: it is to be typed over
};

// What the operator has typed into rental entry; an empty date or time field is an invalid value.
struct RentalEntry
{
    bool renterChosen = false;
    int vehicleCount = 0;
    QString mode;
    QDateTime start;
    QDateTime end;
    QDate registerDate;
    std::optional<RentalGuarantor> guarantor; // "添加担保人" ticked: his fields as typed
    QString depositText;
    QString rentText;
    bool automatic = true; // 自动计算: the rent comes from the quote and may not be 0
};

class RentalEntryCheck
{
public:
    // The first refusal of the entry, in the counter's order: renter, vehicles, mode and period,
    // register date, the guarantor's fields, then the amounts as numbers. Nothing when it may go on.
    static std::optional<EntryRefusal> check(const RentalEntry &entry);
    // Once a deposit of 0 was let stand: automatic amounts must quote a rent.
    static std::optional<EntryRefusal> checkRent(const RentalEntry &entry);
    // The rate mode and the period alone, as vehicles are added and a booking is stored: a mode
    // of the four (an empty one is asked for), then the period.
    static std::optional<EntryRefusal> checkTerms(const QString &mode, const QDateTime &start, const QDateTime &end);
    // The period: both ends given, the return not on an earlier day and after the start.
    static std::optional<EntryRefusal> checkPeriod(const QDateTime &start, const QDateTime &end);

    static QString modeText() { return QStringLiteral("请您选择租赁模式！"); }
    static QString unknownModeText() { return QStringLiteral("租赁模式只能是时租、日租、月租或年租，请您重新选择！"); }
    static QString periodMissingText() { return QStringLiteral("请您输入租赁起始日期和时间！"); }
    static QString earlierDayText() { return QStringLiteral("您输入的起始日期有误，请您重新输入！"); }
    static QString guarantorText() { return QStringLiteral("担保人信息填写不全!"); }
};
