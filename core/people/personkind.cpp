/*
 * Builds the two descriptions, customer and member, that let one list form and one entry form
 * serve both kinds of person. customer() and member() each hand out a single shared object, filled
 * by its make function with table and column names, captions, messages and check orders. The
 * statement and question methods then combine those fields with fixed text, so a kind differs by
 * its data and not by branches in the code.
 */
#include "personkind.h"

namespace {

// The grid's columns in their order (the blacklist mark last), then the photo path that only
// the printout shows.
QString gridColumns(const QString &numberColumn)
{
    // The number column comes first because its name is the one that differs between the two
    // tables; the other names must exist in both. Both list statements use this text, so a column
    // added here shows up in either order.
    return numberColumn
        + QStringLiteral(", 登记日期, 姓名, 性别, 生日, 证件, 证件号码, 驾驶证号, 联系电话, 联系手机, 电子信箱, 联系地址, "
                         "邮编, 备注, ID, 黑名单, 照片路径");
}

// Fields not set here keep the defaults from the struct, so writesCard stays false for customers.
PersonKind makeCustomer()
{
    PersonKind k;
    k.table = QStringLiteral("客户档案");
    k.numberColumn = QStringLiteral("客户编号");
    // This is stored data as well as wording: rentals and bookings carry it in 客户类型, so changing
    // it would part existing records from this kind. The longer printType is only printed.
    k.renterType = QStringLiteral("普通");
    k.numberKind = NumberKind::Customer;
    k.word = QStringLiteral("客户");
    k.convertsToMember = true;
    k.listCaption = QStringLiteral("客户档案管理");
    k.bandCaption = QStringLiteral("客户档案列表");
    k.excelTitle = QStringLiteral("客户档案一览表");
    k.printTitle = QStringLiteral("客户档案");
    k.printType = QStringLiteral("普通客户");
    k.searchLeftOut = {QStringLiteral("照片路径"), QStringLiteral("ID")};
    k.rentalsBlockText = QStringLiteral("该客户尚有租车记录，为了保证数据的完整性，禁止删除！");
    k.bookingsBlockText = QStringLiteral("该客户尚有预租记录，为了保证数据的完整性，禁止删除！");
    k.appendCaption = QStringLiteral("添加客户档案 ");
    k.editCaption = QStringLiteral("客户档案修改");
    k.groupCaption = QStringLiteral("客户基本信息");
    k.photoCaption = QStringLiteral("客户照片");
    // Each check named in the two lists below needs its text here, as the messages are looked up
    // by check.
    k.messages = {{PersonKind::NumberGiven, QStringLiteral("请您填写客户编号！")},
                  {PersonKind::NumberAbsent, QStringLiteral("当前填写的客户编号编号已存在,请更换其他编号！")},
                  {PersonKind::Name, QStringLiteral("请您填写客户姓名！")},
                  {PersonKind::Birthday, QStringLiteral("请您填写客户生日！")},
                  {PersonKind::Registered, QStringLiteral("请您填写登记日期！")},
                  {PersonKind::Document, QStringLiteral("请您填写客户证件！")},
                  {PersonKind::DocumentNumber, QStringLiteral("请您填写证件号码！")},
                  {PersonKind::Phone, QStringLiteral("请您填写客户联系电话！")}};
    k.continueChecks = {PersonKind::NumberGiven, PersonKind::NumberAbsent, PersonKind::Name, PersonKind::Birthday,
                        PersonKind::Registered, PersonKind::Document, PersonKind::DocumentNumber, PersonKind::Phone};
    // The order differs from continueChecks: with phone and document both empty, this list reaches
    // the phone first, the other one the document.
    k.exitChecks = {PersonKind::NumberGiven, PersonKind::Name, PersonKind::Birthday, PersonKind::Registered,
                    PersonKind::Phone, PersonKind::Document, PersonKind::DocumentNumber};
    return k;
}

// Mirrors makeCustomer() field by field, so a field added to one usually needs a value in the
// other. Here convertsToMember is the one left at false.
PersonKind makeMember()
{
    PersonKind k;
    k.table = QStringLiteral("会员档案");
    k.numberColumn = QStringLiteral("会员编号");
    k.renterType = QStringLiteral("会员");
    k.numberKind = NumberKind::Member;
    k.word = QStringLiteral("会员");
    k.writesCard = true;
    k.listCaption = QStringLiteral("会员档案管理");
    k.bandCaption = QStringLiteral("会员档案列表");
    k.excelTitle = QStringLiteral("会员档案一览表");
    k.printTitle = QStringLiteral("会员档案");
    k.printType = QStringLiteral("会员客户");
    k.searchLeftOut = {QStringLiteral("会员类型"), QStringLiteral("照片路径"), QStringLiteral("ID")};
    k.rentalsBlockText = QStringLiteral("该会员尚有租车记录，为了保证数据的完整性，禁止删除！");
    k.bookingsBlockText = QStringLiteral("该会员尚有预租记录，为了保证数据的完整性，禁止删除！");
    k.appendCaption = QStringLiteral("添加会员档案 ");
    k.editCaption = QStringLiteral("会员档案修改");
    k.groupCaption = QStringLiteral("会员基本信息");
    k.photoCaption = QStringLiteral("会员照片");
    k.messages = {{PersonKind::NumberGiven, QStringLiteral("请您填写会员编号！")},
                  {PersonKind::NumberAbsent, QStringLiteral("当前填写的会员编号编号已存在,请更换其他编号！")},
                  {PersonKind::Name, QStringLiteral("请您填写会员姓名！")},
                  {PersonKind::Birthday, QStringLiteral("请您填写会员生日！")},
                  {PersonKind::Registered, QStringLiteral("请您填写登记日期！")},
                  {PersonKind::Document, QStringLiteral("请您填写客户证件！")},
                  {PersonKind::DocumentNumber, QStringLiteral("请您填写证件号码！")},
                  {PersonKind::Phone, QStringLiteral("请您填写会员联系电话！")}};
    // Unlike for customers, the phone follows directly after the name in both lists.
    k.continueChecks = {PersonKind::NumberGiven, PersonKind::NumberAbsent, PersonKind::Name, PersonKind::Phone,
                        PersonKind::Birthday, PersonKind::Registered, PersonKind::Document, PersonKind::DocumentNumber};
    k.exitChecks = {PersonKind::NumberGiven, PersonKind::Name, PersonKind::Phone, PersonKind::Birthday,
                    PersonKind::Registered, PersonKind::Document, PersonKind::DocumentNumber};
    return k;
}

} // namespace

