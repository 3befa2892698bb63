/*
 * Keeps dated snapshots of a vehicle's fuel, damage marks and photos, and works out what changed
 * between two of them. A snapshot is spread over a record row plus mark and photo rows, tied
 * together by contract, plate and stage text. The readers rebuild it, and current() and atReturn()
 * turn an earlier snapshot into the starting point for the next. Writer goes the other way: it
 * copies photo files and inserts rows through the caller's transaction. Files do not roll back
 * with the database, so Writer remembers its copies until discard() deletes them.
 */
#include "vehiclecondition.h"
#include "inifile.h"
#include "operationlog.h"
#include "session.h"
#include "settlement.h"
#include "transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace Condition {

// These texts are more than labels: they are stored in the 阶段 column, matched by the queries here
// and built into photo file names. Changing one would leave the rows already stored under the old
// text unfound.
QString stageText(Stage stage)
{
    switch (stage) {
    case Stage::Out:
        return QStringLiteral("出车");
    case Stage::Back:
        return QStringLiteral("还车");
    case Stage::Register:
        return QStringLiteral("登记");
    }
    return {};
}

QString fuelText(int eighths)
{
    // Tested before the empty tank, because unknown fuel is -1 and must not read as 0 eighths.
    if (eighths < 0)
        return QStringLiteral("未记录");
    if (eighths == 0)
        return QStringLiteral("空");
    if (eighths >= fullTank)
        return QStringLiteral("满");
    // In lowest terms, as a gauge reads: 2/8 is 1/4.
    int numerator = eighths, denominator = fullTank;
    // Halves both sides while the numerator is even: 6/8 becomes 3/4 and stops, 4/8 goes through
    // 2/4 to 1/2. An input of 0 has already returned, so the numerator ends up odd.
    while (numerator % 2 == 0 && denominator > 1) {
        numerator /= 2;
        denominator /= 2;
    }
    return QStringLiteral("%1/%2").arg(numerator).arg(denominator);
}

// Goes by the flag alone and keeps the list's order and numbers; marks are not compared with an
// earlier record here.
QList<Mark> VehicleCondition::freshMarks() const
{
    QList<Mark> fresh;
    for (const Mark &m : marks)
        if (m.fresh)
            fresh << m;
    return fresh;
}

// One above the highest number in use, not the count: marks 1 and 4 give 5, so a gap left by a
// removed mark is not refilled. An empty list gives 1.
int VehicleCondition::nextNumber() const
{
    int last = 0;
    for (const Mark &m : marks)
        last = std::max(last, m.number);
    return last + 1;
}

// Plates are compared without surrounding blanks, and the first match wins. A match comes back as
// it stands in the list, while the empty fallback carries the trimmed plate.
VehicleCondition conditionOf(const QList<VehicleCondition> &conditions, const QString &plate)
{
    for (const VehicleCondition &c : conditions)
        if (c.plate.trimmed() == plate.trimmed())
            return c;
    VehicleCondition none;
    none.plate = plate.trimmed();
    return none;
}

QString marksText(const QList<Mark> &marks)
{
    QStringList lines;
    // The three texts go into one arg() call so they are substituted in a single pass; a "%1"
    // typed in a note stays as typed. A blank note adds no trailing space.
    for (const Mark &m : marks)
        lines << QStringLiteral("%1 %2(%3)%4")
                     .arg(m.number)
                     .arg(m.kind, m.view, m.note.trimmed().isEmpty() ? QString() : QStringLiteral(" ") + m.note.trimmed());
    return lines.join(QStringLiteral("；"));
}

// A failed read counts as off, the same as a stored false.
bool enabled()
{
    const Result<bool> on = Session::ini().readBool(QStringLiteral("SYS"), QStringLiteral("CONDITION"));
    return on.ok() && on.value();
}

Money fuelFee()
{
    const Result<double> fee = Session::ini().readFloat(QStringLiteral("SYS"), QStringLiteral("FUELFEE"));
    return fee.ok() && fee.value() > 0 ? Money::fromDouble(fee.value()) : Money();
}

