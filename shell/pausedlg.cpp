/*
 * Locks the program behind a password and releases it again. TfrmPause checks the password, then
 * runs Tfrmwakeup over the main window, and its lock() goes on only when that dialog has ended. In
 * Tfrmwakeup, unlock() sets m_mayClose and then closes through reject(), which refuses while the
 * flag is false.
 */
#include "pausedlg.h"
#include "backdrop.h"
#include "formservice.h"
#include "messages.h"
#include "operators.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kWrongPassword = QStringLiteral("您的口令不正确，请您重新输入！");

// The picture and the masked password field both dialogs show.
QLineEdit *buildPasswordPanel(QDialog *dialog, QVBoxLayout *layout)
{
    auto *picture = new QLabel(dialog);
    picture->setPixmap(QPixmap::fromImage(Backdrop::paint(QSize(320, 120), false)));
    layout->addWidget(picture);
    auto *password = new QLineEdit(dialog);
    password->setObjectName(QStringLiteral("passwordEdit"));
    password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("口    令"), password);
    layout->addLayout(form);
    return password;
}

// Selecting the rejected text lets the next keystroke replace it.
void refocus(QLineEdit *field)
{
    field->setFocus();
    field->selectAll();
}

} // namespace

TfrmPause::TfrmPause(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("挂起离开"));
    auto *layout = new QVBoxLayout(this);
    m_password = buildPasswordPanel(this, layout);
    auto *lockButton = new QPushButton(QStringLiteral("挂起"), this);
    lockButton->setObjectName(QStringLiteral("lockButton"));
    lockButton->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(lockButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(lockButton, &QPushButton::clicked, this, &TfrmPause::lock);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Clearing at each show keeps a password typed earlier from staying in a dialog that is opened
// again.
void TfrmPause::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_password->clear();
    m_password->setFocus();
}

void TfrmPause::lock()
{
    if (!Operators::matchesCurrent(m_password->text())) {
        Messages::error(kWrongPassword, QStringLiteral("错误"));
        refocus(m_password);
        return;
    }
    // The unlock dialog covers the main window, not this dialog, which goes away.
    Tfrmwakeup wakeup(parentWidget());
    // Hiding takes the dialog off the screen without finishing lock(). accept() follows after the
    // unlock, so a caller waiting in exec() gets control back only then.
    hide();
    Messages::information(QStringLiteral("系统已经成功挂起，您可以放心离开！"), QStringLiteral("成功"));
    FormService::exec(&wakeup);
    accept();
}

Tfrmwakeup::Tfrmwakeup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统挂起中……"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_password = buildPasswordPanel(this, layout);
    auto *unlockButton = new QPushButton(QStringLiteral("解除"), this);
    unlockButton->setObjectName(QStringLiteral("unlockButton"));
    unlockButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(unlockButton);
    layout->addLayout(buttons);
    connect(unlockButton, &QPushButton::clicked, this, &Tfrmwakeup::unlock);
}

void Tfrmwakeup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_password->clear();
    m_password->setFocus();
}

void Tfrmwakeup::unlock()
{
    if (!Operators::unlock(m_password->text())) {
        m_mayClose = false;
        Messages::error(kWrongPassword, QStringLiteral("错误"));
        refocus(m_password);
        return;
    }
    // The flag must be set before reject(), which would otherwise show its warning and keep the
    // dialog open.
    m_mayClose = true;
    reject();
}

// QDialog sends Esc and the close box here too. Returning without calling the base leaves the
// dialog visible, and QDialog then ignores the close event.
void Tfrmwakeup::reject()
{
    if (!m_mayClose) {
        Messages::warning(QStringLiteral("您没有使用该软件的权限，请您离开！"), QStringLiteral("警告"));
        return;
    }
    hide();
    Messages::information(QStringLiteral("系统已经被成功唤醒！"), QStringLiteral("唤醒"));
    // The result is Rejected even after a correct password; lock() does not read it.
    QDialog::reject();
}
