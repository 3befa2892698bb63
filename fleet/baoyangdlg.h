/*
 * Declares the shared servicing description and the two forms, entry and query, that are built on
 * it.
 */
#pragma once

#include "eventregisterform.h"

// 车辆保养 and 保养明细查询: the servicing register.
const EventRegister &baoyangRegister();

class Tfrmbaoyang : public EventRegisterForm
{
    Q_OBJECT
public:
    explicit Tfrmbaoyang(QWidget *parent = nullptr);
};

class Tfrmbaoyangfind : public EventQueryForm
{
    Q_OBJECT
public:
    explicit Tfrmbaoyangfind(QWidget *parent = nullptr);
};
