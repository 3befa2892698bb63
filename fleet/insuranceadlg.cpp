/*
 * Entry dialog for one insurance policy. The constructor makes the inputs, names each after its
 * database column and binds it to that column, so the base form can carry values between record
 * and widgets. The same names let field() find an input again, which the required list and
 * validate() rely on. Validation stops at the first failing check.
 */
#include "formhelpers.h"
#include "sqlstatement.h"
#include "insuranceadlg.h"
#include "datefield.h"
#include "fleetinputs.h"
#include "helpers.h"
#include "insurance.h"
#include "messages.h"
#include "numberinput.h"
#include "vehicles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Tfrminsurancea::Tfrminsurancea(QWidget *parent) : EntryForm(Policies::table(), QStringLiteral("ID"), parent)
{
    setObjectName(QStringLiteral("frminsurancea"));
    m_storeFailedText = QStringLiteral("数据库发生异常，存储失败！");
    auto *box = new QGroupBox(QStringLiteral("车辆保单明细"), this);
    auto *form = new QFormLayout(box);

    // The plate is written to 上保车辆 trimmed; the pick list offers every registered plate.
    m_plate = new QComboBox(box);
    m_plate->setObjectName(QStringLiteral("上保车辆"));
    m_plate->setEditable(true);
    m_plate->setInsertPolicy(QComboBox::NoInsert);
    fillplates(m_plate);
    // Filling an empty combo box selects its first item, so the text is cleared; otherwise a new
    // policy would start with some vehicle's plate already entered.
    m_plate->setEditText(QString());
    binder().bind(QStringLiteral("上保车辆"), [this] { return QVariant(m_plate->currentText().trimmed()); },
                  [this](const QVariant &v) { m_plate->setEditText(v.toString()); });
    form->addRow(QStringLiteral("保车牌号"), m_plate);

    // The first of each pair is the column and object name, the second only the label, so a
    // caption can be respaced freely but a column name cannot.
    for (const auto &[column, caption] : {std::pair{"保单号", "保 单 号"}, std::pair{"保险类型", "保险类型"}}) {
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QString::fromUtf8(column));
        binder().bind(QString::fromUtf8(column), edit);
        form->addRow(QString::fromUtf8(caption), edit);
    }
    for (const char *column : {"投保金额", "交纳保金"}) {
        QLineEdit *edit = NumberInput::create(box, QString::fromUtf8(column));
        NumberInput::bind(binder(), QString::fromUtf8(column), edit);
        form->addRow(QString::fromUtf8(column), edit);
    }
    for (const auto &[column, caption] : {std::pair{"投保日期", "投保时间"}, std::pair{"停保日期", "停保日期"}}) {
        auto *date = new DateField(box);
        date->setObjectName(QString::fromUtf8(column));
        binder().bind(QString::fromUtf8(column), date);
        form->addRow(QString::fromUtf8(caption), date);
    }
    auto *remark = new QPlainTextEdit(box);
    remark->setObjectName(QStringLiteral("备注"));
    binder().bind(QStringLiteral("备注"), remark);
    form->addRow(QStringLiteral("备   注"), remark);

    // These calls look the inputs up by object name, so they must follow the creation of the
    // inputs. The search goes through child objects, which is why it works before the dialog has
    // its layout.
    addRequired(m_plate, QStringLiteral("请您填写投保车辆车牌号！"));
    addRequired(field(QStringLiteral("保单号")), QStringLiteral("请您填写保单号！"));
    addRequired(field(QStringLiteral("保险类型")), QStringLiteral("请您填写保险类型！"));
    addRequired(field(QStringLiteral("投保金额")), QStringLiteral("请您填写投保金额！"));
    addRequired(field(QStringLiteral("交纳保金")), QStringLiteral("请您填写交纳的保金额！"));
    m_firstField = m_plate;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addWidget(buttonBar());
    setWindowTitle(QStringLiteral("车辆保险录入"));
    resize(460, 420);
}

// Gives null for a name that no child carries.
QWidget *Tfrminsurancea::field(const QString &column) const { return findChild<QWidget *>(column); }

bool Tfrminsurancea::validate()
{
    if (!checkRequired())
        return false;
    // Only 保存继续 insists on the period of cover.
    if (continuing()) {
        for (const auto &[column, message] : {std::pair{"投保日期", "请您填写投保日期！"}, std::pair{"停保日期", "请您填写停保日期！"}}) {
            // The cast is unchecked and holds because the constructor makes a DateField under both
            // names; the amounts below depend on a QLineEdit in the same way.
            auto *date = static_cast<DateField *>(field(QString::fromUtf8(column)));
            if (date->isEmpty()) {
                Messages::warning(QString::fromUtf8(message));
                date->setFocus();
                return false;
            }
        }
    }
    // The helper has already shown its message, so nothing more is said here.
    if (!FleetInputs::requireRegisteredPlate(m_plate))
        return false;
    for (const char *column : {"投保金额", "交纳保金"}) {
        auto *edit = static_cast<QLineEdit *>(field(QString::fromUtf8(column)));
        // Empty text passes this test, but both amounts are on the required list checked at the
        // top. Other text that is no number in 投保金额 gives 请您正确填写投保金额！.
        if (!NumberInput::isNumberOrEmpty(edit->text())) {
            Messages::warning(QStringLiteral("请您正确填写") + QString::fromUtf8(column) + QStringLiteral("！"));
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void Tfrminsurancea::prepareNew()
{
    // Set again because afterLoad() replaces the constructor's title.
    setWindowTitle(QStringLiteral("车辆保险录入"));
    EntryForm::prepareNew();
}

void Tfrminsurancea::afterLoad() { setWindowTitle(QStringLiteral("车辆保险修改")); }
