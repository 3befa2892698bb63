/*
 * Greets the operator after the set-up: it shows the initial password and offers to keep it,
 * replace it at once or go on to the server configuration. All three ways end in accept(), because
 * reject() is overridden to do nothing. setNewPassword passes the typed pair to
 * FirstStart::replaceInitialPassword, which needs the shared connection, so the dialog has to be
 * shown after the database is open. configureServer sets the flag that the caller reads through
 * configured() once the dialog has closed.
 */
#include "firststartdlg.h"
#include "firststart.h"
#include "formservice.h"
#include "messages.h"
#include "netsetdlg.h"
#include "provision.h"
#include "session.h"
#include "uisetup.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a password field
// would then press one of them. With this off, Enter does only what a field's own connection says.
QPushButton *plainButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QLineEdit *maskedField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

// Keeps a copy of the initial password, since setNewPassword has to hand it over together with the
// new one.
TfrmFirstStart::TfrmFirstStart(const QString &initialPassword, QWidget *parent) : QDialog(parent), m_initial(initialPassword)
{
    setWindowTitle(QStringLiteral("首次运行"));

    auto *welcome = new QLabel(QStringLiteral("欢迎使用") + UiSetup::applicationTitle() + QStringLiteral("！"), this);
    welcome->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto *folder = new QLabel(QStringLiteral("已为您建立程序文件夹（内置数据库）：\n") + Session::home(), this);
    folder->setObjectName(QStringLiteral("folderLabel"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *passwordGroup = new QGroupBox(QStringLiteral("管理员“") + Provision::defaultOperatorName() + QStringLiteral("”的初始密码"), this);
    auto *password = new QLineEdit(initialPassword, passwordGroup);
    password->setObjectName(QStringLiteral("initialPasswordEdit"));
    password->setReadOnly(true);
    QFont big = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Six points above the system's fixed-pitch font, so 10 points become 16.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    password->setFont(big);
    password->setMinimumWidth(320);
    auto *copy = plainButton(QStringLiteral("复制(&C)"), QStringLiteral("copyButton"), passwordGroup);
    // Captured by value: the parameter is a reference that need not outlive the constructor, while
    // the click comes later.
    connect(copy, &QPushButton::clicked, this, [initialPassword] { QApplication::clipboard()->setText(initialPassword); });
    auto *note = new QLabel(QStringLiteral("这个密码只显示这一次，请您记下；也可以马上在下面设置一个新密码。\n登录后也可以用“修改口令”更改。"),
                            passwordGroup);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password, 1);
    passwordRow->addWidget(copy);
    auto *passwordLayout = new QVBoxLayout(passwordGroup);
    passwordLayout->addLayout(passwordRow);
    passwordLayout->addWidget(note);

    auto *newGroup = new QGroupBox(QStringLiteral("设置新密码"), this);
    m_new = maskedField(QStringLiteral("newEdit"), newGroup);
    m_confirmation = maskedField(QStringLiteral("confirmEdit"), newGroup);
    // Enter submits from the confirmation field only; in the first field it does nothing, as no
    // button is the default.
    connect(m_confirmation, &QLineEdit::returnPressed, this, &TfrmFirstStart::setNewPassword);
    auto *form = new QFormLayout(newGroup);
    form->addRow(QStringLiteral("新 口 令"), m_new);
    form->addRow(QStringLiteral("确认口令"), m_confirmation);

    auto *serverNote = new QLabel(QStringLiteral("使用数据库服务器的商店，请点“连接数据库服务器…”选择服务器。"), this);
    serverNote->setWordWrap(true);
    serverNote->setStyleSheet(QStringLiteral("color: #555;"));

    auto *server = plainButton(QStringLiteral("连接数据库服务器…"), QStringLiteral("serverButton"), this);
    auto *set = plainButton(QStringLiteral("设置新密码(&S)"), QStringLiteral("setButton"), this);
    auto *keep = plainButton(QStringLiteral("已记下(&K)"), QStringLiteral("keepButton"), this);
    connect(server, &QPushButton::clicked, this, &TfrmFirstStart::configureServer);
    connect(set, &QPushButton::clicked, this, &TfrmFirstStart::setNewPassword);
    connect(keep, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(server);
    buttons->addStretch();
    buttons->addWidget(set);
    buttons->addWidget(keep);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(welcome);
    layout->addWidget(folder);
    layout->addWidget(passwordGroup);
    layout->addWidget(newGroup);
    layout->addWidget(serverNote);
    layout->addLayout(buttons);
    // Otherwise the focus would start in the read-only password field, which comes first in the
    // tab order.
    m_new->setFocus();
}

// Closes the dialog only when the new password was taken; a refusal leaves it open for another
// try.
void TfrmFirstStart::setNewPassword()
{
    const Operators::Check check = FirstStart::replaceInitialPassword(m_initial, m_new->text(), m_confirmation->text());
    if (!check.ok()) {
        if (check.field == Operators::Field::Confirmation) {
            Messages::error(check.message(), QStringLiteral("错误"));
            // A refused confirmation is emptied and the first entry selected, so that typing
            // replaces both. Other refusals leave the texts as they were typed.
            m_confirmation->clear();
            m_new->selectAll();
        } else {
            Messages::warning(check.message(), QStringLiteral("提示"));
        }
        m_new->setFocus();
        return;
    }
    Messages::information(QStringLiteral("新密码已经生效，请您记牢，并用它登录！"), QStringLiteral("修改成功"));
    accept();
}

void TfrmFirstStart::configureServer()
{
    // Never taken back: even a configuration dialog that was cancelled makes main() end the
    // program, since its result is not looked at.
    m_configured = true;
    hide();
    Tnetsetdlg dialog;
    FormService::exec(&dialog);
    accept();
}
