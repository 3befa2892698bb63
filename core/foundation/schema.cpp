#include "schema.h"
#include "helpers.h"
#include "inifile.h"
#include "transaction.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <utility>

namespace Schema {

namespace {

// Names are written unquoted in the SQL, where both engines ignore the case of ASCII letters, so a
// key called ID here and one called id further down are spelled differently but behave alike in
// statements.
Column key(const QString &name = QStringLiteral("ID")) { return {name, Kind::Key, {}}; }
// The default is SQL text pasted behind DEFAULT, so a string must bring its own quotes, as '待租'
// does; an empty one means no DEFAULT clause, and a row that omits the column gets null.
Column text(const QString &name, const QString &def = {}) { return {name, Kind::Text, def}; }
Column integer(const QString &name, const QString &def = {}) { return {name, Kind::Integer, def}; }
Column number(const QString &name) { return {name, Kind::Number, {}}; }
Column money(const QString &name, const QString &def = {}) { return {name, Kind::Money, def}; }
Column date(const QString &name) { return {name, Kind::Date, {}}; }
Column dateTime(const QString &name) { return {name, Kind::DateTime, {}}; }
// A yes/no column gets a default either way, so a row stored without it reads as false or true
// rather than null. The server's spelling is kept here and defaultLiteral() translates it for the
// embedded file.
Column yesNo(const QString &name, bool def) { return {name, Kind::YesNo, def ? QStringLiteral("TRUE") : QStringLiteral("FALSE")}; }
Column memo(const QString &name) { return {name, Kind::Memo, {}}; }

// The columns shared by walk-in customers and members, after their number column.
QList<Column> personColumns(const QString &numberColumn)
{
    // Only the name of the number column differs between the two callers. The UNIQUE rule on it is
    // not part of this list; each caller states it in its own Table entry.
    return {key(), text(numberColumn), text(QStringLiteral("姓名")), text(QStringLiteral("性别")),
            date(QStringLiteral("生日")), text(QStringLiteral("证件")), text(QStringLiteral("证件号码")),
            text(QStringLiteral("驾驶证号")), text(QStringLiteral("联系电话")), text(QStringLiteral("联系手机")),
            text(QStringLiteral("电子信箱")), text(QStringLiteral("联系地址")), text(QStringLiteral("邮编")),
            memo(QStringLiteral("备注")), date(QStringLiteral("登记日期")), memo(QStringLiteral("照片路径")),
            yesNo(QStringLiteral("黑名单"), false)};
}

// Register tables begin and end alike; the middle columns are the register's own.
Table eventRegister(const QString &name, const QList<Column> &own, const QString &dateColumn)
{
    // The key and the plate come first, then the register's own columns, then three closing ones:
    // the fuel register's 6 own columns make a table of 11.
    QList<Column> columns{key(QStringLiteral("登记编号")), text(QStringLiteral("车牌号"))};
    columns += own;
    columns += {date(QStringLiteral("登记日期")), text(QStringLiteral("操作员")), memo(QStringLiteral("备注"))};
    // dateColumn only names a column to index and does not create it, so it must also appear in
    // own; otherwise the CREATE INDEX would name a column the table lacks.
    return {name, columns, {QStringLiteral("车牌号"), dateColumn}, {}};
}

// No table declares a foreign key, so the order of entries is free for creation. It does decide
// the running numbers in the index names that ddl() gives out.
QList<Table> buildTables()
{
    QList<Table> t;
    // Counters start at 0 instead of null because in SQL null + 1 is still null, so an increment
    // on an unset counter would never count.
    const QString counter0 = QStringLiteral("0");
    t << Table{QStringLiteral("管理员"),
               {key(), text(QStringLiteral("名称")), text(QStringLiteral("密码")), yesNo(QStringLiteral("系统管理"), false),
                yesNo(QStringLiteral("车辆管理"), false), yesNo(QStringLiteral("人员管理"), false),
                yesNo(QStringLiteral("租车管理"), false), yesNo(QStringLiteral("系统查询"), false),
                yesNo(QStringLiteral("账目统计"), false), yesNo(QStringLiteral("排名统计"), false),
                yesNo(QStringLiteral("数据维护"), false), yesNo(QStringLiteral("修改删除"), false),
                text(QStringLiteral("类型"))},
               {QStringLiteral("名称")}, {}};
    // 车牌号 is unique, and that constraint brings its own index on both engines, which is why it is
    // not repeated among the indexed columns. The counter here is 违规次数, while 司机档案 calls its own
    // 违章次数.
    t << Table{QStringLiteral("车辆档案"),
               {key(QStringLiteral("车辆编号")), text(QStringLiteral("车牌号")), text(QStringLiteral("行驶证号")),
                text(QStringLiteral("发动机号")), text(QStringLiteral("车型")), text(QStringLiteral("车名")),
                text(QStringLiteral("颜色")), date(QStringLiteral("出厂日期")), text(QStringLiteral("经销商")),
                number(QStringLiteral("里程")), text(QStringLiteral("保单号")), text(QStringLiteral("营运号")),
                text(QStringLiteral("燃油类型")), date(QStringLiteral("上次验车")), date(QStringLiteral("下次验车")),
                memo(QStringLiteral("图片路径")), date(QStringLiteral("登记日期")), money(QStringLiteral("租车押金")),
                money(QStringLiteral("时租价格")), money(QStringLiteral("日租价格")), money(QStringLiteral("月租价格")),
                money(QStringLiteral("年租价格")), number(QStringLiteral("日限里程")), money(QStringLiteral("超里程罚金")),
                integer(QStringLiteral("违规次数"), counter0), integer(QStringLiteral("出险次数"), counter0),
                text(QStringLiteral("状态"), QStringLiteral("'待租'")), memo(QStringLiteral("备注")),
                date(QStringLiteral("上次保养时间")), number(QStringLiteral("日限公里数")), money(QStringLiteral("超里程加收"))},
               {QStringLiteral("状态"), QStringLiteral("下次验车")}, {QStringLiteral("车牌号")}};
    // This and the next three are plain lists of a key and one text. They have no UNIQUE rule, so
    // the database itself accepts the same entry twice.
    t << Table{QStringLiteral("车辆类型"), {key(), text(QStringLiteral("类型"))}, {}, {}};
    t << Table{QStringLiteral("车辆名称"), {key(), text(QStringLiteral("名称"))}, {}, {}};
    t << Table{QStringLiteral("车辆颜色"), {key(), text(QStringLiteral("颜色"))}, {}, {}};
    t << Table{QStringLiteral("车辆燃油"), {key(), text(QStringLiteral("燃油"))}, {}, {}};
    t << Table{QStringLiteral("车辆保险"),
               {key(), text(QStringLiteral("上保车辆")), text(QStringLiteral("保单号")), text(QStringLiteral("保险类型")),
                money(QStringLiteral("投保金额")), money(QStringLiteral("交纳保金")), date(QStringLiteral("投保日期")),
                date(QStringLiteral("停保日期")), memo(QStringLiteral("备注"))},
               {QStringLiteral("上保车辆"), QStringLiteral("投保日期")}, {}};
    t << eventRegister(QStringLiteral("加油登记"),
                       {date(QStringLiteral("加油日期")), text(QStringLiteral("燃油类型")), money(QStringLiteral("油料单价")),
                        number(QStringLiteral("加油量")), money(QStringLiteral("总费用")), text(QStringLiteral("负责人"))},
                       QStringLiteral("加油日期"));
    t << eventRegister(QStringLiteral("车辆保养"),
                       {date(QStringLiteral("保养日期")), text(QStringLiteral("保养地点")), text(QStringLiteral("保养项目")),
                        text(QStringLiteral("更换部件")), money(QStringLiteral("费用")), text(QStringLiteral("负责人"))},
                       QStringLiteral("保养日期"));
    t << eventRegister(QStringLiteral("维修登记"),
                       {date(QStringLiteral("维修日期")), text(QStringLiteral("维修厂")), memo(QStringLiteral("维修内容")),
                        money(QStringLiteral("材料费")), money(QStringLiteral("修理费")), money(QStringLiteral("其他费用")),
                        money(QStringLiteral("总费用")), text(QStringLiteral("负责人"))},
                       QStringLiteral("维修日期"));
    t << eventRegister(QStringLiteral("违章登记"),
                       {date(QStringLiteral("违章日期")), text(QStringLiteral("违章时间")), text(QStringLiteral("违章地点")),
                        text(QStringLiteral("原因")), text(QStringLiteral("责任人")), money(QStringLiteral("罚款金额")),
                        text(QStringLiteral("处理结果"))},
                       QStringLiteral("违章日期"));
    // Totals and differences such as 损失总额 and 保外差额 are ordinary stored columns. Nothing in the
    // schema computes them, so whoever changes one of the amounts must store the matching total
    // too.
    t << eventRegister(QStringLiteral("事故登记"),
                       {date(QStringLiteral("事发日期")), text(QStringLiteral("事发时间")), text(QStringLiteral("事发地点")),
                        text(QStringLiteral("肇事人")), text(QStringLiteral("事故描述")), money(QStringLiteral("车损费")),
                        money(QStringLiteral("赔偿金")), money(QStringLiteral("罚款金额")), money(QStringLiteral("其他费用")),
                        money(QStringLiteral("损失总额")), money(QStringLiteral("保险赔偿")), money(QStringLiteral("保外差额")),
                        text(QStringLiteral("处理结果"))},
                       QStringLiteral("事发日期"));
    t << Table{QStringLiteral("客户档案"), personColumns(QStringLiteral("客户编号")), {QStringLiteral("姓名")},
               {QStringLiteral("客户编号")}};
    // Members take the shared person columns under their own number name, plus 会员类型 at the end; a
    // column added to personColumns() therefore reaches both tables.
    QList<Column> members = personColumns(QStringLiteral("会员编号"));
    members << text(QStringLiteral("会员类型"));
    t << Table{QStringLiteral("会员档案"), members, {QStringLiteral("姓名")}, {QStringLiteral("会员编号")}};
    t << Table{QStringLiteral("司机档案"),
               {key(), text(QStringLiteral("姓名")), text(QStringLiteral("性别")), date(QStringLiteral("出生年月")),
                text(QStringLiteral("学历")), date(QStringLiteral("领照日期")), text(QStringLiteral("驾驶证号")),
                text(QStringLiteral("准驾车型")), text(QStringLiteral("证件")), text(QStringLiteral("证件号码")),
                text(QStringLiteral("住址")), text(QStringLiteral("邮编")), text(QStringLiteral("联系电话")),
                date(QStringLiteral("聘用日期")), integer(QStringLiteral("违章次数"), counter0),
                integer(QStringLiteral("出险次数"), counter0), memo(QStringLiteral("备注"))},
               {QStringLiteral("姓名")}, {}};
    // 车辆编号 is the name of this table and also of the key column of 车辆档案; the two are not linked by
    // any constraint.
    t << Table{QStringLiteral("车辆编号"), {key(), text(QStringLiteral("编号"))}, {}, {}};
    t << Table{QStringLiteral("担保人"),
               {key(), text(QStringLiteral("姓名")), text(QStringLiteral("证件")), text(QStringLiteral("证件号码")),
                text(QStringLiteral("联系电话")), text(QStringLiteral("所属单位"))},
               {}, {}};

    // The rental cycle and its money.
    // Plate and driver lists grow with every vehicle of a contract: memo, not a bounded text.
    const QList<Column> renterAndPeriod{text(QStringLiteral("合同号")), text(QStringLiteral("客户编号")),
                                        memo(QStringLiteral("车牌号")), text(QStringLiteral("客户类型")),
                                        text(QStringLiteral("租赁类型")), text(QStringLiteral("租赁模式")),
                                        dateTime(QStringLiteral("租车时间")), dateTime(QStringLiteral("还车时间")),
                                        memo(QStringLiteral("司机")), money(QStringLiteral("押金"))};
    // Rentals, bookings and cancelled bookings share the ten columns of renterAndPeriod, in the
    // same order and kinds, between their key and their own columns. A change to that list changes
    // three tables.
    QList<Column> rental{key()};
    rental += renterAndPeriod;
    // The guarantor's details are columns of the rental itself, with no reference to a row of 担保人,
    // so a later edit in that table does not reach contracts already stored.
    rental += {money(QStringLiteral("租金总计")), text(QStringLiteral("经手人")), date(QStringLiteral("登记日期")),
               text(QStringLiteral("操作员")), text(QStringLiteral("状态")), text(QStringLiteral("担保人")),
               text(QStringLiteral("证件")), text(QStringLiteral("证件号码")), text(QStringLiteral("联系电话")),
               text(QStringLiteral("所属单位")), memo(QStringLiteral("备注")), dateTime(QStringLiteral("实际还车时间")),
               money(QStringLiteral("超里程罚金")), money(QStringLiteral("抹零金额")),
               money(QStringLiteral("实收金额"), QStringLiteral("0")), money(QStringLiteral("续交金额")),
               yesNo(QStringLiteral("分期结算"), false)};
    t << Table{QStringLiteral("车辆出租"), rental,
               {QStringLiteral("客户编号"), QStringLiteral("状态"), QStringLiteral("登记日期"),
                QStringLiteral("还车时间"), QStringLiteral("实际还车时间")},
               {QStringLiteral("合同号")}};
    QList<Column> booking{key()};
    booking += renterAndPeriod;
    booking += {text(QStringLiteral("经手人")), date(QStringLiteral("登记日期")), text(QStringLiteral("操作员"))};
    t << Table{QStringLiteral("车辆预租"), booking, {QStringLiteral("客户编号"), QStringLiteral("登记日期")},
               {QStringLiteral("合同号")}};
    // This has the booking's shape except that 撤消日期 takes the place of 登记日期. 合同号 is indexed but
    // not unique here, so the table does not refuse a number it already holds.
    QList<Column> cancelled{key()};
    cancelled += renterAndPeriod;
    cancelled += {text(QStringLiteral("经手人")), date(QStringLiteral("撤消日期")), text(QStringLiteral("操作员"))};
    t << Table{QStringLiteral("预租撤消"), cancelled,
               {QStringLiteral("合同号"), QStringLiteral("客户编号"), QStringLiteral("撤消日期")}, {}};
    t << Table{QStringLiteral("租赁合同"),
               {key(), text(QStringLiteral("出租方")), text(QStringLiteral("地址")), text(QStringLiteral("邮编")),
                text(QStringLiteral("电话")), text(QStringLiteral("传真")), text(QStringLiteral("授权代表"))},
               {}, {}};
    t << Table{QStringLiteral("分期结算"),
               {key(QStringLiteral("id")), text(QStringLiteral("关联合同")), date(QStringLiteral("结算日期")),
                money(QStringLiteral("结算金额"))},
               {QStringLiteral("关联合同"), QStringLiteral("结算日期")}, {}};
    // The UNIQUE rule on 合同编号 allows one deposit row per contract; a second insert for the same
    // contract is refused. Rows with a null number do not count as duplicates on either engine.
    t << Table{QStringLiteral("违章押金"),
               {key(QStringLiteral("id")), text(QStringLiteral("合同编号")), date(QStringLiteral("交纳日期")),
                money(QStringLiteral("交纳金额")), money(QStringLiteral("扣除金额"), QStringLiteral("0")),
                yesNo(QStringLiteral("已处理"), false), text(QStringLiteral("经办人")), date(QStringLiteral("处理日期")),
                text(QStringLiteral("扣除原因"))},
               {QStringLiteral("交纳日期"), QStringLiteral("处理日期")}, {QStringLiteral("合同编号")}};
    // There is no key column here, nor in 租赁排名, 收支预制 and 预租排名, so a row of these can be addressed
    // only by its contents.
    t << Table{QStringLiteral("违章"), {text(QStringLiteral("违章"))}, {}, {}};
    // 记录日期 is text, unlike the date columns elsewhere, so the server compares and sorts it as
    // characters too. Days match only when they are written in exactly the same form.
    t << Table{QStringLiteral("租赁排名"),
               {text(QStringLiteral("车牌号")), text(QStringLiteral("记录日期")), integer(QStringLiteral("出租次数")),
                number(QStringLiteral("时长")), money(QStringLiteral("租金"))},
               {QStringLiteral("车牌号"), QStringLiteral("记录日期")}, {}};
    t << Table{QStringLiteral("额外收支"),
               {key(QStringLiteral("id")), date(QStringLiteral("日期")), text(QStringLiteral("收支类型")),
                money(QStringLiteral("金额")), text(QStringLiteral("经手人")), memo(QStringLiteral("备注")),
                text(QStringLiteral("涉及车辆"))},
               {QStringLiteral("日期"), QStringLiteral("涉及车辆")}, {}};
    t << Table{QStringLiteral("收支预制"), {memo(QStringLiteral("收支备注信息"))}, {}, {}};
    // In contrast to 违章押金, 合同编号 is not unique, so one contract may have several deductions.
    t << Table{QStringLiteral("扣除押金"),
               {key(), text(QStringLiteral("合同编号")), money(QStringLiteral("扣除金额")), date(QStringLiteral("扣除日期")),
                text(QStringLiteral("扣除原因"))},
               {}, {}};
    t << Table{QStringLiteral("预租排名"),
               {text(QStringLiteral("车牌号")), text(QStringLiteral("记录日期")), integer(QStringLiteral("预租次数"))}, {}, {}};
    return t;
}

// Gives the column type for one engine. The embedded key must read exactly INTEGER PRIMARY KEY for
// SQLite to number the rows itself, and AUTOINCREMENT keeps it from reusing the keys of deleted
// rows.
QString typeName(Kind kind, Engine engine)
{
    const bool file = engine == Engine::Embedded;
    switch (kind) {
    case Kind::Key: return file ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                : QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    // The 255 equals RowWriter::textLimit; the two must change together, or the length check and
    // the server would disagree on what fits.
    case Kind::Text: return file ? QStringLiteral("TEXT") : QStringLiteral("varchar(255)");
    case Kind::Integer: return file ? QStringLiteral("INTEGER") : QStringLiteral("integer");
    case Kind::Number: return file ? QStringLiteral("REAL") : QStringLiteral("double precision");
    // The server keeps four exact decimals and up to 15 digits before the point; the embedded file
    // keeps a binary floating-point number, so sums there can differ in the last digits.
    case Kind::Money: return file ? QStringLiteral("REAL") : QStringLiteral("numeric(19,4)");
    case Kind::Date: return file ? QStringLiteral("TEXT") : QStringLiteral("date");
    case Kind::DateTime: return file ? QStringLiteral("TEXT") : QStringLiteral("timestamp(0)");
    case Kind::YesNo: return file ? QStringLiteral("INTEGER") : QStringLiteral("boolean");
    case Kind::Memo: return file ? QStringLiteral("TEXT") : QStringLiteral("text");
    }
    // Reached only by a kind without a case above. The column would then be declared with no type,
    // so a new Kind needs its line in the switch.
    return {};
}

QString defaultLiteral(const Column &column, Engine engine)
{
    // Yes/no columns are INTEGER in the embedded file, so FALSE becomes DEFAULT 0 there and stays
    // DEFAULT FALSE on the server. Other defaults read the same on both engines.
    if (column.kind == Kind::YesNo && engine == Engine::Embedded)
        return column.defaultValue == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
    return column.defaultValue;
}

} // namespace

// The list is built on the first call and never changed afterwards, so references to it and the
// pointers from table() stay valid while the program runs.
const QList<Table> &tables()
{
    static const QList<Table> all = buildTables();
    return all;
}

// Searches tables() for the exact name and answers null when there is none. The tables of
// laterTables() are not in that list, so asking for 预租车辆 also gives null.
const Table *table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

QStringList ddl(Engine kind)
{
    QStringList statements;
    int serial = 0;
    for (const Table &t : tables()) {
        QStringList columns;
        for (const Column &c : t.columns) {
            QString line = c.name + QLatin1Char(' ') + typeName(c.kind, kind);
            if (!c.defaultValue.isEmpty())
                line += QStringLiteral(" DEFAULT ") + defaultLiteral(c, kind);
            columns << line;
        }
        for (const QString &u : t.unique)
            columns << QStringLiteral("UNIQUE (") + u + QLatin1Char(')');
        statements << QStringLiteral("CREATE TABLE ") + t.name + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                          + QLatin1Char(')');
        for (const QString &i : t.indexed)
            statements << QStringLiteral("CREATE INDEX ix%1 ON %2 (%3)").arg(++serial).arg(t.name, i);
    }
    statements += laterAdditions(kind);
    return statements;
}

QStringList laterAdditions(Engine kind)
{
    QStringList statements;
    // The last number issued in a series whose rows can all leave their table (a booking taken
    // over by a rental), so that the number is never issued again.
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS 编号记录 (系列 VARCHAR(50) PRIMARY KEY, 末号 VARCHAR(50))");
    // The next customer or member number is the greatest by length, then by text; an index in
    // that order answers it from its last entry instead of sorting every person.
    for (const auto &[table, column] : {std::pair{QStringLiteral("客户档案"), QStringLiteral("客户编号")},
                                        std::pair{QStringLiteral("会员档案"), QStringLiteral("会员编号")}})
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_length ON %1 (length(%2), %2)").arg(table, column);
    // Settlement finds a vehicle's ranking row of the day by plate and day, and the vehicle
    // ranking sums the rows by plate: with the summed columns in the index, both are answered
    // from it alone instead of visiting a million rows one by one.
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_租赁排名_plate_day ON 租赁排名 (车牌号, 记录日期, 出租次数, 时长, 租金)");
    // One row per vehicle of an open booking, so that whether another booking still names a
    // vehicle is an index lookup, not a scan of every plate list (BookedVehicles).
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS 预租车辆 (合同号 VARCHAR(50), 车牌号 VARCHAR(50))");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_预租车辆_plate ON 预租车辆 (车牌号, 合同号)");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_预租车辆_number ON 预租车辆 (合同号)");
    // The same for the vehicles of every rental contract (RentedVehicles): which contract had a
    // vehicle at a moment is a lookup of that vehicle's few contracts, not a scan of every
    // rental's plate list.
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS 出租车辆 (合同号 VARCHAR(50), 车牌号 VARCHAR(50))");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_出租车辆_plate ON 出租车辆 (车牌号, 合同号)");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_出租车辆_number ON 出租车辆 (合同号)");
    // The contract a traffic violation belongs to, kept when it is stored so that a later change
    // of the rental does not move it; a null contract is the clerk's "none" (ViolationOwners).
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS 违章归属 (登记编号 INTEGER PRIMARY KEY, 合同号 VARCHAR(50))");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_违章归属_contract ON 违章归属 (合同号, 登记编号)");
    // The rankings of people sum each renter's rentals of one kind (walk-in or member), of all
    // history or of chosen days: in this order, with the summed columns, the sums are read
    // renter after renter from the index alone, never from the rentals themselves.
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_车辆出租_renter ON 车辆出租 (客户类型, 客户编号, 登记日期, 合同号, 实收金额)");
    // The account statistics sum each event register's cost over the days it was registered:
    // with the cost in the index, a day's sum reads that day's entries from the index alone
    // instead of every entry the register ever had.
    for (const auto &[table, cost] : {std::pair{QStringLiteral("加油登记"), QStringLiteral("总费用")},
                                      std::pair{QStringLiteral("维修登记"), QStringLiteral("总费用")},
                                      std::pair{QStringLiteral("车辆保养"), QStringLiteral("费用")},
                                      std::pair{QStringLiteral("违章登记"), QStringLiteral("罚款金额")},
                                      std::pair{QStringLiteral("事故登记"), QStringLiteral("保外差额")}})
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_registered ON %1 (登记日期, %2)").arg(table, cost);
    // The installments and the other money are listed by day, newest first, then by number,
    // and paged from a row's day and number: the server finds them in an index on both. The
    // file's index on the day holds the number already (its row number).
    if (kind == Engine::Server)
        for (const auto &[table, day] : {std::pair{QStringLiteral("分期结算"), QStringLiteral("结算日期")},
                                         std::pair{QStringLiteral("额外收支"), QStringLiteral("日期")}})
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_listed ON %1 (%2, id)").arg(table, day);
    // The vehicle's condition at hand-over and return (Condition): one record per contract,
    // plate and stage, its damage marks and its photos. The vehicle's current condition is its
    // latest record, found by plate and time.
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS 车况记录 (合同号 VARCHAR(50), 车牌号 VARCHAR(50), 阶段 VARCHAR(10), "
                                 "油量 INTEGER, 里程 DOUBLE PRECISION, 油费 NUMERIC(19,4), 定损金额 NUMERIC(19,4), 备注 TEXT, "
                                 "记录时间 VARCHAR(19), 操作员 VARCHAR(50), PRIMARY KEY (合同号, 车牌号, 阶段))");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_车况记录_plate ON 车况记录 (车牌号, 记录时间)");
    statements << QStringLiteral(
        "CREATE TABLE IF NOT EXISTS 车况标记 (合同号 VARCHAR(50), 车牌号 VARCHAR(50), 阶段 VARCHAR(10), "
        "序号 INTEGER, 视图 VARCHAR(10), 横坐标 DOUBLE PRECISION, 纵坐标 DOUBLE PRECISION, 类型 VARCHAR(10), "
        "说明 TEXT, 新增 INTEGER)");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_车况标记_record ON 车况标记 (合同号, 车牌号, 阶段)");
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS 车况照片 (合同号 VARCHAR(50), 车牌号 VARCHAR(50), 阶段 VARCHAR(10), "
                                 "序号 INTEGER, 文件 TEXT)");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_车况照片_record ON 车况照片 (合同号, 车牌号, 阶段)");
    // The booking page's requests, keyed by the number the customer is given; the counter lists
    // them newest first and counts the pending ones.
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS 网上预订 (预订号 VARCHAR(20) PRIMARY KEY, 状态 VARCHAR(10), "
                                 "姓名 VARCHAR(50), 手机 VARCHAR(20), 证件号码 VARCHAR(20), 车型 VARCHAR(50), 车名 VARCHAR(50), "
                                 "租车时间 %1, 还车时间 %1, 备注 VARCHAR(255), 提交时间 %1, 处理人 VARCHAR(50), 处理时间 %1, "
                                 "预租编号 VARCHAR(50), 拒绝原因 VARCHAR(255))")
                      .arg(typeName(Kind::DateTime, kind));
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_网上预订_submitted ON 网上预订 (提交时间)");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_网上预订_state ON 网上预订 (状态)");
    // The operation log (OperationLog): rows numbered by the program one after the other, each
    // hashed over its fields and the previous row's hash. Found by period and by object.
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS 操作日志 (ID INTEGER PRIMARY KEY, 时间 %1, 操作员 VARCHAR(255), "
                                 "工作站 VARCHAR(255), 操作 VARCHAR(255), 对象 VARCHAR(255), 内容 TEXT, 哈希 VARCHAR(64))")
                      .arg(typeName(Kind::DateTime, kind));
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_操作日志_time ON 操作日志 (时间, ID)");
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_操作日志_object ON 操作日志 (对象, ID)");
    return statements;
}

