#include "numberinput.h"
#include "recordbinder.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace NumberInput {

void restrict(QLineEdit *edit)
{
    static const QRegularExpression number(QStringLiteral("[0-9]*\\.?[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(number, edit));
}

QLineEdit *create(QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    restrict(edit);
    return edit;
}

void bind(RecordBinder &binder, const QString &column, QLineEdit *edit)
{
    binder.bind(column, [edit] { return QVariant(edit->text().trimmed()); },
                [edit](const QVariant &value) {
                    const bool none = value.isNull() || value.toString().trimmed().isEmpty();
                    edit->setText(none ? QString() : QString::number(value.toDouble(), 'g', 15));
                });
}

bool isNumberOrEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    // What restrict() lets the operator type: no sign, exponent, "inf" or second point, and
    // below a trillion, which every number and money column of both engines holds.
    static const QRegularExpression shape(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    return shape.match(trimmed).hasMatch() && trimmed.toDouble() < 1e12;
}

} // namespace NumberInput
