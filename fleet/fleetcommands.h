#pragma once

// Hands the fleet's forms to the main window's command map (基本设置, 车辆入库, 车辆保险, the
// event registers and their detail queries, 车保明细查询).
void registerFleetCommands();
