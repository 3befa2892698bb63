/*
 * Edits the two reminder thresholds and their start-up switches, reading them from the session's
 * configuration when the dialog is built and writing them back on save. The constructor fills the
 * fields from a WarnSettings; savewarnsettings builds a new one from the fields and closes the
 * dialog only after the write has succeeded. Cancelling rejects the dialog and writes nothing.
 */
#include "remindersettingsdlg.h"
#include "formparts.h"
#include "messages.h"
#include "reminders.h"
#include "session.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Builds one titled box around widgets the caller has already created. Adding them to the layout
// moves them under the box, while the caller's pointers stay valid.
QGroupBox *group(const QString &title, const QString &before, QLineEdit *days, QCheckBox *atStart, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(before, box));
    row->addWidget(days);
    row->addWidget(new QLabel(QStringLiteral("天提醒"), box));
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(atStart);
    return box;
}

} // namespace

Tfrmwarnset::Tfrmwarnset(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmwarnset"));
    setWindowTitle(QStringLiteral("提醒设置"));
    m_rentalDays = FormParts::named(new QLineEdit(this), QStringLiteral("rentalDays"));
    m_inspectionDays = FormParts::named(new QLineEdit(this), QStringLiteral("inspectionDays"));
    m_rentalAtStart = FormParts::named(new QCheckBox(QStringLiteral("软件启动时自动提醒"), this), QStringLiteral("rentalAtStart"));
    m_inspectionAtStart =
        FormParts::named(new QCheckBox(QStringLiteral("软件启动时自动提醒"), this), QStringLiteral("inspectionAtStart"));
    for (QLineEdit *days : {m_rentalDays, m_inspectionDays}) {
        // Accepts an optional minus and up to four digits, so -9999 to 9999. An empty field and a
        // lone "-" pass as well, which is why savewarnsettings still checks the conversion.
        days->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,4}")), days));
        days->setFixedWidth(80);
    }
    auto *save = FormParts::commandButton(QStringLiteral("保存退出"), QStringLiteral("saveButton"), this);
    auto *cancel = FormParts::commandButton(QStringLiteral("取消退出"), QStringLiteral("cancelButton"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group(QStringLiteral("租赁到期提醒设置"), QStringLiteral("超出"), m_rentalDays, m_rentalAtStart, this));
    layout->addWidget(group(QStringLiteral("车辆验车提醒设置"), QStringLiteral("提前"), m_inspectionDays, m_inspectionAtStart, this));
    layout->addLayout(buttons);
    // Connected before the settings are read, because a failed read leaves the constructor early
    // and the buttons must work then too.
    connect(save, &QPushButton::clicked, this, &Tfrmwarnset::savewarnsettings);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A configuration that cannot be read leaves the fields empty: nothing is made up.
    const Result<WarnSettings> read = WarnSettings::read(Session::ini());
    if (!read.ok()) {
        Messages::error(read.message());
        return;
    }
    const WarnSettings &s = read.value();
    m_rentalDays->setText(QString::number(s.rentalDays));
    m_inspectionDays->setText(QString::number(s.inspectionDays));
    m_rentalAtStart->setChecked(s.rentalAtStart);
    m_inspectionAtStart->setChecked(s.inspectionAtStart);
}

// Saves both thresholds or neither: the first field that is no whole number ends the save before
// anything is written.
bool Tfrmwarnset::savewarnsettings()
{
    WarnSettings s;
    bool ok = false;
    for (QLineEdit *days : {m_rentalDays, m_inspectionDays}) {
        (days == m_rentalDays ? s.rentalDays : s.inspectionDays) = days->text().trimmed().toInt(&ok);
        if (!ok) {
            Messages::warning(QStringLiteral("请您输入提醒的天数（整数）！"));
            days->setFocus();
            days->selectAll();
            return false;
        }
    }
    s.rentalAtStart = m_rentalAtStart->isChecked();
    s.inspectionAtStart = m_inspectionAtStart->isChecked();
    if (const Outcome written = s.write(Session::ini()); !written.ok()) {
        // The form stays open with what was typed.
        Messages::error(written.message());
        return false;
    }
    Messages::information(QStringLiteral("设置成功！"));
    accept();
    return true;
}
