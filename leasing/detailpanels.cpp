/*
 * Provides the renter box and the vehicle list of the leasing forms, with helpers for their amount
 * fields. Each vehicle row keeps its photo path and the caller's value on the plate's item, so
 * both go when the row goes. A click or openEditor() starts the number editor; its text leaves
 * through editorTextChanged, and the cell changes only when the form answers with setCell().
 * Changes in the number of rows are announced by countChanged, on which a form can base what it
 * locks.
 */
#include "detailpanels.h"
#include "numberinput.h"
#include "picture.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Clears just the editable flag, so the item can still be selected and take the focus.
QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

void setupTable(QTableWidget *table, const QStringList &titles)
{
    table->setColumnCount(titles.size());
    table->setHorizontalHeaderLabels(titles);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no edit triggers, neither a key nor a double click opens an editor. openEditor() still
    // can, because editItem() does not depend on the triggers, only on the item being editable.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(24);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// The small number editor over one cell: reports every change of its text and writes
// nothing back by itself, since the form decides what the cell shows.
class NumberEditorDelegate : public QStyledItemDelegate
{
public:
    // The panel is the parent because a view does not take ownership of a column delegate; this
    // way it is deleted with the panel.
    NumberEditorDelegate(VehicleListPanel *panel) : QStyledItemDelegate(panel), m_panel(panel) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("numberEditor"));
        NumberInput::restrict(edit);
        const int row = index.row();
        // The row number is fixed when the editor opens and goes out with each text, so the
        // receiver need not ask which row is current.
        QObject::connect(edit, &QLineEdit::textChanged, m_panel,
                         [panel = m_panel, row](const QString &text) { emit panel->editorTextChanged(row, text); });
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        // Showing the cell's value is not a change the operator made.
        const bool blocked = edit->blockSignals(true);
        edit->setText(index.data().toString());
        edit->selectAll();
        edit->blockSignals(blocked);
    }

    // Left empty on purpose: the default would write the typed text into the cell when the editor
    // closes and overwrite what the form has put there.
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

void CustomerBox::setNumberCaption(const QString &caption) { setHorizontalHeaderItem(0, new QTableWidgetItem(caption)); }

void CustomerBox::showRenter(const RenterRow &renter)
{
    // Emptying first discards the previous renter's items, so the box holds one row at most.
    clearBox();
    setRowCount(1);
    const QStringList cells{renter.number, renter.name, renter.sex, renter.document, renter.documentNumber};
    for (int i = 0; i < cells.size(); ++i)
        setItem(0, i, readOnlyItem(cells.at(i)));
}

void CustomerBox::clearBox() { setRowCount(0); }

QString CustomerBox::number() const { return cellText(0); }

QString CustomerBox::cellText(int column) const
{
    // An empty box has no row 0, so each cell, and with it number(), reads as an empty string.
    const QTableWidgetItem *it = rowCount() > 0 ? item(0, column) : nullptr;
    return it ? it->text() : QString();
}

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
    auto *photoBox = new QGroupBox(QStringLiteral("汽车照片"), this);
    auto *photoLayout = new QVBoxLayout(photoBox);
    photoLayout->addWidget(m_photo);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table, 1);
    layout->addWidget(photoBox);
    if (m_editableColumn >= 0) {
        m_table->setItemDelegateForColumn(m_editableColumn, new NumberEditorDelegate(this));
        // The lambda drops the clicked column, so a click anywhere in the row opens the editor
        // over the editable cell.
        connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) { openEditor(row); });
    }
    // When no cell is current the row is -1, which showPhoto() turns into an empty path.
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

// Both sides are trimmed, so a plate padded with blanks still counts as listed; upper and lower
// case stay distinct.
bool VehicleListPanel::contains(const QString &plate) const { return plates().contains(plate.trimmed()); }

void VehicleListPanel::appendRow(const QStringList &cells, const QString &photoPath, const QVariant &data)
{
    const int row = count();
    m_table->insertRow(row);
    for (int i = 0; i < m_table->columnCount(); ++i) {
        // value() gives an empty string past the end of the list: a short list leaves blank cells,
        // and surplus texts are ignored.
        QTableWidgetItem *item = readOnlyItem(cells.value(i));
        if (i == m_editableColumn)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_table->setItem(row, i, item);
    }
    // The roles set here are the ones showPhoto() and rowData() read back, so they must change
    // together.
    m_table->item(row, 0)->setData(Qt::UserRole, photoPath);
    m_table->item(row, 0)->setData(Qt::UserRole + 1, data);
    // Sent last, so a listener already finds the row complete with its data.
    emit countChanged(count());
}

void VehicleListPanel::removeRow(int row)
{
    // A row out of range, such as the -1 of focusedRow(), is ignored without a signal.
    if (row < 0 || row >= count())
        return;
    m_table->removeRow(row);
    if (count() == 0)
        m_photo->clear();
    emit countChanged(count());
}

void VehicleListPanel::clearRows()
{
    // Clearing an empty list sends no countChanged, so a caller that needs its listeners to run
    // cannot rely on this call.
    if (count() == 0)
        return;
    m_table->setRowCount(0);
    m_photo->clear();
    emit countChanged(0);
}

QString VehicleListPanel::cell(int row, int column) const
{
    const QTableWidgetItem *item = m_table->item(row, column);
    return item ? item->text() : QString();
}

void VehicleListPanel::setCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = m_table->item(row, column))
        item->setText(text);
}

QVariant VehicleListPanel::rowData(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, 0);
    return item ? item->data(Qt::UserRole + 1) : QVariant();
}

int VehicleListPanel::focusedRow() const
{
    // The current cell can remain after its row is deselected, so a row counts as focused only
    // when it is both current and selected.
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() && m_table->selectionModel()->isRowSelected(current.row(), QModelIndex()) ? current.row() : -1;
}

void VehicleListPanel::openEditor(int row)
{
    if (m_editableColumn < 0 || row < 0 || row >= count())
        return;
    // Moving the current cell first also brings up the vehicle's photo through currentCellChanged.
    m_table->setCurrentCell(row, m_editableColumn);
    m_table->editItem(m_table->item(row, m_editableColumn));
}

void VehicleListPanel::showPhoto(int row)
{
    const QTableWidgetItem *item = row >= 0 ? m_table->item(row, 0) : nullptr;
    Picture::show(m_photo, item ? item->data(Qt::UserRole).toString() : QString());
}

namespace AmountInput {

void keepZeroWhenEmpty(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        // setText() triggers this handler again, but with "0", which is not empty, so it stops
        // there. Selecting the zero lets the next digit replace it: typing 5 gives "5", not "05".
        if (text.isEmpty()) {
            edit->setText(QStringLiteral("0"));
            edit->selectAll();
        }
    });
}

Money value(const QLineEdit *edit)
{
    bool ok = false;
    const Money amount = Money::fromText(edit->text(), &ok);
    // Bad text and a real 0 look alike to the caller, so a form that must tell them apart has to
    // check the text itself first.
    return ok ? amount : Money();
}

} // namespace AmountInput
