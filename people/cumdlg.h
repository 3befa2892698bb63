#pragma once

#include "cusadlg.h"
#include "personlistform.h"

// The customer list "客户档案管理", with 转为会员 and 列入黑名单.
class Tfrmcum : public PersonListForm
{
    Q_OBJECT
public:
    explicit Tfrmcum(QWidget *parent = nullptr) : PersonListForm(PersonKind::customer(), parent)
    {
        setObjectName(QStringLiteral("Tfrmcum"));
    }

protected:
    PersonEntryForm *newEntryForm() override { return new Tfrmcusa(this); }
};