QList<Table> laterTables()
{
    return {Table{QStringLiteral("编号记录"), {text(QStringLiteral("系列")), text(QStringLiteral("末号"))}, {}, {}},
            Table{QStringLiteral("预租车辆"), {text(QStringLiteral("合同号")), text(QStringLiteral("车牌号"))}, {}, {}},
            Table{QStringLiteral("出租车辆"), {text(QStringLiteral("合同号")), text(QStringLiteral("车牌号"))}, {}, {}},
            Table{QStringLiteral("违章归属"), {integer(QStringLiteral("登记编号")), text(QStringLiteral("合同号"))}, {}, {}},
            Table{QStringLiteral("车况记录"),
                  {text(QStringLiteral("合同号")), text(QStringLiteral("车牌号")), text(QStringLiteral("阶段")),
                   integer(QStringLiteral("油量")), number(QStringLiteral("里程")), money(QStringLiteral("油费")),
                   money(QStringLiteral("定损金额")), memo(QStringLiteral("备注")), text(QStringLiteral("记录时间")),
                   text(QStringLiteral("操作员"))},
                  {}, {}},
            Table{QStringLiteral("车况标记"),
                  {text(QStringLiteral("合同号")), text(QStringLiteral("车牌号")), text(QStringLiteral("阶段")),
                   integer(QStringLiteral("序号")), text(QStringLiteral("视图")), number(QStringLiteral("横坐标")),
                   number(QStringLiteral("纵坐标")), text(QStringLiteral("类型")), memo(QStringLiteral("说明")),
                   integer(QStringLiteral("新增"))},
                  {}, {}},
            Table{QStringLiteral("车况照片"),
                  {text(QStringLiteral("合同号")), text(QStringLiteral("车牌号")), text(QStringLiteral("阶段")),
                   integer(QStringLiteral("序号")), memo(QStringLiteral("文件"))},
                  {}, {}},
            Table{QStringLiteral("网上预订"),
                  {text(QStringLiteral("预订号")), text(QStringLiteral("状态")), text(QStringLiteral("姓名")),
                   text(QStringLiteral("手机")), text(QStringLiteral("证件号码")), text(QStringLiteral("车型")),
                   text(QStringLiteral("车名")), dateTime(QStringLiteral("租车时间")), dateTime(QStringLiteral("还车时间")),
                   text(QStringLiteral("备注")), dateTime(QStringLiteral("提交时间")), text(QStringLiteral("处理人")),
                   dateTime(QStringLiteral("处理时间")), text(QStringLiteral("预租编号")), text(QStringLiteral("拒绝原因"))},
                  {},
                  {}},
            Table{QStringLiteral("操作日志"),
                  {integer(QStringLiteral("ID")), dateTime(QStringLiteral("时间")), text(QStringLiteral("操作员")),
                   text(QStringLiteral("工作站")), text(QStringLiteral("操作")), text(QStringLiteral("对象")),
                   memo(QStringLiteral("内容")), text(QStringLiteral("哈希"))},
                  {},
                  {}}};
}

