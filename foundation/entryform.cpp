/*
 * Runs a dialog that adds or edits one table row through its RecordBinder. setMode picks the mode
 * and fills the inputs; save() then passes validate(), the length check and store(), stopping at
 * the first that fails with the inputs untouched. A stored key goes out through stored(), after
 * which the dialog closes or, for 保存继续, is emptied for the next row.
 */
#include "entryform.h"
#include "inifile.h"
#include "messages.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>

EntryForm::EntryForm(const QString &table, const QString &keyColumn, QWidget *parent)
    : QDialog(parent), m_binder(table, keyColumn)
{
    m_buttonBar = new QWidget(this);
    auto *row = new QHBoxLayout(m_buttonBar);
    row->addStretch();
    m_saveContinue = new QPushButton(QStringLiteral("保存继续"), m_buttonBar);
    m_saveContinue->setObjectName(QStringLiteral("btnSaveContinue"));
    m_saveExit = new QPushButton(QStringLiteral("保存退出"), m_buttonBar);
    m_saveExit->setObjectName(QStringLiteral("btnSaveExit"));
    m_cancel = new QPushButton(QStringLiteral("取消退出"), m_buttonBar);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {m_saveContinue, m_saveExit, m_cancel}) {
        // Otherwise Enter in an input could press one of these buttons and save early.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    connect(m_saveContinue, &QPushButton::clicked, this, [this] { save(true); });
    connect(m_saveExit, &QPushButton::clicked, this, [this] { save(false); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void EntryForm::setMode(const QString &mode, const QVariant &key)
{
    m_mode = mode;
    m_key = key;
    const bool editing = isEditing();
    m_saveContinue->setVisible(!editing);
    m_saveExit->setText(editing ? QStringLiteral("保存") : QStringLiteral("保存退出"));
    m_cancel->setText(editing ? QStringLiteral("取消") : QStringLiteral("取消退出"));
    // When the load fails, afterLoad() is not called.
    if (editing && m_binder.load(key))
        afterLoad();
    else if (!editing)
        prepareNew();
}

void EntryForm::addRequired(QWidget *field, const QString &message) { m_required.add(field, message); }

bool EntryForm::checkRequired() { return m_required.check(); }

Result<QVariant> EntryForm::store()
{
    if (!isEditing())
        return recordStore().add(m_binder.rowValues());
    const Outcome changed = recordStore().change(m_key, m_binder.rowValues());
    // The failed Outcome becomes the Result, carrying its message to storeRefused().
    if (!changed)
        return changed;
    return m_key;
}

void EntryForm::storeRefused(const Outcome &refusal) { Messages::error(refusal.message()); }

void EntryForm::prepareNew() { m_binder.clear(); }

bool EntryForm::save(bool continuing)
{
    // Set before validate(), whose overrides may ask continuing().
    m_continuing = continuing;
    if (!validate() || !m_binder.checkLengths())
        return false;
    const Result<QVariant> result = store();
    if (!result) {
        storeRefused(result);
        return false;
    }
    const QVariant storedKey = result.value();
    if (continuing && !isEditing()) {
        // Announced before prepareNew() resets the inputs, so listeners still find the stored
        // values in the form.
        emit stored(storedKey);
        prepareNew();
        if (m_firstField)
            m_firstField->setFocus();
        return true;
    }
    if (isEditing() && !m_editedText.isEmpty())
        Messages::information(m_editedText);
    emit stored(storedKey);
    accept();
    return true;
}
