#pragma once

// What the deferred-money form tests share: their rows, a second workstation, and named
// widgets of a form.

#include "../../leasing/tests/leasingfixture.h"
#include "bookingsrows.h"

#include <QComboBox>
#include <QTest>

// Types a number into a form's editable number list and presses Enter.
inline void enterNumber(QObject *form, const QString &number)
{
    QComboBox *field = child<QComboBox>(form, "contractNumber");
    field->setEditText(number);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
}

// The numbers a form's number list offers.
inline QStringList offeredNumbers(QObject *form)
{
    QComboBox *field = child<QComboBox>(form, "contractNumber");
    QStringList numbers;
    for (int i = 0; i < field->count(); ++i)
        numbers << field->itemText(i);
    return numbers;
}
