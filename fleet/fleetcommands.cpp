#include "fleetcommands.h"
#include "accidentdlg.h"
#include "baoyangdlg.h"
#include "carcolordlg.h"
#include "carinstockdlg.h"
#include "commands.h"
#include "formservice.h"
#include "insurancedlg.h"
#include "maintaindlg.h"
#include "oildlg.h"
#include "peccancydlg.h"

#include <functional>

namespace {

// Creates the dialog over the parent, shows it modally and destroys it when it closes.
template<typename Form, typename... Args>
Commands::Opener opener(Args... args)
{
    return [args...](QWidget *parent) {
        auto *form = new Form(parent, args...);
        FormService::exec(form);
        delete form;
    };
}

} // namespace

void registerFleetCommands()
{
    Commands::add(QStringLiteral("基本设置"), opener<Tfrmcarcolor>());
    Commands::add(QStringLiteral("车辆入库"), opener<Tfrmcarinstock>());
    Commands::add(QStringLiteral("车辆保险"), opener<Tfrminsurance>(Tfrminsurance::Manage));
    Commands::add(QStringLiteral("车保明细查询"), opener<Tfrminsurance>(Tfrminsurance::Query));
    Commands::add(QStringLiteral("车辆保养"), opener<Tfrmbaoyang>());
    Commands::add(QStringLiteral("车辆加油"), opener<Tfrmoil>());
    Commands::add(QStringLiteral("车辆维修"), opener<Tfrmmaintain>());
    Commands::add(QStringLiteral("违章登记"), opener<Tfrmpeccancy>());
    Commands::add(QStringLiteral("事故登记"), opener<Tfrmaccident>());
    Commands::add(QStringLiteral("加油明细查询"), opener<Tfrmoilfind>());
    Commands::add(QStringLiteral("保养明细查询"), opener<Tfrmbaoyangfind>());
    Commands::add(QStringLiteral("维修明细查询"), opener<Tfrmmaintainfind>());
    Commands::add(QStringLiteral("违章明细查询"), opener<Tfrmpeccancyfind>());
    Commands::add(QStringLiteral("事故明细查询"), opener<Tfrmaccidentfind>());
}
