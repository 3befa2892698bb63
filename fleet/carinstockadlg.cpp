/*
 * Builds the entry form for one vehicle of the register, checks what was typed and writes it back.
 * The constructor creates the inputs under their column names, so later steps find them by column
 * through field. Values travel through the binder: store collects them for the columns in
 * m_columns and hands them to VehicleRegister, which adds or changes the record. The photo has no
 * input of its own and is bound as the path in m_photoPath. The vehicle's condition takes another
 * route: it has its own save button, is recorded under m_loadedPlate and does not pass through
 * store.
 */
#include "carinstockadlg.h"
#include "baselists.h"
#include "conditiondrawing.h"
#include "datefield.h"
#include "fieldgrid.h"
#include "formhelpers.h"
#include "formservice.h"
#include "messages.h"
#include "numberinput.h"
#include "picture.h"
#include "session.h"
#include "vehicles.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// The order of the steps counts: the grid has to create the inputs before field can find them for
// addRequired. The photo and the condition box start hidden, since nothing has been loaded yet.
Tfrmcarinstocka::Tfrmcarinstocka(QWidget *parent)
    : EntryForm(VehicleRegister::table(), VehicleRegister::keyColumn(), parent)
{
    setObjectName(QStringLiteral("frmcarinstocka"));
    m_storeFailedText = QStringLiteral("数据库发生异常，存储失败！");
    // Inputs in two columns, the remark across the foot.
    auto *fields = new QWidget(this);
    FieldGrid grid(fields, binder());
    QLineEdit *plate = grid.addLine(QStringLiteral("车 牌 号"), QStringLiteral("车牌号"));
    // Plates are joined with "/" in rentals, so a plate can never hold one.
    plate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/]*")), plate));
    grid.addLine(QStringLiteral("行驶证号"), QStringLiteral("行驶证号"));
    grid.addLine(QStringLiteral("发动机号"), QStringLiteral("发动机号"));
    grid.addPick(QStringLiteral("车    型"), QStringLiteral("车型"), valueOrSaid(BaseList::of(BaseList::Types).words()));
    grid.addPick(QStringLiteral("车    名"), QStringLiteral("车名"), valueOrSaid(BaseList::of(BaseList::Names).words()));
    grid.addPick(QStringLiteral("颜    色"), QStringLiteral("颜色"), valueOrSaid(BaseList::of(BaseList::Colours).words()));
    grid.addDate(QStringLiteral("出厂日期"), QStringLiteral("出厂日期"));
    // Besides making the input, addNumber enters it in m_numbers, which is what gets its text
    // checked in validate. Calling grid.addNumber directly would skip that check.
    addNumber(grid, QStringLiteral("里    程"), QStringLiteral("里程"));
    grid.addPick(QStringLiteral("燃油类型"), QStringLiteral("燃油类型"), valueOrSaid(BaseList::of(BaseList::Fuels).words()));
    grid.addDate(QStringLiteral("登记日期"), QStringLiteral("登记日期"));
    grid.addDate(QStringLiteral("下次验车"), QStringLiteral("下次验车"));
    grid.addLine(QStringLiteral("保 单 号"), QStringLiteral("保单号"));
    grid.addLine(QStringLiteral("运 营 号"), QStringLiteral("营运号"));
    addNumber(grid, QStringLiteral("租车押金"), QStringLiteral("租车押金"), QStringLiteral("（元）"));
    addNumber(grid, QStringLiteral("时租价格"), QStringLiteral("时租价格"), QStringLiteral("（元/小时）"));
    addNumber(grid, QStringLiteral("日租价格"), QStringLiteral("日租价格"), QStringLiteral("（元/天）"));
    addNumber(grid, QStringLiteral("月租价格"), QStringLiteral("月租价格"), QStringLiteral("（元/天）"));
    addNumber(grid, QStringLiteral("年租价格"), QStringLiteral("年租价格"), QStringLiteral("（元/天）"));
    addNumber(grid, QStringLiteral("日限里程"), QStringLiteral("日限里程"));
    addNumber(grid, QStringLiteral("超里程罚金"), QStringLiteral("超里程罚金"), QStringLiteral("（元/公里）"));
    grid.addMemo(QStringLiteral("备    注"), QStringLiteral("备注"));
    // Taken once the grid has all its inputs. 图片路径 is appended further down because the grid made
    // no input for it, and store writes only the columns listed here.
    m_columns = grid.columns();

    // The photo path is bound through two functions instead of a widget. Writing goes through
    // setPhotoPath, so a path that arrives through the binder also brings up its picture.
    binder().bind(QStringLiteral("图片路径"), [this] { return QVariant(m_photoPath); },
                  [this](const QVariant &value) { setPhotoPath(value.toString()); });
    m_columns << QStringLiteral("图片路径");

    // The name must match the column given to the grid above, otherwise field returns null. 里程,
    // 日限里程 and 超里程罚金 are not required and may stay empty.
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
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter in an input could
    // press one of these and open the file dialog or drop the photo.
    for (QPushButton *b : {addPhoto, clearPhotoButton})
        b->setAutoDefault(false);
    connect(addPhoto, &QPushButton::clicked, this, &Tfrmcarinstocka::choosePhoto);
    connect(clearPhotoButton, &QPushButton::clicked, this, &Tfrmcarinstocka::clearPhoto);
    auto *photoLayout = new QVBoxLayout(photoBox);
    photoLayout->addWidget(m_photo, 1);
    photoLayout->addWidget(addPhoto);
    photoLayout->addWidget(clearPhotoButton);
    m_photo->hide();

    m_conditionBox = new QGroupBox(QStringLiteral("当前车况"), this);
    m_conditionBox->setObjectName(QStringLiteral("conditionBox"));
    m_marks = new ConditionDrawing(m_conditionBox);
    m_marks->setMinimumSize(300, 170);
    auto *kind = new QComboBox(m_conditionBox);
    kind->setObjectName(QStringLiteral("markKind"));
    kind->addItems(Condition::markKinds());
    connect(kind, &QComboBox::currentTextChanged, m_marks, &ConditionDrawing::setKind);
    auto *saveCondition = new QPushButton(QStringLiteral("保存车况"), m_conditionBox);
    saveCondition->setObjectName(QStringLiteral("saveConditionButton"));
    saveCondition->setAutoDefault(false);
    connect(saveCondition, &QPushButton::clicked, this, &Tfrmcarinstocka::savecondition);
    m_conditionText = new QLabel(m_conditionBox);
    m_conditionText->setObjectName(QStringLiteral("conditionText"));
    m_conditionText->setWordWrap(true);
    auto *conditionRow = new QHBoxLayout;
    conditionRow->addWidget(new QLabel(QStringLiteral("标记类型"), m_conditionBox));
    conditionRow->addWidget(kind, 1);
    conditionRow->addWidget(saveCondition);
    auto *conditionLayout = new QVBoxLayout(m_conditionBox);
    conditionLayout->addWidget(m_marks, 1);
    conditionLayout->addLayout(conditionRow);
    conditionLayout->addWidget(m_conditionText);
    // Marks are recorded under a plate, so the box stays hidden until showCondition has read one
    // from a loaded vehicle.
    m_conditionBox->hide();
    auto *side = new QVBoxLayout;
    side->addWidget(photoBox);
    side->addWidget(m_conditionBox);
    side->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(fields, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttonBar());
    setWindowTitle(QStringLiteral("车辆档案录入"));
}

