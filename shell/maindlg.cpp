/*
 * Turns the entries of CommandMap into the main window's menus, bars and drop-downs, and runs the
 * command that a click names. buildMenus and buildBars send entries through addCommand, which
 * records the actions in m_commands; updateEnabled walks that list and m_menus to enable what the
 * operator's rights and the registered commands allow. The login fills the current operator and
 * calls applyrights before it shows the window, and the first showEvent then fills the panels and
 * the background. closeEvent decides whether the window may go, and its closed signal lets the
 * login window end the run.
 */
#include "maindlg.h"
#include "backdrop.h"
#include "commandicon.h"
#include "commands.h"
#include "inifile.h"
#include "messages.h"
#include "onlinebookings.h"
#include "operatorlogin.h"
#include "picture.h"
#include "program.h"
#include "operationlog.h"
#include "session.h"
#include "uisetup.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The prefix tells apart actions with the same caption in different places. A drop-down entry also
// carries its group, as two buttons may offer the same caption: group A and caption B give
// "drop:A/B".
QString actionName(CommandPlace place, const QString &caption, const QString &group)
{
    switch (place) {
    case CommandPlace::Menu: return QStringLiteral("menu:") + caption;
    case CommandPlace::TopBar: return QStringLiteral("top:") + caption;
    case CommandPlace::SideBar: return QStringLiteral("side:") + caption;
    case CommandPlace::DropDown: return QStringLiteral("drop:") + group + QLatin1Char('/') + caption;
    }
    // Reached only by a place outside the four cases above.
    return caption;
}

// One colour per group of the top bar, so that neighbouring groups are told apart.
const QList<QColor> &topColours() { return CommandIcon::groupColours(); }

const QColor sideColour = CommandIcon::sideColour();

// The distinct groups of the drop-down entries, in order of first appearance. Each is meant to
// equal the caption of a bar button, which then opens a menu instead of running a command.
QStringList dropDownGroups()
{
    QStringList groups;
    for (const CommandEntry &e : CommandMap::entries())
        if (e.place == CommandPlace::DropDown && !groups.contains(e.group))
            groups << e.group;
    return groups;
}

} // namespace

// The backdrop has to exist before buildBars, which makes the side bar its child. updateEnabled
// comes last because it needs the filled menus and command list; no rights are known yet, so
// applyrights repeats it after the login.
TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(UiSetup::applicationTitle());
    m_backdrop = new BackdropView(this);
    m_backdrop->setObjectName(QStringLiteral("backdrop"));
    // The side bar lies on the backdrop outside any layout, so the window watches the backdrop's
    // resizing to place it again.
    m_backdrop->installEventFilter(this);
    setCentralWidget(m_backdrop);

    m_operatorPanel = new QLabel(this);
    m_operatorPanel->setObjectName(QStringLiteral("operatorPanel"));
    m_operatorPanel->setFixedWidth(200);
    m_operatorPanel->setAlignment(Qt::AlignCenter);
    m_operatorPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(m_operatorPanel);
    m_webRequestsPanel = new QLabel(this);
    m_webRequestsPanel->setObjectName(QStringLiteral("webRequestsPanel"));
    m_webRequestsPanel->setMinimumWidth(160);
    m_webRequestsPanel->setAlignment(Qt::AlignCenter);
    m_webRequestsPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(m_webRequestsPanel);
    // Requests arrive from the booking page while the program runs.
    m_webRequestsTimer = new QTimer(this);
    // Every 30 seconds, but the timer is started only when the window is first shown.
    m_webRequestsTimer->setInterval(30000);
    connect(m_webRequestsTimer, &QTimer::timeout, this, &TfrmMain::refreshWebRequests);

    buildMenus();
    buildBars();
    updateEnabled();
}