namespace {

// True when the statement answers a row; false when it answers none or is refused.
bool answersARow(QSqlQuery &query, const QString &sql) { return query.exec(sql) && query.next(); }

// A table of one row per vehicle (预租车辆 of the bookings, 出租车辆 of the rentals) made on a
// database that already holds contracts starts empty: it is filled from their plate lists,
// once. Every later opening finds it filled, or finds no contracts, from the first row of one
// table or two.
void fillVehicleRows(QSqlDatabase db, const QString &rows, const QString &contracts, const QString &failure)
{
    {
        // The braces end this query before the transaction starts, so no open select is left on
        // the connection. Probing first also spares an ordinary opening the transaction and its
        // lock.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select 1 from %1 limit 1").arg(rows)) || probe.next())
            return; // missing (not made for want of the right) or filled
        if (!answersARow(probe, QStringLiteral("select 1 from %1 where 车牌号 is not null limit 1").arg(contracts)))
            return;
    }
    // The outcome is not examined, so a refused fill raises no message here. As long as the table
    // is empty, the next opening probes it and tries again.
    Transaction::run(failure, db, [&](Transaction &t) {
        // A workstation opening the same database at the same moment waits here, then finds
        // the rows made.
        t.lockCounter();
        if (t.exec(QStringLiteral("select 1 from %1 limit 1").arg(rows)).next())
            return;
        // Pairs are collected in memory first, so that reading the contracts is over before the
        // first insert.
        QList<std::pair<QString, QString>> found;
        QSqlQuery &read = t.exec(QStringLiteral("select 合同号, 车牌号 from %1").arg(contracts));
        while (read.next()) {
            const QString number = read.value(0).toString().trimmed();
            QStringList plates = PlateList::split(read.value(1).toString());
            // The table has no UNIQUE rule, so this is what keeps a plate listed twice in one
            // contract to a single row: plates A, B, A give two rows, A and B. The same plate
            // under another contract still gets its own row.
            plates.removeDuplicates();
            for (const QString &plate : std::as_const(plates))
                found.append({number, plate});
        }
        read.finish();
        // Many rows a statement: a shop of 50,000 bookings is filled in a fraction of a second
        // on the server too, instead of one round trip per vehicle.
        const qsizetype chunk = 200;
        // With 450 pairs the passes insert 200, 200 and 50 rows; with none the loop does not run.
        // Two values per row make at most 400 bound values a statement, which stays below SQLite's
        // limit on parameters.
        for (qsizetype first = 0; first < found.size(); first += chunk) {
            const qsizetype count = std::min(chunk, found.size() - first);
            QStringList values(count, QStringLiteral("(?, ?)"));
            QSqlQuery &insert = t.prepare(QStringLiteral("insert into %1 (合同号, 车牌号) values ").arg(rows) + values.join(QLatin1Char(',')));
            // Values bind by position, so number and plate must be added in the order of the
            // column list, pair after pair.
            for (qsizetype i = first; i < first + count; ++i) {
                insert.addBindValue(found.at(i).first);
                insert.addBindValue(found.at(i).second);
            }
            t.exec(insert);
        }
    });
}

} // namespace

