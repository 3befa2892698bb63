#pragma once

#include "eventregisterform.h"
#include "violationowners.h"

#include <QHash>

class QGroupBox;
class QLabel;
class QPushButton;

// 车辆违章登记 and 违章明细查询: the violation register, which counts each stored violation on the vehicle
// and on the responsible driver.
const EventRegister &peccancyRegister();

// The violation register's page: beside the inputs, the box "违章时的租车合同" names the contract
// that had the vehicle at the violation's minute (or says the vehicle was not rented, with its
// booking, servicing or repair of the day). The clerk may choose another contract of the
// vehicle or none; the choice is stored with the violation and shown with it afterwards.
class PeccancyPage : public EventRegisterPage
{
    Q_OBJECT
public:
    explicit PeccancyPage(QWidget *parent = nullptr);

    QGroupBox *ownerBox() const { return m_box; }
    QComboBox *ownerChoice() const { return m_choice; }
    // The contract chosen for the violation; empty for none.
    QString chosenContract() const;
    // The box's text as shown.
    QString ownerText() const;
    // Fills 责任人 with the chosen contract's renter.
    void fillResponsible();
    // 用车记录 of the vehicle, on the day of the violation when it is typed.
    void openuses();

protected:
    void storeExtra(Transaction &t, const QVariant &key, bool isNew) override;
    void removeExtra(Transaction &t, const QVariant &key) override;
    void prepareNew() override;
    void rowShown() override;
    void stateEntered(bool editing) override;

private:
    // The moment typed, or invalid while the date is empty.
    QDateTime moment() const;
    // Offers the contracts of the vehicle around the moment; keeps `keep` chosen when given
    // (the stored one while a stored violation is changed), else the contract of the moment.
    void offer(const std::optional<QString> &keep);
    void showChosen();
    void inputsChanged();

    QGroupBox *m_box;
    QLabel *m_details;
    QComboBox *m_choice;
    QPushButton *m_fill;
    QHash<QString, RentalPeriod> m_periods;
    QString m_idle; // the vehicle's day when no contract had it
    std::optional<RentalPeriod> m_covering; // the contract that had the vehicle at the moment shown
    bool m_offering = false;
};

class Tfrmpeccancy : public EventRegisterForm
{
    Q_OBJECT
public:
    explicit Tfrmpeccancy(QWidget *parent = nullptr);
    PeccancyPage *peccancyPage() const { return static_cast<PeccancyPage *>(page()); }
};

class Tfrmpeccancyfind : public EventQueryForm
{
    Q_OBJECT
public:
    explicit Tfrmpeccancyfind(QWidget *parent = nullptr);
};
