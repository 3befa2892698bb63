#pragma once

#include "eventregisterform.h"

// 车辆事故登记 and 事故明细查询: the accident register, with the total loss and the part insurance does not
// cover, counted on the vehicle and on the driver at fault.
const EventRegister &accidentRegister();

class Tfrmaccident : public EventRegisterForm
{
    Q_OBJECT
public:
    explicit Tfrmaccident(QWidget *parent = nullptr);
};

class Tfrmaccidentfind : public EventQueryForm
{
    Q_OBJECT
public:
    explicit Tfrmaccidentfind(QWidget *parent = nullptr);
};
