/*
 * Gathers text measuring, plate lists, amounts in Chinese capital numerals, time spans and small
 * queries on vehicles, contracts and numbers. The database functions share the connection from
 * Session::db() and bind the values they compare or store. A contract keeps its plates as one
 * slash-separated text, which is split before the vehicles' status is updated. Some functions tell
 * the operator about a failure, while others only return false or an empty result, so callers of
 * those must speak for themselves.
 */
#include "helpers.h"
#include "messages.h"
#include "session.h"

#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

// Counts columns as a fixed-width font would: two for a code unit in the East Asian ranges below,
// one for the rest. "车牌A1" gives 2+2+1+1 = 6.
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

QStringList split(const QString &list)
{
    QStringList plates;
    for (const QString &piece : list.split(QLatin1Char('/'))) {
        const QString plate = piece.trimmed();
        // Joined lists end with a slash, so "A1/B2/" yields a last empty piece that must not
        // become a plate.
        if (!plate.isEmpty())
            plates << plate;
    }
    return plates;
}

QString join(const QStringList &plates)
{
    QString list;
    for (const QString &plate : plates)
        list += plate + QLatin1Char('/');
    return list;
}

} // namespace PlateList

namespace {

// Shortest general form with up to 15 significant digits and never an exponent:
// 1234.5, 100, 0.05.
QString generalText(double amount)
{
    QString text = QString::number(amount, 'g', 15);
    // The 'g' format switches to an exponent for very large or small amounts, and those are
    // written again in plain decimals. For 0.00002 there are 4 leading zeros, so 15 - 0 + 4 = 19
    // decimals keep 15 significant digits, and trimming the zeros gives "0.00002".
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        const int integerDigits = amount >= 1 ? int(std::floor(std::log10(amount))) + 1 : 0;
        const int leadingZeros = amount > 0 && amount < 1 ? -int(std::floor(std::log10(amount))) - 1 : 0;
        const int decimals = qMax(0, 15 - integerDigits + leadingZeros);
        text = QString::number(amount, 'f', decimals);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}

// Places count outward from the decimal point: 1 is 圆, 2 is 拾, -1 is 角. There is no place 0.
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

bool inPlaceTable(int place) { return place >= -3 && place <= 12 && place != 0; }

} // namespace

// Writes each digit followed by its place word, zeros included: 1234.5 becomes 壹仟贰佰叁拾肆圆伍角 and 100
// becomes 壹佰零拾零圆. The sign is taken off first and put back as 负.
QString capitalamount(double amount)
{
    static const QString digitWords = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    const QString sign = amount < 0 ? QStringLiteral("负") : QString();
    const QString text = generalText(std::fabs(amount));
    const int point = text.indexOf(QLatin1Char('.'));
    const int wholeDigits = point < 0 ? text.size() : point;

    // Right to left, so that a digit beyond the table takes the word of the one before it.
    QStringList parts;
    QString word;
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (!c.isDigit())
            continue;
        // In "1234.5" the point is at index 4, so the 4 at index 3 has place 1 and the 5 at index
        // 5 has place -1.
        const int place = i < wholeDigits ? wholeDigits - i : -(i - point);
        // Without this test placeWord would return an empty text beyond the table and wipe out the
        // word being carried over.
        if (inPlaceTable(place))
            word = placeWord(place);
        parts.prepend(digitWords.at(c.digitValue()) + word);
    }
    return sign + parts.join(QString());
}

// The order of the two times does not matter; 90 minutes apart gives 5400000 / 3600000 = 1.5.
double hoursbetween(const QDateTime &start, const QDateTime &end)
{
    return std::fabs(double(start.msecsTo(end))) / 3600000.0;
}

