/*
 * Binds nine command captions to the dialog classes that serve them, so that a caption is enough
 * to select a form; a further form needs its header and one more line here.
 */
#include "leasingcommands.h"
#include "renewaldlg.h"
#include "commands.h"
#include "contractfooterdlg.h"
#include "rentalmodificationdlg.h"
#include "rentalhubdlg.h"
#include "rentalentrydlg.h"
#include "returnsettlementdlg.h"
#include "availabilityboarddlg.h"
#include "violationdepositsettingsdlg.h"

void registerLeasingCommands()
{
    Commands::addForm<Tfrmleasecar>(QStringLiteral("车辆出租"));
    Commands::addForm<Tfrmpayment>(QStringLiteral("还车结算"));
    Commands::addForm<Tfrmcontract>(QStringLiteral("合同设置"));
    Commands::addForm<TfrmSet_PF>(QStringLiteral("违章押金设置"));
    Commands::addForm<Tfrmcarrelet>(QStringLiteral("车辆续租"));
    Commands::addForm<Tfrmedit_lc>(QStringLiteral("租赁修改"));
    // One dialog class serves this caption and the next; the extra argument tells the two uses
    // apart.
    Commands::addForm<Tfrmleasecarfind>(QStringLiteral("出租管理"), Tfrmleasecarfind::Manage);
    Commands::addForm<Tfrmleasecarfind>(QStringLiteral("租出明细查询"), Tfrmleasecarfind::Query);
    Commands::addForm<Tfrmschedule>(QStringLiteral("车辆排期"));
}
