/*
 * Takes booking requests from the web page and carries them to a decision. A form body passes
 * through parseForm and readRequest, and submit stores it as pending once a vehicle of the wanted
 * kind is free. A request names a type and a vehicle name, not a plate; freePlates lists the
 * plates that would suit. Confirming, refusing and cancelling all end in decide, which moves a
 * request only while it is pending. renterFor matches the person to the registers or prepares a
 * new customer.
 */
#include "onlinebookings.h"
#include "availability.h"
#include "helpers.h"
#include "operationlog.h"
#include "personkind.h"
#include "personrecords.h"
#include "session.h"
#include "transaction.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <algorithm>
#include <map>

namespace OnlineBookings {

// These texts are stored in 状态. decide also builds the log's operation name from them by dropping
// the first character, so a new state needs a one-character prefix like the others.
QString pendingState() { return QStringLiteral("待确认"); }
QString confirmedState() { return QStringLiteral("已确认"); }
QString refusedState() { return QStringLiteral("已拒绝"); }
QString cancelledState() { return QStringLiteral("已取消"); }
QString webOperator() { return QStringLiteral("网上预订页"); }

namespace {

const QString readFailedText = QStringLiteral("数据库发生异常，读取网上预订失败！");

// The plates held over [start, end) by what the board reads for the days the period touches.
Result<QSet<QString>> heldPlates(const QDateTime &start, const QDateTime &end)
{
    const QDate first = start.date();
    // The end is exclusive, so an end at midnight does not touch that day: 1 May 10:00 to 3 May
    // 00:00 has 2 May as its last day and gives 2 days. With start and end both at the same
    // midnight the count would be 0, which the max below raises to 1.
    const QDate last = end.time() == QTime(0, 0) ? end.date().addDays(-1) : end.date();
    const int days = int(first.daysTo(last)) + 1;
    const Result<QList<Availability::Occupation>> read = Availability::occupations(first, std::max(days, 1));
    if (!read)
        return Outcome(read);
    const QDateTime now = QDateTime::currentDateTime();
    QSet<QString> held;
    for (const Availability::Occupation &o : read.value()) {
        // The days read are wider than the period, so each occupation is compared again by time.
        // One that begins exactly at the requested end does not collide.
        if (!o.start.isValid() || o.start >= end)
            continue;
        // The end is worked out against the current time, taken once so that all occupations are
        // judged by the same moment. One ending at 10:00 leaves the vehicle free from 10:00. An
        // invalid end counts as open and keeps the plate held.
        const QDateTime until = o.end(now);
        if (until.isValid() && until <= start)
            continue;
        for (const QString &plate : o.plates)
            held.insert(plate.trimmed());
    }
    return held;
}

// The free vehicles of the register over the period, in board order, narrowed to one type.
Result<QList<Availability::Vehicle>> freeVehicles(const QDateTime &start, const QDateTime &end, const QString &type)
{
    // An empty type means the whole register. The filter below keeps the order in which the
    // vehicles were read, which freePlates passes on.
    const Result<QList<Availability::Vehicle>> vehicles
        = type.isEmpty() ? Availability::vehicles() : Availability::vehicles(QStringLiteral("车型"), type);
    if (!vehicles)
        return vehicles;
    const Result<QSet<QString>> held = heldPlates(start, end);
    if (!held)
        return Outcome(held);
    QList<Availability::Vehicle> free;
    for (const Availability::Vehicle &v : vehicles.value())
        if (!held->contains(v.plate))
            free << v;
    return free;
}

QVariant timeValue(const QDateTime &time) { return Session::bast().dateTimeValue(time); }

// A request number not yet used: the day's date and six random digits.
QString drawNumber(Transaction &t, const QDate &day)
{
    // Six date digits and six drawn ones make the 12 digits that lookup insists on. A draw of 42
    // on 1 May 2024 gives "240501000042"; without the padding the number would be too short to be
    // found again.
    QSqlQuery &taken = t.prepare(QStringLiteral("select 1 from 网上预订 where 预订号 = :number"));
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString number = day.toString(QStringLiteral("yyMMdd"))
            + QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
        taken.bindValue(QStringLiteral(":number"), number);
        t.exec(taken);
        const bool used = taken.next();
        // The same prepared query runs again with the next number, so its result is closed after
        // each attempt.
        taken.finish();
        if (!used)
            return number;
    }
    // Reached after 20 draws that were all in use. refuse leaves the function, so no number is
    // returned.
    t.refuse(QStringLiteral("系统繁忙，请稍后再试。"));
}

Request requestOf(const QSqlQuery &q)
{
    // Columns are read by position, in the order of requestColumns. A column inserted there shifts
    // every index after it, so both have to change together.
    Request r;
    r.number = q.value(0).toString();
    r.state = q.value(1).toString();
    r.name = q.value(2).toString();
    r.mobile = q.value(3).toString();
    r.idNumber = q.value(4).toString();
    r.type = q.value(5).toString();
    r.vehicleName = q.value(6).toString();
    r.start = SqlRead::dateTime(q.value(7));
    r.end = SqlRead::dateTime(q.value(8));
    r.remark = q.value(9).toString();
    r.submitted = SqlRead::dateTime(q.value(10));
    r.decidedBy = q.value(11).toString();
    r.decided = SqlRead::dateTime(q.value(12));
    r.bookingNumber = q.value(13).toString();
    r.refusal = q.value(14).toString();
    return r;
}

// Shared by readOne and listStatement, so single requests and the list have the same columns in
// the same places.
const QString requestColumns
    = QStringLiteral("预订号, 状态, 姓名, 手机, 证件号码, 车型, 车名, 租车时间, 还车时间, 备注, 提交时间, 处理人, "
                     "处理时间, 预租编号, 拒绝原因");

Result<std::optional<Request>> readOne(const QString &condition, const QList<std::pair<QString, QString>> &values)
{
    // The condition becomes part of the SQL text, so callers pass fixed text with placeholders and
    // hand the values over separately for binding. No match is a success holding nothing; only a
    // failed query is refused.
    QSqlQuery q(Session::db());
    q.prepare(QStringLiteral("select ") + requestColumns + QStringLiteral(" from 网上预订 where ") + condition);
    for (const auto &[name, value] : values)
        q.bindValue(name, value);
    if (!q.exec())
        return Outcome::refused(readFailedText, q.lastError().text());
    if (!q.next())
        return std::optional<Request>();
    return std::optional<Request>(requestOf(q));
}

// Moves a pending request to state, with who decided and when; refused when it is not pending.
void decide(Transaction &t, const QString &number, const QString &state, const QString &operatorName, const QString &booking,
    const QString &reason)
{
    // The pending state in the condition makes reading and deciding one step. If two operators
    // decide the same request, the second update finds no pending row and is refused, so the first
    // decision stands.
    QSqlQuery &q
        = t.prepare(QStringLiteral("update 网上预订 set 状态 = :state, 处理人 = :operator, 处理时间 = :decided, "
                                   "预租编号 = :booking, 拒绝原因 = :reason where 预订号 = :number and 状态 = :pending"));
    q.bindValue(QStringLiteral(":state"), state);
    q.bindValue(QStringLiteral(":operator"), operatorName);
    q.bindValue(QStringLiteral(":decided"), timeValue(wholeSecond(QDateTime::currentDateTime())));
    // An absent booking number or reason is stored as a typed null and not as an empty text.
    q.bindValue(QStringLiteral(":booking"), booking.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(booking));
    q.bindValue(QStringLiteral(":reason"), reason.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(reason));
    q.bindValue(QStringLiteral(":number"), number);
    q.bindValue(QStringLiteral(":pending"), pendingState());
    t.exec(q);
    if (q.numRowsAffected() != 1)
        t.refuse(decidedText());
    OperationLog::Content content;
    content.change(QStringLiteral("状态"), pendingState(), state);
    if (!booking.isEmpty())
        content.add(QStringLiteral("预租编号"), booking);
    if (!reason.isEmpty())
        content.add(QStringLiteral("拒绝原因"), reason);
    // Logged as the decision: 网上预订-确认, -拒绝, -取消.
    OperationLog::append(t, QStringLiteral("网上预订-") + state.mid(1), number, content);
}

Outcome decideAlone(const QString &number, const QString &state, const QString &operatorName, const QString &reason)
{
    // For decisions that change nothing but the request. Confirming goes through markConfirmed
    // instead, because it has to share the transaction of the booking.
    return Transaction::run(failedText(), [&](Transaction &t) { decide(t, number, state, operatorName, {}, reason); });
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Letters of any script, the space and the middle dot of transcribed names.
bool nameAccepted(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[\\p{L}·• ]+$"));
    return pattern.match(name).hasMatch();
}

bool remarkAccepted(const QString &remark)
{
    // An empty remark passes. Line feeds are allowed but carriage returns and tabs are not, so
    // readRequest has to turn "\r\n" into "\n" before this test.
    static const QRegularExpression pattern(QStringLiteral("^[\\p{L}\\p{N} ，。、！？：（）《》“”…—,.!?:()/+#@\\-\\n]*$"));
    return pattern.match(remark).hasMatch();
}

} // namespace

Result<QList<FreeKind>> freeKinds(const QDateTime &start, const QDateTime &end, const QString &type, const QString &nameText)
{
    const Result<QList<Availability::Vehicle>> free = freeVehicles(start, end, type.trimmed());
    if (!free)
        return Outcome(free);
    // Keyed by type and name, so vehicles alike in both fall into one entry and the result comes
    // out sorted by type, then name, instead of in board order.
    std::map<std::pair<QString, QString>, FreeKind> kinds;
    const QString wanted = nameText.trimmed();
    for (const Availability::Vehicle &v : free.value()) {
        // The search text may be any part of the name, in either case. freePlates differs here: it
        // wants the whole name.
        if (!wanted.isEmpty() && !v.name.contains(wanted, Qt::CaseInsensitive))
            continue;
        FreeKind &k = kinds[{v.type.trimmed(), v.name.trimmed()}];
        // A count of 0 marks an entry just created, whose rate is not yet meaningful. Two vehicles
        // at 300 and 260 give one kind with 2 free and a day rate of 260.
        if (k.free == 0 || v.dayRate < k.dayRate)
            k.dayRate = v.dayRate;
        k.type = v.type.trimmed();
        k.name = v.name.trimmed();
        ++k.free;
    }
    QList<FreeKind> result;
    for (const auto &entry : kinds)
        result << entry.second;
    return result;
}

Result<QStringList> freePlates(const QDateTime &start, const QDateTime &end, const QString &type, const QString &name)
{
    const Result<QList<Availability::Vehicle>> free = freeVehicles(start, end, type.trimmed());
    if (!free)
        return Outcome(free);
    QStringList plates;
    // The name is compared whole and with case, as the plates must belong to exactly the kind
    // requested.
    for (const Availability::Vehicle &v : free.value())
        if (v.name.trimmed() == name.trimmed())
            plates << v.plate;
    return plates;
}

Result<QStringList> vehicleTypes()
{
    QSqlQuery q(Session::db());
    if (!q.exec(QStringLiteral("select distinct 车型 from 车辆档案 where 车型 is not null order by 车型")))
        return Outcome::refused(readFailedText, q.lastError().text());
    QStringList types;
    // "distinct" works on the stored texts, so values that differ only in surrounding spaces come
    // back separately. They become equal after trimming, and the contains test drops the repeats.
    while (q.next())
        if (const QString t = q.value(0).toString().trimmed(); !t.isEmpty() && !types.contains(t))
            types << t;
    return types;
}

// Reads a URL-encoded form body into fields, all or nothing: any fault empties fields again, so a
// caller never sees half a form. An empty body is a valid form without fields. error may be null.
bool parseForm(const QByteArray &body, FormFields &fields, QString *error, const FormLimits &limits)
{
    fields.clear();
    const auto fail = [&](const QString &why) {
        fields.clear();
        if (error)
            *error = why;
        return false;
    };
    // The size is checked before the body is split and the number of pairs before any is decoded,
    // so an oversized body costs little work.
    if (body.size() > limits.maxBytes)
        return fail(QStringLiteral("提交的内容过长。"));
    if (body.isEmpty())
        return true;
    const QList<QByteArray> pairs = body.split('&');
    if (pairs.size() > limits.maxFields)
        return fail(QStringLiteral("提交的项目过多。"));
    // Escapes are first gathered as bytes and decoded as UTF-8 afterwards, because one character
    // can span several of them: "%E4%BA%AC" is the single character 京. "a+b%21" gives "a b!".
    const auto decode = [&](const QByteArray &raw, QString &out) {
        QByteArray bytes;
        bytes.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const char c = raw.at(i);
            if (c == '+') {
                bytes += ' ';
            } else if (c == '%') {
                // Two digits must follow the percent sign. "%4" at the end of the text is refused,
                // and the test also keeps the two at() calls below within the array.
                if (i + 2 >= raw.size())
                    return false;
                if (!isHex(raw.at(i + 1)) || !isHex(raw.at(i + 2)))
                    return false;
                bytes += char(QByteArray::fromHex(raw.mid(i + 1, 2)).at(0));
                i += 2;
            } else {
                bytes += c;
            }
        }
        // Stateless makes a sequence cut off at the end count as an error instead of waiting for
        // more bytes.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        out = utf8.decode(bytes);
        if (utf8.hasError())
            return false;
        // Of the control characters only line feed, carriage return and tab get through, in names
        // as well as in values.
        for (const QChar ch : std::as_const(out))
            if (ch.category() == QChar::Other_Control && ch != QLatin1Char('\n') && ch != QLatin1Char('\r')
                && ch != QLatin1Char('\t'))
                return false;
        return true;
    };
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        // Only the first "=" separates, so "a=b=c" has the value "b=c". A pair without one is a
        // name with an empty value.
        const qsizetype eq = pair.indexOf('=');
        QString name;
        QString value;
        if (!decode(eq < 0 ? pair : pair.left(eq), name) || !decode(eq < 0 ? QByteArray() : pair.mid(eq + 1), value))
            return fail(QStringLiteral("提交的内容无法识别。"));
        // A repeated name is refused, so "a=1&a=2" fails and no rule is needed for which value
        // wins.
        if (name.isEmpty() || fields.contains(name))
            return fail(QStringLiteral("提交的内容无法识别。"));
        // Measured after decoding, so escapes do not count against the length: "%E4%BA%AC" is one
        // character here.
        if (value.size() > limits.maxValue)
            return fail(QStringLiteral("提交的内容过长。"));
        fields.insert(name, value);
    }
    return true;
}

