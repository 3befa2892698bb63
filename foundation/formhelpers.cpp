/*
 * Connects core reads with form widgets and turns their failures into messages for the operator.
 * The checks answer false only after the operator has been told why, so a caller can simply stop.
 */
#include "formhelpers.h"
#include "messages.h"
#include "personrecords.h"
#include "recordbinder.h"
#include "rowwriter.h"
#include "vehicles.h"

#include <QComboBox>
#include <QWidget>

void fillplates(QComboBox *pickList)
{
    pickList->clear();
    // The list is already cleared here, so a failed read leaves it empty rather than showing old
    // plates.
    pickList->addItems(valueOrSaid(allplates()));
}

bool numberfree(const QString &number, NumberKind kind)
{
    const Result<bool> taken = numbertaken(number, kind);
    if (!taken) {
        Messages::error(taken.message());
        return false;
    }
    if (!taken.value())
        return true;
    Messages::warning(QStringLiteral("该编号已存在,系统将重新生成一个编号,请您重新保存数据!"));
    return false;
}

bool lengthsAccepted(const QString &table, const QList<QPair<QWidget *, QString>> &inputs)
{
    for (const auto &[input, column] : inputs) {
        const QString refusal = RowWriter::lengthRefusal(table, column, RecordBinder::displayedText(input));
        if (refusal.isEmpty())
            continue;
        Messages::warning(refusal);
        input->setFocus();
        return false;
    }
    return true;
}
