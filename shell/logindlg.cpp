#include "logindlg.h"
#include "backdrop.h"
#include "cardreader.h"
#include "formservice.h"
#include "inifile.h"
#include "maindlg.h"
#include "messages.h"
#include "netsetdlg.h"
#include "operatorlogin.h"
#include "program.h"
#include "session.h"
#include "uisetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window's size and the margins of its contents: the title is painted into the picture
// at the top, the fields' panel sits at the bottom.
constexpr QSize windowSize(560, 340);
constexpr QMargins contentMargins(60, 36, 60, 30);
constexpr int panelRadius = 8;

// Shows "*" for each typed character, whatever the style's own mask is.
class StarMaskStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The window's picture with the program's title, white, bold and 26 pixels high, centred
// between the margins at the top, where a label of that font would show it. Painted on a
// worker: the bold face is loaded there and never on the window's thread.
QImage loginPicture()
{
    // The font list first, which the window's own fields wait for; then the picture, while
    // they load their face.
    QFontDatabase::families();
    QImage picture = Backdrop::paint(windowSize, false);
    QFont font = QGuiApplication::font();
    font.setPixelSize(26);
    font.setWeight(QFont::Bold);
    const QString title = UiSetup::applicationTitle();
    const int width = windowSize.width() - contentMargins.left() - contentMargins.right();
    const int height = QFontMetrics(font).boundingRect(QRect(0, 0, width, 2000), Qt::AlignCenter, title).height();
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(contentMargins.left(), contentMargins.top(), width, height), Qt::AlignCenter, title);
    return picture;
}

} // namespace

TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setWindowTitle(UiSetup::applicationTitle());
    setFixedSize(windowSize);
    m_painting = std::async(std::launch::async, loginPicture);

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("nameBox"));
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    auto *mask = new StarMaskStyle(QApplication::style()->name());
    mask->setParent(m_password);
    m_password->setStyle(mask);
    m_password->setEchoMode(QLineEdit::Password);
    m_openCard = new QCheckBox(QStringLiteral("启动时打开读写卡器"), this);
    m_openCard->setObjectName(QStringLiteral("openCardCheck"));

    auto *loginButton = new QPushButton(QStringLiteral("登陆"), this);
    loginButton->setObjectName(QStringLiteral("loginButton"));
    auto *quitButton = new QPushButton(QStringLiteral("退出"), this);
    quitButton->setObjectName(QStringLiteral("quitButton"));
    // Enter logs in only from the password field.
    for (QPushButton *b : {loginButton, quitButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(loginButton, &QPushButton::clicked, this, &TfrmLogin::login);
    connect(m_password, &QLineEdit::returnPressed, this, &TfrmLogin::login);
    connect(quitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_openCard, &QCheckBox::clicked, this, &TfrmLogin::openCardChanged);

    // The panel's light rounded background is painted by the window (paintEvent).
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("loginPanel"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名"), m_name);
    form->addRow(QStringLiteral("密  码"), m_password);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_openCard);
    buttons->addStretch();
    buttons->addWidget(loginButton);
    buttons->addWidget(quitButton);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addLayout(form);
    panelLayout->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentMargins);
    layout->addStretch();
    layout->addWidget(m_panel);
}

TfrmMain *TfrmLogin::mainWindow() const { return m_main; }

TfrmLogin::~TfrmLogin()
{
    // m_main is a QPointer: it turns null when WA_DeleteOnClose has already deleted the window,
    // and deleting null does nothing.
    delete m_main;
}

Connection::Verdict TfrmLogin::start()
{
    const Connection::StartResult start = Connection::connectdatabase();
    const auto configure = [] {
        Tnetsetdlg dialog;
        FormService::exec(&dialog);
    };
    switch (start.verdict) {
    case Connection::Verdict::Connected:
        if (isVisible())
            prepare();
        break;
    case Connection::Verdict::IniMissing:
        Messages::error(start.message);
        break;
    case Connection::Verdict::Configured:
        Messages::information(start.message);
        configure();
        break;
    case Connection::Verdict::Failed:
        Messages::error(start.message);
        hide();
        configure();
        break;
    }
    return start.verdict;
}

