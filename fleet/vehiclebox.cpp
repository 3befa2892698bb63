/*
 * Builds a form of caption and value labels from the item list and fills it from one record at a
 * time. The constructor creates a label per item and files it under its column name, and
 * showVehicle later looks labels up by the same names. A box starts in the cleared state and
 * returns to it through clearVehicle.
 */
#include "vehiclebox.h"
#include "bast.h"
#include "picture.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

VehicleBox::VehicleBox(const QList<Item> &items, QWidget *parent)
    : QGroupBox(QStringLiteral("车辆信息"), parent), m_items(items)
{
    setObjectName(QStringLiteral("vehicleBox"));
    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("vehiclePhoto"));
    m_photo->setFixedSize(200, 160);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setFrameShape(QFrame::StyledPanel);
    auto *values = new QFormLayout;
    for (const Item &item : items) {
        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("value_") + item.column);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values->addRow(item.caption, value);
        // Columns should differ: a second item with the same column would replace the first label
        // here, leaving that one blank.
        m_values.insert(item.column, value);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_photo, 0, Qt::AlignHCenter);
    layout->addLayout(values);
    layout->addStretch();
    clearVehicle();
}

void VehicleBox::showVehicle(const QSqlRecord &vehicle)
{
    // The photo label takes up space only when Picture::show reports true.
    m_photo->setVisible(Picture::show(m_photo, vehicle.value(QStringLiteral("图片路径")).toString()));
    for (const Item &item : m_items) {
        const QVariant value = vehicle.value(item.column);
        QString text;
        switch (item.kind) {
        case Item::Text:
            text = value.toString();
            break;
        case Item::Date: {
            const QDate date = SqlRead::date(value);
            text = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("?");
            break;
        }
        case Item::Kilometres: {
            bool ok = false;
            const double km = value.toString().trimmed().toDouble(&ok);
            // Rounds to whole kilometres, so "12345.6" gives 12346公里. The null test is separate
            // because a typed null can convert to 0.
            text = ok && !value.isNull() ? QString::number(qlonglong(std::llround(km))) + QStringLiteral("公里")
                                         : QStringLiteral("?");
            break;
        }
        }
        m_values.value(item.column)->setText(text);
    }
}

void VehicleBox::clearVehicle()
{
    m_photo->clear();
    m_photo->hide();
    for (QLabel *value : std::as_const(m_values))
        value->clear();
}

QString VehicleBox::valueText(const QString &column) const
{
    // An unknown column yields a null pointer, hence an empty string.
    const QLabel *value = m_values.value(column);
    return value ? value->text() : QString();
}
