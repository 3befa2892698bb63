#include "carinstockadlg.h"
#include "baselists.h"
#include "datefield.h"
#include "fleetinputs.h"
#include "formservice.h"
#include "messages.h"
#include "vehicles.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Caption of each input and the unit written after it, in the order of input.
struct FieldCaption
{
    const char *column;
    const char *caption;
    const char *unit;
};

const FieldCaption captions[] = {
    {"车牌号", "车 牌 号", ""},       {"行驶证号", "行驶证号", ""},   {"发动机号", "发动机号", ""},
    {"车型", "车    型", ""},         {"车名", "车    名", ""},         {"颜色", "颜    色", ""},
    {"出厂日期", "出厂日期", ""},     {"里程", "里    程", ""},         {"燃油类型", "燃油类型", ""},
    {"登记日期", "登记日期", ""},     {"下次验车", "下次验车", ""},     {"保单号", "保 单 号", ""},
    {"营运号", "运 营 号", ""},       {"租车押金", "租车押金", "（元）"}, {"时租价格", "时租价格", "（元/小时）"},
    {"日租价格", "日租价格", "（元/天）"}, {"月租价格", "月租价格", "（元/天）"}, {"年租价格", "年租价格", "（元/天）"},
    {"备注", "备    注", ""},         {"日限里程", "日限里程", ""},     {"超里程罚金", "超里程罚金", "（元/公里）"},
};

} // namespace

Tfrmcarinstocka::Tfrmcarinstocka(QWidget *parent)
    : EntryForm(VehicleRegister::table(), VehicleRegister::keyColumn(), parent)
{
    setObjectName(QStringLiteral("frmcarinstocka"));
    m_storeFailedText = QStringLiteral("数据库发生异常，存储失败！");
    auto *plate = addText(QStringLiteral("车牌号"));
    // Plates are joined with "/" in rentals, so a plate can never hold one.
    plate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/]*")), plate));
    addText(QStringLiteral("行驶证号"));
    addText(QStringLiteral("发动机号"));
    addPick(QStringLiteral("车型"), BaseList::of(BaseList::Types).words());
    addPick(QStringLiteral("车名"), BaseList::of(BaseList::Names).words());
    addPick(QStringLiteral("颜色"), BaseList::of(BaseList::Colours).words());
    addDate(QStringLiteral("出厂日期"));
    addNumber(QStringLiteral("里程"));
    addPick(QStringLiteral("燃油类型"), BaseList::of(BaseList::Fuels).words());
    addDate(QStringLiteral("登记日期"));
    addDate(QStringLiteral("下次验车"));
    addText(QStringLiteral("保单号"));
    addText(QStringLiteral("营运号"));
    for (const char *money : {"租车押金", "时租价格", "日租价格", "月租价格", "年租价格"})
        addNumber(QString::fromUtf8(money));
    auto *remark = new QPlainTextEdit(this);
    remark->setObjectName(QStringLiteral("备注"));
    binder().bind(QStringLiteral("备注"), remark);
    m_columns << QStringLiteral("备注");
    addNumber(QStringLiteral("日限里程"));
    addNumber(QStringLiteral("超里程罚金"));

    binder().bind(QStringLiteral("图片路径"), [this] { return QVariant(m_photoPath); },
                  [this](const QVariant &value) { setPhotoPath(value.toString()); });
    m_columns << QStringLiteral("图片路径");

    addRequired(field(QStringLiteral("车牌号")), QStringLiteral("请您填写车牌号！"));
    addRequired(field(QStringLiteral("行驶证号")), QStringLiteral("请您填写行驶证号！"));
    addRequired(field(QStringLiteral("车型")), QStringLiteral("请您填写车型！"));
    addRequired(field(QStringLiteral("车名")), QStringLiteral("请您填写车名！"));
    addRequired(field(QStringLiteral("颜色")), QStringLiteral("请您填写车辆颜色！"));
    addRequired(field(QStringLiteral("下次验车")), QStringLiteral("请您填写下次验车时间！"));
    addRequired(field(QStringLiteral("租车押金")), QStringLiteral("请您填写车辆租赁押金！"));
    addRequired(field(QStringLiteral("时租价格")), QStringLiteral("请您填写车辆时租租金！"));
    addRequired(field(QStringLiteral("日租价格")), QStringLiteral("请您填写车辆日租租金！"));
    addRequired(field(QStringLiteral("月租价格")), QStringLiteral("请您填写车辆月租租金！"));
    addRequired(field(QStringLiteral("年租价格")), QStringLiteral("请您填写车辆年租租金！"));
    m_firstField = plate;

    // Inputs in two columns, the remark across the foot.
    auto *fields = new QGridLayout;
    int index = 0;
    for (const FieldCaption &c : captions) {
        const QString column = QString::fromUtf8(c.column);
        if (column == QStringLiteral("备注"))
            continue;
        const int row = index / 2;
        const int col = (index % 2) * 3;
        fields->addWidget(new QLabel(QString::fromUtf8(c.caption), this), row, col);
        fields->addWidget(field(column), row, col + 1);
        if (*c.unit)
            fields->addWidget(new QLabel(QString::fromUtf8(c.unit), this), row, col + 2);
        ++index;
    }
    const int remarkRow = (index + 1) / 2;
    fields->addWidget(new QLabel(QStringLiteral("备    注"), this), remarkRow, 0);
    fields->addWidget(remark, remarkRow, 1, 1, 5);

    auto *photoBox = new QGroupBox(QStringLiteral("汽车照片"), this);
    photoBox->setObjectName(QStringLiteral("photoBox"));
    m_photo = new QLabel(photoBox);
    m_photo->setObjectName(QStringLiteral("photo"));
    m_photo->setFixedSize(220, 176);
    m_photo->setAlignment(Qt::AlignCenter);
    auto *addPhoto = new QPushButton(QStringLiteral("添加照片"), photoBox);
    addPhoto->setObjectName(QStringLiteral("btnAddPhoto"));
    auto *clearPhotoButton = new QPushButton(QStringLiteral("清除照片"), photoBox);
    clearPhotoButton->setObjectName(QStringLiteral("btnClearPhoto"));
    for (QPushButton *b : {addPhoto, clearPhotoButton})
        b->setAutoDefault(false);
    connect(addPhoto, &QPushButton::clicked, this, &Tfrmcarinstocka::choosePhoto);
    connect(clearPhotoButton, &QPushButton::clicked, this, &Tfrmcarinstocka::clearPhoto);
    auto *photoLayout = new QVBoxLayout(photoBox);
    photoLayout->addWidget(m_photo, 1);
    photoLayout->addWidget(addPhoto);
    photoLayout->addWidget(clearPhotoButton);
    m_photo->hide();

    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(photoBox);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttonBar());
    setWindowTitle(QStringLiteral("车辆档案录入"));
}

