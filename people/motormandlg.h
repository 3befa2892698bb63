#pragma once

#include "listform.h"

// The driver list "司机管理": the drivers in the order they were entered, counted under 姓名.
class Tfrmmotorman : public ListForm
{
    Q_OBJECT
public:
    explicit Tfrmmotorman(QWidget *parent = nullptr);

    static Description listDescription();

protected:
    QDialog *createEntryForm(const QVariant &key) override;
};
