/*
 * Pairs the names of the shell's commands with what they run: a form type, or a function that
 * takes the parent window. reconfigureDatabase is one of those functions; it sets a flag in the
 * configuration file and restarts the program, so that the next start acts on it.
 */
#include "shellcommands.h"
#include "commands.h"
#include "inifile.h"
#include "messages.h"
#include "program.h"
#include "session.h"
#include "changepastworddlg.h"
#include "operationlogdlg.h"
#include "pausedlg.h"
#include "quitdlg.h"
#include "setcarddlg.h"
#include "userdlg.h"

void reconfigureDatabase(QWidget *)
{
    if (!Messages::confirm(QStringLiteral("    您确定要重新配制数据库么？这样软件将启动数据库\n"
                                          "配置界面！确定请按【Yes】,退出请按【No】！")))
        return;
    // The flag has to be written before the restart. If that fails, the operator sees the reason
    // and the program keeps running.
    const Outcome written = Session::ini().writeBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN"), true);
    if (!written.ok()) {
        Messages::error(written.message());
        return;
    }
    Program::restart();
}

void registerShellCommands()
{
    Commands::addForm<Tfrmsetcard>(QStringLiteral("读写卡器端口设置"));
    Commands::add(QStringLiteral("数据库库配制"), reconfigureDatabase);
    Commands::addForm<Tfrmuser>(QStringLiteral("管理员设置"));
    Commands::addForm<Tfrmoplog>(QStringLiteral("操作日志"));
    Commands::addForm<Tfrmchangepastword>(QStringLiteral("修改口令"));
    Commands::addForm<TfrmPause>(QStringLiteral("离开挂起"));
    Commands::addForm<Tfrmquit>(QStringLiteral("退出"));
    Commands::add(QStringLiteral("数据备份"), MaintenanceCommands::backupdata);
    Commands::add(QStringLiteral("数据还原"), MaintenanceCommands::restoredata);
    Commands::add(QStringLiteral("系统初始化"), MaintenanceCommands::initialisesystem);
}
