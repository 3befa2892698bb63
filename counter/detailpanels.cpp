/*
 * Provides the panels that the counter's forms share: tables of renters and vehicles, a driver
 * field, inputs that find a renter or collect vehicles, and a summary of an existing rental. In
 * the entry panels a typed number or plate goes to a lookup first, and a picker opens when that
 * leaves it unsettled; the result lands in a CustomerBox or a VehicleListPanel. VehicleEntry keeps
 * rates by plate and, in automatic mode, turns the listed plates with the form's mode and period
 * into deposit and rent. Its setQuoteInputs() must run before vehicles are added, because the
 * quote reads those widgets.
 */
#include "detailpanels.h"
#include "quickcustomerdlg.h"
#include "cardreader.h"
#include "vehiclepickerdlg.h"
#include "customerpickerdlg.h"
#include "driverpickerdlg.h"
#include "datefield.h"
#include "displayfield.h"
#include "formhelpers.h"
#include "formparts.h"
#include "formservice.h"
#include "helpers.h"
#include "lookupprompts.h"
#include "messages.h"
#include "numberinput.h"
#include "picture.h"
#include "rentals.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Only the editable flag is taken away, so the cell can still be selected and clicked.
QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // A text cut short by a narrow panel shows whole under the pointer.
    item->setToolTip(text);
    return item;
}

// Shared by the renter box and the vehicle list. Edit triggers are off for both, so a cell editor
// opens only when code asks for it, as openEditor() does.
void setupTable(QTableWidget *table, const QStringList &titles)
{
    table->setColumnCount(titles.size());
    table->setHorizontalHeaderLabels(titles);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(24);
    // The name takes the width the short columns (plate, type, colour, status) leave, so that a
    // long vehicle name shows whole; a table without one shares its width equally.
    const qsizetype stretched = titles.indexOf(QStringLiteral("名称"));
    // The renter box has no 名称 column, so indexOf() answers -1 and its columns share the width
    // equally.
    if (stretched < 0) {
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        return;
    }
    // This call sets the mode of all columns, so it has to come before the one that singles out
    // the name column.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(int(stretched), QHeaderView::Stretch);
}

// The small number editor over one cell: reports every change of its text and writes
// nothing back by itself, since the form decides what the cell shows.
class NumberEditorDelegate : public QStyledItemDelegate
{
public:
    NumberEditorDelegate(VehicleListPanel *panel) : QStyledItemDelegate(panel), m_panel(panel) {}

    // The row is captured when the editor opens, and each text change is reported through the
    // panel's editorTextChanged() with that row number.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("numberEditor"));
        NumberInput::restrict(edit);
        const int row = index.row();
        QObject::connect(edit, &QLineEdit::textChanged, m_panel,
                         [panel = m_panel, row](const QString &text) { emit panel->editorTextChanged(row, text); });
        return edit;
    }

    // The view also calls this when the cell's data changes under an open editor. With signals
    // blocked, a setCell() made in answer to editorTextChanged() does not report another change
    // and start a loop.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        // Showing the cell's value is not a change the operator made.
        const bool blocked = edit->blockSignals(true);
        edit->setText(index.data().toString());
        edit->selectAll();
        edit->blockSignals(blocked);
    }

    // Deliberately empty: closing the editor leaves the cell as it was, and a new text gets there
    // only through setCell().
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

private:
    VehicleListPanel *m_panel;
};

} // namespace

