/*
 * Assembles the driver form in its constructor: FieldGrid creates the inputs and binds them to
 * columns of 司机档案, then the required ones are registered with their messages, and the group is
 * stacked above the button bar. The gender choice is the one input the form binds by itself. For a
 * new driver, prepareNew() runs the base's preparation and then sets the gender again.
 */
#include "motormanadlg.h"
#include "datefield.h"
#include "genderchoice.h"
#include "fieldgrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

Tfrmmotormana::Tfrmmotormana(QWidget *parent) : EntryForm(QStringLiteral("司机档案"), QStringLiteral("ID"), parent)
{
    setWindowTitle(QStringLiteral("添加司机档案"));
    auto *group = new QGroupBox(QStringLiteral("档案信息"), this);
    // The grid is needed only while the form is built; the inputs belong to the group and the
    // bindings to the form's own binder, so both outlast it.
    FieldGrid grid(group, binder());

    // The caption is padded with spaces for display, while the second text is the column name and
    // must match the table exactly.
    auto *name = grid.addLine(QStringLiteral("姓    名"), QStringLiteral("姓名"));
    m_gender = new GenderChoice(group);
    grid.add(QStringLiteral("性    别"), m_gender);
    // add() only places a widget, so the binding is made here from a getter and a setter. Both
    // reach the choice through m_gender when they are called, so that pointer must stay valid as
    // long as the binder is used.
    binder().bind(QStringLiteral("性别"), [this] { return QVariant(m_gender->value()); },
                  [this](const QVariant &v) { m_gender->setValue(v.toString()); });
    auto *born = grid.addDate(QStringLiteral("出生年月"), QStringLiteral("出生年月"));
    grid.addPick(QStringLiteral("学    历"), QStringLiteral("学历"),
                 {QStringLiteral("初中"), QStringLiteral("高中"), QStringLiteral("中专"), QStringLiteral("大专"),
                  QStringLiteral("大本"), QStringLiteral("硕士"), QStringLiteral("博士"), QStringLiteral("其他")});
    auto *licensed = grid.addDate(QStringLiteral("领照日期"), QStringLiteral("领照日期"));
    auto *licence = grid.addLine(QStringLiteral("驾驶证号"), QStringLiteral("驾驶证号"));
    auto *classes = grid.addPick(QStringLiteral("准驾车型"), QStringLiteral("准驾车型"),
                                 {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("B1"),
                                  QStringLiteral("B2"), QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"),
                                  QStringLiteral("C4"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                                  QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("P")});
    auto *document = grid.addPick(QStringLiteral("证    件"), QStringLiteral("证件"),
                                  {QStringLiteral("身份证"), QStringLiteral("护照"), QStringLiteral("工作居留证"),
                                   QStringLiteral("暂住证"), QStringLiteral("军官证"), QStringLiteral("士兵证"),
                                   QStringLiteral("其他")});
    auto *documentNumber = grid.addLine(QStringLiteral("证件号码"), QStringLiteral("证件号码"));
    auto *hired = grid.addDate(QStringLiteral("聘用日期"), QStringLiteral("聘用日期"));
    grid.addCount(QStringLiteral("违章次数"), QStringLiteral("违章次数"));
    grid.addCount(QStringLiteral("出险次数"), QStringLiteral("出险次数"));
    auto *phone = grid.addLine(QStringLiteral("联系电话"), QStringLiteral("联系电话"));
    grid.addLine(QStringLiteral("邮    编"), QStringLiteral("邮编"));
    // The fourteen inputs before this one fill rows 0 to 6 in pairs, so the address takes row 7
    // and the memo row 8 without a gap. One more or one fewer ordinary input above would leave
    // half a row empty.
    grid.addLine(QStringLiteral("住    址"), QStringLiteral("住址"), true);
    grid.addMemo(QStringLiteral("备    注"), QStringLiteral("备注"));

    // Text inputs come first, then dates, then pick lists, which is not their order on the form.
    // Gender and the two counts need no entry because they hold a value from the start; 学历, 邮编, 住址
    // and 备注 may stay blank.
    addRequired(name, QStringLiteral("请您填写司机姓名！"));
    addRequired(licence, QStringLiteral("请您填写驾驶证号！"));
    addRequired(documentNumber, QStringLiteral("请您填写证件号码！"));
    addRequired(phone, QStringLiteral("请您填写联系电话！"));
    addRequired(born, QStringLiteral("请您填写出生年月！"));
    addRequired(licensed, QStringLiteral("请您填写领照日期！"));
    addRequired(hired, QStringLiteral("请您填写聘用日期！"));
    addRequired(classes, QStringLiteral("请您填写准驾车型！"));
    addRequired(document, QStringLiteral("请您填写证件！"));
    m_firstField = name;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttonBar());
}

void Tfrmmotormana::prepareNew()
{
    EntryForm::prepareNew();
    // This comes after the base's preparation because a blank value sent through the gender
    // binding would select 女; a new driver has to start with 男.
    m_gender->selectMale();
}
