#include "shellcommands.h"
#include "commands.h"
#include "formservice.h"
#include "inifile.h"
#include "messages.h"
#include "program.h"
#include "session.h"
#include "setcarddlg.h"

// Each subsystem that is built offers its registration; one still being written is skipped.
#if defined(HAVE_people) && __has_include("peoplecommands.h")
#include "peoplecommands.h"
#define REGISTER_PEOPLE 1
#endif
#if defined(HAVE_fleet) && __has_include("fleetcommands.h")
#include "fleetcommands.h"
#define REGISTER_FLEET 1
#endif
#if defined(HAVE_leasing) && __has_include("leasingcommands.h")
#include "leasingcommands.h"
#define REGISTER_LEASING 1
#endif
#if defined(HAVE_bookings) && __has_include("bookingscommands.h")
#include "bookingscommands.h"
#define REGISTER_BOOKINGS 1
#endif
#if defined(HAVE_statistics) && __has_include("statisticscommands.h")
#include "statisticscommands.h"
#define REGISTER_STATISTICS 1
#endif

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
    Commands::add(QStringLiteral("读写卡器端口设置"), [](QWidget *parent) {
        Tfrmsetcard dialog(parent);
        FormService::exec(&dialog);
    });
    Commands::add(QStringLiteral("数据库库配制"), reconfigureDatabase);
}

void registerAllCommands()
{
    registerShellCommands();
#ifdef REGISTER_PEOPLE
    registerPeopleCommands();
#endif
#ifdef REGISTER_FLEET
    registerFleetCommands();
#endif
#ifdef REGISTER_LEASING
    registerLeasingCommands();
#endif
#ifdef REGISTER_BOOKINGS
    registerBookingsCommands();
#endif
#ifdef REGISTER_STATISTICS
    registerStatisticsCommands();
#endif
}
