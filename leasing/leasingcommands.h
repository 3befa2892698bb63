#pragma once

// Hands the rental cycle's forms to the main window under their command captions.
void registerLeasingCommands();
