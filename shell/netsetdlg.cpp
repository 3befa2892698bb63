/*
 * Leads the operator through three stacked pages that choose the database and record the choice in
 * the LT section of the ini file. The embedded database is completed on the first page. The server
 * path first tests a connection, and finish() then uses the settings kept in m_settings from that
 * test to install the catalog or join as a client. Failures inside a step travel as
 * FoundationError to that step's handler, which reports them and returns to the dialog. Completing
 * and cancelling both end the program through endProgram(), so a new start is needed to use the
 * new settings.
 */
#include "netsetdlg.h"
#include "connection.h"
#include "inifile.h"
#include "messages.h"
#include "program.h"
#include "provision.h"
#include "secrets.h"
#include "servercatalog.h"
#include "session.h"
#include "setup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString restartText = QStringLiteral("配制成功，请您重新启动软件！");

// The values serve as button ids on the kind page and as indexes into ports in finish(), so all
// three must keep the same order.
enum Kind { Single, ServerSide, Client };

// A refused write ends the step with the file's message, which the step's handler shows.
void writeLt(const QString &key, const QString &value)
{
    // Throwing lets a step write several keys in a row and stop at the first one refused, without
    // testing each write.
    if (const Outcome written = Session::ini().writeString(QStringLiteral("LT"), key, value); !written)
        throw FoundationError(written.message());
}

// A password generated for a new database is shown this once.
void announcePassword(const QString &generated)
{
    // An empty text means that no password was generated, as when a preset one was used, so there
    // is nothing to tell.
    if (!generated.isEmpty())
        Messages::information(QStringLiteral("数据库已经建立。管理员“%1”的初始密码是：%2\n这个密码只显示这一次，请您牢记，登陆后请尽快修改！")
                                  .arg(Provision::defaultOperatorName(), generated));
}

} // namespace

Tnetsetdlg::Tnetsetdlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数据库配制："));
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The order of adding fixes the numbers used by showPage(): 1 choice, 2 server, 3 kind.
    m_pages->addWidget(buildChoicePage());
    m_pages->addWidget(buildServerPage());
    m_pages->addWidget(buildKindPage());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    setMinimumWidth(420);
}

Tnetsetdlg::~Tnetsetdlg()
{
    {
        // The inner block destroys the QSqlDatabase handle before removeDatabase() runs; Qt warns
        // that the connection is still in use while a handle to it exists.
        QSqlDatabase db = Connection::named(testConnectionName());
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(testConnectionName());
}

QPushButton *Tnetsetdlg::button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Keeps Enter from pressing whichever button has the focus order's favour; a page names its
    // own default button with setDefault().
    b->setAutoDefault(false);
    return b;
}

QLabel *Tnetsetdlg::titleLine(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QWidget *Tnetsetdlg::buildChoicePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("choicePage"));
    m_accessChoice = new QRadioButton(QStringLiteral("MS_ACCESS-----单机版"), page);
    m_accessChoice->setObjectName(QStringLiteral("accessChoice"));
    m_serverChoice = new QRadioButton(QStringLiteral("MS_SQL------单机版/网络版"), page);
    m_serverChoice->setObjectName(QStringLiteral("serverChoice"));
    // Checked before toggled is connected, because the handler uses m_choiceMain, which is created
    // only below.
    m_accessChoice->setChecked(true);
    m_choiceMain = button(QStringLiteral("完成(&F)"), QStringLiteral("choiceMain"), page);
    m_choiceMain->setDefault(true);
    QPushButton *cancelButton = button(QStringLiteral("取消(&C)"), QStringLiteral("choiceCancel"), page);

    connect(m_accessChoice, &QRadioButton::toggled, this, [this](bool access) {
        // The caption also steers the program: choiceMain() looks for 完成 in it to decide between
        // the embedded and the server path. Changing the wording here means changing that test
        // too.
        m_choiceMain->setText(access ? QStringLiteral("完成(&F)") : QStringLiteral("下一步(&N)"));
    });
    connect(m_choiceMain, &QPushButton::clicked, this, &Tnetsetdlg::choiceMain);
    connect(cancelButton, &QPushButton::clicked, this, &Tnetsetdlg::cancel);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(titleLine(QStringLiteral("选择后台数据库："), QStringLiteral("choiceTitle"), page));
    layout->addWidget(m_accessChoice);
    layout->addWidget(m_serverChoice);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_choiceMain);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    return page;
}

