/*
 * Lets an operator list, add, change and delete operators together with their rights. The dialog
 * is either browsing or editing: m_editing decides which controls are enabled, and m_mode tells
 * whether saving adds or modifies. m_rows holds the operators as last read, in the order of the
 * list widget, so the current row number indexes both. Writing goes through Operators, and after a
 * successful change the list is read again instead of being patched.
 */
#include "userdlg.h"
#include "commandicon.h"
#include "messages.h"
#include "session.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QLineEdit *field(QWidget *parent, const QString &name, bool masked)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

Tfrmuser::Tfrmuser(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("管理员设置"));
    auto *tools = new QToolBar(this);
    tools->setOrientation(Qt::Vertical);
    CommandIcon::styleBar(tools);
    // Gives the buttons that run a method of this class the same setup. The object name is the
    // handle for finding an action from outside, independent of its caption.
    auto addAction = [&](const QString &caption, const QString &name, void (Tfrmuser::*slot)()) {
        QAction *action = tools->addAction(caption);
        action->setObjectName(name);
        CommandIcon::decorate(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_add = addAction(QStringLiteral("添加"), QStringLiteral("addAction"), &Tfrmuser::add);
    m_modify = addAction(QStringLiteral("修改"), QStringLiteral("modifyAction"), &Tfrmuser::modify);
    m_delete = addAction(QStringLiteral("删除"), QStringLiteral("deleteAction"), &Tfrmuser::remove);
    m_save = addAction(QStringLiteral("保存"), QStringLiteral("saveAction"), &Tfrmuser::saveoperator);
    m_cancel = addAction(QStringLiteral("取消"), QStringLiteral("cancelAction"), &Tfrmuser::cancel);
    QAction *quit = tools->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("quitAction"));
    CommandIcon::decorate(quit);
    connect(quit, &QAction::triggered, this, &QDialog::reject);

    m_fields = new QGroupBox(QStringLiteral("管理员设置"), this);
    m_name = field(m_fields, QStringLiteral("nameEdit"), false);
    m_password = field(m_fields, QStringLiteral("passwordEdit"), true);
    m_confirmation = field(m_fields, QStringLiteral("confirmEdit"), true);
    auto *form = new QFormLayout(m_fields);
    form->addRow(QStringLiteral("管 理 员"), m_name);
    form->addRow(QStringLiteral("登陆口令"), m_password);
    form->addRow(QStringLiteral("确认口令"), m_confirmation);

    m_operators = new QListWidget(this);
    m_operators->setObjectName(QStringLiteral("operatorList"));
    // The signal's row number is dropped because showCurrent() asks the list for the current row
    // itself.
    connect(m_operators, &QListWidget::currentRowChanged, this, &Tfrmuser::showCurrent);
    // A click on the highlighted operator fills the fields again after 保存 or 取消 emptied them.
    connect(m_operators, &QListWidget::itemClicked, this, &Tfrmuser::showCurrent);

    auto *rightsBox = new QGroupBox(QStringLiteral("权限类别"), this);
    m_rights = new QListWidget(rightsBox);
    m_rights->setObjectName(QStringLiteral("rightList"));
    for (const QString &right : Operators::rightColumns()) {
        auto *item = new QListWidgetItem(right, m_rights);
        // Without the selectable flag a right can only be ticked, not highlighted. The item text
        // is the column name, and showCurrent() and tickedRights() use it as the key.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    (new QVBoxLayout(rightsBox))->addWidget(m_rights);

    auto *left = new QVBoxLayout;
    left->addWidget(m_fields);
    left->addWidget(m_operators, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(left, 1);
    layout->addWidget(rightsBox);
    resize(560, 380);
}

// Runs whenever the dialog is shown, so a reused dialog reads the operators again and takes the
// current permission to modify into account.
void Tfrmuser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    reload();
    setEditing(false);
}

void Tfrmuser::reload(bool showFirst)
{
    const Result<QList<Operators::OperatorRow>> rows = Operators::list();
    if (!rows.ok()) {
        // When reading fails, the previous rows and list entries stay together, so the row numbers
        // still agree.
        Messages::error(rows.message());
        return;
    }
    m_rows = rows.value();
    // Clearing, filling and setting the row would emit currentRowChanged and fill the fields
    // through showCurrent(). Blocked until the method ends, the decision rests with showFirst
    // alone: after saving it is false, and the fields stay empty although row 0 is highlighted.
    const QSignalBlocker quiet(m_operators);
    m_operators->clear();
    for (const Operators::OperatorRow &row : m_rows)
        m_operators->addItem(row.name);
    if (!m_rows.isEmpty())
        m_operators->setCurrentRow(0);
    if (showFirst)
        showCurrent();
}

void Tfrmuser::showCurrent()
{
    const int row = m_operators->currentRow();
    // While editing, the stored row must not overwrite typed input. The row is -1 when nothing is
    // current, for example in an empty list.
    if (m_editing || row < 0 || row >= m_rows.size())
        return;
    m_name->setText(m_rows.at(row).name);
    for (int i = 0; i < m_rights->count(); ++i) {
        QListWidgetItem *item = m_rights->item(i);
        // A right missing from the map reads as false and is shown unticked.
        item->setCheckState(m_rows.at(row).rights.value(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

// Set m_mode before calling this with true, because the password boxes are enabled only for
// Mode::Add.
void Tfrmuser::setEditing(bool editing)
{
    m_editing = editing;
    m_add->setEnabled(!editing);
    m_modify->setEnabled(!editing && Session::maymodify());
    // Stays available while editing, since remove() handles that state too. The list is locked
    // then, so the current row remains the operator being modified.
    m_delete->setEnabled(Session::maymodify());
    m_operators->setEnabled(!editing);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
    m_fields->setEnabled(editing);
    m_rights->setEnabled(editing);
    // Modify never changes the password.
    m_password->setEnabled(editing && m_mode == Mode::Add);
    m_confirmation->setEnabled(editing && m_mode == Mode::Add);
}

// Empties the inputs only. The highlighted operator, m_mode and m_editing stay as they are.
void Tfrmuser::clearInputs()
{
    m_name->clear();
    m_password->clear();
    m_confirmation->clear();
    for (int i = 0; i < m_rights->count(); ++i)
        m_rights->item(i)->setCheckState(Qt::Unchecked);
}

QMap<QString, bool> Tfrmuser::tickedRights() const
{
    QMap<QString, bool> rights;
    // Unticked rights are entered as false instead of being left out, so the receiver gets the
    // complete set.
    for (int i = 0; i < m_rights->count(); ++i)
        rights.insert(m_rights->item(i)->text(), m_rights->item(i)->checkState() == Qt::Checked);
    return rights;
}

void Tfrmuser::add()
{
    m_mode = Mode::Add;
    clearInputs();
    setEditing(true);
    m_name->setFocus();
}

void Tfrmuser::modify()
{
    if (m_operators->currentRow() < 0)
        return;
    m_mode = Mode::Modify;
    // Must run before setEditing(true), as showCurrent() does nothing during editing. It also
    // refills fields that an earlier save or cancel emptied.
    showCurrent();
    m_password->clear();
    m_confirmation->clear();
    setEditing(true);
    m_name->setFocus();
}

void Tfrmuser::remove()
{
    // While adding, the highlighted operator is not what the operator is working on: 删除
    // discards the new entry and deletes nobody.
    if (m_editing && m_mode == Mode::Add) {
        if (Messages::confirm(QStringLiteral("您确信要删除该数据！")))
            cancel();
        return;
    }
    const int row = m_operators->currentRow();
    if (m_rows.isEmpty() || row < 0) {
        Messages::warning(QStringLiteral("数据为空，没有可以删除的数据！"));
        return;
    }
    if (!Messages::confirm(QStringLiteral("您确信要删除该数据！")))
        return;
    const Outcome removed = Operators::remove(m_rows.at(row).id);
    if (!removed.ok()) {
        Messages::warning(removed.message());
        return;
    }
    // Deleting during a modification also ends it. This has to happen before reload(), or
    // showCurrent() would return early and the next operator would not be displayed. If the
    // deletion is refused, the method has already returned and editing continues.
    if (m_editing) {
        clearInputs();
        setEditing(false);
    }
    reload();
}

void Tfrmuser::saveoperator()
{
    const int row = m_operators->currentRow();
    // Modifying passes the id of the current row, or -1 if the row does not lie within m_rows.
    // Passwords are passed only when adding.
    const Operators::Check check = m_mode == Mode::Add
        ? Operators::add(m_name->text(), m_password->text(), m_confirmation->text(), tickedRights())
        : Operators::modify(row >= 0 && row < m_rows.size() ? m_rows.at(row).id : -1, m_name->text(), tickedRights());
    if (!check.ok()) {
        // The form keeps its input and stays in editing state.
        Messages::warning(check.message());
        // Any field other than the two password boxes leads to the name box.
        QLineEdit *focus = check.field == Operators::Field::Password      ? m_password
            : check.field == Operators::Field::Confirmation ? m_confirmation
                                                            : m_name;
        focus->setFocus();
        if (check.selectText)
            focus->selectAll();
        return;
    }
    const bool added = m_mode == Mode::Add;
    // Editing ends before the list is reloaded, and reload(false) keeps the fields empty, ready
    // for the next entry.
    clearInputs();
    setEditing(false);
    reload(false);
    Messages::information(added ? QStringLiteral("数据保存成功！") : QStringLiteral("数据修改成功！"));
}

// Drops the input without touching the stored data or the highlighted row. remove() also uses it
// to discard a new entry.
void Tfrmuser::cancel()
{
    clearInputs();
    setEditing(false);
}
