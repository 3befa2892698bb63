#include "bookingscommands.h"
#include "commands.h"
#include "dealpfdlg.h"
#include "gjdlg.h"
#include "mpfdlg.h"
#include "paybystagesdlg.h"
#include "paybystagesinfordlg.h"

void registerBookingsCommands()
{
    Commands::addForm<Tfrmpaybystagesinfor>(QStringLiteral("分期管理"));
    Commands::addForm<Tfrmpaybystages>(QStringLiteral("分期结算"));
    Commands::addForm<Tfrmgj>(QStringLiteral("挂帐结算"));
    Commands::addForm<Tfrm_MPF>(QStringLiteral("违章押金"), Tfrm_MPF::Manage);
    Commands::addForm<Tfrm_MPF>(QStringLiteral("违章押金查询"), Tfrm_MPF::Query);
    Commands::addForm<Tfrm_dealPF>(QStringLiteral("押金扣除"));
}
