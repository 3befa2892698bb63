#pragma once

class QWidget;

// Registers the shell's own commands: 读写卡器端口设置 and 数据库库配制.
void registerShellCommands();

// Registers the shell's commands and those of every subsystem built into the program.
void registerAllCommands();

// 数据库库配制: after the operator confirms, asks for the configuration dialog at the next
// start and restarts the program.
void reconfigureDatabase(QWidget *parent);
