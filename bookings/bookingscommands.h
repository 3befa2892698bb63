#pragma once

// Hands the booking and deferred-money forms to the main window under their command captions.
void registerBookingsCommands();
