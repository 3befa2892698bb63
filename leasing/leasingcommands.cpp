#include "leasingcommands.h"
#include "commands.h"
#include "contractdlg.h"
#include "formservice.h"
#include "leasecardlg.h"
#include "paymentdlg.h"
#include "set_pfdlg.h"

namespace {
template <typename Form>
void openForm(QWidget *parent)
{
    Form form(parent);
    FormService::exec(&form);
}
} // namespace

void registerLeasingCommands()
{
    Commands::add(QStringLiteral("车辆出租"), &openForm<Tfrmleasecar>);
    Commands::add(QStringLiteral("还车结算"), &openForm<Tfrmpayment>);
    Commands::add(QStringLiteral("合同设置"), &openForm<Tfrmcontract>);
    Commands::add(QStringLiteral("违章押金设置"), &openForm<TfrmSet_PF>);
}
