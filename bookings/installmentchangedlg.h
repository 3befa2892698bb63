#pragma once

#include "money.h"

#include <QDate>
#include <QDialog>
#include <QVariant>

class DateField;
class QLineEdit;
class QPushButton;

// "分期结算修改": the date and amount of one payment, changed in place.
class Tfrmeditstages : public QDialog
{
    Q_OBJECT
public:
    Tfrmeditstages(QWidget *parent, const QVariant &id, const QDate &day, Money amount);

    // "保存": checks, stores the payment and the contract's new received amount, closes.
    bool save();

private:
    QVariant m_id;
    DateField *m_date;
    QLineEdit *m_amount;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