CustomerBox::CustomerBox(QWidget *parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("customerBox"));
    setupTable(this, {QStringLiteral("客户编号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                      QStringLiteral("证件类型"), QStringLiteral("证件号码")});
    setFixedHeight(58);
}

// The table takes ownership of the new header item and deletes the one it replaces.
void CustomerBox::setNumberCaption(const QString &caption) { setHorizontalHeaderItem(0, new QTableWidgetItem(caption)); }

// The cells follow the column order set in the constructor; the box holds one renter at most, so
// an earlier one is dropped first.
void CustomerBox::showRenter(const RenterRow &renter)
{
    clearBox();
    setRowCount(1);
    const QStringList cells{renter.number, renter.name, renter.sex, renter.document, renter.documentNumber};
    for (int i = 0; i < cells.size(); ++i)
        setItem(0, i, readOnlyItem(cells.at(i)));
}

void CustomerBox::clearBox() { setRowCount(0); }

// Empty when no renter is shown. After RenterEntry::showNew() it answers the text of
// newNumberText(), since that is what stands in the first column.
QString CustomerBox::number() const { return cellText(0); }

QString CustomerBox::cellText(int column) const
{
    const QTableWidgetItem *it = rowCount() > 0 ? item(0, column) : nullptr;
    return it ? it->text() : QString();
}

// The first column must be the plate, because plates() reads it there and appendRow() hangs the
// row's hidden data on its item. An editableColumn of -1 leaves out both the delegate and the
// click handler.
VehicleListPanel::VehicleListPanel(const QStringList &titles, int editableColumn, QWidget *parent)
    : QWidget(parent), m_table(new QTableWidget(this)), m_photo(new QLabel(this)), m_editableColumn(editableColumn)
{
    setObjectName(QStringLiteral("vehicleList"));
    m_table->setObjectName(QStringLiteral("vehicleTable"));
    setupTable(m_table, titles);
    m_photo->setObjectName(QStringLiteral("vehiclePhoto"));
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setMinimumSize(160, 120);
    m_photo->setScaledContents(false);
    m_photoBox = new QGroupBox(QStringLiteral("汽车照片"), this);
    m_photoBox->setObjectName(QStringLiteral("vehiclePhotoBox"));
    auto *photoLayout = new QVBoxLayout(m_photoBox);
    photoLayout->addWidget(m_photo);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_photoBox);
    if (m_editableColumn >= 0) {
        m_table->setItemDelegateForColumn(m_editableColumn, new NumberEditorDelegate(this));
        // A click on any column of the row opens the editor in the editable column; the clicked
        // column is ignored.
        connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) { openEditor(row); });
    }
    // The photo follows the current row, whether it changes by mouse, keyboard or code.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { showPhoto(row); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) { emit rowDoubleClicked(row); });
}

QStringList VehicleListPanel::plates() const
{
    QStringList result;
    for (int row = 0; row < count(); ++row)
        result << cell(row, 0).trimmed();
    return result;
}

// Both sides are trimmed, but letter case counts.
bool VehicleListPanel::contains(const QString &plate) const { return plates().contains(plate.trimmed()); }

// Goes by the table's columns, not by the cells given: with five titles and three cells the last
// two columns stay blank, and surplus cells are dropped.
void VehicleListPanel::appendRow(const QStringList &cells, const QString &photoPath, const QVariant &data)
{
    const int row = count();
    m_table->insertRow(row);
    for (int i = 0; i < m_table->columnCount(); ++i) {
        QTableWidgetItem *item = readOnlyItem(cells.value(i));
        // readOnlyItem() has cleared the editable flag; without restoring it here editItem() would
        // refuse to open the editor.
        if (i == m_editableColumn)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_table->setItem(row, i, item);
    }
    // Photo path and caller's data sit on the plate item, so they move and vanish with their row.
    // showPhoto() and rowData() read them back under the same two roles. Both are set before
    // countChanged, so a listener finds the row complete.
    m_table->item(row, 0)->setData(Qt::UserRole, photoPath);
    m_table->item(row, 0)->setData(Qt::UserRole + 1, data);
    emit countChanged(count());
}

// An index outside the list is ignored without a signal. When the last vehicle goes, the photo is
// cleared explicitly.
void VehicleListPanel::removeRow(int row)
{
    if (row < 0 || row >= count())
        return;
    m_table->removeRow(row);
    if (count() == 0)
        showPhoto(-1);
    emit countChanged(count());
}

// An already empty list sends no countChanged, so listeners hear of real changes only.
void VehicleListPanel::clearRows()
{
    if (count() == 0)
        return;
    m_table->setRowCount(0);
    showPhoto(-1);
    emit countChanged(0);
}

QString VehicleListPanel::cell(int row, int column) const
{
    const QTableWidgetItem *item = m_table->item(row, column);
    return item ? item->text() : QString();
}

// Does nothing when the cell has no item, for example for a row that has been removed meanwhile.
void VehicleListPanel::setCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = m_table->item(row, column))
        item->setText(text);
}

// Answers the value given to appendRow(), or an invalid QVariant when the row does not exist.
QVariant VehicleListPanel::rowData(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, 0);
    return item ? item->data(Qt::UserRole + 1) : QVariant();
}

// The current cell alone is not enough, as it can outlive the selection; the row must be selected
// too, otherwise the answer is -1.
int VehicleListPanel::focusedRow() const
{
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() && m_table->selectionModel()->isRowSelected(current.row(), QModelIndex()) ? current.row() : -1;
}