namespace {

// readRecord() picks these columns by position, so the order here and the indexes there must
// change together.
const QString recordColumns = QStringLiteral("油量, 里程, 油费, 定损金额, 备注");

void readRecord(const QSqlQuery &query, VehicleCondition &c)
{
    // NULL has to be tested first, since toInt() would turn it into 0, which means an empty tank
    // rather than an unknown level.
    c.fuel = query.value(0).isNull() ? fuelUnknown : query.value(0).toInt();
    c.mileage = query.value(1).isNull() ? QVariant() : QVariant(query.value(1).toDouble());
    c.fuelCharge = Money::fromVariant(query.value(2));
    c.damage = Money::fromVariant(query.value(3));
    c.remark = query.value(4).toString();
}

// Marks and photos of one record, in their order.
Outcome readDetails(const QString &contract, const QString &plate, const QString &stage, VehicleCondition &c)
{
    // Appends to the lists of c, so the caller passes a condition whose marks and photos are still
    // empty. The plate and contract must already be trimmed, as write() stores them.
    QSqlQuery marks(Session::db());
    marks.prepare(QStringLiteral("select 序号, 视图, 横坐标, 纵坐标, 类型, 说明, 新增 from 车况标记 "
                                 "where 合同号 = :c and 车牌号 = :p and 阶段 = :s order by 序号"));
    marks.bindValue(QStringLiteral(":c"), contract);
    marks.bindValue(QStringLiteral(":p"), plate);
    marks.bindValue(QStringLiteral(":s"), stage);
    if (!marks.exec())
        return Outcome::refused(readFailedText(), marks.lastError().text());
    while (marks.next())
        c.marks << Mark{marks.value(0).toInt(), marks.value(1).toString(),
            QPointF(marks.value(2).toDouble(), marks.value(3).toDouble()), marks.value(4).toString(), marks.value(5).toString(),
            marks.value(6).toInt() != 0};
    QSqlQuery photos(Session::db());
    photos.prepare(QStringLiteral("select 文件 from 车况照片 where 合同号 = :c and 车牌号 = :p and 阶段 = :s order by 序号"));
    photos.bindValue(QStringLiteral(":c"), contract);
    photos.bindValue(QStringLiteral(":p"), plate);
    photos.bindValue(QStringLiteral(":s"), stage);
    if (!photos.exec())
        return Outcome::refused(readFailedText(), photos.lastError().text());
    while (photos.next())
        c.photos << photos.value(0).toString();
    return {};
}

} // namespace

Result<std::optional<VehicleCondition>> find(const QString &contract, const QString &plate, Stage stage)
{
    QSqlQuery query(Session::db());
    query.prepare(QStringLiteral("select ") + recordColumns
        + QStringLiteral(" from 车况记录 where 合同号 = :c and 车牌号 = :p and 阶段 = :s"));
    query.bindValue(QStringLiteral(":c"), contract.trimmed());
    query.bindValue(QStringLiteral(":p"), plate.trimmed());
    query.bindValue(QStringLiteral(":s"), stageText(stage));
    if (!query.exec())
        return Outcome::refused(readFailedText(), query.lastError().text());
    // No row is a successful read with an empty optional; callers can tell it from a failed query,
    // which is a refusal.
    if (!query.next())
        return std::optional<VehicleCondition>();
    VehicleCondition c;
    c.plate = plate.trimmed();
    readRecord(query, c);
    const Outcome details = readDetails(contract.trimmed(), c.plate, stageText(stage), c);
    if (!details)
        return details;
    return std::optional<VehicleCondition>(c);
}

// Carries over just the fuel and the marks. The odometer and charges keep their defaults, because
// they belong to the rental they were recorded for.
Result<VehicleCondition> current(const QString &plate)
{
    VehicleCondition c;
    c.plate = plate.trimmed();
    QSqlQuery query(Session::db());
    // The latest record; a return outranks the hand-over recorded in the same second.
    query.prepare(QStringLiteral("select 合同号, 阶段, 油量 from 车况记录 where 车牌号 = :p "
                                 "order by 记录时间 desc, case when 阶段 = :back then 1 else 0 end desc limit 1"));
    query.bindValue(QStringLiteral(":p"), c.plate);
    query.bindValue(QStringLiteral(":back"), stageText(Stage::Back));
    if (!query.exec())
        return Outcome::refused(readFailedText(), query.lastError().text());
    if (!query.next())
        return c;
    const QString contract = query.value(0).toString();
    const QString stage = query.value(1).toString();
    c.fuel = query.value(2).isNull() ? fuelUnknown : query.value(2).toInt();
    query.finish();
    // Details are read into a separate condition so that the old photos stay behind and just the
    // marks are taken from it.
    VehicleCondition last;
    const Outcome details = readDetails(contract, c.plate, stage, last);
    if (!details)
        return details;
    // Carried marks are the vehicle's known damage: numbered afresh, none of them new.
    int number = 0;
    // Numbers close up in the stored order: marks 2 and 5 become 1 and 2.
    for (Mark m : std::as_const(last.marks)) {
        m.number = ++number;
        m.fresh = false;
        c.marks << m;
    }
    return c;
}

