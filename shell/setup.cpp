/*
 * Installs the program into a folder: database, configuration, backup and photo folders,
 * background picture and help page. run() settles the initial password, calls install() and prints
 * the password if it was generated. install() refuses a folder that already holds an installation,
 * creates the database through Provision, then writes the rest and tries to remove the database
 * again if that fails. Session::setHome() has to come before the paths are used, and errors travel
 * as FoundationError.
 */
#include "setup.h"
#include "backdrop.h"
#include "connection.h"
#include "inifile.h"
#include "ownerfile.h"
#include "provision.h"
#include "secrets.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

// QSaveFile writes to a temporary file and replaces the target only at commit(), so a short or
// failed write leaves no half file under the final name.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FoundationError(QStringLiteral("无法写入文件：") + path);
}

} // namespace

// The given password wins over the environment variable; an empty result means that neither is
// set.
QString InstallationSetup::presetPassword(const QString &given)
{
    if (!given.isEmpty())
        return given;
    return qEnvironmentVariable(qPrintable(passwordVariable()));
}

QString InstallationSetup::readPassword(QIODevice &in)
{
    // Only the first line counts, and only its line ending goes: "abc \r\n" gives "abc " with the
    // blank kept. Empty input gives an empty string.
    QByteArray line = in.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString InstallationSetup::readPasswordFile(const QString &file)
{
    QFile in(file);
    const bool opened = file == QLatin1String("-") ? in.open(stdin, QIODevice::ReadOnly) : in.open(QIODevice::ReadOnly);
    if (!opened)
        throw FoundationError(QStringLiteral("无法读取密码文件：") + file);
    return readPassword(in);
}

QString InstallationSetup::initialPassword(const QString &given)
{
    const QString preset = presetPassword(given);
    return preset.isEmpty() ? Secrets::generatePassword() : preset;
}

void InstallationSetup::run(const SetupOptions &options, QTextStream &out)
{
    SetupOptions chosen = options;
    chosen.password = initialPassword(options.password);
    install(chosen);
    out << QStringLiteral("已安装到：") << Session::home() << Qt::endl;
    // Asks about options and not chosen, whose password is filled in by now. Printing comes after
    // install(), so a failed installation shows no password.
    if (presetPassword(options.password).isEmpty())
        printPassword(out, chosen.password);
}

void InstallationSetup::install(const SetupOptions &options)
{
    if (options.home.trimmed().isEmpty())
        throw FoundationError(QStringLiteral("请指定程序文件夹！"));
    Session::setHome(options.home);
    const bool server = !options.server.trimmed().isEmpty();
    // The clean-up below relies on this check: both files are known to be absent here, so
    // whichever of them the catch block deletes was made by this run.
    if (QFileInfo::exists(Connection::iniPath()) || QFileInfo::exists(Connection::databasePath()))
        throw FoundationError(QStringLiteral("该文件夹中已经安装了本系统，不能覆盖：") + Session::home());
    if (!QDir().mkpath(Session::path(QStringLiteral("database"))))
        throw FoundationError(QStringLiteral("无法建立文件夹：") + Session::path(QStringLiteral("database")));

    const QString password = options.password;
    ConnectionSettings settings;
    if (server) {
        settings.kind = Engine::Server;
        settings.server = options.server.trimmed();
        settings.user = options.user.trimmed();
        settings.password = options.dbPassword;
        // Without a user name the server is reached by integrated login; writeConfiguration()
        // repeats the test for ISNT.
        settings.integrated = settings.user.isEmpty();
        Provision::createServerDatabase(settings, options.catalog, password);
    } else {
        Provision::createEmbeddedDatabase(Connection::databasePath(), password);
    }
    // Without its configuration the database is unreachable: undo it when the rest fails.
    try {
        // OperatorLogin::login() trims what is typed before checking it, so this hash is taken
        // from the trimmed password too.
        writeConfiguration(options, Secrets::hashPassword(password.trimmed()));
        writeFiles();
    } catch (...) {
        QFile::remove(Connection::iniPath());
        if (server) {
            // A failing drop is swallowed so that the throw below still reports the original
            // error.
            try {
                Provision::dropServerDatabase(settings, options.catalog);
            } catch (...) {
            }
        } else {
            QFile::remove(Connection::databasePath());
        }
        throw;
    }
}

void InstallationSetup::printPassword(QTextStream &out, const QString &password)
{
    // The last lines of the output, framed, so that they stand out below the build's messages.
    const QString rule(64, QChar(u'='));
    out << Qt::endl
        << rule << Qt::endl
        << QStringLiteral("  管理员“") << Provision::defaultOperatorName() << QStringLiteral("”的初始密码：") << password
        << Qt::endl
        << QStringLiteral("  只显示这一次，请记下；登录后可用“修改口令”更改。") << Qt::endl
        << rule << Qt::endl
        << Qt::endl;
}

void InstallationSetup::writeConfiguration(const SetupOptions &options, const QString &initialPasswordHash)
{
    const bool server = !options.server.trimmed().isEmpty();
    const QString user = options.user.trimmed();
    // PWD stays empty for the embedded database and for integrated login; otherwise it holds what
    // Secrets::protect() makes of the server password.
    QString pwd;
    if (server && !user.isEmpty())
        pwd = Secrets::protect(options.dbPassword, Connection::keyPath());
    const QString host = server ? options.server.trimmed() : QString();
    // A server db1 without a user gives MSSQL, SERVER and IP both db1, ISNT=1 and PORT=SVER; the
    // embedded file gives ACCESS, empty hosts, ISNT=0 and PORT=SINGLE. That PORT is a key of [LT],
    // unrelated to the section [PORT] below it, which holds the card reader's settings.
    QStringList lines{
        QStringLiteral("[LT]"),
        QStringLiteral("DATAOBJECT=") + (server ? QStringLiteral("MSSQL") : QStringLiteral("ACCESS")),
        QStringLiteral("SERVER=") + host,
        QStringLiteral("IP=") + host,
        QStringLiteral("UID=") + user,
        QStringLiteral("PWD=") + pwd,
        QStringLiteral("ISNT=") + (server && user.isEmpty() ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("ISFIRSTRUN=0"),
        QStringLiteral("PORT=") + (server ? QStringLiteral("SVER") : QStringLiteral("SINGLE")),
        QString(),
        QStringLiteral("[PORT]"),
        QStringLiteral("OPENCARD=0"),
        QStringLiteral("COMPOST=1"),
        QString(),
        QStringLiteral("[SYS]"),
        QStringLiteral("PFLAG=0"),
        QStringLiteral("PFM=0"),
        QStringLiteral("PFDAYS=30"),
        // Initialisation gives the default operator this password again.
        QStringLiteral("INITPW=") + initialPasswordHash,
        QString(),
        QStringLiteral("[WARN]"),
        QStringLiteral("SRW=0"),
        QStringLiteral("SRD=0"),
        QStringLiteral("STW=0"),
        QStringLiteral("STD=7"),
        QString(),
        QStringLiteral("[PICPATH]"),
        QStringLiteral("PATH="),
    };
    // The initial password's hash and the protected server password: owner-only from the start.
    const QString error = OwnerFile::write(Connection::iniPath(), TIniIo::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    if (!error.isEmpty())
        throw FoundationError(QStringLiteral("无法写入文件：") + Connection::iniPath());
}

void InstallationSetup::writeFiles()
{
    // mkpath() also succeeds for a folder that already exists, so only a real failure throws.
    for (const QString &folder : {QStringLiteral("backup"), QStringLiteral("photo")})
        if (!QDir().mkpath(Session::path(folder)))
            throw FoundationError(QStringLiteral("无法建立文件夹：") + Session::path(folder));
    const QString picture = Session::path(QStringLiteral("photo/main.jpg"));
    if (!Backdrop::paint(QSize(1600, 1000)).save(picture, "JPG", 90))
        throw FoundationError(QStringLiteral("无法写入文件：") + picture);
    // Resources must be registered before a path under :/ can be opened.
    Backdrop::initResources();
    QFile help(QStringLiteral(":/shell/help.html"));
    if (!help.open(QIODevice::ReadOnly))
        throw FoundationError(QStringLiteral("帮助文件缺失！"));
    writeBytes(Session::path(QStringLiteral("help.html")), help.readAll());
}
