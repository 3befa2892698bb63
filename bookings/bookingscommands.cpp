#include "bookingscommands.h"
#include "commands.h"

void registerBookingsCommands()
{
}
