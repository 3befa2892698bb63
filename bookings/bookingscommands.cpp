/*
 * Registers the booking and deposit commands under their captions. Plain forms are registered by
 * class, while the reminders and the opener for a single booking are functions that check
 * something first and show a form only if the check succeeds. Those functions build their form on
 * the stack at each call, so no list or form is kept between calls.
 */
#include "bookingscommands.h"
#include "bookingcancellationdlg.h"
#include "cancelledbookingsdlg.h"
#include "bookingentrydlg.h"
#include "bookinglistdlg.h"
#include "bookinglink.h"
#include "commands.h"
#include "depositprocessingdlg.h"
#include "formservice.h"
#include "onaccountsettlementdlg.h"
#include "messages.h"
#include "violationdepositsdlg.h"
#include "leaseduedlg.h"
#include "installmentpaymentdlg.h"
#include "installmentlistdlg.h"
#include "remindersettingsdlg.h"
#include "vehiclecheckdlg.h"
#include "webbookingdlg.h"

void registerBookingsCommands()
{
    Commands::addForm<Tfrmpaybystagesinfor>(QStringLiteral("分期管理"));
    Commands::addForm<Tfrmpaybystages>(QStringLiteral("分期结算"));
    Commands::addForm<Tfrmgj>(QStringLiteral("挂帐结算"));
    // The second argument selects the variant, so one class serves both the managing and the query
    // caption.
    Commands::addForm<Tfrm_MPF>(QStringLiteral("违章押金"), Tfrm_MPF::Manage);
    Commands::addForm<Tfrm_MPF>(QStringLiteral("违章押金查询"), Tfrm_MPF::Query);
    Commands::addForm<Tfrm_dealPF>(QStringLiteral("押金扣除"));
    Commands::addForm<Tfrmblease>(QStringLiteral("车辆预租"));
    Commands::addForm<Tfrmbleasecancel>(QStringLiteral("预租取消"));
    Commands::addForm<Tfrmbleasefind>(QStringLiteral("预租管理"), Tfrmbleasefind::Manage);
    Commands::addForm<Tfrmbleasefind>(QStringLiteral("预租明细查询"), Tfrmbleasefind::Query);
    Commands::addForm<Tfrmbleasecancelfind>(QStringLiteral("预租撤消查询"));
    Commands::addForm<Tfrmwebbooking>(QStringLiteral("网上预订"));
    Commands::addForm<Tfrmoutlimit>(QStringLiteral("租赁到期"));
    Commands::addForm<Tfrmwarnset>(QStringLiteral("提醒设置"));
    // The reminders look first and say when nothing is due.
    const Commands::Opener leaseReminder = [](QWidget *parent) {
        if (!leaseDueCheck())
            return;
        // Created only after the check has passed, and destroyed when exec returns.
        Tfrmoutlimit list(parent);
        FormService::exec(&list);
    };
    // Two captions share one opener, so a change to the check or the form reaches both.
    Commands::add(QStringLiteral("租赁到期查询"), leaseReminder);
    Commands::add(QStringLiteral("租赁到期提醒"), leaseReminder);
    const Commands::Opener inspectionReminder = [](QWidget *parent) {
        if (!inspectionDueCheck())
            return;
        Tfrmwarnyc form(parent);
        FormService::exec(&form);
    };
    Commands::add(QStringLiteral("车辆检验"), inspectionReminder);
    Commands::add(QStringLiteral("验车到期提醒"), inspectionReminder);
    // Run by the main window once it is first on screen.
    Commands::add(QStringLiteral("__startup_reminders"), startupreminders);
    // The availability board opens a booking in the booking list, showing that booking alone.
    BookingLink::setOpener([](QWidget *parent, const QString &number) {
        Tfrmbleasefind list(parent, Tfrmbleasefind::Manage);
        // The list is built with its usual statement and then narrowed to the one number, passed
        // as a value beside the statement. If that fails, the message appears and the list is
        // dropped without being shown.
        if (!list.grid()->setStatement(BookingLists::bookingNumbered(), {number})) {
            Messages::error(QStringLiteral("数据读取失败：") + list.grid()->lastError());
            return;
        }
        FormService::exec(&list);
    });
}
