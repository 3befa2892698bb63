/*
 * Binds the captions of the statistics commands to their form classes through Commands, handing
 * classes that serve several captions a further argument that picks the period or the use.
 */
#include "statisticscommands.h"
#include "accountdlg.h"
#include "carcostdlg.h"
#include "commands.h"
#include "othermoneydlg.h"
#include "profitdlg.h"
#include "rankingform.h"

void registerStatisticsCommands()
{
    for (const QString &period : {QStringLiteral("今日账目"), QStringLiteral("本周账目"), QStringLiteral("本月账目"), QStringLiteral("历史账目")})
        Commands::addForm<Tfrmaccount>(period, period);
    Commands::addForm<Tfrmcarcost>(QStringLiteral("车辆消耗"));
    Commands::addForm<Tfrmprofit>(QStringLiteral("单车利润"));

    // The first text is the command's caption, the second reaches the form, which takes its window
    // title and its period from it. Here the two differ: 历史车辆出租排名 opens a form titled 车辆租赁排名.
    Commands::addForm<Tfrmshowgrade>(QStringLiteral("本周车辆出租排名"), QStringLiteral("本周租赁排名"));
    Commands::addForm<Tfrmshowgrade>(QStringLiteral("本月车辆出租排名"), QStringLiteral("本月租赁排名"));
    Commands::addForm<Tfrmshowgrade>(QStringLiteral("历史车辆出租排名"), QStringLiteral("车辆租赁排名"));
    for (const QString &when : {QStringLiteral("本周"), QStringLiteral("本月"), QStringLiteral("历史")}) {
        Commands::addForm<Tfrmviprentstat>(when + QStringLiteral("会员租赁排名"), when + QStringLiteral("会员租赁排名"));
        Commands::addForm<Tfrmcusrentstat>(when + QStringLiteral("散客租赁排名"), when + QStringLiteral("散客租赁排名"));
    }

    Commands::addForm<Tfrmothermoney>(QStringLiteral("额外收支录入"));
    Commands::addForm<Tfrmothermoneylist>(QStringLiteral("额外收支"), Tfrmothermoneylist::Manage);
    Commands::addForm<Tfrmothermoneylist>(QStringLiteral("额外收支查询"), Tfrmothermoneylist::Query);
}
