#pragma once

#include "eventregisterform.h"

// 车辆违章登记 and 违章明细查询: the violation register, which counts each stored violation on the vehicle
// and on the responsible driver.
const EventRegister &peccancyRegister();

class Tfrmpeccancy : public EventRegisterForm
{
    Q_OBJECT
public:
    explicit Tfrmpeccancy(QWidget *parent = nullptr);
};

class Tfrmpeccancyfind : public EventQueryForm
{
    Q_OBJECT
public:
    explicit Tfrmpeccancyfind(QWidget *parent = nullptr);
};
