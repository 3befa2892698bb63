/*
 * Shows and edits the condition of several vehicles, one at a time, at hand-over or return. The
 * widgets hold the fuel, marks, remark and damage of the shown vehicle, and keepShown() writes
 * them to m_conditions before another is shown, on 确定 and in conditions(); photos are changed in
 * m_conditions directly. The drawing owns the marks being edited, and the table is filled from it
 * and writes back to it. m_filling tells the slots that code, not the user, is changing the
 * widgets. At return, edits are compared at once with the matching entry of m_handOver.
 */
#include "conditiondlg.h"
#include "conditiondrawing.h"
#include "formparts.h"
#include "formservice.h"
#include "fuelgauge.h"
#include "numberinput.h"
#include "picture.h"
#include "session.h"
#include "vehicledrawing.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using FormParts::named;
using namespace Condition;

namespace {
// The order must match the header labels set in buildForm().
enum MarkColumn { NumberColumn, KindColumn, ViewColumn, NoteColumn };

// The kind of a mark is chosen from the list, never typed.
class KindDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *kinds = new QComboBox(parent);
        kinds->addItems(markKinds());
        return kinds;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The box is not editable, so a text missing from its list is ignored and the first kind
        // stays selected.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writing to the model raises cellChanged, and the slot connected in buildForm() carries
        // the new kind to the drawing.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};
// The file as written in the condition, and whether it came from newPhotos; removing a photo needs
// both.
constexpr int photoRole = Qt::UserRole + 1;
constexpr int newPhotoRole = Qt::UserRole + 2;
} // namespace

Tfrmcondition::Tfrmcondition(
    Stage stage, const QList<VehicleCondition> &conditions, QWidget *parent, const QList<VehicleCondition> &handOver)
    : QDialog(parent), m_stage(stage), m_conditions(conditions), m_handOver(handOver), m_fuelFee(fuelFee())
{
    setObjectName(QStringLiteral("Tfrmcondition"));
    setWindowTitle(QStringLiteral("车况（%1）").arg(stageText(stage)));
    buildForm();
    // Plates are added in list order, so an index of the box is also an index into m_conditions.
    // The first one added already moves the box from -1 to 0 and raises currentIndexChanged.
    for (const VehicleCondition &c : std::as_const(m_conditions))
        m_plate->addItem(c.plate);
    showVehicle(0);
}

