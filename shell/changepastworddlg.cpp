/*
 * Asks for the old password and twice for the new one, and hands all three to Operators, which
 * does the checking and the change. The result names the field at fault, and the dialog turns that
 * into a message and a cursor position. It stays open after a failure and closes as accepted only
 * after a success.
 */
#include "changepastworddlg.h"
#include "messages.h"
#include "operators.h"
#include "session.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *maskedField(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

Tfrmchangepastword::Tfrmchangepastword(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("口令修改"));
    m_group = new QGroupBox(this);
    m_old = maskedField(m_group, QStringLiteral("oldEdit"));
    m_new = maskedField(m_group, QStringLiteral("newEdit"));
    m_confirmation = maskedField(m_group, QStringLiteral("confirmEdit"));
    auto *form = new QFormLayout(m_group);
    form->addRow(QStringLiteral("原 口 令"), m_old);
    form->addRow(QStringLiteral("新 口 令"), m_new);
    form->addRow(QStringLiteral("确认口令"), m_confirmation);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Confirming goes through the check instead of directly to accept(), which would close the
    // dialog whatever was typed.
    connect(ok, &QPushButton::clicked, this, &Tfrmchangepastword::changepassword);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
}

// Runs at each showing, so a dialog that is kept and shown again never offers earlier input and
// names the operator of the current session.
void Tfrmchangepastword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_group->setTitle(QStringLiteral("管理员名称：") + Session::operatorTypedName());
    m_old->clear();
    m_new->clear();
    m_confirmation->clear();
    m_old->setFocus();
}

void Tfrmchangepastword::changepassword()
{
    const Operators::Check check = Operators::changepassword(m_old->text(), m_new->text(), m_confirmation->text());
    switch (check.field) {
    case Operators::Field::OldPassword:
        Messages::error(check.message(), QStringLiteral("错误"));
        m_old->setFocus();
        // With the text selected, the next keystroke replaces the rejected password.
        m_old->selectAll();
        return;
    case Operators::Field::NewPassword:
        Messages::warning(check.message(), QStringLiteral("提示"));
        m_new->setFocus();
        return;
    case Operators::Field::Confirmation:
        Messages::error(check.message(), QStringLiteral("错误"));
        // The masked fields do not reveal which of the two entries was mistyped, so both are to be
        // entered again, beginning with the new password.
        m_confirmation->clear();
        m_new->setFocus();
        m_new->selectAll();
        return;
    // Reached by a success and by failures that belong to none of the three fields; ok() below
    // tells them apart.
    default:
        break;
    }
    if (!check.ok()) {
        Messages::error(check.message());
        return;
    }
    Messages::information(QStringLiteral("您的新口令已经生效，请您记牢！"), QStringLiteral("修改成功"));
    accept();
}
