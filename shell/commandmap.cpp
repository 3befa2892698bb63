/*
 * Holds the main window's commands as one constant table and derives lists from it. Each row ties
 * a place in the window to a caption, a command key, a right and a glyph, and keys() reduces the
 * rows to the distinct commands behind them. menus() and isBuiltIn() carry their own literals,
 * which match the table by text alone, so the compiler does not notice when only one side is
 * renamed. Nothing here changes once built, and the functions can be called in any order.
 */
#include "commandmap.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace CommandMap {

// The table is built on the first call and then shared by all callers. Row order matters, because
// keys() reports commands in order of first appearance. Menu and DropDown rows have a group and no
// glyph, TopBar and SideBar rows the reverse. An empty key makes command() fall back to the
// caption: 保养 runs 车辆保养, while 会员档案 runs 会员档案. The right belongs to the row, not to the command:
// 租赁到期查询 carries 系统查询 in its menu but 租车管理 under 到期提醒.
const QList<CommandEntry> &entries()
{
    // place, group, caption, key (empty: the caption), right, glyph, separator before
    static const QList<CommandEntry> table{
        {CommandPlace::Menu, u"系统管理"_s, u"管理员设置"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理/背景设置"_s, u"自选背景"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理/背景设置"_s, u"默认背景"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理"_s, u"合同设置"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理"_s, u"提醒设置"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理"_s, u"违章押金设置"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理"_s, u"读写卡器端口设置"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理"_s, u"数据库库配制"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理"_s, u"系统初始化"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理"_s, u"操作日志"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"系统管理"_s, u"退出"_s, {}, u"系统管理"_s, {}},
        {CommandPlace::Menu, u"车辆管理"_s, u"基本设置"_s, {}, u"车辆管理"_s, {}},
        {CommandPlace::Menu, u"车辆管理"_s, u"车辆入库"_s, {}, u"车辆管理"_s, {}},
        {CommandPlace::Menu, u"车辆管理"_s, u"车辆检验"_s, {}, u"车辆管理"_s, {}},
        {CommandPlace::Menu, u"车辆管理"_s, u"车辆保险"_s, {}, u"车辆管理"_s, {}},
        {CommandPlace::Menu, u"车辆管理"_s, u"车辆保养"_s, {}, u"车辆管理"_s, {}},
        {CommandPlace::Menu, u"车辆管理"_s, u"车辆加油"_s, {}, u"车辆管理"_s, {}},
        {CommandPlace::Menu, u"车辆管理"_s, u"车辆维修"_s, {}, u"车辆管理"_s, {}},
        {CommandPlace::Menu, u"车辆管理"_s, u"违章登记"_s, {}, u"车辆管理"_s, {}},
        {CommandPlace::Menu, u"车辆管理"_s, u"事故登记"_s, {}, u"车辆管理"_s, {}},
        {CommandPlace::Menu, u"人员管理"_s, u"司机档案"_s, {}, u"人员管理"_s, {}},
        {CommandPlace::Menu, u"人员管理"_s, u"客户档案"_s, {}, u"人员管理"_s, {}},
        {CommandPlace::Menu, u"人员管理"_s, u"会员档案"_s, {}, u"人员管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"预租管理"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"网上预订"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"出租管理"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"分期管理"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"车辆预租"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"车辆出租"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"车辆续租"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"还车结算"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"分期结算"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"挂帐结算"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"预租取消"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"租赁到期"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"违章押金"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"租车管理"_s, u"额外收支"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"预租明细查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"预租撤消查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"租出明细查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"租赁到期查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"违章押金查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"车保明细查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"加油明细查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"保养明细查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"维修明细查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"违章明细查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"事故明细查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"额外收支查询"_s, {}, u"系统查询"_s, {}},
        {CommandPlace::Menu, u"系统查询"_s, u"车辆排期"_s, {}, u"租车管理"_s, {}},
        {CommandPlace::Menu, u"账目统计"_s, u"今日账目"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::Menu, u"账目统计"_s, u"本周账目"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::Menu, u"账目统计"_s, u"本月账目"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::Menu, u"账目统计"_s, u"历史账目"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::Menu, u"账目统计"_s, u"车辆消耗"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::Menu, u"账目统计"_s, u"单车利润"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::Menu, u"排名统计"_s, u"本周车辆出租排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::Menu, u"排名统计"_s, u"本月车辆出租排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::Menu, u"排名统计"_s, u"历史车辆出租排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::Menu, u"排名统计"_s, u"本周会员租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::Menu, u"排名统计"_s, u"本月会员租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::Menu, u"排名统计"_s, u"历史会员租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::Menu, u"排名统计"_s, u"本周散客租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::Menu, u"排名统计"_s, u"本月散客租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::Menu, u"排名统计"_s, u"历史散客租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::Menu, u"数据维护"_s, u"数据备份"_s, {}, u"数据维护"_s, {}},
        {CommandPlace::Menu, u"数据维护"_s, u"数据还原"_s, {}, u"数据维护"_s, {}},
        {CommandPlace::Menu, u"数据维护"_s, u"修改口令"_s, {}, u"数据维护"_s, {}},
        {CommandPlace::Menu, u"帮助"_s, u"帮助"_s, {}, {}, {}},
        {CommandPlace::TopBar, {}, u"车辆档案"_s, u"车辆入库"_s, u"车辆管理"_s, u"档"_s},
        {CommandPlace::TopBar, {}, u"会员档案"_s, {}, u"人员管理"_s, u"会"_s},
        {CommandPlace::TopBar, {}, u"额外收支"_s, u"额外收支录入"_s, u"租车管理"_s, u"收"_s},
        {CommandPlace::TopBar, {}, u"加油"_s, u"车辆加油"_s, u"车辆管理"_s, u"油"_s, true},
        {CommandPlace::TopBar, {}, u"保养"_s, u"车辆保养"_s, u"车辆管理"_s, u"养"_s},
        {CommandPlace::TopBar, {}, u"维修"_s, u"车辆维修"_s, u"车辆管理"_s, u"修"_s},
        {CommandPlace::TopBar, {}, u"账目统计"_s, {}, u"账目统计"_s, u"账"_s, true},
        {CommandPlace::TopBar, {}, u"排名统计"_s, {}, u"排名统计"_s, u"排"_s},
        {CommandPlace::TopBar, {}, u"离开挂起"_s, {}, {}, u"离"_s, true},
        {CommandPlace::TopBar, {}, u"修改口令"_s, {}, {}, u"令"_s},
        {CommandPlace::TopBar, {}, u"帮助"_s, {}, {}, u"助"_s},
        {CommandPlace::TopBar, {}, u"退出系统"_s, u"退出"_s, {}, u"退"_s},
        {CommandPlace::DropDown, u"账目统计"_s, u"今日账目"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::DropDown, u"账目统计"_s, u"本周账目"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::DropDown, u"账目统计"_s, u"本月账目"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::DropDown, u"账目统计"_s, u"历史账目"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::DropDown, u"账目统计"_s, u"车辆消耗"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::DropDown, u"账目统计"_s, u"单车利润"_s, {}, u"账目统计"_s, {}},
        {CommandPlace::DropDown, u"排名统计"_s, u"本周车辆出租排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::DropDown, u"排名统计"_s, u"本月车辆出租排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::DropDown, u"排名统计"_s, u"历史车辆出租排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::DropDown, u"排名统计"_s, u"本周会员租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::DropDown, u"排名统计"_s, u"本月会员租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::DropDown, u"排名统计"_s, u"历史会员租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::DropDown, u"排名统计"_s, u"本周散客租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::DropDown, u"排名统计"_s, u"本月散客租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::DropDown, u"排名统计"_s, u"历史散客租赁排名"_s, {}, u"排名统计"_s, {}},
        {CommandPlace::SideBar, {}, u"车辆预租"_s, {}, u"租车管理"_s, u"预"_s},
        {CommandPlace::SideBar, {}, u"预租撤消"_s, u"预租取消"_s, u"租车管理"_s, u"撤"_s},
        {CommandPlace::SideBar, {}, u"车辆出租"_s, {}, u"租车管理"_s, u"出"_s},
        {CommandPlace::SideBar, {}, u"租赁修改"_s, {}, u"租车管理"_s, u"改"_s},
        {CommandPlace::SideBar, {}, u"车辆续租"_s, {}, u"租车管理"_s, u"续"_s},
        {CommandPlace::SideBar, {}, u"还车结算"_s, {}, u"租车管理"_s, u"还"_s},
        {CommandPlace::SideBar, {}, u"分期结算"_s, {}, u"租车管理"_s, u"分"_s},
        {CommandPlace::SideBar, {}, u"挂帐结算"_s, {}, u"租车管理"_s, u"挂"_s},
        {CommandPlace::SideBar, {}, u"押金扣除"_s, {}, u"租车管理"_s, u"押"_s},
        {CommandPlace::SideBar, {}, u"到期提醒"_s, {}, u"租车管理"_s, u"期"_s},
        {CommandPlace::DropDown, u"到期提醒"_s, u"租赁到期提醒"_s, u"租赁到期查询"_s, u"租车管理"_s, {}},
        {CommandPlace::DropDown, u"到期提醒"_s, u"验车到期提醒"_s, u"车辆检验"_s, u"租车管理"_s, {}},
    };
    // The reference stays valid after the call because the list is static. Rows that leave out the
    // last field get false from the default initialiser of separatorBefore.
    return table;
}

// In each pair the title and the right are the same text, except for 帮助, whose right is empty. A
// title equals the part of a Menu row's group before any slash, so 系统管理/背景设置 belongs to 系统管理 and
// has no pair of its own. A Menu row with a new top-level group needs a pair here as well to keep
// that match.
QList<QPair<QString, QString>> menus()
{
    return {{u"系统管理"_s, u"系统管理"_s}, {u"车辆管理"_s, u"车辆管理"_s}, {u"人员管理"_s, u"人员管理"_s},
            {u"租车管理"_s, u"租车管理"_s}, {u"系统查询"_s, u"系统查询"_s}, {u"账目统计"_s, u"账目统计"_s},
            {u"排名统计"_s, u"排名统计"_s}, {u"数据维护"_s, u"数据维护"_s}, {u"帮助"_s, QString()}};
}

// Walks the table twice: first to learn which captions are drop-down buttons, then to collect the
// commands. The built-in commands are part of the result, so a caller that wants only the others
// has to filter with isBuiltIn().
QStringList keys()
{
    QStringList result;
    QSet<QString> dropDowns;
    // This needs a pass of its own, because a button's row comes before the rows of its entries:
    // 账目统计 stands in the TopBar block and its DropDown rows follow later. The set ends up with
    // 账目统计, 排名统计 and 到期提醒.
    for (const CommandEntry &e : entries())
        if (e.place == CommandPlace::DropDown)
            dropDowns.insert(e.group);
    for (const CommandEntry &e : entries()) {
        // A button is recognised by its caption, which must equal the group of its entries
        // exactly; with a mismatch its caption would be listed as a command. Menu and DropDown
        // rows are exempt from the test, so an entry that shares its caption with such a button
        // would still count.
        if (e.place != CommandPlace::Menu && e.place != CommandPlace::DropDown && dropDowns.contains(e.caption))
            continue;
        // Duplicates are judged by command(), not by caption. The button 车辆档案 adds nothing, since
        // 车辆入库 is already there from its menu row, while 额外收支 on the top bar adds 额外收支录入 beside
        // the menu's 额外收支. Searching the list itself keeps the table's order, which a QSet would
        // lose.
        if (!result.contains(e.command()))
            result << e.command();
    }
    return result;
}

// Expects the result of command(), not a caption: 退出 gives true, but 退出系统, the caption of the
// button that runs it, gives false. The match is exact, and an unknown or empty key gives false.
bool isBuiltIn(const QString &key)
{
    // These texts must stay equal to the commands of their rows in entries(); renaming a caption
    // there without changing it here would make the command count as not built in.
    static const QSet<QString> builtIn{u"自选背景"_s, u"默认背景"_s, u"帮助"_s, u"退出"_s};
    return builtIn.contains(key);
}

} // namespace CommandMap