// editItem() opens the editor in spite of the disabled edit triggers, since those govern only the
// operator's own gestures.
void VehicleListPanel::openEditor(int row)
{
    if (m_editableColumn < 0 || row < 0 || row >= count())
        return;
    m_table->setCurrentCell(row, m_editableColumn);
    m_table->editItem(m_table->item(row, m_editableColumn));
}

// Runs showPhoto() again so that the new setting is applied to the current row at once, not at the
// next row change.
void VehicleListPanel::setPhotoBoxHiddenWhenEmpty(bool hidden)
{
    m_hideEmptyPhoto = hidden;
    showPhoto(m_table->currentRow());
}

// A negative row, or one without an item, becomes an empty path. What Picture::show() answers
// decides whether the box is visible, but only when hiding was asked for.
void VehicleListPanel::showPhoto(int row)
{
    const QTableWidgetItem *item = row >= 0 ? m_table->item(row, 0) : nullptr;
    const bool shown = Picture::show(m_photo, item ? item->data(Qt::UserRole).toString() : QString());
    if (m_hideEmptyPhoto)
        m_photoBox->setVisible(shown);
}

namespace AmountInput {

// Deleting the last digit of "5" gives an empty text, which becomes a selected "0", so the next
// digit typed replaces it. Setting the text fires the signal once more, but with "0" the inner
// test fails and it ends there.
void keepZeroWhenEmpty(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        if (text.isEmpty()) {
            edit->setText(QStringLiteral("0"));
            edit->selectAll();
        }
    });
}

// Text that does not parse as an amount counts as a default Money, and the caller is not told.
Money value(const QLineEdit *edit)
{
    bool ok = false;
    const Money amount = Money::fromText(edit->text(), &ok);
    return ok ? amount : Money();
}

} // namespace AmountInput

DriverField::DriverField(QWidget *parent)
    : QWidget(parent), m_edit(FormParts::named(new QLineEdit(this), QStringLiteral("drivers"))),
      m_button(FormParts::commandButton(QStringLiteral("..."), QStringLiteral("driverButton"), this))
{
    m_button->setFixedWidth(32);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    // Focus given to the whole field, by tab or by setFocus(), lands in the text input.
    setFocusProxy(m_edit);
    connect(m_button, &QPushButton::clicked, this, &DriverField::choose);
}

// Opens one pop-up at a time and parents it to the window, whose moves eventFilter() watches so
// the pop-up stays beside the button.
void DriverField::choose()
{
    if (m_popup)
        return;
    QWidget *form = window();
    // Removing the filter first keeps a single registration however often the pop-up is opened.
    form->removeEventFilter(this);
    form->installEventFilter(this);
    m_popup = new Tfrmchosemotorman(form);
    // The chosen drivers replace the whole text, including names typed before.
    connect(m_popup, &Tfrmchosemotorman::driversChosen, m_edit, &QLineEdit::setText);
    // The button comes back when the pop-up is destroyed, not when it is merely hidden. With the
    // button as context the connection ends if the button goes first.
    connect(m_popup, &QObject::destroyed, m_button, [this] { m_button->setEnabled(true); });
    m_button->setEnabled(false);
    m_popup->placeBeside(m_button);
    m_popup->show();
}

// Only looks on: the event is passed to the base class and the window still handles its own move.
bool DriverField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move && watched == window() && m_popup)
        m_popup->placeBeside(m_button);
    return QWidget::eventFilter(watched, event);
}

RenterEntry::RenterEntry(QWidget *parent)
    : QGroupBox(QStringLiteral("客户信息"), parent),
      m_caption(FormParts::named(new QLabel(QStringLiteral("客户编号"), this), QStringLiteral("numberCaption"))),
      m_number(FormParts::named(new QLineEdit(this), QStringLiteral("customerNumber"))),
      m_choose(FormParts::commandButton(QStringLiteral("选择"), QStringLiteral("chooseCustomerButton"), this)),
      m_add(FormParts::commandButton(QStringLiteral("添加"), QStringLiteral("addCustomerButton"), this)),
      m_readCard(FormParts::commandButton(QStringLiteral("读卡[F2]"), QStringLiteral("readCardButton"), this)),
      m_box(new CustomerBox(this))
{
    auto *layout = new QVBoxLayout(this);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(m_caption);
    numberRow->addWidget(m_number, 1);
    numberRow->addWidget(m_choose);
    numberRow->addWidget(m_add);
    numberRow->addWidget(m_readCard);
    layout->addLayout(numberRow);
    layout->addWidget(m_box);

    connect(m_number, &QLineEdit::returnPressed, this, &RenterEntry::lookup);
    connect(m_choose, &QPushButton::clicked, this, &RenterEntry::choose);
    connect(m_add, &QPushButton::clicked, this, &RenterEntry::add);
    connect(m_readCard, &QPushButton::clicked, this, &RenterEntry::readCard);
    // A shortcut has window context by default, so F2 works wherever the focus is in the form's
    // window, not only in this group.
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &RenterEntry::readCard);
}

