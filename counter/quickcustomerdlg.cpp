/*
 * Builds the entry form for a new row of 客户档案, checks it and remembers the number it was stored
 * under. The constructor ties the inputs to their columns and registers the fields that must be
 * filled, and prepareNew() supplies the starting values, among them a proposed number.
 * addquickcustomer() runs the entry form's save, for which validate() and store() are the steps
 * specific to this dialog. storedNumber() stays empty until a store has succeeded.
 */
#include "formhelpers.h"
#include "sqlstatement.h"
#include "quickcustomerdlg.h"
#include "datefield.h"
#include "fieldgrid.h"
#include "formparts.h"
#include "helpers.h"
#include "inifile.h"
#include "messages.h"
#include "personrecords.h"
#include "session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FormParts::named;

Tfrmaddcus::Tfrmaddcus(QWidget *parent) : EntryForm(QStringLiteral("客户档案"), QStringLiteral("ID"), parent)
{
    setObjectName(QStringLiteral("Tfrmaddcus"));
    setWindowTitle(QStringLiteral("添加客户信息"));
    auto *fields = new QWidget(this);
    FieldGrid grid(fields, binder());
    m_number = named(grid.addLine(QStringLiteral("客户编号"), QStringLiteral("客户编号")), QStringLiteral("number"));
    m_name = named(grid.addLine(QStringLiteral("姓    名"), QStringLiteral("姓名")), QStringLiteral("name"));
    m_sex = named(new QComboBox(fields), QStringLiteral("sex"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // This combo box is made here and not by the grid, so it has to be bound to its column by
    // hand; without this the chosen sex would not belong to the record.
    binder().bind(QStringLiteral("性别"), m_sex);
    grid.add(QStringLiteral("性    别"), m_sex);
    m_birthday = named(grid.addDate(QStringLiteral("生    日"), QStringLiteral("生日")), QStringLiteral("birthday"));
    m_document = named(grid.addPick(QStringLiteral("证    件"), QStringLiteral("证件"),
                                    {QStringLiteral("身份证"), QStringLiteral("驾驶证"), QStringLiteral("军官证")}),
                       QStringLiteral("document"));
    m_documentNumber = named(grid.addLine(QStringLiteral("证件号码"), QStringLiteral("证件号码")), QStringLiteral("documentNumber"));
    m_licence = named(grid.addLine(QStringLiteral("驾驶证号"), QStringLiteral("驾驶证号")), QStringLiteral("licence"));
    m_phone = named(grid.addLine(QStringLiteral("联系电话"), QStringLiteral("联系电话")), QStringLiteral("phone"));
    m_email = named(grid.addLine(QStringLiteral("电子信箱"), QStringLiteral("电子信箱")), QStringLiteral("email"));
    m_address = named(grid.addLine(QStringLiteral("联系地址"), QStringLiteral("联系地址")), QStringLiteral("address"));
    m_postcode = named(grid.addLine(QStringLiteral("邮    编"), QStringLiteral("邮编")), QStringLiteral("postcode"));
    m_remark = named(grid.addLine(QStringLiteral("备    注"), QStringLiteral("备注")), QStringLiteral("remark"));
    m_registered = named(grid.addDate(QStringLiteral("登记日期"), QStringLiteral("登记日期")), QStringLiteral("registerDate"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addWidget(buttonBar());

    // 客户编号 is not registered here because validate() checks it itself, for being filled and for
    // being unused.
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
    binder().clear();
    // Index -1 leaves no sex chosen, so the operator has to pick one instead of silently getting
    // 男, the first item.
    m_sex->setCurrentIndex(-1);
    m_document->setCurrentIndex(-1);
    m_document->setEditText(QString());
    m_registered->setValue(QDate::currentDate());
    const Result<QString> number = PersonRecords(PersonKind::customer()).nextNumber();
    // When no number can be obtained the field stays empty, and validate() then insists that the
    // operator types one.
    m_number->setText(number ? number.value() : QString());
}

// The number is checked first, blank before taken, and each refusal puts the focus back on it. The
// registered fields are looked at only once the number is accepted.
bool Tfrmaddcus::validate()
{
    const QString number = m_number->text().trimmed();
    if (number.isEmpty()) {
        Messages::warning(QStringLiteral("请您填写客户编号！"));
        m_number->setFocus();
        return false;
    }
    if (!valueabsent(QStringLiteral("客户档案"), QStringLiteral("客户编号"), number)) {
        Messages::warning(QStringLiteral("当前填写的客户编号编号已存在,请更换其他编号！"));
        m_number->setFocus();
        return false;
    }
    return checkRequired();
}

// The number is kept only after the base class reports success, so a refused store leaves
// storedNumber() as it was. It is trimmed just as in validate(), so spaces around the typed number
// do not reach the caller.
Result<QVariant> Tfrmaddcus::store()
{
    const Result<QVariant> stored = EntryForm::store();
    if (stored)
        m_storedNumber = m_number->text().trimmed();
    return stored;
}