Result<VehicleCondition> atReturn(const QString &contract, const QString &plate)
{
    const Result<std::optional<VehicleCondition>> out = find(contract, plate, Stage::Out);
    // A failed read is passed on as a refusal. Falling through to current() is for a hand-over
    // that was looked up and not found.
    if (!out)
        return Outcome::refused(out.message(), out.cause());
    if (!out.value())
        return current(plate);
    VehicleCondition c;
    c.plate = plate.trimmed();
    c.fuel = out.value()->fuel;
    // Unlike current(), the numbers stay as they were at hand-over, so a mark keeps its number
    // between the two records and nextNumber() continues after them.
    for (Mark m : out.value()->marks) {
        m.fresh = false;
        c.marks << m;
    }
    return c;
}

// Works as delete and insert in one transaction, so a failure leaves the previous register record
// in place. The marks are renumbered from 1 in the order given, and none is stored as new.
Outcome recordregister(const QString &plate, const QList<Mark> &marks, const QString &operatorName)
{
    VehicleCondition c;
    c.plate = plate.trimmed();
    int number = 0;
    for (Mark m : marks) {
        m.number = ++number;
        m.fresh = false;
        c.marks << m;
    }
    Writer writer({c}, Stage::Register, operatorName);
    return Transaction::run(registerFailedText(), [&](Transaction &t) {
        // All three tables are cleared under the same key that write() inserts with below; marks
        // or photos left from the old record would otherwise mix with the new one.
        for (const QString &table : {QStringLiteral("车况记录"), QStringLiteral("车况标记"), QStringLiteral("车况照片")}) {
            QSqlQuery &remove = t.prepare(
                QStringLiteral("delete from ") + table + QStringLiteral(" where 合同号 = :c and 车牌号 = :p and 阶段 = :s"));
            remove.bindValue(QStringLiteral(":c"), QStringLiteral(""));
            remove.bindValue(QStringLiteral(":p"), c.plate);
            remove.bindValue(QStringLiteral(":s"), stageText(Stage::Register));
            t.exec(remove);
        }
        // Has to follow the deletes, which make room for the new row under the same contract,
        // plate and stage.
        writer.write(t, QStringLiteral(""));
        OperationLog::append(
            t, QStringLiteral("车辆入库"), c.plate, OperationLog::Content().add(QStringLiteral("车况"), writer.logText()));
    });
}

// The order is fuel, marks, kilometres; a difference that is absent adds no line, so the list is
// empty exactly when any() is false.
QStringList Differences::lines() const
{
    QStringList lines;
    if (fuelShort > 0)
        lines << QStringLiteral("%1：油量比出车时少%2/8").arg(plate).arg(fuelShort);
    if (!freshMarks.isEmpty())
        lines << QStringLiteral("%1：新增车损%2处：%3").arg(plate).arg(freshMarks.size()).arg(marksText(freshMarks));
    if (beyondAllowance > 0)
        lines << QStringLiteral("%1：超出限定里程%2公里").arg(plate).arg(QString::number(beyondAllowance, 'f', 0));
    return lines;
}

Differences differences(const VehicleCondition &out, const VehicleCondition &back, const QVariant &start, const QVariant &allowed)
{
    Differences d;
    d.plate = back.plate;
    // Both levels must be known: with 4 at hand-over and -1 at return the subtraction would claim
    // 5 eighths missing. From 8 down to 5 gives 3; a fuller tank at return gives 0.
    if (out.fuel >= 0 && back.fuel >= 0 && back.fuel < out.fuel)
        d.fuelShort = out.fuel - back.fuel;
    d.freshMarks = back.freshMarks();
    if (!start.isNull() && !allowed.isNull() && !back.mileage.isNull()) {
        const double beyond = back.mileage.toDouble() - start.toDouble() - allowed.toDouble();
        if (beyond > 0)
            d.beyondAllowance = beyond;
    }
    return d;
}

