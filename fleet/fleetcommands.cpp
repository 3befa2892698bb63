/*
 * Binds each caption to the form it opens, so that a caller holding just the caption can create
 * the form through Commands. Tfrminsurance is registered twice, and the extra argument picks its
 * use: Manage for 车辆保险, Query for 车保明细查询. The captions are lookup keys, so a caller must spell
 * them exactly as they stand here.
 */
#include "fleetcommands.h"
#include "accidentdlg.h"
#include "baoyangdlg.h"
#include "baselistsdlg.h"
#include "carinstockdlg.h"
#include "commands.h"
#include "insurancedlg.h"
#include "maintaindlg.h"
#include "oildlg.h"
#include "peccancydlg.h"

void registerFleetCommands()
{
    Commands::addForm<Tfrmcarcolor>(QStringLiteral("基本设置"));
    Commands::addForm<Tfrmcarinstock>(QStringLiteral("车辆入库"));
    Commands::addForm<Tfrminsurance>(QStringLiteral("车辆保险"), Tfrminsurance::Manage);
    Commands::addForm<Tfrminsurance>(QStringLiteral("车保明细查询"), Tfrminsurance::Query);
    Commands::addForm<Tfrmbaoyang>(QStringLiteral("车辆保养"));
    Commands::addForm<Tfrmoil>(QStringLiteral("车辆加油"));
    Commands::addForm<Tfrmmaintain>(QStringLiteral("车辆维修"));
    Commands::addForm<Tfrmpeccancy>(QStringLiteral("违章登记"));
    Commands::addForm<Tfrmaccident>(QStringLiteral("事故登记"));
    Commands::addForm<Tfrmoilfind>(QStringLiteral("加油明细查询"));
    Commands::addForm<Tfrmbaoyangfind>(QStringLiteral("保养明细查询"));
    Commands::addForm<Tfrmmaintainfind>(QStringLiteral("维修明细查询"));
    Commands::addForm<Tfrmpeccancyfind>(QStringLiteral("违章明细查询"));
    Commands::addForm<Tfrmaccidentfind>(QStringLiteral("事故明细查询"));
}