// Works in two passes: the top-level menus come first, so that entries can find their group in
// m_menus. CommandMap::menus() has to contain 帮助, because its menu is used without a null check.
void TfrmMain::buildMenus()
{
    for (const auto &[title, right] : CommandMap::menus()) {
        QMenu *m = menuBar()->addMenu(title);
        m->setObjectName(QStringLiteral("menu@") + title);
        m_menus.insert(title, m);
    }
    // The help menu exists for its command but is not shown.
    m_menus.value(QStringLiteral("帮助"))->menuAction()->setVisible(false);

    for (const CommandEntry &entry : CommandMap::entries()) {
        if (entry.place != CommandPlace::Menu)
            continue;
        QMenu *target = m_menus.value(entry.group);
        if (!target) {
            // A submenu such as "系统管理/背景设置", created where its first entry stands.
            const int slash = entry.group.lastIndexOf(QLatin1Char('/'));
            // For "系统管理/背景设置" the slash is at index 4: the parent is "系统管理" and the new title
            // "背景设置". The parent must already be in m_menus, so a deeper group needs its upper
            // level created by an earlier entry.
            QMenu *parentMenu = m_menus.value(entry.group.left(slash));
            target = parentMenu->addMenu(entry.group.mid(slash + 1));
            target->setObjectName(QStringLiteral("menu@") + entry.group);
            // Stored under the full group, so the next entry of this group finds the submenu
            // instead of creating a second one.
            m_menus.insert(entry.group, target);
        }
        addCommand(entry, target);
    }
}

// The top bar is docked in the window, while the side bar is a plain child of the backdrop and
// floats over the picture. Both are filled in one pass, in the order of the entries.
void TfrmMain::buildBars()
{
    m_topBar = addToolBar(QStringLiteral("工具栏"));
    m_topBar->setObjectName(QStringLiteral("topBar"));
    m_topBar->setMovable(false);
    m_topBar->setFloatable(false);
    m_topBar->setIconSize(QSize(32, 32));
    m_topBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The main window's context menu lists its tool bars; disabling this action keeps the operator
    // from hiding the bar there.
    m_topBar->toggleViewAction()->setEnabled(false);

    m_sideBar = new QToolBar(m_backdrop);
    m_sideBar->setObjectName(QStringLiteral("sideBar"));
    m_sideBar->setOrientation(Qt::Vertical);
    m_sideBar->setMovable(false);
    m_sideBar->setIconSize(QSize(50, 50));
    m_sideBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Without its own background the picture would show through between the buttons.
    m_sideBar->setAutoFillBackground(true);

    const QStringList dropDowns = dropDownGroups();
    int group = 0;
    for (const CommandEntry &entry : CommandMap::entries()) {
        if (entry.place != CommandPlace::TopBar && entry.place != CommandPlace::SideBar)
            continue;
        const bool top = entry.place == CommandPlace::TopBar;
        QToolBar *bar = top ? m_topBar : m_sideBar;
        if (entry.separatorBefore) {
            bar->addSeparator();
            ++group;
        }
        const int size = top ? 32 : 50;
        // The group number grows at each separator and wraps round the colour list: with five
        // colours, group 6 takes index 1. The list must not be empty. Separators of the side bar
        // count too, though its colour is fixed.
        const QColor colour = top ? topColours().at(group % topColours().size()) : sideColour;
        QAction *action = addCommand(entry, bar);
        action->setIcon(CommandIcon::make(entry.glyph, size, colour));
        if (!dropDowns.contains(entry.caption))
            continue;
        auto *entries = new QMenu(this);
        entries->setObjectName(QStringLiteral("dropdown@") + entry.caption);
        for (const CommandEntry &item : CommandMap::entries())
            if (item.place == CommandPlace::DropDown && item.group == entry.caption)
                addCommand(item, entries);
        action->setMenu(entries);
        // The button opens its menu at a plain click; addCommand connected no command to it.
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
}

// Creates the action for one entry, puts it into the menu or bar and records it for commandAction
// and updateEnabled. An entry whose caption names a drop-down group is only a menu opener, so its
// trigger stays unconnected.
QAction *TfrmMain::addCommand(const CommandEntry &entry, QWidget *container)
{
    auto *action = new QAction(entry.caption, this);
    action->setObjectName(actionName(entry.place, entry.caption, entry.group));
    const bool dropDown = entry.place != CommandPlace::Menu && entry.place != CommandPlace::DropDown
        && dropDownGroups().contains(entry.caption);
    if (!dropDown) {
        const QString key = entry.command();
        connect(action, &QAction::triggered, this, [this, key] { runCommand(key); });
    }
    container->addAction(action);
    m_commands.append({action, entry, dropDown});
    return action;
}

// Finds the first recorded action that matches, or null. An empty group matches any group, so pass
// one where a caption occurs in several drop-downs.
QAction *TfrmMain::commandAction(CommandPlace place, const QString &caption, const QString &group) const
{
    for (const Placed &p : m_commands)
        if (p.entry.place == place && p.entry.caption == caption && (group.isEmpty() || p.entry.group == group))
            return p.action;
    return nullptr;
}

// Takes the operator's row as the source of all rights and re-evaluates every menu and command, so
// it may be called again with another row.
void TfrmMain::applyrights(const QSqlRecord &row)
{
    m_rights = row;
    updateEnabled();
}

// An entry without a right is open to every operator.
bool TfrmMain::granted(const QString &right) const
{
    return right.isEmpty() || OperatorLogin::granted(m_rights, right);
}

void TfrmMain::updateEnabled()
{
    // A submenu ("系统管理/背景设置") follows the right of its menu.
    QHash<QString, QString> rights;
    for (const auto &[title, right] : CommandMap::menus())
        rights.insert(title, right);
    // The part before the first slash selects the right: "系统管理/背景设置" is looked up as "系统管理". A
    // title without a right counts as granted.
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it)
        it.value()->menuAction()->setEnabled(granted(rights.value(it.key().section(QLatin1Char('/'), 0, 0))));
    for (const Placed &p : m_commands) {
        const QString key = p.entry.command();
        // A command that is neither built in nor registered stays grey even with the right.
        // Openers must therefore be registered before this runs, as main() does before it creates
        // the login window.
        const bool available = p.dropDown || CommandMap::isBuiltIn(key) || Commands::has(key);
        p.action->setEnabled(granted(p.entry.right) && available);
    }
}

