#include "fleetinputs.h"
#include <QComboBox>
#include "messages.h"
#include "vehicles.h"
#include "datagrid.h"
#include "recordbinder.h"
#include "schema.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QTableView>

namespace FleetInputs {

bool requireRegisteredPlate(QComboBox *plateField)
{
    const QString plate = plateField->currentText().trimmed();
    if (VehicleRegister::plateExists(plate))
        return true;
    Messages::error(VehicleRegister::unknownPlateText(plate));
    plateField->setFocus();
    return false;
}


namespace {

// The shortest text of a stored number ("40", "7.45"), empty for none.
QString numberText(const QVariant &value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return QString();
    return QString::number(value.toDouble(), 'g', 15);
}

} // namespace

QLineEdit *numberEdit(QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), edit));
    return edit;
}

void bindNumber(RecordBinder &binder, const QString &column, QLineEdit *edit)
{
    binder.bind(column, [edit] { return QVariant(edit->text().trimmed()); },
                [edit](const QVariant &value) { edit->setText(numberText(value)); });
}

bool isNumberOrEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    bool ok = false;
    trimmed.toDouble(&ok);
    return ok;
}

bool showPhoto(QLabel *label, const QString &path)
{
    QPixmap picture;
    if (path.trimmed().isEmpty() || !picture.load(path) || picture.isNull()) {
        label->clear();
        label->hide();
        return false;
    }
    const int width = qMax(label->width(), 80);
    label->setPixmap(picture.scaledToWidth(width, Qt::SmoothTransformation));
    label->setScaledContents(false);
    label->show();
    return true;
}

void arrangeColumns(DataGrid *grid, const QString &table, const QStringList &columns)
{
    // Hidden columns are kept by the grid itself; the order is laid again after each reset.
    QStringList hidden;
    if (const Schema::Table *t = Schema::table(table))
        for (const Schema::Column &c : t->columns)
            if (!columns.contains(c.name))
                hidden << c.name;
    grid->setHiddenColumns(hidden);
    auto order = [grid, columns] {
        QHeaderView *header = grid->view()->horizontalHeader();
        const QSqlRecord record = grid->model()->record();
        int visual = 0;
        for (const QString &name : columns) {
            const int logical = record.indexOf(name);
            if (logical < 0)
                continue;
            const int from = header->visualIndex(logical);
            if (from != visual)
                header->moveSection(from, visual);
            ++visual;
        }
    };
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, order);
    order();
}

} // namespace FleetInputs
