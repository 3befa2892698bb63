#pragma once

// Hands the people forms to the main window: "司机档案", "客户档案" and "会员档案".
void registerPeopleCommands();
