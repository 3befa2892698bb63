#include "peoplecommands.h"
#include "associatordlg.h"
#include "commands.h"
#include "cumdlg.h"
#include "formservice.h"
#include "motormandlg.h"

namespace {

// A function's dialog lives while it is open.
template <typename Form>
void openForm(QWidget *parent)
{
    auto *form = new Form(parent);
    FormService::exec(form);
    delete form;
}

} // namespace

void registerPeopleCommands()
{
    Commands::add(QStringLiteral("司机档案"), &openForm<Tfrmmotorman>);
    Commands::add(QStringLiteral("客户档案"), &openForm<Tfrmcum>);
    Commands::add(QStringLiteral("会员档案"), &openForm<Tfrmassociator>);
}
