/*
 * Offers the driver names of 司机档案, read once while the window is built, as a checkable list and
 * passes the ticked ones on through a signal. The OK button runs choosedrivers, which joins the
 * ticked names, emits driversChosen and then closes; cancelling closes without emitting.
 */
#include "driverpickerdlg.h"
#include "helpers.h"
#include "session.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

Tfrmchosemotorman::Tfrmchosemotorman(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("Tfrmchosemotorman"));
    setWindowTitle(QStringLiteral("选择司机"));
    // Closing by either button also deletes the window, so a holder needs a pointer that notices
    // this, as the QPointer in DriverField does.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_list->setObjectName(QStringLiteral("driverList"));
    QSqlQuery query(Session::db());
    if (query.exec(QStringLiteral("select 姓名 from 司机档案 order by ID")))
        while (query.next()) {
            auto *item = new QListWidgetItem(query.value(0).toString().trimmed(), m_list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The check box is drawn only once an item has a check state.
            item->setCheckState(Qt::Unchecked);
        }
    auto *ok = new QPushButton(QStringLiteral("确定保存"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto *cancel = new QPushButton(QStringLiteral("取消退出"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Tfrmchosemotorman::choosedrivers);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(180, 240);
}

void Tfrmchosemotorman::placeBeside(const QWidget *button)
{
    // A button 30 wide at screen point (400, 300) has its corner at (430, 300), which puts the
    // window at (435, 325).
    const QPoint topRight = button->mapToGlobal(QPoint(button->width(), 0));
    move(topRight.x() + 5, topRight.y() + 25);
}

QString Tfrmchosemotorman::checkedDrivers() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            names << m_list->item(i)->text();
    return PlateList::join(names);
}

void Tfrmchosemotorman::choosedrivers()
{
    // Emitted before accept(), since accepting sets off the deletion of this window.
    emit driversChosen(checkedDrivers());
    accept();
}