Differences returnDifferences(const VehicleCondition &out, const VehicleCondition &back, int days)
{
    if (days <= 0)
        return differences(out, back, {}, {});
    const MileageTerms terms = mileageTerms(back.plate);
    // A missing daily limit must stay null, meaning unlimited; multiplied out it would become an
    // allowance of 0. A limit of 200 over 3 days allows 600.
    const QVariant allowed = terms.dailyLimit.isNull() ? QVariant() : QVariant(terms.dailyLimit.toDouble() * days);
    return differences(out, back, terms.odometer, allowed);
}

// Three eighths short at a fee of 20 charge 60; a zero or negative shortage charges nothing.
Money fuelChargeFor(int eighthsShort, Money fee) { return eighthsShort > 0 ? fee * eighthsShort : Money(); }

Writer::Writer(QList<VehicleCondition> conditions, Stage stage, QString operatorName)
    : m_conditions(std::move(conditions)), m_stage(stage), m_operator(std::move(operatorName))
{ }

namespace {

// A file name under photo/<contract>/ not yet taken: "<plate>_<stage>_<n>.<suffix>".
QString freeName(const QDir &folder, const QString &plate, const QString &stage, int &serial, const QString &suffix)
{
    // The serial is the caller's and is raised before each try, so the next photo continues from
    // the last name used. If _1 exists, this photo gets _2 and the search for the next starts at
    // _3.
    QString name;
    do {
        name = QStringLiteral("%1_%2_%3%4")
                   .arg(plate, stage)
                   .arg(++serial)
                   .arg(suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
    } while (folder.exists(name));
    return name;
}

} // namespace

void Writer::write(Transaction &t, const QString &contract)
{
    // Removes copies left by an earlier run of this Writer, so a repeated write does not pile up
    // files. For the same reason a Writer whose rows are committed must not write again: the
    // stored rows still name those files.
    discard();
    // Nothing recorded: the store runs exactly as without the condition.
    if (m_conditions.isEmpty())
        return;
    // The register's record has no contract: an empty text, never null (a key column).
    const QString number = contract.trimmed().isEmpty() ? QStringLiteral("") : contract.trimmed();
    const QString stage = stageText(m_stage);
    const QString relativeFolder = QStringLiteral("photo/") + number;
    // Taken once, so every vehicle in this call gets the same time. Year first and zero-padded,
    // the text sorts in time order, which current() relies on; it is exact to the second, hence
    // the tie-break there.
    const QString recorded = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));

    QSqlQuery &record = t.prepare(
        QStringLiteral("insert into 车况记录 (合同号, 车牌号, 阶段, 油量, 里程, 油费, 定损金额, 备注, 记录时间, 操作员) "
                       "values (:c, :p, :s, :fuel, :mileage, :fuelcharge, :damage, :remark, :at, :op)"));
    QSqlQuery &mark
        = t.prepare(QStringLiteral("insert into 车况标记 (合同号, 车牌号, 阶段, 序号, 视图, 横坐标, 纵坐标, 类型, 说明, 新增) "
                                   "values (:c, :p, :s, :n, :view, :x, :y, :kind, :note, :fresh)"));
    QSqlQuery &photo
        = t.prepare(QStringLiteral("insert into 车况照片 (合同号, 车牌号, 阶段, 序号, 文件) values (:c, :p, :s, :n, :file)"));
    for (const VehicleCondition &c : std::as_const(m_conditions)) {
        const QString plate = c.plate.trimmed();
        // Already stored names come first and are not copied again; new copies are appended, and
        // the photo numbers run on across both.
        QStringList photos = c.photos;
        if (!c.newPhotos.isEmpty()) {
            if (!QDir(Session::home()).mkpath(relativeFolder))
                t.refuse(photoFailedText(), relativeFolder);
            const QDir folder(Session::path(relativeFolder));
            int serial = 0;
            for (const QString &source : c.newPhotos) {
                const QString name = freeName(folder, plate, stage, serial, QFileInfo(source).suffix().toLower());
                // QFile::copy() does not overwrite an existing file but fails. The name is noted
                // only after success, so discard() deletes nothing that this Writer did not
                // create.
                if (!QFile::copy(source, folder.filePath(name)))
                    t.refuse(photoFailedText(), source);
                m_copied << relativeFolder + QLatin1Char('/') + name;
                photos << m_copied.last();
            }
        }
        // Bound values persist between executions, so the key is bound once per vehicle and the
        // loops below set just the columns that vary.
        for (QSqlQuery *q : {&record, &mark, &photo}) {
            q->bindValue(QStringLiteral(":c"), number);
            q->bindValue(QStringLiteral(":p"), plate);
            q->bindValue(QStringLiteral(":s"), stage);
        }
        // Unknown fuel is stored as a typed NULL, which readRecord() turns back into fuelUnknown.
        // Levels above 8 are capped at a full tank.
        record.bindValue(
            QStringLiteral(":fuel"), c.fuel < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(std::min(c.fuel, fullTank)));
        record.bindValue(QStringLiteral(":mileage"),
            c.mileage.isNull() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(c.mileage.toDouble()));
        record.bindValue(QStringLiteral(":fuelcharge"), c.fuelCharge.toVariant());
        record.bindValue(QStringLiteral(":damage"), c.damage.toVariant());
        record.bindValue(QStringLiteral(":remark"), c.remark.trimmed());
        record.bindValue(QStringLiteral(":at"), recorded);
        record.bindValue(QStringLiteral(":op"), m_operator);
        t.exec(record);
        for (const Mark &m : c.marks) {
            mark.bindValue(QStringLiteral(":n"), m.number);
            mark.bindValue(QStringLiteral(":view"), m.view);
            mark.bindValue(QStringLiteral(":x"), m.at.x());
            mark.bindValue(QStringLiteral(":y"), m.at.y());
            mark.bindValue(QStringLiteral(":kind"), m.kind);
            mark.bindValue(QStringLiteral(":note"), m.note.trimmed());
            // Only a return has marks that are new.
            mark.bindValue(QStringLiteral(":fresh"), m_stage == Stage::Back && m.fresh ? 1 : 0);
            t.exec(mark);
        }
        for (int i = 0; i < photos.size(); ++i) {
            photo.bindValue(QStringLiteral(":n"), i + 1);
            photo.bindValue(QStringLiteral(":file"), photos.at(i));
            t.exec(photo);
        }
    }
}

