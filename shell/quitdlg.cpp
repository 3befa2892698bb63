/*
 * Offers the ways out of the program and runs the database maintenance commands. Backup and
 * restore find the configured database through location(); a cancelled choice or a failure returns
 * early and leaves the program running. A successful restore ends the program, as does the backup
 * made from the quit dialog, while the plain backup and the initialisation return to it.
 */
#include "quitdlg.h"
#include "maindlg.h"
#include "maintenance.h"
#include "messages.h"
#include "program.h"
#include "session.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton *addButton(QDialog *dialog, QHBoxLayout *row, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption, dialog);
    button->setObjectName(name);
    button->setMinimumHeight(40);
    row->addWidget(button);
    return button;
}

// Holds the one replacement for the file dialogs. It starts empty, and while it is empty
// chooseFile() shows Qt's own dialogs.
MaintenanceCommands::FileChooser &fileChooser()
{
    static MaintenanceCommands::FileChooser chooser;
    return chooser;
}

// Gives an empty string when the operator cancels Qt's dialog; both callers take that as the end
// of the command.
QString chooseFile(QWidget *parent, bool save, const QString &proposed)
{
    if (fileChooser())
        return fileChooser()(parent, save, proposed);
    return save ? QFileDialog::getSaveFileName(parent, QStringLiteral("数据备份"), proposed)
                : QFileDialog::getOpenFileName(parent, QStringLiteral("数据还原"), proposed);
}

// The configured database, or a message when it cannot be reached.
std::optional<Maintenance::Location> location()
{
    const Result<Maintenance::Location> where = Maintenance::configuredLocation();
    if (!where.ok()) {
        Messages::error(where.message());
        return std::nullopt;
    }
    return where.value();
}

} // namespace

Tfrmquit::Tfrmquit(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("退出系统"));
    auto *row = new QHBoxLayout(this);
    connect(addButton(this, row, QStringLiteral("备份退出"), QStringLiteral("backupButton")), &QPushButton::clicked, this,
            &Tfrmquit::backupandexit);
    connect(addButton(this, row, QStringLiteral("直接退出"), QStringLiteral("exitButton")), &QPushButton::clicked, this,
            [] { Program::end(); });
    connect(addButton(this, row, QStringLiteral("切换用户"), QStringLiteral("switchButton")), &QPushButton::clicked, this,
            [] { Program::restart(); });
    connect(addButton(this, row, QStringLiteral("取消返回"), QStringLiteral("cancelButton")), &QPushButton::clicked, this,
            &QDialog::reject);
}

void Tfrmquit::backupandexit()
{
    // The database is looked up before any question is asked, so an unusable configuration stops
    // here with the message location() has shown.
    const auto where = location();
    if (!where)
        return;
    const QDate today = QDate::currentDate();
    const QString target = QDir(Session::path(QStringLiteral("backup"))).filePath(Maintenance::backupName(today));
    // A backup made earlier today is replaced only when the operator says so.
    if (QFileInfo::exists(target)
        && !Messages::confirm(QStringLiteral("今天已经备份过，备份文件“%1”已经存在。\n要用现在的数据替换它吗？")
                                  .arg(QDir::toNativeSeparators(target))))
        return;
    // The backup folder may not exist yet; mkpath() creates the missing parents too and accepts a
    // folder that is already there.
    QDir().mkpath(Session::path(QStringLiteral("backup")));
    const Outcome backup = Maintenance::backupdata(*where, target);
    if (!backup.ok()) {
        // Nothing is said to be saved that was not: the dialog stays and the program runs on.
        Messages::error(backup.message());
        return;
    }
    Messages::information(QStringLiteral("数据成功备份到") + QDir::toNativeSeparators(target) + QStringLiteral("下！"));
    // The exit is allowed only after the backup has succeeded, and before the program is told to
    // end. With a parent that is not a TfrmMain the cast gives null and the step is skipped.
    if (auto *main = qobject_cast<TfrmMain *>(parentWidget()))
        main->setExitAllowed(true);
    accept();
    Program::end();
}

namespace MaintenanceCommands {

void setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

void backupdata(QWidget *parent)
{
    const QDate today = QDate::currentDate();
    const QString proposed = QDir(Session::path(QStringLiteral("backup"))).filePath(Maintenance::backupName(today));
    // The operator may change both folder and name; today's backup name is only the proposal.
    const QString target = chooseFile(parent, true, proposed);
    if (target.isEmpty())
        return;
    const auto where = location();
    if (!where)
        return;
    const Outcome backup = Maintenance::backupdata(*where, target);
    if (!backup.ok()) {
        Messages::error(backup.message());
        return;
    }
    Messages::information(QStringLiteral("数据备份成功！  "));
}

void restoredata(QWidget *parent)
{
    const QString source = chooseFile(parent, false, Session::path(QStringLiteral("backup")));
    if (source.isEmpty())
        return;
    const auto where = location();
    if (!where)
        return;
    // The date is taken once and passed to both calls below, so they work with the same day even
    // if midnight passes while the question is open.
    const QDate today = QDate::currentDate();
    // A configuration of the other kind of database would switch the program over: only when
    // the operator says so.
    Maintenance::ConfigurationChoice choice = Maintenance::ConfigurationChoice::SameEngineOnly;
    const Maintenance::ConfigurationCopy copy = Maintenance::configurationFor(*where, source, today);
    // The question is put only when the engines differ. Otherwise, or when the answer is no, the
    // choice stays SameEngineOnly. The two-argument arg() fills both places of %2 in one pass, so
    // a "%2" inside the path is left alone.
    if (copy.otherEngine
        && Messages::confirm(QStringLiteral("备份中的配置文件“%1”使用的是%2，与现在的配置不同；还原它以后，程序将改用%2。\n"
                                            "要一并还原这个配置文件吗？选择[否]只还原数据，配置文件保持原样。")
                                 .arg(QDir::toNativeSeparators(copy.path), copy.engine)))
        choice = Maintenance::ConfigurationChoice::Restore;
    const Result<Maintenance::RestoreReport> restore = Maintenance::restoredata(*where, source, today, choice);
    if (!restore.ok()) {
        // A refused restore leaves the data as it was; the connection comes back for the next command.
        if (!Session::db().isOpen())
            Session::db().open();
        Messages::error(restore.message());
        return;
    }
    // The data is replaced: the program ends, also when the configuration could not follow.
    if (restore->configurationFault.isEmpty())
        Messages::information(restore->text());
    else
        Messages::warning(restore->text());
    // Reached with or without a configuration fault, since the data has been replaced in both
    // cases.
    if (auto *main = qobject_cast<TfrmMain *>(parent))
        main->setExitAllowed(true);
    Program::end();
}

void initialisesystem(QWidget *)
{
    if (!Messages::confirm(QStringLiteral("系统初始化将会清空数据库所有数据,您确定要这么做么?")))
        return;
    // Two separate confirmations stand before the clearing; a no to either one returns with
    // nothing changed.
    if (!Messages::confirm(QStringLiteral("即将进行数据清理,确定请选择[是]!")))
        return;
    // Works without location() and, unlike the restore, lets the program run on afterwards.
    const Outcome done = Maintenance::initialisesystem();
    if (!done.ok()) {
        Messages::error(done.message());
        return;
    }
    Messages::information(QStringLiteral("系统初始化完毕!"));
}

} // namespace MaintenanceCommands
