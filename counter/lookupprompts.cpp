/*
 * Turns the verdicts of matchrenter and matchplate into messages and a result the caller acts on.
 * In both results settled tells whether the caller is done or still has to offer a picker, and it
 * is independent of whether anything was found.
 */
#include "lookupprompts.h"
#include "messages.h"

CustomerLookup findcustomer(const QString &number, bool exact, bool member)
{
    CustomerLookup result;
    const RenterMatch match = matchrenter(number, exact, member);
    switch (match.verdict) {
    case RenterMatch::Empty:
    case RenterMatch::Several:
        break;
    case RenterMatch::None:
        Messages::warning(member ? QStringLiteral("没有符合该编号的会员存在，请您核准会员编号是否填写正确！")
                                 : QStringLiteral("没有符合该编号的客户存在，请您核准客户编号是否填写正确！"));
        // Settled without a row: the operator has been told, so no picker follows.
        result.settled = true;
        break;
    case RenterMatch::Blacklisted:
        Messages::warning(member ? QStringLiteral("该会员已被列入黑名单！") : QStringLiteral("该客户已被列入黑名单！"));
        break;
    case RenterMatch::One:
        result.settled = true;
        result.row = match.row;
        break;
    }
    return result;
}

CarLookup addcarbyplate(const QStringList &listed, const QString &plates, bool checkstatus)
{
    CarLookup result;
    // This copy grows with each accepted vehicle, so a plate typed twice is matched against the
    // first one too.
    QStringList present = listed;
    for (const QString &plate : typedPlates(plates)) {
        const PlateMatch match = matchplate(present, plate, checkstatus);
        switch (match.verdict) {
        case PlateMatch::NotFound:
            Messages::warning(QStringLiteral("没有符合该牌号的车辆存在，请您核准车牌号是否填写正确！"));
            // Each early return keeps the vehicles accepted so far and leaves the remaining plates
            // unread: if the second of three fails, the first is still added.
            return result;
        case PlateMatch::Several:
            result.settled = false;
            return result;
        case PlateMatch::Listed:
            return result;
        case PlateMatch::Rented:
            Messages::warning(QStringLiteral("该车已经租出，请您选择其他车辆！"));
            continue;
        case PlateMatch::Booked:
            if (!Messages::confirm(QStringLiteral("该车已经被预租，您确信要选择此车吗？这样有可能导致客户租车冲突！")))
                return result;
            // Leaves only the switch, so a confirmed booking is appended below like a free
            // vehicle.
            break;
        case PlateMatch::Free:
            break;
        }
        present << match.vehicle.plate.trimmed();
        result.added << match.vehicle;
    }
    return result;
}
