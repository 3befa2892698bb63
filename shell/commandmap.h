#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>

// Where a command of the main window sits.
enum class CommandPlace { Menu, TopBar, SideBar, DropDown };

// One row of the main window's command map.
struct CommandEntry
{
    CommandPlace place;
    QString group;   // Menu: the menu ("系统管理", "系统管理/背景设置"); DropDown: its button
    QString caption; // the text shown
    QString key;     // the command it runs (Commands key) when it differs from the caption
    QString right;   // the right of 管理员 that gates it; empty when no right gates it
    QString glyph;   // the character drawn on a tool button's picture
    bool separatorBefore = false;

    QString command() const { return key.isEmpty() ? caption : key; }
};

// The main window's commands, all in one table. A button that does what a menu entry does
// runs that entry's key: the keys are the captions of the menu entries ("车辆入库" for the
// button 车辆档案, "预租取消" for 预租撤消, "退出" for 退出系统), the button's own caption for
// the buttons without an entry (额外收支录入 is the income and expense entry form, 租赁修改,
// 押金扣除, 离开挂起, 修改口令), and for 到期提醒 the checks its entries share with the
// menus ("租赁到期查询", "车辆检验").
namespace CommandMap {

const QList<CommandEntry> &entries();
// The menus in their order with the right that gates each; the menu "帮助" is hidden.
QList<QPair<QString, QString>> menus();
// Every distinct command of the table (drop-down buttons only open their entries).
QStringList keys();
// Commands the main window carries out itself rather than through the registry.
bool isBuiltIn(const QString &key);

} // namespace CommandMap