void Tfrmcondition::buildForm()
{
    const bool back = m_stage == Stage::Back;
    m_plate = named(new QComboBox(this), QStringLiteral("conditionPlate"));
    m_kinds = new QButtonGroup(this);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("单击车身图添加标记，再次单击删除。标记类型："), this));
    for (const QString &kind : markKinds()) {
        // The name uses the number of buttons already in the group, so the kinds become markKind0,
        // markKind1 and so on.
        auto *choice = named(new QRadioButton(kind, this), QStringLiteral("markKind%1").arg(m_kinds->buttons().size()));
        m_kinds->addButton(choice);
        kindRow->addWidget(choice);
    }
    // setChecked() raises no buttonClicked, so the drawing is not told; its own starting kind has
    // to be the first of markKinds().
    m_kinds->buttons().first()->setChecked(true);
    kindRow->addStretch();
    m_drawing = new ConditionDrawing(this);
    m_drawing->setReturnStage(back);
    m_gauge = new FuelGauge(this);
    m_mileage = named(new QLabel(this), QStringLiteral("conditionMileage"));
    m_marks = named(new QTableWidget(0, 4, this), QStringLiteral("conditionMarks"));
    m_marks->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("类型"), QStringLiteral("位置"), QStringLiteral("说明")});
    m_marks->verticalHeader()->hide();
    m_marks->horizontalHeader()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    m_marks->setColumnWidth(NumberColumn, 40);
    m_marks->setColumnWidth(KindColumn, 64);
    // The table does not take ownership of a delegate; the parent passed here is what frees it.
    m_marks->setItemDelegateForColumn(KindColumn, new KindDelegate(m_marks));
    m_marks->setColumnWidth(ViewColumn, 48);
    m_photos = named(new QListWidget(this), QStringLiteral("conditionPhotos"));
    m_photos->setViewMode(QListView::IconMode);
    m_photos->setIconSize(QSize(96, 72));
    m_photos->setResizeMode(QListView::Adjust);
    m_photos->setMovement(QListView::Static);
    m_photos->setFixedHeight(112);
    m_addPhoto = FormParts::commandButton(QStringLiteral("添加照片"), QStringLiteral("addPhotoButton"), this);
    m_removePhoto = FormParts::commandButton(QStringLiteral("移除照片"), QStringLiteral("removePhotoButton"), this);
    m_remark = named(new QLineEdit(this), QStringLiteral("conditionRemark"));
    m_differences = named(new QLabel(this), QStringLiteral("conditionDifferences"));
    m_differences->setWordWrap(true);
    m_fuelCharge = named(new QLabel(this), QStringLiteral("fuelCharge"));
    m_damage = named(new QLineEdit(this), QStringLiteral("damageAmount"));
    NumberInput::restrict(m_damage);
    m_ok = FormParts::commandButton(QStringLiteral("确定"), QStringLiteral("okButton"), this);
    m_ok->setDefault(true);
    m_cancel = FormParts::commandButton(QStringLiteral("取消"), QStringLiteral("cancelButton"), this);

    auto *plateRow = new QHBoxLayout;
    plateRow->addWidget(new QLabel(QStringLiteral("车牌号"), this));
    plateRow->addWidget(m_plate);
    plateRow->addSpacing(16);
    plateRow->addWidget(new QLabel(QStringLiteral("里程"), this));
    plateRow->addWidget(m_mileage);
    plateRow->addStretch();

    auto *drawingBox = new QGroupBox(QStringLiteral("车身标记"), this);
    auto *drawingLayout = new QVBoxLayout(drawingBox);
    drawingLayout->addLayout(kindRow);
    drawingLayout->addWidget(m_drawing, 1);
    // The colours are literals here, while fillMarks() asks ConditionDrawing for them, so changing
    // a colour means changing both places.
    auto *legend = new QLabel(back
            ? QStringLiteral("<span style='color:#1565c0'>●</span> 出车时已有　<span style='color:#d32f2f'>●</span> 还车新增")
            : QStringLiteral("<span style='color:#1565c0'>●</span> 车辆现有标记"),
        this);
    drawingLayout->addWidget(legend);

    auto *right = new QVBoxLayout;
    auto *fuelBox = new QGroupBox(QStringLiteral("油量"), this);
    (new QVBoxLayout(fuelBox))->addWidget(m_gauge);
    right->addWidget(fuelBox);
    right->addWidget(new QLabel(QStringLiteral("标记"), this));
    right->addWidget(m_marks, 1);
    auto *photoRow = new QHBoxLayout;
    photoRow->addWidget(new QLabel(QStringLiteral("照片（双击放大）"), this));
    photoRow->addStretch();
    photoRow->addWidget(m_addPhoto);
    photoRow->addWidget(m_removePhoto);
    right->addLayout(photoRow);
    right->addWidget(m_photos);
    auto *remarkRow = new QFormLayout;
    remarkRow->addRow(QStringLiteral("备注"), m_remark);
    right->addLayout(remarkRow);

    auto *middle = new QHBoxLayout;
    middle->addWidget(drawingBox, 3);
    middle->addLayout(right, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(plateRow);
    layout->addLayout(middle, 1);
    auto *differencesBox = new QGroupBox(QStringLiteral("与出车时的差异"), this);
    auto *differencesLayout = new QGridLayout(differencesBox);
    differencesLayout->addWidget(m_differences, 0, 0, 1, 5);
    differencesLayout->addWidget(new QLabel(QStringLiteral("油费"), this), 1, 0);
    differencesLayout->addWidget(m_fuelCharge, 1, 1);
    differencesLayout->addWidget(new QLabel(QStringLiteral("车损赔偿（元）"), this), 1, 2);
    differencesLayout->addWidget(m_damage, 1, 3);
    m_damage->setMaximumWidth(160);
    differencesLayout->setColumnStretch(4, 1);
    // The box is only hidden at hand-over. Its widgets exist in both stages, so the other methods
    // can use them without testing for null.
    differencesBox->setVisible(back);
    layout->addWidget(differencesBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Room for the differences of a return without squeezing the drawing or the list of marks.
    resize(1080, 720);

    connect(m_plate, &QComboBox::currentIndexChanged, this, [this](int index) {
        // showVehicle() sets the index of the box itself; the guard keeps that from starting a
        // second, nested change of vehicle.
        if (!m_filling)
            showVehicle(index);
    });
    connect(m_kinds, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *b) { m_drawing->setKind(b->text()); });
    connect(m_drawing, &ConditionDrawing::marksChanged, this, [this] {
        fillMarks();
        updateDifferences();
    });
    connect(m_gauge, &FuelGauge::levelChanged, this, &Tfrmcondition::updateDifferences);
    // Row n of the table is mark n of the drawing. The slot copies kind and note of each row into
    // the drawing's list and hands the whole list back.
    connect(m_marks, &QTableWidget::cellChanged, this, [this] {
        // fillMarks() raises this signal for each cell it sets; reading the half-filled table then
        // would overwrite marks with empty notes.
        if (m_filling)
            return;
        QList<Mark> marks = m_drawing->marks();
        for (int row = 0; row < m_marks->rowCount() && row < marks.size(); ++row) {
            if (m_marks->item(row, KindColumn))
                marks[row].kind = m_marks->item(row, KindColumn)->text();
            marks[row].note = m_marks->item(row, NoteColumn) ? m_marks->item(row, NoteColumn)->text() : QString();
        }
        m_drawing->setMarks(marks);
        updateDifferences();
    });
    connect(m_addPhoto, &QPushButton::clicked, this, [this] {
        const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("选择照片"),
            QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).exists()
                ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                : QDir::homePath(),
            QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp)"));
        addPhotos(files);
    });
    connect(m_removePhoto, &QPushButton::clicked, this, [this] {
        QListWidgetItem *item = m_photos->currentItem();
        // Photos already stored with the condition cannot be taken out here, just those added in
        // this dialog.
        if (!item || !item->data(newPhotoRole).toBool())
            return;
        m_conditions[m_shown].newPhotos.removeOne(item->data(photoRole).toString());
        fillPhotos();
    });
    connect(m_photos, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *item) { showPhoto(item->data(photoRole).toString()); });
    connect(m_damage, &QLineEdit::textChanged, this, &Tfrmcondition::updateDifferences);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Stores the vehicle still on screen, which no change of plate has written back yet.
        keepShown();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmcondition::setAllowanceDays(int days)
{
    m_allowanceDays = days;
    updateDifferences();
}

