#pragma once

#include "personentryform.h"

// The customer entry form ("添加客户档案 " / "客户档案修改").
class Tfrmcusa : public PersonEntryForm
{
    Q_OBJECT
public:
    explicit Tfrmcusa(QWidget *parent = nullptr) : PersonEntryForm(PersonKind::customer(), parent) {}
};