// The built-in keys are tested first, so an opener registered as 退出 is not called from here:
// close() leads to closeEvent, which looks it up. An unknown key runs nothing.
void TfrmMain::runCommand(const QString &key)
{
    if (key == QStringLiteral("自选背景"))
        chooseBackground();
    else if (key == QStringLiteral("默认背景"))
        defaultBackground();
    else if (key == QStringLiteral("帮助"))
        openHelp();
    else if (key == QStringLiteral("退出"))
        close();
    else if (const Commands::Opener opener = Commands::find(key))
        opener(this);
    // The command may have changed the pending bookings, so the panel does not wait for the timer.
    // This also runs after close(), when the window still exists because Qt deletes it on close
    // through deleteLater.
    refreshWebRequests();
}

void TfrmMain::refreshWebRequests()
{
    // A database without the table yet, or one that cannot be read now, shows nothing.
    const Result<qlonglong> pending = OnlineBookings::pendingCount();
    // A count of zero is still shown as 0; only a failed query empties the panel.
    m_webRequestsPanel->setText(pending ? QStringLiteral("网上预订待确认：%1").arg(pending.value()) : QString());
}

void TfrmMain::loadBackground()
{
    // Without a configuration the built-in picture is shown.
    const Result<QString> stored = Session::ini().readString(QStringLiteral("PICPATH"), QStringLiteral("PATH"));
    const QString path = stored.ok() ? stored.value() : QString();
    const QPixmap picture = QPixmap::fromImage(Picture::read(path));
    m_backdrop->setPicture(picture.isNull() ? Backdrop::builtIn() : picture);
}