void TfrmLogin::startWhenPainted(std::function<void(Connection::Verdict)> then)
{
    m_afterPaint = [this, then = std::move(then)] { then(start()); };
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // A start still to come fills the names once connected, after its own messages.
    if (!m_afterPaint)
        prepare();
}

void TfrmLogin::paintEvent(QPaintEvent *)
{
    if (m_painting.valid())
        m_picture = QPixmap::fromImage(m_painting.get());
    QPainter p(this);
    p.drawPixmap(rect(), m_picture);
    // The panel's light rounded background.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(m_panel->geometry()), panelRadius, panelRadius);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(outline, QColor(255, 255, 255, 215));
    // The start's database driver loads on a worker from the first paint on, while the window
    // goes to the screen: loaded while the window is built, it slows the building by more
    // than it saves the connection.
    if (m_afterPaint) {
        Connection::prepareDriver();
        QTimer::singleShot(0, this, std::exchange(m_afterPaint, {}));
    }
}

void TfrmLogin::prepare()
{
    m_name->clear();
    m_name->addItems(OperatorLogin::operatorNames());
    // Adding items to an empty combo box selects the first one; this leaves the field blank until
    // the operator picks or types a name.
    m_name->setCurrentIndex(-1);
    m_name->clearEditText();
    const Result<bool> openCard = Session::ini().readBool(QStringLiteral("PORT"), QStringLiteral("OPENCARD"));
    // A missing configuration was told by the start already; a file that is there and cannot
    // be read is told here.
    if (!openCard.ok() && Session::ini().filePresent())
        Messages::error(openCard.message());
    // A value that cannot be read leaves the box unticked.
    m_openCard->setChecked(openCard.ok() && openCard.value());
    m_name->setFocus();
}

void TfrmLogin::openCardChanged(bool checked)
{
    const Outcome written = Session::ini().writeBool(QStringLiteral("PORT"), QStringLiteral("OPENCARD"), checked);
    if (!written.ok())
        Messages::error(written.message());
}

bool TfrmLogin::login()
{
    // A reader that fails to open is reported, but the name and password are still checked.
    const QString readerError = OperatorLogin::openCardReader();
    if (!readerError.isEmpty())
        Messages::error(readerError);

    const QString typedName = m_name->currentText();
    const LoginOutcome outcome = OperatorLogin::login(typedName, m_password->text());
    if (!outcome.ok) {
        if (outcome.databaseError)
            Messages::error(outcome.message);
        else
            Messages::warning(outcome.message);
        if (outcome.focus == LoginOutcome::NameField) {
            m_name->setFocus();
            if (outcome.selectText)
                m_name->lineEdit()->selectAll();
        } else {
            m_password->setFocus();
            if (outcome.selectText)
                m_password->selectAll();
        }
        return false;
    }

    CurrentOperator &op = Session::currentOperator();
    // name drops the blanks around the input while typedName keeps it as entered: " abc " gives
    // "abc" and " abc ". Session is filled before the main window shows, because its first
    // showEvent reads the operator's typed name.
    op.name = typedName.trimmed();
    op.typedName = typedName;
    op.maymodify = OperatorLogin::granted(outcome.row, QStringLiteral("修改删除"));
    op.row = outcome.row;

    m_main = new TfrmMain;
    m_main->setAttribute(Qt::WA_DeleteOnClose);
    m_main->applyrights(outcome.row);
    // closed is emitted inside the main window's closeEvent, so done() starts while that window
    // still exists.
    connect(m_main, &TfrmMain::closed, this, [this] { done(QDialog::Accepted); });
    // Hidden rather than closed: closing would go through done() and end the program.
    hide();
    // Filling the screen first keeps the size where no window manager maximises.
    if (const QScreen *screen = this->screen())
        m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
    return true;
}

void TfrmLogin::done(int result)
{
    QDialog::done(result);
    // A repeated call must not close the reader or end the program again.
    if (m_finished)
        return;
    m_finished = true;
    HCE300_Close();
    Program::end(0);
}
