#pragma once

#include "baselists.h"
#include "registerform.h"

class QLineEdit;

// One base list edited in place: its word beside its label, and the list in entry order.
class BaseListPage : public RegisterPage
{
    Q_OBJECT
public:
    explicit BaseListPage(const BaseList &list, QWidget *parent = nullptr);
    QLineEdit *wordEdit() const { return m_word; }

protected:
    // A blank word, or one the list already holds, is refused with a message.
    bool validate() override;

private:
    BaseList m_list;
    QLineEdit *m_word;
};

// 车辆基本设置: the four base lists (types, names, colours, fuels) on four pages with the
// vertical tool bar 添加 修改 删除 保存 取消 退出. A pending row belongs to its page: the
// tabs stay usable while editing, 保存 and 取消 act on the page shown, and the form returns
// to browsing once no page holds a pending row.
class Tfrmcarcolor : public RegisterForm
{
    Q_OBJECT
public:
    explicit Tfrmcarcolor(QWidget *parent = nullptr);

    BaseListPage *page(BaseList::Kind kind) const { return m_pages.at(kind); }

private:
    void saveActive();
    void cancelActive();
    // Leaves the edit state when no page holds a pending row; only pending pages take input.
    void settleState();

    QList<BaseListPage *> m_pages;
};
