#pragma once

#include "datagrid.h"
#include "recordbinder.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QAction;
class Transaction;
class QTabWidget;
class QToolBar;

// One table edited in place: a grid of its rows and input fields bound to its columns. The
// fields follow the current row while browsing; 添加/修改 open a pending row that 保存 stores
// (with any dependent writes of the register, in one transaction) and 取消 discards.
class RegisterPage : public QWidget
{
    Q_OBJECT
public:
    // The register's own words for its messages.
    struct Texts
    {
        QString emptyEdit = QStringLiteral("数据为空，没有可以修改的对象！");
        QString emptyDelete = QStringLiteral("数据为空，没有可以删除的对象！");
        QString deleteQuestion = QStringLiteral("您确信要删除此条纪录吗？");
        QString storeFailed = QStringLiteral("数据库发生异常，造成存储失败！");
        QString storedNew;  // information after storing a new row (none when empty)
        QString storedEdit; // information after storing a changed row
        bool confirmBeforeEmptyCheck = true; // ask before reporting an empty list
    };

    RegisterPage(const QString &table, const QString &keyColumn, const QString &statement, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    RecordBinder &binder() { return m_binder; }
    const RecordBinder &binder() const { return m_binder; }
    Texts &texts() { return m_texts; }
    QString table() const { return m_binder.table(); }

    // Inputs enabled only while a row is pending; the first one gets the focus.
    void addInput(QWidget *input);
    const QList<QWidget *> &inputs() const { return m_inputs; }
    void addRequired(QWidget *field, const QString &message);
    bool checkRequired();

    bool isPending() const { return m_pending; }
    bool isNewRow() const { return m_pending && !m_editingKey.isValid(); }
    // "edit" while a stored row is being changed, empty otherwise.
    QString mode() const { return m_pending && m_editingKey.isValid() ? QStringLiteral("edit") : QString(); }

    // The commands; each returns whether the page is now in edit state.
    bool beginNew();
    bool beginEdit();
    void deleteCurrent();
    // Stores the pending row; false (edit state kept) when a check fails or the store is refused.
    bool save();
    void cancel();
    void reload();

signals:
    void stateChanged();

protected:
    // Checks beyond the required fields; message and focus on failure.
    virtual bool validate() { return checkRequired(); }
    // Writes that belong to the store (counters of other tables), in its transaction.
    virtual void storeExtra(Transaction &t, const QVariant &key, bool isNew);
    // Writes that belong to the deletion of the row (rows of other tables kept for it), in its
    // transaction, before the row goes.
    virtual void removeExtra(Transaction &t, const QVariant &key);
    // The register the page stores into and deletes from (with its guards).
    virtual RecordStore recordStore() const { return m_binder.store().storeFailedText(m_texts.storeFailed); }
    // Fills the fields for a new row (defaults such as today's date).
    virtual void prepareNew() { m_binder.clear(); }
    // After the fields were loaded from the current row, or emptied for an empty list.
    virtual void rowShown() {}
    // After a pending row started (new or edit) and after it ended.
    virtual void stateEntered(bool editing) { Q_UNUSED(editing) }
    void showCurrentRow();

private:
    void setPending(bool pending, const QVariant &key);
    // After a store or delete of the row with this key.
    void reloadAfterStore(const QVariant &key, bool added);

    DataGrid *m_grid;
    RecordBinder m_binder;
    Texts m_texts;
    QString m_statement;
    QList<QWidget *> m_inputs;
    RequiredFields m_required;
    bool m_pending = false;
    QVariant m_editingKey;
};

// The dialog around one or several register pages, with the vertical tool bar 添加 修改 删除
// 保存 取消 退出 on its right.
class RegisterForm : public QDialog
{
    Q_OBJECT
public:
    enum Command { Add, Edit, Delete, Save, Cancel, Exit };

    explicit RegisterForm(QWidget *parent = nullptr);

    // Pages with a caption become tabs; a single page without one fills the form.
    void addPage(RegisterPage *page, const QString &caption = QString());
    RegisterPage *activePage() const;
    QTabWidget *tabs() const { return m_tabs; }
    QAction *action(Command command) const { return m_actions.value(command); }

    // Browse state (true): 添加 修改 删除 and the grids usable; edit state: 保存 取消 and the inputs.
    void controlflag(bool browse);
    bool isBrowsing() const { return m_browse; }
    // 删除 stays usable in both states when false (it then follows only the modify right).
    void setDeleteFollowsState(bool follows) { m_deleteFollowsState = follows; }
    // 修改 and 删除 follow the operator's modify right.
    void setModifyRightApplies(bool applies) { m_modifyRightApplies = applies; }

private:
    QToolBar *m_toolBar;
    QTabWidget *m_tabs;
    QWidget *m_single = nullptr;
    QList<RegisterPage *> m_pages;
    QHash<Command, QAction *> m_actions;
    bool m_browse = true;
    bool m_deleteFollowsState = true;
    bool m_modifyRightApplies = false;
};