// A chooser set in m_chooser takes the place of the file dialog. An empty answer means cancelled
// and changes nothing, and a file that gives no picture is refused before anything is stored.
void TfrmMain::chooseBackground()
{
    const QString file = m_chooser
        ? m_chooser(this)
        : QFileDialog::getOpenFileName(this, QStringLiteral("自选背景"), Session::path(QStringLiteral("photo")),
                                       QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp *.gif);;所有文件 (*)"));
    if (file.isEmpty())
        return;
    const QPixmap picture = QPixmap::fromImage(Picture::read(file));
    if (picture.isNull()) {
        Messages::warning(QStringLiteral("该文件不是可以显示的图片，请您重新选择！"));
        return;
    }
    // Shown before it is saved: if writing fails, the new picture stays for this run and the old
    // setting counts again at the next start.
    m_backdrop->setPicture(picture);
    // Stored as an absolute path, since a relative one would depend on the working directory of
    // the next start.
    const QString kept = QFileInfo(file).absoluteFilePath();
    if (const Outcome written = OperationLog::writeSettings(Session::ini(), QStringLiteral("自选背景"), QStringLiteral("PICPATH"),
                                                                    {{QStringLiteral("PATH"), kept}});
        !written.ok())
        Messages::error(written.message());
}

// Here the setting is emptied first, and a failed write leaves the picture on screen unchanged.
void TfrmMain::defaultBackground()
{
    if (const Outcome written = OperationLog::writeSettings(Session::ini(), QStringLiteral("默认背景"), QStringLiteral("PICPATH"),
                                                                    {{QStringLiteral("PATH"), QString()}});
        !written.ok()) {
        Messages::error(written.message());
        return;
    }
    const QPixmap picture = QPixmap::fromImage(Picture::read(Session::path(QStringLiteral("photo/main.jpg"))));
    if (picture.isNull())
        Messages::information(QStringLiteral("您的设置将在软件重新启动后生效！"));
    else
        m_backdrop->setPicture(picture);
}

void TfrmMain::openHelp()
{
    if (!Program::openFile(Session::path(QStringLiteral("help.html"))))
        Messages::warning(QStringLiteral("帮助文件不存在或无法打开！"));
}

// Keeps the bar 2 pixels from the top left corner and at least 2 from the bottom. With a backdrop
// 700 high, a bar wanting 900 gets 696 and one wanting 500 keeps 500; a backdrop under 4 pixels
// gives height 0, not a negative one.
void TfrmMain::placeSideBar()
{
    const QSize hint = m_sideBar->sizeHint();
    const int height = qMin(hint.height(), qMax(0, m_backdrop->height() - 4));
    m_sideBar->setGeometry(2, 2, hint.width(), height);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_backdrop && event->type() == QEvent::Resize)
        placeSideBar();
    // The resize is only observed, and the event goes on to the backdrop.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window can be shown again after being hidden; the flag keeps the timer start, the
    // background and the reminders to the first time.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_operatorPanel->setText(QStringLiteral("操作人员：") + Session::operatorTypedName());
    refreshWebRequests();
    m_webRequestsTimer->start();
    loadBackground();
    placeSideBar();
    // The reminders run once, after the window is on screen.
    QTimer::singleShot(0, this, [this] {
        if (const Commands::Opener reminders = Commands::find(QStringLiteral("__startup_reminders")))
            reminders(this);
    });
}

// Both ways of leaving, the 退出 command and the window's close button, come through here. Once
// m_exitAllowed is set, closing asks nothing more.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!m_exitAllowed) {
        // The exit dialog decides when it is registered (and allows closing after its
        // backup); until then a plain question does.
        if (const Commands::Opener exitDialog = Commands::find(QStringLiteral("退出")))
            exitDialog(this);
        else if (Messages::confirm(QStringLiteral("您确定要退出系统吗？")))
            m_exitAllowed = true;
    }
    // Tested again because the dialog or the question above may have set it; if not, the window
    // stays open.
    if (!m_exitAllowed) {
        event->ignore();
        return;
    }
    event->accept();
    // The login window answers this signal with done(), which closes the card reader and ends the
    // program, so it must not be sent for a refused close.
    emit closed();
}
