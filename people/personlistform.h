#pragma once

#include "listform.h"
#include "personkind.h"
#include "report/report.h"

class PersonEntryForm;

// The list form shared by walk-in customers and members: the list by number with its count,
// deletion refused while rentals or bookings name the person, the blacklist, and for
// customers the conversion into a member.
class PersonListForm : public ListForm
{
    Q_OBJECT
public:
    PersonListForm(const PersonKind &kind, QWidget *parent = nullptr);

    const PersonKind &kind() const { return m_kind; }
    static Description listDescription(const PersonKind &kind);

    // 转为会员 (customers only).
    void convertToMember();
    // 列入黑名单.
    void blacklistCurrent();
    // The printout of the listed people (what 打印 previews).
    ReportDocument report() const;

protected:
    // The kind's own entry form, before its mode is set.
    virtual PersonEntryForm *newEntryForm();
    QDialog *createEntryForm(const QVariant &key) override;
    bool deletionAllowed(const QVariant &key) override;
    void deleteRow(const QVariant &key) override;
    void printRecords() override;

private:
    const PersonKind &m_kind;
};
