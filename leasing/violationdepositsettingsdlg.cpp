/*
 * Lets the user edit the violation deposit settings: whether a fixed amount per vehicle applies,
 * how much it is, and after how many days a deposit counts as refundable. The constructor fills
 * the fields from the SYS section of the ini file, and savesetting() checks them and writes them
 * back together with the values of the embedded ConditionSettings. The dialog closes as accepted
 * only after a successful write.
 */
#include "violationdepositsettingsdlg.h"
#include "conditionsettings.h"
#include "inifile.h"
#include "messages.h"
#include "operationlog.h"
#include "session.h"
#include "violationdeposits.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSet_PF::TfrmSet_PF(QWidget *parent)
    : QDialog(parent), m_enabled(new QCheckBox(QStringLiteral("启用违章押金设置"), this)), m_amount(new QLineEdit(this)),
      m_days(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TfrmSet_PF"));
    setWindowTitle(QStringLiteral("设置为违章押金"));
    m_enabled->setObjectName(QStringLiteral("pflag"));
    m_amount->setObjectName(QStringLiteral("pfm"));
    auto *validator = new QDoubleValidator(-1e9, 1e9, 4, m_amount);
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    m_amount->setValidator(validator);
    m_days->setObjectName(QStringLiteral("pfdays"));
    m_days->setValidator(new QIntValidator(0, 36500, m_days));
    m_days->setText(QString::number(ViolationDeposits::refundableDays()));

    const Result<bool> pflag = Session::ini().readBool(QStringLiteral("SYS"), QStringLiteral("PFLAG"));
    const Result<double> pfm = Session::ini().readFloat(QStringLiteral("SYS"), QStringLiteral("PFM"));
    // Both values must be readable. If either fails, one message is shown, the box starts
    // unchecked and the amount stays blank.
    const bool stored = pflag.ok() && pfm.ok();
    if (!stored)
        Messages::error(pflag.ok() ? pfm.message() : pflag.message());
    const bool enabled = stored && pflag.value();
    m_enabled->setChecked(enabled);
    // Fifteen significant digits keep an amount such as 1234567.5 intact, where the default of six
    // would show 1.23457e+06.
    m_amount->setText(stored ? QString::number(pfm.value(), 'g', 15) : QString());
    // Set by hand because the box was checked before the connection below existed, so its toggled
    // signal reached nobody.
    m_amount->setEnabled(enabled);
    connect(m_enabled, &QCheckBox::toggled, m_amount, &QLineEdit::setEnabled);

    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("指定违章押金金额"), this));
    amountRow->addWidget(m_amount);
    amountRow->addWidget(new QLabel(QStringLiteral("元/车"), this));

    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(QStringLiteral("押金收取满"), this));
    daysRow->addWidget(m_days);
    daysRow->addWidget(new QLabel(QStringLiteral("天且无违章，标记为“可退还”"), this));

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Keeps Cancel from becoming the default button when it has the focus, so Enter there does not
    // discard the input.
    cancel->setAutoDefault(false);
    // Goes to savesetting() and not to accept(), so that a refused or failed save leaves the
    // dialog open.
    connect(ok, &QPushButton::clicked, this, &TfrmSet_PF::savesetting);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addLayout(amountRow);
    layout->addLayout(daysRow);
    m_condition = new ConditionSettings(this);
    layout->addWidget(m_condition);
    layout->addLayout(buttons);
}

// Checks first and writes last: a bad day count or a failed condition check returns before
// anything is stored.
void TfrmSet_PF::savesetting()
{
    bool valid = false;
    const int days = m_days->text().trimmed().toInt(&valid);
    // Catches an empty field too, since the validator does not stop the button from being clicked
    // while the text is incomplete.
    if (!valid || days < 0) {
        Messages::warning(QStringLiteral("可退还天数必须是不小于0的整数，请您重新输入！"));
        m_days->setFocus();
        m_days->selectAll();
        return;
    }
    if (!m_condition->check())
        return;
    // Everything goes into a single call, with the condition values appended to the three entries
    // here. The amount is written even when the box is off, so it is there again when the setting
    // is turned back on.
    const Outcome written = OperationLog::writeSettings(Session::ini(), QStringLiteral("违章押金设置"), QStringLiteral("SYS"),
        QList<QPair<QString, QString>>{
            {QStringLiteral("PFLAG"), m_enabled->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("PFM"), QString::number(m_amount->text().trimmed().toDouble(), 'g', 15)},
            {QStringLiteral("PFDAYS"), QString::number(days)}}
            + m_condition->values());
    // The dialog stays open with the input intact, so the user can try again.
    if (!written.ok()) {
        Messages::error(written.message());
        return;
    }
    Messages::information(QStringLiteral("设置成功!"));
    accept();
}