// Can be called after the form is filled. 确定 is hidden, so the remaining button only closes and is
// labelled 关闭.
void Tfrmcondition::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_drawing->setEditable(!readOnly);
    m_gauge->setReadOnly(readOnly);
    for (QAbstractButton *b : m_kinds->buttons())
        b->setEnabled(!readOnly);
    for (QWidget *w : std::initializer_list<QWidget *>{m_addPhoto, m_removePhoto, m_ok})
        w->setVisible(!readOnly);
    m_remark->setReadOnly(readOnly);
    m_damage->setReadOnly(readOnly);
    m_marks->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    m_cancel->setText(readOnly ? QStringLiteral("关闭") : QStringLiteral("取消"));
    // The flags of the table cells depend on m_readOnly, so the rows must be built again.
    fillMarks();
}

void Tfrmcondition::keepShown()
{
    // Before the first vehicle is shown there is nothing in the widgets to keep.
    if (m_shown < 0 || m_shown >= m_conditions.size())
        return;
    VehicleCondition &c = m_conditions[m_shown];
    c.fuel = m_gauge->level();
    c.marks = m_drawing->marks();
    c.remark = m_remark->text().trimmed();
    // At hand-over the fuel charge and damage of the condition are left as they came in.
    if (m_stage == Stage::Back) {
        // Only the missing fuel is used from the result, so the allowance is passed as 0 days
        // here.
        const int eighthsShort = returnDifferences(conditionOf(m_handOver, c.plate), c, 0).fuelShort;
        c.fuelCharge = fuelChargeFor(eighthsShort, m_fuelFee);
        c.damage = Money::fromText(m_damage->text());
    }
}

QList<VehicleCondition> Tfrmcondition::conditions()
{
    // Makes the result current even while the dialog is open. It does so after 取消 too, so the
    // caller has to look at the dialog's result first.
    keepShown();
    return m_conditions;
}

void Tfrmcondition::showVehicle(int index)
{
    if (index < 0 || index >= m_conditions.size())
        return;
    // Must run before m_shown changes, or the values of the old vehicle would be written into the
    // new one.
    keepShown();
    m_shown = index;
    // Holds back the slots while the widgets show a mix of two vehicles.
    m_filling = true;
    m_plate->setCurrentIndex(index);
    const VehicleCondition &c = m_conditions.at(index);
    m_gauge->setLevel(c.fuel);
    m_drawing->setMarks(c.marks);
    m_mileage->setText(
        c.mileage.isNull() ? QStringLiteral("未填写") : QString::number(c.mileage.toDouble(), 'f', 0) + QStringLiteral(" 公里"));
    m_remark->setText(c.remark);
    // No damage shows as an empty field, not as 0.
    m_damage->setText(c.damage > Money() ? c.damage.toString(0) : QString());
    // Must be cleared before the calls below: updateDifferences() returns at once while it is set.
    m_filling = false;
    fillMarks();
    fillPhotos();
    updateDifferences();
}