QByteArray encodeForm(const QList<std::pair<QString, QString>> &fields)
{
    // The counterpart of parseForm. Separators inside names and values are escaped, a space
    // becomes "%20" and a plus sign "%2B", so parseForm gives back the same texts. Names are not
    // checked for repeats, which parseForm would refuse.
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += name.toUtf8().toPercentEncoding() + '=' + value.toUtf8().toPercentEncoding();
    }
    return out;
}

bool validMobile(const QString &mobile)
{
    // Exactly 11 digits without spaces or country code. Surrounding spaces have to be trimmed by
    // the caller, as readRequest does.
    static const QRegularExpression pattern(QStringLiteral("^1[3-9][0-9]{9}$"));
    return pattern.match(mobile).hasMatch();
}

bool validIdNumber(const QString &id)
{
    // Only a capital X is accepted as the last character, so callers convert to upper case first.
    // The match also guarantees 18 characters, on which the fixed positions below rely.
    static const QRegularExpression pattern(QStringLiteral("^[1-9][0-9]{16}[0-9X]$"));
    if (!pattern.match(id).hasMatch())
        return false;
    const QDate birth = QDate::fromString(id.mid(6, 8), QStringLiteral("yyyyMMdd"));
    if (!birth.isValid() || birth.year() < 1900)
        return false;
    // Each of the first 17 digits is multiplied by its weight, and the remainder of the sum by 11
    // picks the check character from the string below. A sum of 167 leaves 2, which selects X; a
    // remainder of 0 selects 1.
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += id.at(i).digitValue() * weights[i];
    return id.at(17) == QLatin1Char("10X98765432"[sum % 11]);
}

