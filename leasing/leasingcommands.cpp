/*
 * Ties nine captions to eight form classes through Commands::addForm, with the class given as
 * template argument.
 */
#include "leasingcommands.h"
#include "carreletdlg.h"
#include "commands.h"
#include "contractdlg.h"
#include "edit_lcdlg.h"
#include "leasecarfinddlg.h"
#include "leasecardlg.h"
#include "paymentdlg.h"
#include "scheduledlg.h"
#include "set_pfdlg.h"

void registerLeasingCommands()
{
    Commands::addForm<Tfrmleasecar>(QStringLiteral("车辆出租"));
    Commands::addForm<Tfrmpayment>(QStringLiteral("还车结算"));
    Commands::addForm<Tfrmcontract>(QStringLiteral("合同设置"));
    Commands::addForm<TfrmSet_PF>(QStringLiteral("违章押金设置"));
    Commands::addForm<Tfrmcarrelet>(QStringLiteral("车辆续租"));
    Commands::addForm<Tfrmedit_lc>(QStringLiteral("租赁修改"));
    // One class serves two captions; the trailing argument picks the variant, so 租出明细查询 opens with
    // the commands that change rentals hidden.
    Commands::addForm<Tfrmleasecarfind>(QStringLiteral("出租管理"), Tfrmleasecarfind::Manage);
    Commands::addForm<Tfrmleasecarfind>(QStringLiteral("租出明细查询"), Tfrmleasecarfind::Query);
    Commands::addForm<Tfrmschedule>(QStringLiteral("车辆排期"));
}
