#pragma once

#include "listform.h"
#include "personkind.h"
#include "report/report.h"

#include <QBrush>

class PersonEntryForm;
class QTableWidget;

// The list form shared by walk-in customers and members: the list by number with its count,
// deletion refused while rentals or bookings name the person, the blacklist (shown as a
// column and a tinted row, lifted only by operators with the modify right), and for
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
    // 解除黑名单: only for operators with the modify right.
    void liftCurrent();
    // The printout of the listed people (what 打印 previews).
    ReportDocument report() const;
    // The background of a blacklisted person's row.
    static QBrush blacklistBrush();
    // The current person's violations over all his contracts.
    QTableWidget *violationList() const { return m_violations; }
    void showViolations();

protected:
    // The kind's own entry form, before its mode is set.
    virtual PersonEntryForm *newEntryForm();
    QDialog *createEntryForm(const QVariant &key) override;
    bool deletionAllowed(const QVariant &key) override;
    Outcome deleteRow(const QVariant &key) override;
    void printRecords() override;

private:
    // Reloads the list and returns to the person with this ID.
    void reloadAt(const QVariant &id);

    const PersonKind &m_kind;
    QTableWidget *m_violations;
};
