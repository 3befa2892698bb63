#pragma once

#include "eventregisterform.h"

// 车辆加油 and 加油明细查询: the fuel register, whose total is price times litres.
const EventRegister &oilRegister();

class Tfrmoil : public EventRegisterForm
{
    Q_OBJECT
public:
    explicit Tfrmoil(QWidget *parent = nullptr);
};

class Tfrmoilfind : public EventQueryForm
{
    Q_OBJECT
public:
    explicit Tfrmoilfind(QWidget *parent = nullptr);
};