// Switching the kind empties the entry, since a number of one kind must not be looked up or kept
// as the other. Quick entry is for walk-in customers only.
void RenterEntry::setMember(bool member)
{
    m_member = member;
    const QString caption = member ? QStringLiteral("会员编号") : QStringLiteral("客户编号");
    m_caption->setText(caption);
    m_box->setNumberCaption(caption);
    m_add->setEnabled(!member);
    clear();
}

void RenterEntry::clear()
{
    m_number->clear();
    m_box->clearBox();
    m_new.reset();
}

// Shows a customer who has no number yet: the number field is emptied and m_new holds the details.
// The other paths that show a renter reset m_new, so a stored renter and a new one are not held
// together.
void RenterEntry::showNew(const NewCustomer &customer)
{
    m_number->clear();
    m_box->showRenter({newNumberText(), customer.name, customer.sex, customer.document, customer.documentNumber});
    m_new = customer;
}

// Used after a picker or the quick entry. The number stays in the field even when no row is found,
// with the box left empty. Unlike lookup() it does not emit found().
void RenterEntry::showNumber(const QString &number)
{
    m_box->clearBox();
    m_new.reset();
    m_number->setText(number);
    m_number->selectAll();
    const CustomerLookup found = findcustomer(number, true, m_member);
    if (found.row)
        m_box->showRenter(*found.row);
}

// Enter on a blank field changes nothing. A number with a row fills the box; one that is unsettled
// opens the picker with that number as search text.
void RenterEntry::lookup()
{
    const QString number = m_number->text().trimmed();
    if (number.isEmpty())
        return;
    const CustomerLookup found = findcustomer(number, false, m_member);
    if (found.row) {
        m_box->showRenter(*found.row);
        m_new.reset();
        // The local result hides the signal of the same name, hence the explicit this.
        emit this->found();
        return;
    }
    // Settled without a row ends the lookup here, and no picker is offered.
    if (found.settled)
        return;
    Tfrmchosecus picker(m_member, number, window());
    if (FormService::exec(&picker) == QDialog::Accepted)
        showNumber(picker.chosen());
}

void RenterEntry::choose()
{
    Tfrmchosecus picker(m_member, QString(), window());
    if (FormService::exec(&picker) == QDialog::Accepted)
        showNumber(picker.chosen());
}

// The button is off for members, and the test here covers direct calls as well. An accepted dialog
// that has no stored number leaves the entry unchanged.
void RenterEntry::add()
{
    if (m_member)
        return;
    Tfrmaddcus entry(window());
    if (FormService::exec(&entry) == QDialog::Accepted && !entry.storedNumber().isEmpty())
        showNumber(entry.storedNumber());
}

// Any status other than 0 is a failure, and then the field keeps its text. On success the card's
// text is only filled in and focused; the lookup still waits for Enter.
bool RenterEntry::readCard()
{
    QString text;
    if (CardReader::readText(&text) != 0) {
        Messages::error(QStringLiteral("初始化失败！"));
        return false;
    }
    m_number->setText(text);
    m_number->setFocus();
    return true;
}

// Always answers false, so a check can tell the refusal and return in one expression. The message
// comes first and the focus moves afterwards.
bool tellRefusal(const EntryRefusal &refusal, QWidget *focus)
{
    if (refusal.warning)
        Messages::warning(refusal.text);
    else
        Messages::error(refusal.text);
    focus->setFocus();
    return false;
}

// No refusal means true. Otherwise the focus goes to the end field if the refusal names it, and to
// the start field in every other case.
bool periodAccepted(DateTimeField *start, DateTimeField *end)
{
    const std::optional<EntryRefusal> refusal = RentalEntryCheck::checkPeriod(start->value(), end->value());
    return !refusal || tellRefusal(*refusal, refusal->field == EntryField::End ? end : start);
}