QWidget *Tnetsetdlg::buildServerPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("serverPage"));
    m_serverTitle = titleLine(QStringLiteral("MSSQL服务器设置："), QStringLiteral("serverTitle"), page);
    m_serverBox = new QComboBox(page);
    m_serverBox->setObjectName(QStringLiteral("serverBox"));
    m_serverBox->setEditable(true);
    m_integrated = new QRadioButton(QStringLiteral("系统集成安全设置"), page);
    m_integrated->setObjectName(QStringLiteral("integratedChoice"));
    m_withLogin = new QRadioButton(QStringLiteral("使用用户名与密码"), page);
    m_withLogin->setObjectName(QStringLiteral("loginChoice"));
    m_withLogin->setChecked(true);
    // Preset with the server's administrator login.
    m_user = new QLineEdit(QStringLiteral("postgres"), page);
    m_user->setObjectName(QStringLiteral("userEdit"));
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    // Watching one button is enough: the two exclude each other, so m_integrated toggles whichever
    // of them is clicked.
    connect(m_integrated, &QRadioButton::toggled, this, &Tnetsetdlg::securityChanged);

    QPushButton *next = button(QStringLiteral("下一步(&N)"), QStringLiteral("serverNext"), page);
    next->setDefault(true);
    QPushButton *back = button(QStringLiteral("上一步(&P)"), QStringLiteral("serverBack"), page);
    QPushButton *cancelButton = button(QStringLiteral("取消(&C)"), QStringLiteral("serverCancel"), page);
    connect(next, &QPushButton::clicked, this, &Tnetsetdlg::testServer);
    connect(back, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(cancelButton, &QPushButton::clicked, this, &Tnetsetdlg::cancel);

    auto *security = new QGroupBox(page);
    auto *securityLayout = new QVBoxLayout(security);
    securityLayout->addWidget(m_integrated);
    securityLayout->addWidget(m_withLogin);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("服务器名："), m_serverBox);
    form->addRow(QStringLiteral("安全模式："), security);
    form->addRow(QStringLiteral("用 户 名："), m_user);
    form->addRow(QStringLiteral("密    码："), m_password);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_serverTitle);
    layout->addLayout(form);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    return page;
}

QWidget *Tnetsetdlg::buildKindPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("kindPage"));
    m_kindTitle = titleLine(QStringLiteral("版本选择："), QStringLiteral("kindTitle"), page);
    m_kinds = new QButtonGroup(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_kindTitle);
    const QList<QPair<QString, QString>> kinds{{QStringLiteral("单机版"), QStringLiteral("singleChoice")},
                                               {QStringLiteral("网络版(服务器端)"), QStringLiteral("serverSideChoice")},
                                               {QStringLiteral("网络版(客户端)"), QStringLiteral("clientChoice")}};
    for (int i = 0; i < kinds.size(); ++i) {
        auto *choice = new QRadioButton(kinds[i].first, page);
        choice->setObjectName(kinds[i].second);
        // The row number becomes the id that checkedId() returns in finish(): 网络版(客户端) is row 2,
        // which equals Client.
        m_kinds->addButton(choice, i);
        layout->addWidget(choice);
    }
    m_kinds->button(Single)->setChecked(true);

    QPushButton *finishButton = button(QStringLiteral("完成(&F)"), QStringLiteral("kindFinish"), page);
    finishButton->setDefault(true);
    QPushButton *back = button(QStringLiteral("上一步(&P)"), QStringLiteral("kindBack"), page);
    QPushButton *cancelButton = button(QStringLiteral("取消(&C)"), QStringLiteral("kindCancel"), page);
    connect(finishButton, &QPushButton::clicked, this, &Tnetsetdlg::finish);
    connect(back, &QPushButton::clicked, this, [this] {
        // A successful test leaves the "checking" text in the server page's title, so it is
        // replaced before that page is shown again.
        m_serverTitle->setText(QStringLiteral("MSSQL服务器设置"));
        showPage(2);
    });
    connect(cancelButton, &QPushButton::clicked, this, &Tnetsetdlg::cancel);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(finishButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    return page;
}

int Tnetsetdlg::currentPage() const { return m_pages->currentIndex() + 1; }

// Pages count from 1 while the stack counts from 0: showPage(2) selects index 1, and currentPage()
// adds the 1 back.
void Tnetsetdlg::showPage(int page) { m_pages->setCurrentIndex(page - 1); }

