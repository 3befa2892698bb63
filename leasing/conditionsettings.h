#pragma once

#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QLineEdit;

// The shop's settings of the vehicle's condition, part of the counter settings: whether the
// "车况" page is offered at hand-over and return, and the fuel charged per eighth short.
class ConditionSettings : public QGroupBox
{
    Q_OBJECT
public:
    explicit ConditionSettings(QWidget *parent = nullptr);

    // Warns and answers false when the fuel charge is no number or below 0.
    bool check();
    // The keys of section SYS to write with the other settings.
    QList<QPair<QString, QString>> values() const;

private:
    QCheckBox *m_enabled;
    QLineEdit *m_fuelFee;
};