void Tfrmcondition::fillMarks()
{
    m_filling = true;
    const QList<Mark> marks = m_drawing->marks();
    m_marks->setRowCount(int(marks.size()));
    for (int row = 0; row < marks.size(); ++row) {
        const Mark &m = marks.at(row);
        auto *number = new QTableWidgetItem(QString::number(m.number));
        number->setFlags(Qt::ItemIsEnabled);
        number->setForeground(m.fresh ? ConditionDrawing::freshColor() : ConditionDrawing::carriedColor());
        m_marks->setItem(row, NumberColumn, number);
        auto *view = new QTableWidgetItem(m.view);
        view->setFlags(Qt::ItemIsEnabled);
        m_marks->setItem(row, ViewColumn, view);
        // The hand-over's marks are fixed at return; a mark of this stage takes its kind and note.
        const bool editable = !m_readOnly && (m_stage == Stage::Out || m.fresh);
        // A mark that may not be edited cannot be selected either, so the delegate never opens on
        // it.
        const Qt::ItemFlags flags = editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled;
        for (const auto &[column, text] : {std::pair{KindColumn, m.kind}, std::pair{NoteColumn, m.note}}) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(flags);
            m_marks->setItem(row, column, item);
        }
    }
    // Clears the flag without restoring an earlier value, so a caller that is itself filling must
    // finish first, as showVehicle() does.
    m_filling = false;
}

// Files picked in the dialog have absolute paths and are used as they are; other names are
// resolved through the session.
QString Tfrmcondition::photoPath(const QString &file) { return QDir::isAbsolutePath(file) ? file : Session::path(file); }

void Tfrmcondition::fillPhotos()
{
    m_photos->clear();
    if (m_shown < 0)
        return;
    const VehicleCondition &c = m_conditions.at(m_shown);
    const auto add = [this](const QString &file, bool fresh) {
        const QImage image = Picture::read(photoPath(file));
        auto *item = new QListWidgetItem(QFileInfo(file).fileName(), m_photos);
        // An unreadable photo keeps its entry and file name, just without a picture, so it can
        // still be selected.
        item->setIcon(QIcon(
            QPixmap::fromImage(image.isNull() ? QImage() : image.scaled(96, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        // The text is kept exactly as in the list, because removal looks it up by equality.
        item->setData(photoRole, file);
        item->setData(newPhotoRole, fresh);
        item->setToolTip(QDir::toNativeSeparators(photoPath(file)));
    };
    for (const QString &file : c.photos)
        add(file, false);
    for (const QString &file : c.newPhotos)
        add(file, true);
}

void Tfrmcondition::addPhotos(const QStringList &files)
{
    if (m_shown < 0 || m_readOnly)
        return;
    // Skips empty names and files already added, so removing one entry by its path leaves no
    // second one behind. Only the path is noted here; the file is not read until fillPhotos().
    for (const QString &file : files)
        if (!file.isEmpty() && !m_conditions[m_shown].newPhotos.contains(file))
            m_conditions[m_shown].newPhotos << file;
    fillPhotos();
}

void Tfrmcondition::showPhoto(const QString &file)
{
    QDialog view(this);
    view.setObjectName(QStringLiteral("photoView"));
    view.setWindowTitle(QFileInfo(file).fileName());
    auto *label = new QLabel(&view);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(900, 640);
    (new QVBoxLayout(&view))->addWidget(label);
    // Read again from the file, because the list holds just a 96 by 72 icon. A smaller image is
    // enlarged to the view, keeping its proportions.
    const QImage image = Picture::read(photoPath(file));
    if (image.isNull())
        label->setText(QStringLiteral("照片文件不存在或无法读取"));
    else
        label->setPixmap(QPixmap::fromImage(image.scaled(900, 640, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    FormService::exec(&view);
}

void Tfrmcondition::updateDifferences()
{
    if (m_stage != Stage::Back || m_shown < 0 || m_filling)
        return;
    // Works on a copy, so fuel and marks still being edited are compared without being stored;
    // keepShown() does that later.
    VehicleCondition now = m_conditions.at(m_shown);
    now.fuel = m_gauge->level();
    now.marks = m_drawing->marks();
    // Unlike keepShown(), this passes the allowance days, since the whole list of differences is
    // shown.
    const Differences d = returnDifferences(conditionOf(m_handOver, now.plate), now, m_allowanceDays);
    QStringList lines = d.lines();
    m_differences->setText(lines.isEmpty() ? QStringLiteral("无差异") : lines.join(QLatin1Char('\n')));
    const Money charge = fuelChargeFor(d.fuelShort, m_fuelFee);
    // With 2 units missing and a fee of 30 the bracket reads （2格 × 30元） after the charge. With
    // nothing missing a plain 0 is shown.
    m_fuelCharge->setText(d.fuelShort > 0
            ? QStringLiteral("%1元（%2格 × %3元）").arg(charge.toString(0)).arg(d.fuelShort).arg(m_fuelFee.toString(0))
            : QStringLiteral("0"));
}