void addLaterAdditions(QSqlDatabase db)
{
    // One look at the catalogue tells which additions a database already has; only the
    // missing ones are made, so that opening a database that has them all costs one round trip
    // to the server instead of one per addition.
    static const QRegularExpression named(QStringLiteral("^CREATE (?:TABLE|INDEX) IF NOT EXISTS (\\S+)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const bool file = db.driverName() == QLatin1String("QSQLITE");
    QSqlQuery query(db);
    const Engine kind = file ? Engine::Embedded : Engine::Server;
    QSet<QString> present;
    const bool listed = query.exec(file ? QStringLiteral("select lower(name) from sqlite_master")
                                        : QStringLiteral("select lower(relname) from pg_class c join pg_namespace n on n.oid = "
                                                         "c.relnamespace where n.nspname = current_schema()"));
    while (listed && query.next())
        present.insert(query.value(0).toString());
    for (const QString &statement : laterAdditions(kind)) {
        const QRegularExpressionMatch name = named.match(statement);
        if (listed && name.hasMatch() && present.contains(name.captured(1).toLower()))
            continue;
        query.exec(statement);
    }
    fillVehicleRows(db, QStringLiteral("预租车辆"), QStringLiteral("车辆预租"), QStringLiteral("无法建立预租车辆的记录"));
    fillVehicleRows(db, QStringLiteral("出租车辆"), QStringLiteral("车辆出租"), QStringLiteral("无法建立出租车辆的记录"));
    // After the additions, so that an index just made gets its statistics too.
    refreshStaleStatistics(db);
}

// The main tables are created without IF NOT EXISTS, so running this on a database that already
// has them is refused. A failed outcome is turned into an exception carrying its cause.
void create(QSqlDatabase db, Engine kind)
{
    const Outcome created = Transaction::run(QStringLiteral("无法建立数据库的表"), db, [&](Transaction &t) {
        for (const QString &statement : ddl(kind))
            t.exec(statement);
    });
    if (!created)
        throw FoundationError(created.cause());
}

void analyze(QSqlDatabase db)
{
    // Whole indexes, not a sample: a sample of the first thousand entries takes the settled
    // rentals' state for a rare one. A million rentals are analyzed in well under a second.
    QSqlQuery query(db);
    // Statistics only steer the planner: a refusal (a user who may not analyze) stops nothing.
    if (!query.exec(QStringLiteral("ANALYZE")))
        qWarning("ANALYZE: %s", qPrintable(query.lastError().text()));
}

void refreshStaleStatistics(QSqlDatabase db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select max(ID) from 车辆出租")) || !query.next())
        return;
    // The rentals are the history: what the statistics say of them tells how old they are.
    const qint64 rentals = query.value(0).toLongLong();
    if (rentals <= 0)
        return;
    bool stale = true;
    if (query.exec(QStringLiteral("select stat from sqlite_stat1 where tbl = '车辆出租' limit 1"))) {
        const qint64 described = query.next() ? query.value(0).toString().section(QLatin1Char(' '), 0, 0).toLongLong() : -1;
        stale = described < 0 || rentals > 2 * described + 1000;
        // An index made after the last analysis, on a table analyzed then, has none.
        if (!stale && query.exec(QStringLiteral("select 1 from sqlite_master m where m.type = 'index' and not exists "
                                                "(select 1 from sqlite_stat1 s where s.idx = m.name) and exists "
                                                "(select 1 from sqlite_stat1 s where s.tbl = m.tbl_name) limit 1")))
            stale = query.next();
    }
    query.finish();
    if (stale)
        analyze(db);
}

void optimizeAtClose(QSqlDatabase db)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen())
        return;
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA optimize"));
}

// Deleting rows leaves SQLite's AUTOINCREMENT counter alone: after key 57 the embedded file goes
// on with 58, while the server starts again at 1. The name is joined into the SQL unbound, so it
// must come from the program.
QString truncateStatement(const QString &tableName, Engine kind)
{
    if (kind == Engine::Embedded)
        return QStringLiteral("delete from ") + tableName;
    return QStringLiteral("truncate table ") + tableName + QStringLiteral(" restart identity");
}

} // namespace Schema