bool numberfree(const QString &number, NumberKind kind)
{
    QSqlQuery query(Session::db());
    query.prepare(kind == NumberKind::Customer ? QStringLiteral("select count(*) from 客户档案 where 客户编号 = :n")
                                               : QStringLiteral("select count(*) from 会员档案 where 会员编号 = :n"));
    query.bindValue(QStringLiteral(":n"), number);
    // A failed lookup answers false like a taken number, but shows the database error instead of
    // the warning.
    if (!query.exec() || !query.next()) {
        Messages::error(query.lastError().text());
        return false;
    }
    if (query.value(0).toLongLong() == 0)
        return true;
    Messages::warning(QStringLiteral("该编号已存在,系统将重新生成一个编号,请您重新保存数据!"));
    return false;
}

// False means either that the value exists or that the query failed. Table and column names cannot
// be bound as parameters, so they become part of the statement text.
bool valueabsent(const QString &table, const QString &column, const QString &value)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select count(*) from ") + table.trimmed() + QStringLiteral(" where ")
                  + column.trimmed() + QStringLiteral(" = :v"));
    query.bindValue(QStringLiteral(":v"), value.trimmed());
    if (!query.exec() || !query.next())
        return false;
    return query.value(0).toLongLong() == 0;
}

QStringList allplates()
{
    QStringList plates;
    QSqlQuery query(Session::db());
    query.setForwardOnly(true);
    // A failed query is not reported and gives an empty list, the same as having no vehicles.
    if (query.exec(QStringLiteral("select 车牌号 from 车辆档案 order by 车牌号")))
        while (query.next())
            plates << query.value(0).toString();
    return plates;
}

void fillplates(QComboBox *pickList)
{
    pickList->clear();
    pickList->addItems(allplates());
}

QString joinplates(const QStringList &vehicleList) { return PlateList::join(vehicleList); }

bool setlistcarstatus(const QStringList &vehicleList, const QString &status)
{
    QStringList placeholders;
    for (int i = 0; i < vehicleList.size(); ++i)
        placeholders << QStringLiteral(":p%1").arg(i);
    // An empty list counts as success, since "in ()" would not be valid SQL on every engine.
    if (placeholders.isEmpty())
        return true;
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("update 车辆档案 set 状态 = :status where 车牌号 in (") + placeholders.join(QLatin1Char(','))
                  + QLatin1Char(')'));
    query.bindValue(QStringLiteral(":status"), status);
    // Placeholder i belongs to plate i: two plates give "in (:p0,:p1)".
    for (int i = 0; i < vehicleList.size(); ++i)
        query.bindValue(placeholders.at(i), vehicleList.at(i).trimmed());
    return query.exec();
}

bool setrentalcarstatus(const QString &contractNumber, const QString &status)
{
    const QString failed = QStringLiteral("车辆状态更新失败!");
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 车牌号 from 车辆出租 where 合同号 = :c"));
    query.bindValue(QStringLiteral(":c"), contractNumber.trimmed());
    // A contract that is not found takes the same path as a failed query, because next() then has
    // no row.
    if (!query.exec() || !query.next()) {
        Messages::error(failed);
        return false;
    }
    // The plates change together in one statement, so a refusal leaves them all as they were.
    if (!setlistcarstatus(PlateList::split(query.value(0).toString()), status)) {
        Messages::error(failed);
        return false;
    }
    return true;
}

// Returns an empty text for a failed query, an unknown contract and an empty remark alike.
QString getrentalremark(const QString &contractNumber)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select 备注 from 车辆出租 where 合同号 = :c"));
    query.bindValue(QStringLiteral(":c"), contractNumber.trimmed());
    if (!query.exec() || !query.next())
        return {};
    return query.value(0).toString();
}

bool setrentalremark(const QString &contractNumber, const QString &remark)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("update 车辆出租 set 备注 = :r where 合同号 = :c"));
    query.bindValue(QStringLiteral(":r"), remark.trimmed());
    query.bindValue(QStringLiteral(":c"), contractNumber.trimmed());
    // True means the statement ran, even if no contract matched and nothing was changed.
    return query.exec();
}
