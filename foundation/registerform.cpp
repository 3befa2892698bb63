/*
 * Register rows are browsed in a grid and edited one at a time through inputs bound to the table's
 * columns, with a toolbar around the pages driving them. A page is either browsing, when the
 * inputs follow the grid's current row, or pending, when the grid is locked and the inputs hold
 * what the user types. Beginning an entry or edit makes it pending, and only a successful save or
 * a cancel ends that. Saving writes the row and its dependent writes through the record store,
 * then refreshes the list and selects the row again. The form sets its buttons from the answers
 * the page gives.
 */
#include "registerform.h"
#include "commandicon.h"
#include "transaction.h"
#include "inifile.h"
#include "messages.h"
#include "session.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// Row changes reach the inputs only while browsing; otherwise a moving grid would overwrite values
// being typed.
RegisterPage::RegisterPage(const QString &table, const QString &keyColumn, const QString &statement, QWidget *parent)
    : QWidget(parent), m_grid(new DataGrid(this)), m_binder(table, keyColumn), m_statement(statement)
{
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        if (!m_pending)
            showCurrentRow();
    });
}

// The order of calls matters: the first input added takes the focus when an entry or edit begins.
void RegisterPage::addInput(QWidget *input)
{
    m_inputs.append(input);
    input->setEnabled(m_pending);
}

void RegisterPage::addRequired(QWidget *field, const QString &message) { m_required.add(field, message); }

bool RegisterPage::checkRequired() { return m_required.check(); }

void RegisterPage::reload()
{
    if (!m_grid->setStatement(m_statement))
        Messages::error(QStringLiteral("数据读取失败：") + m_grid->lastError());
    // A pending page gets its list refreshed but keeps the typed values.
    if (!m_pending)
        showCurrentRow();
}

void RegisterPage::showCurrentRow()
{
    if (m_grid->isEmpty())
        m_binder.clear();
    else
        m_binder.load(m_grid->currentValue(m_binder.keyColumn()));
    rowShown();
}

// The key is invalid for a new row and while browsing, so m_pending tells those two apart. Both
// fields are set before the hook and the signal run, so listeners see the new state.
void RegisterPage::setPending(bool pending, const QVariant &key)
{
    m_pending = pending;
    m_editingKey = key;
    for (QWidget *input : m_inputs)
        input->setEnabled(pending);
    m_grid->view()->setEnabled(!pending);
    stateEntered(pending);
    emit stateChanged();
}

bool RegisterPage::beginNew()
{
    // Inputs must be enabled first, since a disabled widget cannot take the focus.
    setPending(true, QVariant());
    prepareNew();
    if (!m_inputs.isEmpty())
        m_inputs.first()->setFocus();
    return true;
}

bool RegisterPage::beginEdit()
{
    if (m_grid->isEmpty()) {
        Messages::error(m_texts.emptyEdit);
        return false;
    }
    // The key is fixed here, so save() writes to this row whatever the grid shows by then.
    setPending(true, m_grid->currentValue(m_binder.keyColumn()));
    if (!m_inputs.isEmpty()) {
        m_inputs.first()->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(m_inputs.first()))
            edit->selectAll();
    }
    return true;
}

void RegisterPage::deleteCurrent()
{
    // With confirmBeforeEmptyCheck set, an empty list still asks the question and reports that it
    // is empty only after a yes.
    if (!m_texts.confirmBeforeEmptyCheck && m_grid->isEmpty()) {
        Messages::error(m_texts.emptyDelete);
        return;
    }
    if (!Messages::confirm(m_texts.deleteQuestion))
        return;
    if (m_grid->isEmpty()) {
        Messages::error(m_texts.emptyDelete);
        return;
    }
    const QVariant key = m_grid->currentValue(m_binder.keyColumn());
    // Called before the removal, while the row can still be read; reloadAfterStore() relies on the
    // same key afterwards.
    m_grid->rememberShown(m_statement, m_binder.keyColumn(), key);
    const Outcome deleted = recordStore().remove(key, [this](Transaction &t, const QVariant &k) { removeExtra(t, k); });
    if (!deleted) {
        Messages::error(deleted.message());
        reload();
        return;
    }
    reloadAfterStore(key, false);
    // Delete can be enabled during an edit (see controlflag), and then the typed values must stay.
    if (!m_pending)
        showCurrentRow();
}

// added is true only for a new row; edits and deletions both pass false.
void RegisterPage::reloadAfterStore(const QVariant &key, bool added)
{
    if (!m_grid->reloadAfterStore(m_statement, m_binder.keyColumn(), key, added))
        Messages::error(QStringLiteral("数据读取失败：") + m_grid->lastError());
}

void RegisterPage::storeExtra(Transaction &, const QVariant &, bool) {}

void RegisterPage::removeExtra(Transaction &, const QVariant &) {}