QDateTime parseTime(const QString &text)
{
    // The length selects the format: 16 characters for "2024-05-01T10:30", 19 with seconds. A
    // space may stand in place of the T. Everything else gives an invalid time, which periodFault
    // turns into a message.
    if (text.size() != 16 && text.size() != 19)
        return {};
    const QString normal = QString(text).replace(QLatin1Char('T'), QLatin1Char(' '));
    const QDateTime t = QDateTime::fromString(
        normal, text.size() == 16 ? QStringLiteral("yyyy-MM-dd hh:mm") : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return t.isValid() ? wholeSecond(t) : QDateTime();
}

// Writes the 16-character form that parseTime reads; seconds are dropped. An invalid time becomes
// an empty text.
QString timeText(const QDateTime &time) { return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-ddThh:mm")) : QString(); }

// Returns the first fault as a text for the customer, or an empty text when the period is good.
// Validity is tested first because the comparisons mean nothing for invalid times.
QString periodFault(const QDateTime &start, const QDateTime &end, const QDateTime &now)
{
    if (!start.isValid() || !end.isValid())
        return QStringLiteral("请填写正确的取车时间和还车时间。");
    if (start <= now)
        return QStringLiteral("取车时间须晚于当前时间。");
    if (start > now.addDays(365))
        return QStringLiteral("只能预订一年以内的车辆。");
    if (end <= start)
        return QStringLiteral("还车时间须晚于取车时间。");
    // The limit itself is allowed: from 1 June 10:00 the latest end is 30 August 10:00. The 365
    // days for the start work the same way.
    if (end > start.addDays(90))
        return QStringLiteral("租期最长为90天，更长的租期请到店办理。");
    return {};
}

Result<RequestInput> readRequest(const FormFields &fields, const QDateTime &now)
{
    // A field missing from the form reads as empty and then meets the same refusal as one left
    // blank; only the remark may be empty. The first fault found is the one reported.
    RequestInput in;
    in.name = fields.value(QStringLiteral("name")).trimmed();
    in.mobile = fields.value(QStringLiteral("mobile")).trimmed();
    in.idNumber = fields.value(QStringLiteral("idno")).trimmed().toUpper();
    in.type = fields.value(QStringLiteral("type")).trimmed();
    in.vehicleName = fields.value(QStringLiteral("model")).trimmed();
    in.remark = fields.value(QStringLiteral("remark")).trimmed();
    // Done before the length is measured, so a line break counts as one character.
    in.remark.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (in.name.isEmpty())
        return Outcome::refused(QStringLiteral("请填写姓名。"));
    if (in.name.size() > maxNameLength() || !nameAccepted(in.name))
        return Outcome::refused(QStringLiteral("姓名只能由文字组成，最多%1个字。").arg(maxNameLength()));
    if (!validMobile(in.mobile))
        return Outcome::refused(QStringLiteral("请填写正确的11位手机号码。"));
    if (!validIdNumber(in.idNumber))
        return Outcome::refused(QStringLiteral("证件号码有误，请填写18位居民身份证号码（末位校验码须正确）。"));
    // The kind is one the page offered: plain words, no longer than the register keeps them.
    static const QRegularExpression kindPattern(QStringLiteral("^[\\p{L}\\p{N} ·\\-./()（）]{1,50}$"));
    // Only the form of the two words is tested here. Whether such a kind exists and is free is
    // decided by submit.
    if (!kindPattern.match(in.type).hasMatch() || !kindPattern.match(in.vehicleName).hasMatch())
        return Outcome::refused(QStringLiteral("请选择车型。"));
    in.start = parseTime(fields.value(QStringLiteral("start")).trimmed());
    in.end = parseTime(fields.value(QStringLiteral("end")).trimmed());
    if (const QString fault = periodFault(in.start, in.end, now); !fault.isEmpty())
        return Outcome::refused(fault);
    if (in.remark.size() > maxRemarkLength() || !remarkAccepted(in.remark))
        return Outcome::refused(QStringLiteral("备注最多%1个字，只能包含文字、数字和常用标点（不能包含 < > ' \" ; & 等符号）。")
                                    .arg(maxRemarkLength()));
    return in;
}

Result<QString> submit(const RequestInput &input, const QDateTime &now)
{
    // Availability is read again because vehicles may have been taken since the page was shown.
    // Type and name must match an offered kind exactly, so a made-up kind is refused just like one
    // fully booked.
    const Result<QList<FreeKind>> kinds = freeKinds(input.start, input.end, input.type);
    if (!kinds)
        return Outcome(kinds);
    const bool offered = std::any_of(kinds->begin(), kinds->end(),
        [&](const FreeKind &k) { return k.type == input.type.trimmed() && k.name == input.vehicleName.trimmed(); });
    if (!offered)
        return Outcome::refused(QStringLiteral("该车型在所选时间内已无空闲车辆，请重新选择。"));
    QString number;
    const Outcome stored = Transaction::run(QStringLiteral("系统繁忙，请稍后再试。"), [&](Transaction &t) {
        // Set inside the transaction but returned only after it succeeded, so a customer never
        // gets a number for a request that was not stored.
        number = drawNumber(t, now.date());
        QSqlQuery &q = t.prepare(QStringLiteral(
            "insert into 网上预订 (预订号, 状态, 姓名, 手机, 证件号码, 车型, 车名, 租车时间, 还车时间, 备注, 提交时间) "
            "values (:number, :state, :name, :mobile, :id, :type, :model, :start, :end, :remark, :submitted)"));
        q.bindValue(QStringLiteral(":number"), number);
        q.bindValue(QStringLiteral(":state"), pendingState());
        q.bindValue(QStringLiteral(":name"), input.name.trimmed());
        q.bindValue(QStringLiteral(":mobile"), input.mobile.trimmed());
        q.bindValue(QStringLiteral(":id"), input.idNumber.trimmed());
        q.bindValue(QStringLiteral(":type"), input.type.trimmed());
        q.bindValue(QStringLiteral(":model"), input.vehicleName.trimmed());
        q.bindValue(QStringLiteral(":start"), timeValue(wholeSecond(input.start)));
        q.bindValue(QStringLiteral(":end"), timeValue(wholeSecond(input.end)));
        q.bindValue(QStringLiteral(":remark"), input.remark.trimmed());
        q.bindValue(QStringLiteral(":submitted"), timeValue(wholeSecond(now)));
        t.exec(q);
        // The customer on the web is no operator of the program: the page is named instead.
        OperationLog::append(t, QStringLiteral("网上预订-提交"), number,
            OperationLog::Content()
                .add(QStringLiteral("车型"), input.type.trimmed())
                .add(QStringLiteral("车名"), input.vehicleName.trimmed())
                .add(QStringLiteral("租车时间"), wholeSecond(input.start))
                .add(QStringLiteral("还车时间"), wholeSecond(input.end)),
            webOperator());
    });
    if (!stored)
        return stored;
    return number;
}

Result<std::optional<Request>> lookup(const QString &number, const QString &mobile)
{
    // Number and mobile must both match. A malformed one gives the same empty result as an unknown
    // request, without a query. The 12 digits follow from drawNumber.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{12}$"));
    if (!digits.match(number).hasMatch() || !validMobile(mobile))
        return std::optional<Request>();
    return readOne(QStringLiteral("预订号 = :number and 手机 = :mobile"),
        {{QStringLiteral(":number"), number}, {QStringLiteral(":mobile"), mobile}});
}

Result<std::optional<Request>> request(const QString &number)
{
    // Asks for the number alone, without the mobile number that lookup requires.
    return readOne(QStringLiteral("预订号 = :number"), {{QStringLiteral(":number"), number}});
}

Result<qlonglong> pendingCount()
{
    QSqlQuery q(Session::db());
    q.prepare(QStringLiteral("select count(*) from 网上预订 where 状态 = :pending"));
    q.bindValue(QStringLiteral(":pending"), pendingState());
    if (!q.exec() || !q.next())
        return Outcome::refused(readFailedText, q.lastError().text());
    return q.value(0).toLongLong();
}

QString listStatement()
{
    // The request number settles the order of requests submitted in the same second, as times are
    // stored in whole seconds.
    return QStringLiteral("select ") + requestColumns + QStringLiteral(" from 网上预订 order by 提交时间 desc, 预订号 desc");
}

Outcome refuse(const QString &number, const QString &reason, const QString &operatorName)
{
    // Emptiness and length are judged after trimming, so spaces alone are no reason; exactly 100
    // characters are still accepted.
    const QString why = reason.trimmed();
    if (why.isEmpty())
        return Outcome::refused(QStringLiteral("请您输入拒绝的原因！"));
    if (why.size() > 100)
        return Outcome::refused(QStringLiteral("拒绝的原因不能超过100个字！"));
    return decideAlone(number, refusedState(), operatorName, why);
}

Outcome cancel(const QString &number, const QString &operatorName)
{
    // Works on pending requests only. A confirmed one is refused by decide, so its booking cannot
    // be left behind by cancelling the request here.
    return decideAlone(number, cancelledState(), operatorName, {});
}

void markConfirmed(Transaction &t, const QString &number, const QString &bookingNumber, const QString &operatorName)
{
    // Runs in the caller's transaction, so the booking and the confirmed state are stored
    // together. If the request is no longer pending, the refusal ends that whole transaction and
    // not just this step.
    decide(t, number, confirmedState(), operatorName, bookingNumber, {});
}

Result<Renter> renterFor(const Request &r)
{
    // Customers are searched before members, so a person in both registers is taken as a customer.
    // Within a register the lowest ID wins. Table and column names come from PersonKind and go
    // into the SQL text, while the identity number is bound.
    for (const PersonKind *kind : {&PersonKind::customer(), &PersonKind::member()}) {
        QSqlQuery q(Session::db());
        q.prepare(QStringLiteral("select %1 from %2 where 证件号码 = :id order by ID").arg(kind->numberColumn, kind->table));
        q.bindValue(QStringLiteral(":id"), r.idNumber);
        if (!q.exec())
            return Outcome::refused(readFailedText, q.lastError().text());
        if (q.next())
            return Renter{q.value(0).toString().trimmed(), kind == &PersonKind::member(), std::nullopt};
    }
    // Nobody was found: the data for a new customer is only returned, nothing is stored here. The
    // empty number in the Renter goes with this case.
    NewCustomer c;
    c.name = r.name;
    // The 17th character of the identity number is odd for men.
    c.sex = r.idNumber.at(16).digitValue() % 2 ? QStringLiteral("男") : QStringLiteral("女");
    c.birth = QDate::fromString(r.idNumber.mid(6, 8), QStringLiteral("yyyyMMdd"));
    c.document = QStringLiteral("身份证");
    c.documentNumber = r.idNumber;
    c.mobile = r.mobile;
    c.remark = QStringLiteral("网上预订 ") + r.number;
    return Renter{QString(), false, c};
}

} // namespace OnlineBookings