void Tnetsetdlg::securityChanged()
{
    // The user name survives a change of security mode, but the password is emptied in both
    // directions and has to be typed again.
    const bool withLogin = !m_integrated->isChecked();
    m_user->setEnabled(withLogin);
    m_password->setEnabled(withLogin);
    m_password->clear();
}

void Tnetsetdlg::choiceMain()
{
    try {
        if (m_choiceMain->text().contains(QStringLiteral("完成"))) {
            // The next start must find the embedded file: it is made here when missing, and
            // one that cannot serve is named before anything is written.
            QString generated;
            const QString file = Connection::databasePath();
            // A missing file is created, while an existing one is only checked and never
            // overwritten. Either failure returns before the ini file is touched.
            if (!QFileInfo::exists(file)) {
                try {
                    // A preset password takes precedence. Only a password made here is copied to
                    // generated, and that is what makes announcePassword() show it later.
                    QString password = InstallationSetup::presetPassword();
                    if (password.isEmpty())
                        generated = password = Secrets::generatePassword();
                    Provision::createEmbeddedDatabase(file, password);
                } catch (const FoundationError &e) {
                    // Caught here rather than by the outer handler, so that the message can say
                    // the database file was the problem.
                    Messages::error(QStringLiteral("数据库文件无法建立，配制没有完成：") + e.message());
                    return;
                }
            } else if (const QString fault = Connection::embeddedFault(file); !fault.isEmpty()) {
                Messages::error(fault + QStringLiteral("\n请您先从备份中恢复数据库文件，再进行配制！"));
                return;
            }
            // PORT goes first, so if this write is refused the stored DATAOBJECT is still the old
            // one.
            writeLt(QStringLiteral("PORT"), QStringLiteral("SINGLE"));
            hide();
            writeLt(QStringLiteral("DATAOBJECT"), QStringLiteral("ACCESS"));
            announcePassword(generated);
            Messages::information(restartText);
            endProgram();
            return;
        }
        writeLt(QStringLiteral("DATAOBJECT"), QStringLiteral("MSSQL"));
        // The servers we know of: the configured one, this machine, and what the operator types.
        const Result<QString> stored = Session::ini().readString(QStringLiteral("LT"), QStringLiteral("SERVER"));
        if (!stored) {
            Messages::error(stored.message());
            return;
        }
        const QString configured = stored.value().trimmed();
        // The operator can come back to the first page and press the button again; clearing
        // prevents duplicate names.
        m_serverBox->clear();
        // The text NULL counts as no server. A stored "db1" gives the list db1, localhost with db1
        // selected; a stored "localhost" gives just one entry.
        if (!configured.isEmpty() && configured != QLatin1String("NULL"))
            m_serverBox->addItem(configured);
        if (m_serverBox->findText(QStringLiteral("localhost")) < 0)
            m_serverBox->addItem(QStringLiteral("localhost"));
        m_serverBox->setCurrentIndex(0);
    } catch (const FoundationError &e) {
        Messages::error(e.message());
        return;
    }
    showPage(2);
    Session::db().close();
}