VehicleEntry::VehicleEntry(const QStringList &titles, int editableColumn, Cells cells, QWidget *parent)
    : QGroupBox(QStringLiteral("车辆信息"), parent), m_cells(std::move(cells)),
      m_plate(FormParts::named(new QLineEdit(this), QStringLiteral("plate"))),
      m_choose(FormParts::commandButton(QStringLiteral("选择"), QStringLiteral("chooseCarButton"), this)),
      m_remove(FormParts::commandButton(QStringLiteral("删除"), QStringLiteral("removeCarButton"), this)),
      m_list(new VehicleListPanel(titles, editableColumn, this)),
      m_rent(FormParts::named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("rent")))
{
    m_rent->setFixedWidth(140);
    NumberInput::restrict(m_rent);
    // Works together with the initial "0", so the rent field is not left empty.
    AmountInput::keepZeroWhenEmpty(m_rent);
    auto *layout = new QVBoxLayout(this);
    auto *plateRow = new QHBoxLayout;
    plateRow->addWidget(new QLabel(QStringLiteral("车 牌 号"), this));
    plateRow->addWidget(m_plate, 1);
    plateRow->addWidget(m_choose);
    plateRow->addWidget(m_remove);
    layout->addLayout(plateRow);
    layout->addWidget(m_list, 1);
    auto *rentRow = new QHBoxLayout;
    rentRow->addStretch();
    rentRow->addWidget(new QLabel(QStringLiteral("租金总计"), this));
    rentRow->addWidget(m_rent);
    layout->addLayout(rentRow);
}

// The widgets belong to the form and are only borrowed here. They are used without null checks by
// isAutomatic(), quote(), setAmounts() and prepareForAdding().
void VehicleEntry::setQuoteInputs(QComboBox *mode, DateTimeField *start, DateTimeField *end, QAbstractButton *automatic,
                                  QAbstractButton *single, QLineEdit *deposit)
{
    m_mode = mode;
    m_start = start;
    m_end = end;
    m_automatic = automatic;
    m_single = single;
    m_deposit = deposit;
}

bool VehicleEntry::isAutomatic() const { return m_automatic->isChecked(); }

// Goes by the listed plates, not by m_rates, so rates left from vehicles no longer listed do not
// count. A listed plate without rates takes part with an empty entry.
RentQuote VehicleEntry::quote() const
{
    QList<VehicleRates> listed;
    for (const QString &plate : m_list->plates())
        listed << m_rates.value(plate.trimmed(), VehicleRates{plate.trimmed(), {}, 0});
    return RentQuote::of(m_mode->currentText(), m_start->value(), m_end->value(), listed);
}

void VehicleEntry::setAmounts(Money deposit, Money rent)
{
    m_deposit->setText(deposit.toString(0));
    m_rent->setText(rent.toString(0));
}

// In multi mode the list simply grows. In single mode the new vehicle replaces the old: the list
// is cleared and both amounts return to zero, except in manual mode with m_manualAmountsKept set,
// where the operator's figures stay.
void VehicleEntry::prepareForAdding()
{
    if (!m_single->isChecked())
        return;
    m_list->clearRows();
    if (isAutomatic() || !m_manualAmountsKept)
        setAmounts(Money(), Money());
}

// The rates are stored before the row is appended, because appendRow() emits countChanged and a
// listener may already ask for a quote.
void VehicleEntry::appendVehicle(const VehicleRow &vehicle, bool showQuote)
{
    // A vehicle whose rates cannot be read is said so and quotes nothing; it may still be listed.
    m_rates.insert(vehicle.plate.trimmed(), valueOrSaid(readVehicleRates(vehicle.plate), VehicleRates{vehicle.plate.trimmed(), {}, 0}));
    // The mileage travels as the row's data and can be read back with rowData().
    m_list->appendRow(m_cells(vehicle), vehicle.photoPath, vehicle.mileage);
    if (showQuote && isAutomatic())
        recalc();
}

