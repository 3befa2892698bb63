#include "leasingcommands.h"
#include "commands.h"
#include "contractdlg.h"
#include "leasecardlg.h"
#include "paymentdlg.h"
#include "set_pfdlg.h"

void registerLeasingCommands()
{
    Commands::addForm<Tfrmleasecar>(QStringLiteral("车辆出租"));
    Commands::addForm<Tfrmpayment>(QStringLiteral("还车结算"));
    Commands::addForm<Tfrmcontract>(QStringLiteral("合同设置"));
    Commands::addForm<TfrmSet_PF>(QStringLiteral("违章押金设置"));
}