QWidget *Tfrmcarinstocka::field(const QString &column) const { return findChild<QWidget *>(column); }

QLineEdit *Tfrmcarinstocka::addText(const QString &column)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(column);
    binder().bind(column, edit);
    m_columns << column;
    return edit;
}

QLineEdit *Tfrmcarinstocka::addNumber(const QString &column)
{
    QLineEdit *edit = FleetInputs::numberEdit(this, column);
    FleetInputs::bindNumber(binder(), column, edit);
    m_columns << column;
    m_numbers.append({edit, QStringLiteral("请您正确填写") + column + QStringLiteral("！")});
    return edit;
}

QComboBox *Tfrmcarinstocka::addPick(const QString &column, const QStringList &words)
{
    auto *pick = new QComboBox(this);
    pick->setObjectName(column);
    pick->setEditable(true);
    pick->setInsertPolicy(QComboBox::NoInsert);
    pick->addItems(words);
    pick->setEditText(QString());
    binder().bind(column, pick);
    m_columns << column;
    return pick;
}

DateField *Tfrmcarinstocka::addDate(const QString &column)
{
    auto *date = new DateField(this);
    date->setObjectName(column);
    binder().bind(column, date);
    m_columns << column;
    return date;
}

void Tfrmcarinstocka::setPhotoPath(const QString &path)
{
    m_photoPath = path;
    FleetInputs::showPhoto(m_photo, path);
}

void Tfrmcarinstocka::choosePhoto()
{
    QFileDialog dialog(this, QStringLiteral("添加图片"), QString(),
                       QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif);;所有文件 (*)"));
    dialog.setObjectName(QStringLiteral("photoDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (FormService::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    setPhotoPath(dialog.selectedFiles().constFirst());
}

void Tfrmcarinstocka::clearPhoto()
{
    m_photoPath.clear();
    m_photo->clear();
    m_photo->hide();
}

bool Tfrmcarinstocka::validate()
{
    if (!checkRequired())
        return false;
    for (const auto &[edit, message] : std::as_const(m_numbers)) {
        if (!FleetInputs::isNumberOrEmpty(edit->text())) {
            Messages::warning(message);
            edit->setFocus();
            return false;
        }
    }
    auto *plate = static_cast<QLineEdit *>(field(QStringLiteral("车牌号")));
    if (VehicleRegister::plateTaken(plate->text(), isEditing() ? key() : QVariant())) {
        Messages::warning(VehicleRegister::plateTakenText(plate->text()));
        plate->setFocus();
        plate->selectAll();
        return false;
    }
    return true;
}

void Tfrmcarinstocka::storeRefused(const FoundationError &refusal)
{
    // Another workstation may have stored the plate since the check.
    if (!dynamic_cast<const PlateTaken *>(&refusal)) {
        EntryForm::storeRefused(refusal);
        return;
    }
    Messages::warning(refusal.message());
    field(QStringLiteral("车牌号"))->setFocus();
}

QVariant Tfrmcarinstocka::store()
{
    QVariantMap values;
    for (const QString &column : std::as_const(m_columns))
        values.insert(column, binder().value(column));
    if (isEditing()) {
        VehicleRegister::change(key(), values);
        return key();
    }
    return VehicleRegister::add(values);
}

void Tfrmcarinstocka::afterLoad() { setWindowTitle(QStringLiteral("车辆档案修改")); }

void Tfrmcarinstocka::prepareNew()
{
    setWindowTitle(QStringLiteral("车辆档案录入"));
    EntryForm::prepareNew();
    clearPhoto();
    // Only the first new vehicle of a session gets today's registration date.
    if (!m_registrationDateSet) {
        static_cast<DateField *>(field(QStringLiteral("登记日期")))->setValue(QDate::currentDate());
        m_registrationDateSet = true;
    }
}