void VehicleEntry::addTyped(const QString &plateText)
{
    if (plateText.trimmed().isEmpty())
        return;
    // Comes before the lookup so that in single mode the plates handed to it no longer include the
    // vehicle being replaced.
    prepareForAdding();
    const CarLookup found = addcarbyplate(m_list->plates(), plateText, true);
    if (!found.settled) {
        Tfrmchosecar picker(plateText.trimmed(), window());
        // addChosen() prepares the list again; on a list already cleared that changes nothing
        // further.
        if (FormService::exec(&picker) == QDialog::Accepted)
            addChosen(picker.chosen());
        return;
    }
    for (const VehicleRow &vehicle : found.added)
        appendVehicle(vehicle);
    // Selected so that the next plate can be typed straight over this one.
    m_plate->selectAll();
}

void VehicleEntry::addChosen(const QString &plate)
{
    prepareForAdding();
    const CarLookup found = addcarbyplate(m_list->plates(), plate, false);
    for (const VehicleRow &vehicle : found.added)
        appendVehicle(vehicle);
}

void VehicleEntry::choose()
{
    Tfrmchosecar picker(m_pickerKind, window());
    if (FormService::exec(&picker) == QDialog::Accepted)
        addChosen(picker.chosen());
}

// Without a selected row the last one goes: with three vehicles and none selected, row 2 is
// removed.
void VehicleEntry::removeVehicle()
{
    if (m_list->count() == 0) {
        Messages::error(QStringLiteral("没有可以删除的对象！"));
        return;
    }
    int row = m_list->focusedRow();
    if (row < 0)
        row = m_list->count() - 1;
    // The plate must be read before its row disappears. Dropping the rates ahead of the
    // recalculation keeps m_rates in step with the list.
    m_rates.remove(m_list->cell(row, 0).trimmed());
    m_list->removeRow(row);
    if (isAutomatic())
        recalc();
}

// Overwrites deposit and rent, including figures typed by hand, which is why the callers here test
// for automatic mode first.
void VehicleEntry::recalc()
{
    const RentQuote listed = quote();
    setAmounts(listed.deposit(), listed.rent());
}

// Creates the fields and boxes as children of the form, but places only the fields inside the
// boxes; the boxes themselves are arranged by layOut().
RentalSummary::RentalSummary(QWidget *form, const QStringList &titles, int editableColumn, Cells cells)
    : QObject(form), m_cells(std::move(cells))
{
    m_name = DisplayField::create(form, QStringLiteral("name"));
    m_sex = DisplayField::create(form, QStringLiteral("sex"));
    m_kind = DisplayField::create(form, QStringLiteral("kind"));
    m_document = DisplayField::create(form, QStringLiteral("document"));
    m_documentNumber = DisplayField::create(form, QStringLiteral("documentNumber"));
    m_vehicles = new VehicleListPanel(titles, editableColumn, form);
    m_period = FormParts::named(new QLabel(form), QStringLiteral("period"));
    m_leaseType = DisplayField::create(form, QStringLiteral("leaseType"));
    m_mode = DisplayField::create(form, QStringLiteral("rentMode"));
    m_drivers = DisplayField::create(form, QStringLiteral("drivers"));
    m_paidDeposit = DisplayField::create(form, QStringLiteral("paidDeposit"));

    m_customerBox = new QGroupBox(QStringLiteral("客户信息"), form);
    auto *customer = new QFormLayout(m_customerBox);
    customer->addRow(QStringLiteral("姓    名"), m_name);
    customer->addRow(QStringLiteral("性    别"), m_sex);
    customer->addRow(QStringLiteral("类    型"), m_kind);
    customer->addRow(QStringLiteral("证    件"), m_document);
    customer->addRow(QStringLiteral("证件号码"), m_documentNumber);
    m_customerBox->setMinimumWidth(300);

    m_vehicleBox = new QGroupBox(QStringLiteral("车辆信息"), form);
    (new QVBoxLayout(m_vehicleBox))->addWidget(m_vehicles);

    m_termsBox = new QGroupBox(QStringLiteral("租赁信息"), form);
    m_terms = new QFormLayout(m_termsBox);
    m_terms->addRow(QStringLiteral("租赁时间"), m_period);
    m_terms->addRow(QStringLiteral("租赁类型"), m_leaseType);
    m_terms->addRow(QStringLiteral("租赁模式"), m_mode);
    m_terms->addRow(QStringLiteral("配备司机"), m_drivers);
    m_terms->addRow(QStringLiteral("已付押金"), m_paidDeposit);
}

