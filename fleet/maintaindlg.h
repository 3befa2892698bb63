#pragma once

#include "eventregisterform.h"

// 车辆维修 and 维修明细查询: the repair register, whose total is materials, labour and other costs.
const EventRegister &maintainRegister();

class Tfrmmaintain : public EventRegisterForm
{
    Q_OBJECT
public:
    explicit Tfrmmaintain(QWidget *parent = nullptr);
};

class Tfrmmaintainfind : public EventQueryForm
{
    Q_OBJECT
public:
    explicit Tfrmmaintainfind(QWidget *parent = nullptr);
};