void Tnetsetdlg::testServer()
{
    m_serverTitle->setText(QStringLiteral("正在检查服务器，请您稍候......"));
    // repaint() draws the text at once. The test below blocks the event loop, so an ordinary
    // update would appear only after it had ended.
    m_serverTitle->repaint();
    // Starts from fresh settings, so nothing from an earlier attempt remains. finish() later works
    // with exactly the values tested here.
    m_settings = ConnectionSettings();
    m_settings.kind = Engine::Server;
    m_settings.server = m_serverBox->currentText().trimmed();
    m_settings.user = m_user->text().trimmed();
    m_settings.password = m_password->text().trimmed();
    m_settings.integrated = m_integrated->isChecked();
    // Empty means no failure so far. A refused write fills it and thereby skips the connection,
    // and an empty server name gets a text of its own.
    QString error;
    try {
        // The settings are kept even when the test fails.
        writeLt(QStringLiteral("IP"), m_settings.server);
        writeLt(QStringLiteral("SERVER"), m_settings.server);
        writeLt(QStringLiteral("UID"), m_settings.user);
        // The file receives the result of Secrets::protect(), whereas m_settings keeps the typed
        // password for the connection.
        writeLt(QStringLiteral("PWD"), Secrets::protect(m_settings.password, Connection::keyPath()));
        writeLt(QStringLiteral("ISNT"), m_settings.integrated ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const FoundationError &e) {
        error = e.message();
    }
    // Connects to the database postgres, which a PostgreSQL server normally has from the start,
    // because the program's own catalog may not exist yet.
    if (error.isEmpty() && !m_settings.server.isEmpty())
        error = Connection::open(testConnectionName(), m_settings, QStringLiteral("postgres"));
    else if (error.isEmpty())
        error = QStringLiteral("no server");
    {
        // The connection served only as a test and is closed whatever the result. Its name stays
        // registered until the destructor removes it.
        QSqlDatabase test = Connection::named(testConnectionName());
        if (test.isValid())
            test.close();
    }
    if (error.isEmpty()) {
        showPage(3);
        return;
    }
    // The page stays open with the server name selected, so the operator can correct it and test
    // again.
    m_serverTitle->setText(QStringLiteral("您的输入有误，请您重新输入！"));
    Messages::error(QStringLiteral("您输入的MS_SQL服务器信息信息有误！请您重新输入！"));
    m_serverBox->setFocus();
    m_serverBox->lineEdit()->selectAll();
}

void Tnetsetdlg::finish()
{
    m_kindTitle->setText(QStringLiteral("正在进行网络设置，请您稍候......"));
    m_kindTitle->repaint();
    // Single is checked when the page is built and the group is exclusive, so an id from 0 to 2
    // comes back.
    const int kind = m_kinds->checkedId();
    static const QStringList ports{QStringLiteral("SINGLE"), QStringLiteral("SVER"), QStringLiteral("CLIENT")};
    QString generated;
    QString kept;
    try {
        // The catalog is shared by every workstation: replacing it is the operator's decision.
        if (kind != Client && ServerCatalog::exists(m_settings, m_catalog)
            && !Messages::confirm(QStringLiteral("服务器上已经有数据库“%1”，所有工作站都在使用它。\n"
                                                 "继续将建立一个新的空数据库“%1”代替它，所有工作站从此使用新的数据库；"
                                                 "原来的数据库改名保存，不会删除。\n您确定要替换吗？")
                                      .arg(m_catalog))) {
            // Declining happens before PORT is written, so the ini file and the server stay
            // unchanged by this step and another kind can be chosen.
            m_kindTitle->setText(QStringLiteral("版本选择："));
            return;
        }
        // The id picks the text by position: 网络版(服务器端) is 1 and stores "SVER".
        writeLt(QStringLiteral("PORT"), ports.at(kind));
        // A client joins a catalog that is already in use, so it gets no password and installs
        // nothing.
        if (kind != Client) {
            QString password = InstallationSetup::presetPassword();
            if (password.isEmpty())
                generated = password = Secrets::generatePassword();
            // A non-empty result is the name under which the former database was kept; the
            // operator is told it below.
            kept = ServerCatalog::install(m_settings, m_catalog, password);
        }
    } catch (const FoundationError &) {
        // Undoes the "please wait" title, since the dialog stays open for another attempt.
        m_kindTitle->setText(QStringLiteral("版本选择："));
        Messages::error(QStringLiteral("数据库配制失败！"), QStringLiteral("错误"));
        return;
    }
    // The password must be announced before endProgram(), because the dialog and the program end
    // there.
    announcePassword(generated);
    if (!kept.isEmpty())
        Messages::information(QStringLiteral("原来的数据库“%1”已改名保存为“%2”，需要时可以从中取回数据。").arg(m_catalog, kept));
    Messages::information(restartText);
    endProgram();
}

void Tnetsetdlg::cancel()
{
    Messages::information(QStringLiteral("即将退出系统，请您重新登陆软件！"));
    // A refused write is reported but does not stop the exit.
    if (const Outcome written = Session::ini().writeBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN"), true); !written)
        Messages::error(written.message());
    endProgram();
}

void Tnetsetdlg::reject()
{
    // QDialog sends both Escape and the window's close button here, so they count as 取消. Once the
    // dialog has ended, m_ended prevents the message and the write from being repeated.
    if (!m_ended)
        cancel();
}

void Tnetsetdlg::endProgram()
{
    // Set before the dialog closes, so a reject() arriving from then on does nothing. The result
    // is Accepted after a cancel too, so it does not tell the two endings apart.
    m_ended = true;
    QDialog::done(QDialog::Accepted);
    Program::end(0);
}