// On false the page stays pending with its inputs untouched, so the user can correct them and save
// again.
bool RegisterPage::save()
{
    if (!m_pending || !validate() || !m_binder.checkLengths())
        return false;
    const bool isNew = !m_editingKey.isValid();
    // Read before the list is reloaded, which may move the current row.
    const int editedRow = m_grid->currentRow();
    QVariant key = m_editingKey;
    if (!isNew)
        m_grid->rememberShown(m_statement, m_binder.keyColumn(), key);
    // The row and the writes that depend on it land together or not at all.
    const RecordStore::Also extra = [&](Transaction &t, const QVariant &stored) { storeExtra(t, stored, isNew); };
    Outcome stored;
    if (isNew) {
        const Result<QVariant> added = recordStore().add(m_binder.rowValues(), extra);
        // Taking over the result lets one failure check below serve both adding and changing.
        stored = added;
        if (added)
            key = added.value();
    } else {
        stored = recordStore().change(key, m_binder.rowValues(), extra);
    }
    if (!stored) {
        Messages::error(stored.message());
        return false;
    }
    const QString storedText = isNew ? m_texts.storedNew : m_texts.storedEdit;
    if (!storedText.isEmpty())
        Messages::information(storedText);
    // Browsing resumes before the reload, so row changes it causes reach the inputs again.
    setPending(false, QVariant());
    // One row changed: the list's figures move by it instead of counting the list again.
    reloadAfterStore(key, isNew);
    m_grid->selectRow(m_binder.keyColumn(), key, isNew ? -1 : editedRow);
    // Needed even when the selection stays on the same row, where no row change would refill the
    // inputs.
    showCurrentRow();
    return true;
}

// Nothing was written yet, so showing the current row again is enough to discard the typing.
void RegisterPage::cancel()
{
    setPending(false, QVariant());
    showCurrentRow();
}

RegisterForm::RegisterForm(QWidget *parent) : QDialog(parent)
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setOrientation(Qt::Vertical);
    CommandIcon::styleBar(m_toolBar);
    const QList<QPair<Command, QPair<QString, QString>>> commands{
        {Add, {QStringLiteral("添加"), QStringLiteral("actAdd")}},
        {Edit, {QStringLiteral("修改"), QStringLiteral("actEdit")}},
        {Delete, {QStringLiteral("删除"), QStringLiteral("actDelete")}},
        {Save, {QStringLiteral("保存"), QStringLiteral("actSave")}},
        {Cancel, {QStringLiteral("取消"), QStringLiteral("actCancel")}},
        {Exit, {QStringLiteral("退出"), QStringLiteral("actExit")}},
    };
    for (const auto &[command, names] : commands) {
        QAction *action = m_toolBar->addAction(names.first);
        action->setObjectName(names.second);
        CommandIcon::decorate(action);
        m_actions.insert(command, action);
    }
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pages"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_toolBar);

    connect(m_actions[Add], &QAction::triggered, this, [this] {
        if (RegisterPage *page = activePage(); page && page->beginNew())
            controlflag(false);
    });
    connect(m_actions[Edit], &QAction::triggered, this, [this] {
        RegisterPage *page = activePage();
        // A refused edit, as on an empty list, gives controlflag(true) and leaves the form
        // browsing.
        controlflag(!(page && page->beginEdit()));
    });
    connect(m_actions[Delete], &QAction::triggered, this, [this] {
        if (RegisterPage *page = activePage())
            page->deleteCurrent();
    });
    connect(m_actions[Save], &QAction::triggered, this, [this] {
        if (RegisterPage *page = activePage(); page && page->save())
            controlflag(true);
    });
    connect(m_actions[Cancel], &QAction::triggered, this, [this] {
        if (RegisterPage *page = activePage())
            page->cancel();
        controlflag(true);
    });
    connect(m_actions[Exit], &QAction::triggered, this, &QDialog::reject);
    // The first tab added also becomes current, so this connection, made before any page exists,
    // loads the first page.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (RegisterPage *page = activePage(); page && !page->isPending())
            page->reload();
    });
}

void RegisterForm::addPage(RegisterPage *page, const QString &caption)
{
    m_pages.append(page);
    // A lone page without a caption needs no tab bar; a later page with a caption brings it back.
    if (caption.isEmpty() && m_pages.size() == 1) {
        m_tabs->tabBar()->hide();
        m_tabs->setDocumentMode(true);
    }
    m_tabs->addTab(page, caption);
    if (!caption.isEmpty())
        m_tabs->tabBar()->show();
    controlflag(true);
}

RegisterPage *RegisterForm::activePage() const { return qobject_cast<RegisterPage *>(m_tabs->currentWidget()); }

// Applies to every page, not just the active one. The modify right limits Edit and Delete. For
// example, with browse false, m_deleteFollowsState false and the right held, Delete stays enabled
// beside Save and Cancel while Add and Edit are off.
void RegisterForm::controlflag(bool browse)
{
    m_browse = browse;
    const bool may = !m_modifyRightApplies || Session::maymodify();
    m_actions[Add]->setEnabled(browse);
    m_actions[Edit]->setEnabled(browse && may);
    m_actions[Delete]->setEnabled((m_deleteFollowsState ? browse : true) && may);
    m_actions[Save]->setEnabled(!browse);
    m_actions[Cancel]->setEnabled(!browse);
    for (RegisterPage *page : m_pages) {
        page->grid()->view()->setEnabled(browse);
        for (QWidget *input : page->inputs())
            input->setEnabled(!browse);
    }
}
