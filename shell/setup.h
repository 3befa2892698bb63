#pragma once

#include <QString>

class QIODevice;
class QTextStream;

// What the set-up step of a fresh installation is given.
struct SetupOptions
{
    QString home;       // the program folder to fill
    QString password;   // initial password of 超级管理员; empty: from the environment, else generated
    QString server;     // empty: the embedded file; else HOST[:PORT] of the server
    QString user;       // server login; empty: the operating-system account
    QString dbPassword; // server password, kept protected in the configuration file
    QString catalog = QStringLiteral("car");
};

// Fills a program folder for a fresh installation: database/sysini.ini (readable by its owner
// only), the database with every table and 超级管理员, backup/, photo/main.jpg and help.html. Refuses a folder that
// already holds an installation. Throws FoundationError with the reason.
class InstallationSetup
{
public:
    // Environment variable that can carry the initial password of a deployment.
    static QString passwordVariable() { return QStringLiteral("DOVUVEZI_INITIAL_PASSWORD"); }
    // The password given, or the deployment's, or nothing.
    static QString presetPassword(const QString &given = QString());

    // The server password as the first line of a file ("-": standard input), so that it never
    // stands on the command line, which every user of the machine can read. Only the line
    // ending is dropped. Throws FoundationError when the file cannot be read.
    static QString readPasswordFile(const QString &file);
    static QString readPassword(QIODevice &in);

    // The initial password of a new installation: the one given, or the deployment's, or a
    // generated one.
    static QString initialPassword(const QString &given = QString());

    // Runs the step; a generated initial password is printed once to out.
    static void run(const SetupOptions &options, QTextStream &out);
    // Fills the folder with options.password as the initial password, printing nothing.
    static void install(const SetupOptions &options);

private:
    static void printPassword(QTextStream &out, const QString &password);
    // The initial password is kept as its hash, for initialisation to restore it.
    static void writeConfiguration(const SetupOptions &options, const QString &initialPasswordHash);
    static void writeFiles();
};
