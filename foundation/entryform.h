#pragma once

#include "outcome.h"
#include "recordbinder.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QPushButton;
class QHBoxLayout;

// The shape shared by the entry forms: opened in the mode "append" or "edit", with the buttons
// 保存继续 (append only), 保存退出 (captioned 保存 when editing) and 取消退出 (取消); required
// fields are checked in a declared order on their trimmed text, and nothing is stored until
// every check passes. A store the database refuses leaves the form as it was.
class EntryForm : public QDialog
{
    Q_OBJECT
public:
    EntryForm(const QString &table, const QString &keyColumn, QWidget *parent = nullptr);

    // "append" starts a new row; "edit" loads the row with the key.
    void setMode(const QString &mode, const QVariant &key = QVariant());
    QString mode() const { return m_mode; }
    QVariant key() const { return m_key; }
    bool isEditing() const { return m_mode == QLatin1String("edit"); }

    RecordBinder &binder() { return m_binder; }
    const RecordBinder &binder() const { return m_binder; }
    QPushButton *saveContinueButton() const { return m_saveContinue; }
    QPushButton *saveExitButton() const { return m_saveExit; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The row of the three buttons, to be placed by the form's layout.
    QWidget *buttonBar() const { return m_buttonBar; }

    // Declares a required field and its message; checks run in declaration order.
    void addRequired(QWidget *field, const QString &message);
    // Runs the required-field checks: message, focus and false at the first empty field.
    bool checkRequired();

    // The save buttons' work; true when stored.
    bool save(bool continuing);
    // True while 保存继续 is being handled, so that checks may differ between the two buttons.
    bool continuing() const { return m_continuing; }

signals:
    // Emitted after every successful store, so that the list behind reloads.
    void stored(const QVariant &key);

protected:
    // Checks beyond the required fields (uniqueness, ranges); message and focus on failure.
    virtual bool validate() { return checkRequired(); }
    // Stores the row through its register; answers its key, or the refusal.
    virtual Result<QVariant> store();
    // Tells the operator that store() was refused (the refusal's words) and focuses what to mend.
    virtual void storeRefused(const Outcome &refusal);
    // The register of the form's table, refusing with the form's store-failed text.
    RecordStore recordStore() const { return m_binder.store().storeFailedText(m_storeFailedText); }
    // Empties the inputs for a new row and sets the defaults.
    virtual void prepareNew();
    // After a row of the table has been loaded for editing.
    virtual void afterLoad() {}

    QString m_storeFailedText = QStringLiteral("数据库发生异常，造成存储失败！");
    QString m_editedText = QStringLiteral("数据修改成功！");
    QWidget *m_firstField = nullptr; // focus after 保存继续

private:
    RecordBinder m_binder;
    RequiredFields m_required;
    QString m_mode = QStringLiteral("append");
    bool m_continuing = false;
    QVariant m_key;
    QPushButton *m_saveContinue;
    QPushButton *m_saveExit;
    QPushButton *m_cancel;
    QWidget *m_buttonBar;
};
