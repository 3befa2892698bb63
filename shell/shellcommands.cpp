#include "shellcommands.h"
#include "commands.h"
#include "inifile.h"
#include "messages.h"
#include "program.h"
#include "session.h"
#include "setcarddlg.h"

void reconfigureDatabase(QWidget *)
{
    if (!Messages::confirm(QStringLiteral("    您确定要重新配制数据库么？这样软件将启动数据库\n"
                                          "配置界面！确定请按【Yes】,退出请按【No】！")))
        return;
    try {
        Session::ini().writeBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN"), true);
    } catch (const FoundationError &e) {
        Messages::error(e.message());
        return;
    }
    Program::restart();
}

void registerShellCommands()
{
    Commands::addForm<Tfrmsetcard>(QStringLiteral("读写卡器端口设置"));
    Commands::add(QStringLiteral("数据库库配制"), reconfigureDatabase);
}
