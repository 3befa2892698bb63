#include "statisticscommands.h"
#include "commands.h"

void registerStatisticsCommands()
{
}
