#pragma once

#include "commandmap.h"

#include <QHash>
#include <QMainWindow>
#include <QSqlRecord>
#include <functional>

class BackdropView;
class QLabel;
class QTimer;
class QMenu;
class QToolBar;

// The main window: menus, the top and side tool bars of the command map, the background
// picture and the operator's name. Commands whose opener is registered in Commands open
// their forms; the window itself handles the background, help and closing.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    // Disables every command whose right the operator's row does not grant; run once at login.
    void applyrights(const QSqlRecord &row);

    // The action of a command where the map places it (for a drop-down entry, its button's
    // caption is the group).
    QAction *commandAction(CommandPlace place, const QString &caption, const QString &group = QString()) const;
    QMenu *menu(const QString &title) const { return m_menus.value(title); }
    QToolBar *topBar() const { return m_topBar; }
    QToolBar *sideBar() const { return m_sideBar; }
    QLabel *operatorPanel() const { return m_operatorPanel; }
    // "网上预订待确认：N", read at the start, after every command and every half minute.
    QLabel *webRequestsPanel() const { return m_webRequestsPanel; }
    void refreshWebRequests();
    BackdropView *backdrop() const { return m_backdrop; }

    // Runs a command of the map by its key.
    void runCommand(const QString &key);

    // Closing without the exit dialog is allowed once the exit dialog has backed up ("备份退出").
    void setExitAllowed(bool allowed) { m_exitAllowed = allowed; }
    bool exitAllowed() const { return m_exitAllowed; }

    // How 自选背景 asks for a picture file (a file dialog unless replaced).
    void setPictureChooser(std::function<QString(QWidget *)> chooser) { m_chooser = std::move(chooser); }

    // Shows the picture of PICPATH PATH, or the built-in one when it cannot be loaded.
    void loadBackground();

signals:
    // The window has closed: the run ends.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildBars();
    QAction *addCommand(const CommandEntry &entry, QWidget *container);
    void updateEnabled();
    bool granted(const QString &right) const;
    void placeSideBar();
    void chooseBackground();
    void defaultBackground();
    void openHelp();

    struct Placed
    {
        QAction *action;
        CommandEntry entry;
        bool dropDown;
    };
    QList<Placed> m_commands;
    QHash<QString, QMenu *> m_menus;
    QSqlRecord m_rights;
    QToolBar *m_topBar = nullptr;
    QToolBar *m_sideBar = nullptr;
    QLabel *m_operatorPanel = nullptr;
    QLabel *m_webRequestsPanel = nullptr;
    QTimer *m_webRequestsTimer = nullptr;
    BackdropView *m_backdrop = nullptr;
    std::function<QString(QWidget *)> m_chooser;
    bool m_exitAllowed = false;
    bool m_shownOnce = false;
};
