/*
 * Lets the operator pick COM1 to COM4 and stores the number as PORT COMPOST. Each show reads the
 * stored value into the buttons, save() writes the checked one back, and
 * OperatorLogin::openCardReader() reads the same entry when it opens the reader.
 */
#include "setcarddlg.h"
#include "inifile.h"
#include "messages.h"
#include "operationlog.h"
#include "session.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrmsetcard::Tfrmsetcard(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("读写开启设置"));
    auto *group = new QGroupBox(QStringLiteral("选择端口"), this);
    auto *ports = new QHBoxLayout(group);
    // List position and port differ by one: index 0 is COM1. The buttons share one parent, so Qt
    // lets only one be checked at a time.
    for (int port = 1; port <= 4; ++port) {
        auto *choice = new QRadioButton(QStringLiteral("COM%1").arg(port), group);
        choice->setObjectName(QStringLiteral("com%1").arg(port));
        ports->addWidget(choice);
        m_ports << choice;
    }
    m_ports.first()->setChecked(true);

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(save, &QPushButton::clicked, this, &Tfrmsetcard::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

int Tfrmsetcard::checkedPort() const
{
    for (int i = 0; i < m_ports.size(); ++i)
        if (m_ports[i]->isChecked())
            return i + 1;
    return 1;
}

void Tfrmsetcard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const Result<int> stored = Session::ini().readInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST"));
    if (!stored.ok())
        Messages::error(stored.message());
    // An unreadable setting has been reported by now and is then treated as COM1. A stored 3
    // checks index 2.
    const int port = stored.ok() ? stored.value() : 1;
    // A value outside COM1 to COM4 leaves COM1 checked.
    m_ports.at(port >= 1 && port <= 4 ? port - 1 : 0)->setChecked(true);
}

void Tfrmsetcard::save()
{
    const Outcome written = OperationLog::writeSettings(Session::ini(), QStringLiteral("读写卡器端口设置"), QStringLiteral("PORT"),
                                                        {{QStringLiteral("COMPOST"), QString::number(checkedPort())}});
    // A failed write keeps the dialog open with the choice intact, so saving can be tried again.
    if (!written.ok()) {
        Messages::error(written.message());
        return;
    }
    Messages::information(QStringLiteral("端口成功保存！"));
    accept();
}