// Searches by object name through nested children too, so the inputs inside the fields widget are
// found. An unknown name gives null, and callers here cast the result and use it untested.
QWidget *Tfrmcarinstocka::field(const QString &column) const { return findChild<QWidget *>(column); }

// Pairs the input with its warning for validate. The warning is built from the column, not the
// caption: 里程 gives "请您正确填写里程！".
void Tfrmcarinstocka::addNumber(FieldGrid &grid, const QString &caption, const QString &column, const QString &unit)
{
    QLineEdit *edit = grid.addNumber(caption, column, unit);
    m_numbers.append({edit, QStringLiteral("请您正确填写") + column + QStringLiteral("！")});
}

// The path is kept even when the picture cannot be shown; only the label is hidden. Storing a
// vehicle whose photo file is out of reach therefore does not lose the path.
void Tfrmcarinstocka::setPhotoPath(const QString &path)
{
    m_photoPath = path;
    m_photo->setVisible(Picture::show(m_photo, path));
}

void Tfrmcarinstocka::choosePhoto()
{
    QFileDialog dialog(this, QStringLiteral("添加图片"), QString(),
                       QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif);;所有文件 (*)"));
    dialog.setObjectName(QStringLiteral("photoDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Cancelling leaves the present photo alone. The test for an empty selection is needed because
    // constFirst requires at least one entry.
    if (FormService::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    setPhotoPath(dialog.selectedFiles().constFirst());
}

// Empties the form's path and label only. The picture file is not touched, and the register keeps
// the old path until the form is stored.
void Tfrmcarinstocka::clearPhoto()
{
    m_photoPath.clear();
    m_photo->clear();
    m_photo->hide();
}

// Runs the checks on the inputs first and asks the database about the plate last, so no query is
// made for a form that is incomplete. The first failure ends the check after one message.
bool Tfrmcarinstocka::validate()
{
    if (!checkRequired())
        return false;
    // Empty text passes here, because required numbers were already caught by checkRequired.
    // Inputs are tested in the order they were added, and the focus goes to the first bad one.
    for (const auto &[edit, message] : std::as_const(m_numbers)) {
        if (!NumberInput::isNumberOrEmpty(edit->text())) {
            Messages::warning(message);
            edit->setFocus();
            return false;
        }
    }
    auto *plate = static_cast<QLineEdit *>(field(QStringLiteral("车牌号")));
    // While editing, the vehicle's own key goes along, so that its unchanged plate can be told
    // from a duplicate; a new vehicle has no key and passes an invalid QVariant. The result has
    // two levels: it may itself be a failure, and only otherwise does value() answer the question.
    const Result<bool> taken = VehicleRegister::plateTaken(plate->text(), isEditing() ? key() : QVariant());
    if (!taken) {
        Messages::error(taken.message());
        return false;
    }
    if (taken.value()) {
        Messages::warning(VehicleRegister::plateTakenText(plate->text()));
        plate->setFocus();
        plate->selectAll();
        return false;
    }
    return true;
}

void Tfrmcarinstocka::storeRefused(const Outcome &refusal)
{
    // Another workstation may have stored the plate since the check.
    auto *plate = static_cast<QLineEdit *>(field(QStringLiteral("车牌号")));
    // A duplicate plate is recognised by its message text alone, so the refusal must carry exactly
    // what plateTakenText gives for this plate. Other refusals go to the base class.
    if (refusal.message() != VehicleRegister::plateTakenText(plate->text())) {
        EntryForm::storeRefused(refusal);
        return;
    }
    Messages::warning(refusal.message());
    plate->setFocus();
}

// Returns the key of the stored vehicle: the result of add for a new one, the unchanged key() for
// an edited one. A failed change is passed on as the failure of this result.
Result<QVariant> Tfrmcarinstocka::store()
{
    QVariantMap values;
    for (const QString &column : std::as_const(m_columns))
        values.insert(column, binder().value(column));
    if (!isEditing())
        return VehicleRegister::add(values);
    const Outcome changed = VehicleRegister::change(key(), values);
    if (!changed)
        return changed;
    return key();
}

// The inputs must already be filled at this point, because showCondition takes the plate from its
// input.
void Tfrmcarinstocka::afterLoad()
{
    setWindowTitle(QStringLiteral("车辆档案修改"));
    showCondition();
}

// Records the marks under m_loadedPlate, the plate showCondition last read, together with the
// operator's name. On failure the drawing keeps its marks, so the operator can try again.
bool Tfrmcarinstocka::savecondition()
{
    const Outcome saved = Condition::recordregister(m_loadedPlate, m_marks->marks(), Session::operatorName());
    if (!saved) {
        Messages::error(saved.message());
        return false;
    }
    // Reads the condition back, so that the drawing and the text show what is recorded.
    showCondition();
    return true;
}

// With condition recording switched off, the box is hidden and nothing is queried. Otherwise the
// trimmed plate is remembered for savecondition and its current condition is shown.
void Tfrmcarinstocka::showCondition()
{
    m_conditionBox->setVisible(Condition::enabled());
    if (!Condition::enabled())
        return;
    m_loadedPlate = static_cast<QLineEdit *>(field(QStringLiteral("车牌号")))->text().trimmed();
    const Result<Condition::VehicleCondition> current = Condition::current(m_loadedPlate);
    // If the condition cannot be read, the drawing is emptied, so marks from an earlier vehicle do
    // not remain, and the text below shows the error.
    m_marks->setMarks(current ? current.value().marks : QList<Condition::Mark>());
    // Fuel comes first, then the damage: without marks the text reads "油量：" plus the fuel plus
    // "，无车损标记"; with marks, their description starts on a new line.
    m_conditionText->setText(current ? Condition::fuelText(current.value().fuel).prepend(QStringLiteral("油量："))
                + (current.value().marks.isEmpty() ? QStringLiteral("，无车损标记")
                                                   : QStringLiteral("\n") + Condition::marksText(current.value().marks))
                                     : current.message());
}

void Tfrmcarinstocka::prepareNew()
{
    setWindowTitle(QStringLiteral("车辆档案录入"));
    EntryForm::prepareNew();
    clearPhoto();
    // A new vehicle has no stored plate to record marks under.
    m_conditionBox->hide();
    // Only the first new vehicle of a session gets today's registration date.
    if (!m_registrationDateSet) {
        // The flag belongs to this form object, so a newly created form sets the date again. The
        // date is set after the base class has prepared the form.
        static_cast<DateField *>(field(QStringLiteral("登记日期")))->setValue(QDate::currentDate());
        m_registrationDateSet = true;
    }
}
