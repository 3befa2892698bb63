#include "connection.h"
#include "firststart.h"
#include "firststartdlg.h"
#include "formservice.h"
#include "logindlg.h"
#include "messages.h"
#include "program.h"
#include "setup.h"
#include "shellcommands.h"
#include "inifile.h"
#include "localzone.h"
#include "schema.h"
#include "session.h"
#include "uisetup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTextStream>

int main(int argc, char *argv[])
{
    LocalZone::pin();
    // The set-up step paints the default picture but needs no display.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--setup") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");

    UiSetup::readFontsEarly();
    QApplication app(argc, argv);
    UiSetup::apply(app);
    // The menu entry and the icon the package installs.
    QGuiApplication::setDesktopFileName(QStringLiteral("dovuvezi"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("dovuvezi")));

    QCommandLineParser parser;
    parser.setApplicationDescription(UiSetup::applicationTitle());
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("程序文件夹"), QStringLiteral("DIR"));
    const QCommandLineOption setup(QStringLiteral("setup"), QStringLiteral("为新安装建立程序文件夹"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("超级管理员的初始密码"), QStringLiteral("PW"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("数据库服务器 HOST[:PORT]"), QStringLiteral("HOST"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("数据库服务器的用户名"), QStringLiteral("U"));
    // The password on the command line is readable by every user of the machine; the file
    // (or standard input) keeps it off.
    const QCommandLineOption dbPassword(QStringLiteral("db-password"), QStringLiteral("数据库服务器的密码（其他用户可以看到命令行，请改用 --db-password-file）"),
                                        QStringLiteral("PW"));
    const QCommandLineOption dbPasswordFile(QStringLiteral("db-password-file"),
                                            QStringLiteral("从文件的第一行读取数据库服务器的密码（“-”为标准输入）"), QStringLiteral("FILE"));
    parser.addOptions({home, setup, password, server, user, dbPassword, dbPasswordFile});
    parser.process(app);

    // Without --home the set-up needs its folder named; the program itself finds its own.
    if (parser.isSet(home))
        Session::setHome(parser.value(home));
    else if (!parser.isSet(setup))
        Session::setHome(FirstStart::defaultHome());

    if (parser.isSet(setup)) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        SetupOptions options;
        options.home = Session::home();
        options.password = parser.value(password);
        options.server = parser.value(server);
        options.user = parser.value(user);
        options.dbPassword = parser.value(dbPassword);
        try {
            if (parser.isSet(dbPasswordFile))
                options.dbPassword = InstallationSetup::readPasswordFile(parser.value(dbPasswordFile));
            InstallationSetup::run(options, out);
        } catch (const FoundationError &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
        return 0;
    }

    // The run ends through Program::end (login closed, exit dialog, restart), not by the
    // last window closing: the login window stays hidden while the main window is open.
    app.setQuitOnLastWindowClosed(false);
    registerAllCommands();
    // A folder without an installation, as at the first start from the menu, gets the
    // embedded database; the initial password is shown once the database is open.
    QString initialPassword;
    if (FirstStart::isFresh(Session::home())) {
        const Result<QString> installed = FirstStart::install();
        if (!installed) {
            Messages::error(installed.message());
            return 1;
        }
        initialPassword = installed.value();
    }
    TfrmLogin login;
    login.startWhenPainted([initialPassword](Connection::Verdict verdict) {
        switch (verdict) {
        case Connection::Verdict::Connected:
            break;
        case Connection::Verdict::IniMissing:
            Program::end(1);
            return;
        default:
            // The configuration dialog has run; it ends the program whatever the operator chose.
            Program::end(0);
            return;
        }
        if (!initialPassword.isEmpty()) {
            TfrmFirstStart greeting(initialPassword);
            FormService::exec(&greeting);
            if (greeting.configured())
                Program::end(0);
        }
    });
    login.show();
    const int code = app.exec();
    Schema::optimizeAtClose(Session::db());
    return code;
}
