#pragma once

// Hands the statistics forms to the main window under their command captions.
void registerStatisticsCommands();