QString PersonKind::listStatement() const
{
    return QStringLiteral("select ") + gridColumns(numberColumn) + QStringLiteral(" from ") + table
        + QStringLiteral(" order by ") + numberColumn;
}

// Ordering by ID gives the storing order only as long as later rows get higher IDs.
QString PersonKind::storedOrderStatement() const
{
    return QStringLiteral("select ") + gridColumns(numberColumn) + QStringLiteral(" from ") + table
        + QStringLiteral(" order by ID");
}

// For number 12 the customer text reads "您确信要将编号为[12]的客户转入黑名单么？"; the word field supplies 客户 or
// 会员.
QString PersonKind::blacklistQuestion(const QString &number) const
{
    return QStringLiteral("您确信要将编号为[") + number + QStringLiteral("]的") + word + QStringLiteral("转入黑名单么？");
}

QString PersonKind::liftQuestion(const QString &number) const
{
    return QStringLiteral("您确信要将编号为[") + number + QStringLiteral("]的") + word + QStringLiteral("移出黑名单么？");
}

// The object is built at the first call and lives until the program ends, so callers may keep the
// reference. It is shared and const, so nothing specific to one form can be stored in it.
const PersonKind &PersonKind::customer()
{
    static const PersonKind kind = makeCustomer();
    return kind;
}

const PersonKind &PersonKind::member()
{
    static const PersonKind kind = makeMember();
    return kind;
}
