/*
 * Runs the shell's registration first and then that of each subsystem that was built, in a fixed
 * order. The decision is made once, at the includes: a REGISTER_ macro carries the result down to
 * the matching call, so an absent subsystem leaves neither an include nor an unresolved call
 * behind.
 */
#include "shellcommands.h"

// Each subsystem that is built offers its registration; one still being written is skipped.
#if defined(HAVE_people) && __has_include("peoplecommands.h")
#include "peoplecommands.h"
#define REGISTER_PEOPLE 1
#endif
#if defined(HAVE_fleet) && __has_include("fleetcommands.h")
#include "fleetcommands.h"
#define REGISTER_FLEET 1
#endif
#if defined(HAVE_leasing) && __has_include("leasingcommands.h")
#include "leasingcommands.h"
#define REGISTER_LEASING 1
#endif
#if defined(HAVE_bookings) && __has_include("bookingscommands.h")
#include "bookingscommands.h"
#define REGISTER_BOOKINGS 1
#endif
#if defined(HAVE_statistics) && __has_include("statisticscommands.h")
#include "statisticscommands.h"
#define REGISTER_STATISTICS 1
#endif

void registerAllCommands()
{
    registerShellCommands();
#ifdef REGISTER_PEOPLE
    registerPeopleCommands();
#endif
#ifdef REGISTER_FLEET
    registerFleetCommands();
#endif
#ifdef REGISTER_LEASING
    registerLeasingCommands();
#endif
#ifdef REGISTER_BOOKINGS
    registerBookingsCommands();
#endif
#ifdef REGISTER_STATISTICS
    registerStatisticsCommands();
#endif
}