QString Writer::logText() const
{
    QStringList vehicles;
    for (const VehicleCondition &c : m_conditions) {
        QStringList parts{c.plate.trimmed(), QStringLiteral("油量") + fuelText(c.fuel)};
        // At return the carried marks are left out of the log text; at the other stages the whole
        // list is given.
        const QList<Mark> marks = m_stage == Stage::Back ? c.freshMarks() : c.marks;
        if (!marks.isEmpty())
            parts << (m_stage == Stage::Back ? QStringLiteral("新增车损：") : QStringLiteral("车损：")) + marksText(marks);
        if (c.photos.size() + c.newPhotos.size() > 0)
            parts << QStringLiteral("照片%1张").arg(c.photos.size() + c.newPhotos.size());
        // A charge of zero is left out instead of being logged as an amount.
        if (c.fuelCharge > Money())
            parts << QStringLiteral("油费") + c.fuelCharge.exactText();
        if (c.damage > Money())
            parts << QStringLiteral("车损赔偿") + c.damage.exactText();
        vehicles << parts.join(QLatin1Char(' '));
    }
    return vehicles.join(QStringLiteral("；"));
}

// For a store that did not go through; after a commit it would delete files the photo rows refer
// to. Calling it twice does no harm, as the list is cleared at the end.
void Writer::discard()
{
    QStringList folders;
    for (const QString &file : std::as_const(m_copied)) {
        QFile::remove(Session::path(file));
        folders << QFileInfo(file).path();
    }
    // A folder made for the copies goes with them; one holding other photos stays.
    folders.removeDuplicates();
    // rmdir() removes only an empty folder, so the files have to go first.
    for (const QString &folder : std::as_const(folders))
        QDir(Session::home()).rmdir(folder);
    m_copied.clear();
}

} // namespace Condition
