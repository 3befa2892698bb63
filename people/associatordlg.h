/*
 * Ties the generic person list to the member kind and supplies a member entry form, owned by the
 * list, whenever the base asks.
 */
#pragma once

#include "associatoradlg.h"
#include "personlistform.h"

// The member list "会员档案管理", with 列入黑名单.
class Tfrmassociator : public PersonListForm
{
    Q_OBJECT
public:
    explicit Tfrmassociator(QWidget *parent = nullptr) : PersonListForm(PersonKind::member(), parent)
    {
        setObjectName(QStringLiteral("Tfrmassociator"));
    }

protected:
    PersonEntryForm *newEntryForm() override { return new Tfrmassociatora(this); }
};
