/*
 * Builds the dialog that enters a new customer into the table 客户档案. The constructor creates the
 * input fields, binds each to a column through the form's binder and lists the ones that must be
 * filled. prepareNew gives an empty form with a proposed customer number, validate decides whether
 * the input may be saved, and store leaves the writing to EntryForm and then keeps the number that
 * was saved.
 */
#include "formhelpers.h"
#include "sqlstatement.h"
#include "addcusdlg.h"
#include "datefield.h"
#include "formparts.h"
#include "helpers.h"
#include "inifile.h"
#include "messages.h"
#include "session.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FormParts::named;

Tfrmaddcus::Tfrmaddcus(QWidget *parent)
    : EntryForm(QStringLiteral("客户档案"), QStringLiteral("ID"), parent),
      m_number(named(new QLineEdit(this), QStringLiteral("number"))),
      m_name(named(new QLineEdit(this), QStringLiteral("name"))),
      m_sex(named(new QComboBox(this), QStringLiteral("sex"))),
      m_birthday(named(new DateField(this), QStringLiteral("birthday"))),
      m_document(named(new QComboBox(this), QStringLiteral("document"))),
      m_documentNumber(named(new QLineEdit(this), QStringLiteral("documentNumber"))),
      m_licence(named(new QLineEdit(this), QStringLiteral("licence"))),
      m_phone(named(new QLineEdit(this), QStringLiteral("phone"))),
      m_email(named(new QLineEdit(this), QStringLiteral("email"))),
      m_address(named(new QLineEdit(this), QStringLiteral("address"))),
      m_postcode(named(new QLineEdit(this), QStringLiteral("postcode"))),
      m_remark(named(new QLineEdit(this), QStringLiteral("remark"))),
      m_registered(named(new DateField(this), QStringLiteral("registerDate")))
{
    setObjectName(QStringLiteral("Tfrmaddcus"));
    setWindowTitle(QStringLiteral("添加客户信息"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Kinds of document beyond the three listed may be typed in; NoInsert keeps such text from
    // being added to the list.
    m_document->setEditable(true);
    m_document->setInsertPolicy(QComboBox::NoInsert);
    m_document->addItems({QStringLiteral("身份证"), QStringLiteral("驾驶证"), QStringLiteral("军官证")});

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("客户编号"), m_number);
    form->addRow(QStringLiteral("姓    名"), m_name);
    form->addRow(QStringLiteral("性    别"), m_sex);
    form->addRow(QStringLiteral("生    日"), m_birthday);
    form->addRow(QStringLiteral("证    件"), m_document);
    form->addRow(QStringLiteral("证件号码"), m_documentNumber);
    form->addRow(QStringLiteral("驾驶证号"), m_licence);
    form->addRow(QStringLiteral("联系电话"), m_phone);
    form->addRow(QStringLiteral("电子信箱"), m_email);
    form->addRow(QStringLiteral("联系地址"), m_address);
    form->addRow(QStringLiteral("邮    编"), m_postcode);
    form->addRow(QStringLiteral("备    注"), m_remark);
    form->addRow(QStringLiteral("登记日期"), m_registered);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttonBar());

    // These strings are column names, not captions. They differ from the labels above, which pad
    // short words with spaces (姓    名 against 姓名), so the two must not be swapped.
    binder().bind(QStringLiteral("客户编号"), m_number);
    binder().bind(QStringLiteral("姓名"), m_name);
    binder().bind(QStringLiteral("性别"), m_sex);
    binder().bind(QStringLiteral("生日"), m_birthday);
    binder().bind(QStringLiteral("证件"), m_document);
    binder().bind(QStringLiteral("证件号码"), m_documentNumber);
    binder().bind(QStringLiteral("驾驶证号"), m_licence);
    binder().bind(QStringLiteral("联系电话"), m_phone);
    binder().bind(QStringLiteral("电子信箱"), m_email);
    binder().bind(QStringLiteral("联系地址"), m_address);
    binder().bind(QStringLiteral("邮编"), m_postcode);
    binder().bind(QStringLiteral("备注"), m_remark);
    binder().bind(QStringLiteral("登记日期"), m_registered);

    addRequired(m_name, QStringLiteral("请您填写客户姓名！"));
    addRequired(m_document, QStringLiteral("请您填写客户证件！"));
    addRequired(m_documentNumber, QStringLiteral("请您填写客户证件号码！"));
    addRequired(m_phone, QStringLiteral("请您填写客户联系电话！"));
    addRequired(m_sex, QStringLiteral("请您填写客户性别！"));
    addRequired(m_registered, QStringLiteral("请您填写登记日期！"));

    m_storeFailedText = QStringLiteral("数据库发生异常,存储操作失败！");
    m_firstField = m_name;
    saveExitButton()->setDefault(true);
    setMode(QStringLiteral("append"));
    // The mode sets the entry form's own captions; this form keeps its two buttons.
    saveContinueButton()->hide();
    saveExitButton()->setText(QStringLiteral("确定"));
    cancelButton()->setText(QStringLiteral("取消"));
}

void Tfrmaddcus::prepareNew()
{
    // Clearing comes first, because the lines after it set values that a later clear would wipe.
    binder().clear();
    // No sex is preselected, so the required check can catch a choice the user forgot.
    m_sex->setCurrentIndex(-1);
    m_document->setCurrentIndex(-1);
    // The box is editable and holds text besides its index, so the text is emptied too.
    m_document->setEditText(QString());
    m_registered->setValue(QDate::currentDate());
    try {
        m_number->setText(Session::bast().nextnumber(QStringLiteral("客户档案"), QStringLiteral("客户编号"), 5));
    } catch (const FoundationError &) {
        // Failing to get a number does not stop the entry: the field stays empty and validate asks
        // the user to type one.
        m_number->clear();
    }
}

// Checks the customer number first, since it is not among the addRequired fields and must also be
// unique, then leaves the remaining fields to checkRequired. The first failure warns, moves the
// focus and ends the check.
bool Tfrmaddcus::validate()
{
    const QString number = m_number->text().trimmed();
    if (number.isEmpty()) {
        Messages::warning(QStringLiteral("请您填写客户编号！"));
        m_number->setFocus();
        return false;
    }
    // The user can overwrite the proposed number, so whatever stands in the field is looked up in
    // the table.
    if (!valueabsent(QStringLiteral("客户档案"), QStringLiteral("客户编号"), number)) {
        Messages::warning(QStringLiteral("当前填写的客户编号编号已存在,请更换其他编号！"));
        m_number->setFocus();
        return false;
    }
    return checkRequired();
}

QVariant Tfrmaddcus::store()
{
    const QVariant key = EntryForm::store();
    // Set only after the base class has stored the row; an exception from it would leave the
    // previous number in place. Trimmed as in validate, so it matches the value checked there.
    m_storedNumber = m_number->text().trimmed();
    return key;
}
