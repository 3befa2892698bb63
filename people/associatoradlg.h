#pragma once

#include "personentryform.h"

// The member entry form ("添加会员档案 " / "会员档案修改"), with "写卡[F2]".
class Tfrmassociatora : public PersonEntryForm
{
    Q_OBJECT
public:
    explicit Tfrmassociatora(QWidget *parent = nullptr) : PersonEntryForm(PersonKind::member(), parent) {}
};