// Renter and vehicles are read anew, while the terms come from the record. A renter who is not
// found leaves blank fields, and a plate without a vehicle still gets its row, built from the
// plate alone.
void RentalSummary::show(const RentalRecord &rental)
{
    const std::optional<RenterRow> renter = readRenter(RenterTable::isMemberKind(rental.customerKind), rental.customerNumber);
    m_name->setText(renter ? renter->name : QString());
    m_sex->setText(renter ? renter->sex : QString());
    m_kind->setText(rental.customerKind);
    m_document->setText(renter ? renter->document : QString());
    m_documentNumber->setText(renter ? renter->documentNumber : QString());
    // Needed because appendRow() adds to what is there; showing a second rental would otherwise
    // list the vehicles of both.
    m_vehicles->clearRows();
    for (const QString &plate : rental.plates) {
        const std::optional<VehicleRow> vehicle = readVehicle(plate);
        m_vehicles->appendRow(m_cells(plate, vehicle), vehicle ? vehicle->photoPath : QString());
    }
    m_period->setText(LeasingText::minute(rental.start) + QStringLiteral(" 至 ") + LeasingText::minute(rental.end));
    m_leaseType->setText(rental.leaseType);
    m_mode->setText(rental.mode);
    m_drivers->setText(PlateList::shown(rental.drivers));
    m_paidDeposit->setText(rental.deposit.toString(0));
}

void RentalSummary::clear()
{
    for (QLineEdit *field : {m_name, m_sex, m_kind, m_document, m_documentNumber, m_leaseType, m_mode, m_drivers, m_paidDeposit})
        field->clear();
    // The period is a QLabel, so it cannot join the loop over the line edits.
    m_period->clear();
    m_vehicles->clearRows();
}

// A vehicle that was not found shows its plate followed by four blank cells. No column is
// editable.
RentalSummary *RentalSummary::withRegisterDetails(QWidget *form)
{
    return new RentalSummary(form,
                             {QStringLiteral("车牌号"), QStringLiteral("类型"), QStringLiteral("名称"), QStringLiteral("颜色"),
                              QStringLiteral("状态")},
                             -1, [](const QString &plate, const std::optional<VehicleRow> &v) {
                                 return QStringList{plate, v ? v->type : QString(), v ? v->name : QString(),
                                                    v ? v->color : QString(), v ? v->status : QString()};
                             });
}

// The button and Enter both run load with the text as it stands, untrimmed. The returned row has
// no parent until a layout takes it, as layOut() does.
RentalSummary::NumberRow RentalSummary::createNumberRow(QWidget *form, const std::function<void(const QString &)> &load)
{
    auto *field = FormParts::named(new QComboBox(form), QStringLiteral("contractNumber"));
    // Has to precede the use of lineEdit() below, which is null while the box is not editable.
    field->setEditable(true);
    // Enter loads the typed number without adding it to the offered list.
    field->setInsertPolicy(QComboBox::NoInsert);
    QPushButton *button = FormParts::commandButton(QStringLiteral("调入"), QStringLiteral("loadButton"), form);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("合 同 号"), form));
    row->addWidget(field, 1);
    row->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, form, [field, load] { load(field->currentText()); });
    QObject::connect(field->lineEdit(), &QLineEdit::returnPressed, form, [field, load] { load(field->currentText()); });
    return {field, button, row};
}

// Installs the form's main layout, which takes over the number row, so it is meant to be called
// once per form.
void RentalSummary::layOut(QWidget *form, QLayout *numberRow, QWidget *money, const QList<QPushButton *> &buttons)
{
    auto *upper = new QHBoxLayout;
    upper->addWidget(m_customerBox);
    upper->addWidget(m_termsBox, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (QPushButton *b : buttons)
        buttonRow->addWidget(b);
    auto *layout = new QVBoxLayout(form);
    layout->addLayout(numberRow);
    layout->addLayout(upper);
    layout->addWidget(m_vehicleBox, 1);
    layout->addWidget(money);
    layout->addLayout(buttonRow);
}

// Refills the list without disturbing what the operator typed. On a failed read the message is
// told and the old list stays.
void RentalSummary::offerNumbers(QComboBox *field, const Result<QStringList> &numbers)
{
    if (!numbers) {
        Messages::error(numbers.message());
        return;
    }
    const QString typed = field->currentText();
    field->clear();
    field->addItems(numbers.value());
    // Filling an empty combo box selects its first entry; this undoes that before the saved text
    // is put back.
    field->setCurrentIndex(-1);
    field->setEditText(typed);
}
