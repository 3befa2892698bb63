/*
 * Registers the driver, customer and member lists with Commands, each form type under its own
 * text.
 */
#include "peoplecommands.h"
#include "associatordlg.h"
#include "commands.h"
#include "cumdlg.h"
#include "motormandlg.h"

void registerPeopleCommands()
{
    Commands::addForm<Tfrmmotorman>(QStringLiteral("司机档案"));
    Commands::addForm<Tfrmcum>(QStringLiteral("客户档案"));
    Commands::addForm<Tfrmassociator>(QStringLiteral("会员档案"));
}
