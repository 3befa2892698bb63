/*
 * Records extra income and expenses in three windows. Tfrmothermoneylist shows the stored records
 * and opens Tfrmothermoney to add one; that form checks its fields in turn, stores an entry and
 * can stay open for more. From the form, Tfrmsoi edits the preset remarks, which it reads when
 * created and writes back when it closes, after which the form reloads its choices. All storage
 * goes through OtherMoney, and a failure comes back as a message to show.
 */
#include "othermoneydlg.h"
#include "datefield.h"
#include "formhelpers.h"
#include "formservice.h"
#include "messages.h"
#include "numberinput.h"
#include "othermoney.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Returns the widget it was given, so creating, naming and storing fit in one expression.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

Tfrmothermoney::Tfrmothermoney(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmothermoney"));
    setWindowTitle(QStringLiteral("额外收支"));
    auto *box = new QGroupBox(QStringLiteral("收支信息"), this);
    m_expense = named(new QRadioButton(QStringLiteral("支出"), this), QStringLiteral("expenseRadio"));
    m_income = named(new QRadioButton(QStringLiteral("收入"), this), QStringLiteral("incomeRadio"));
    // The two radio buttons share a parent and so exclude each other. Starting with one checked
    // means there is always a kind, and saveothermoney() needs to ask only whether income is
    // checked.
    m_expense->setChecked(true);
    m_vehicle = named(new QComboBox(this), QStringLiteral("vehicleField"));
    m_vehicle->setEditable(true);
    m_vehicle->setInsertPolicy(QComboBox::NoInsert);
    m_amount = NumberInput::create(this, QStringLiteral("amountField"));
    m_date = named(new DateField(this), QStringLiteral("dateField"));
    m_handler = named(new QLineEdit(this), QStringLiteral("handlerField"));
    m_remark = named(new QComboBox(this), QStringLiteral("remarkField"));
    m_remark->setEditable(true);
    // Free text is accepted for this entry without joining the choices; the presets change only
    // through their own editor.
    m_remark->setInsertPolicy(QComboBox::NoInsert);
    m_remark->setMinimumWidth(240);

    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_expense);
    kinds->addWidget(m_income);
    kinds->addStretch();
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("收支类型"), kinds);
    form->addRow(QStringLiteral("涉及车辆"), m_vehicle);
    form->addRow(QStringLiteral("金    额"), m_amount);
    form->addRow(QStringLiteral("日    期"), m_date);
    form->addRow(QStringLiteral("经 手 人"), m_handler);
    form->addRow(QStringLiteral("备    注"), m_remark);

    auto *preset = named(new QPushButton(QStringLiteral("预制收支备注信息"), this), QStringLiteral("presetButton"));
    auto *save = named(new QPushButton(QStringLiteral("确性"), this), QStringLiteral("saveButton"));
    auto *cancel = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("cancelButton"));
    // Keeps Enter in a field from pressing a button, which here could store a half-filled entry.
    for (QPushButton *b : {preset, save, cancel})
        b->setAutoDefault(false);
    connect(preset, &QPushButton::clicked, this, &Tfrmothermoney::editPresetRemarks);
    connect(save, &QPushButton::clicked, this, [this] { saveothermoney(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(preset);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    fillRemarks();
    m_date->setValue(QDate::currentDate());
    fillplates(m_vehicle);
    // Filling the box makes its first vehicle current. Taking that back keeps an entry from being
    // booked on a vehicle nobody chose.
    m_vehicle->setCurrentIndex(-1);
    m_amount->setFocus();
}

// Reloads the choices without losing what the operator has typed. If the read fails, the choices
// stay empty but the text is still put back.
void Tfrmothermoney::fillRemarks()
{
    const QString typed = m_remark->currentText();
    m_remark->clear();
    const Result<QStringList> remarks = OtherMoney::presetRemarks();
    if (!remarks)
        Messages::error(remarks.message());
    else
        m_remark->addItems(remarks.value());
    // Must come last: clear() empties the text and adding items shows the first one. In the
    // constructor the saved text is empty, so the field starts blank and not with the first
    // preset.
    m_remark->setEditText(typed);
}

// The choices are reloaded whatever the editor returns, because it writes its list on every way of
// closing, Esc included.
void Tfrmothermoney::editPresetRemarks()
{
    Tfrmsoi editor(this);
    FormService::exec(&editor);
    fillRemarks();
}

// Each check stops at the first problem, puts the cursor in the field where it can, and returns
// false with nothing stored. True means the entry was stored, whether or not the form stays open.
bool Tfrmothermoney::saveothermoney()
{
    const QString kind = m_income->isChecked() ? QStringLiteral("收入") : QStringLiteral("支出");
    const QString amountText = m_amount->text().trimmed();
    if (amountText.isEmpty()) {
        Messages::warning(kind == QStringLiteral("收入") ? QStringLiteral("请您填写收入金额！") : QStringLiteral("请您填写支出金额！"));
        m_amount->setFocus();
        return false;
    }
    // The amount is parsed before anything is written: a text the number column would
    // refuse, or read as something else, is sent back to the operator.
    bool ok = false;
    const Money amount = Money::fromText(amountText, &ok);
    // Only unreadable and negative amounts are refused: "-5" goes back to the operator, while "0"
    // passes. The direction of the money lies in the kind, not in a sign.
    if (!ok || amount < Money()) {
        Messages::warning(QStringLiteral("金额填写有误，请您填写正确的金额！"));
        m_amount->setFocus();
        m_amount->selectAll();
        return false;
    }
    // An empty date becomes today's in the field itself, so the operator sees the date that will
    // be stored, even if a later check stops the save.
    if (m_date->isEmpty())
        m_date->setValue(QDate::currentDate());
    if (!lengthsAccepted(QStringLiteral("额外收支"), {{m_vehicle, QStringLiteral("涉及车辆")}, {m_handler, QStringLiteral("经手人")}}))
        return false;
    // Trimming serves the test only; a remark of blanks is refused, but an accepted one is stored
    // exactly as typed.
    if (m_remark->currentText().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请您填写备注信息！"));
        m_remark->setFocus();
        return false;
    }
    OtherMoney::Entry entry;
    entry.date = m_date->value();
    entry.kind = kind;
    entry.amount = amount;
    entry.handler = m_handler->text();
    entry.remark = m_remark->currentText();
    entry.vehicle = m_vehicle->currentText();
    const Outcome stored = OtherMoney::saveothermoney(entry);
    // The form is left untouched on failure, so the operator can try again without retyping.
    if (!stored) {
        Messages::error(stored.message());
        return false;
    }
    // Going on empties the fields for the next entry and sets the date back to today, but leaves
    // the income or expense choice as it was. Declining closes the form as accepted.
    if (Messages::confirm(QStringLiteral("数据保存成功!是否继续操作?"))) {
        m_amount->clear();
        m_handler->clear();
        m_remark->setCurrentIndex(-1);
        m_remark->setEditText(QString());
        m_vehicle->setCurrentIndex(-1);
        m_vehicle->setEditText(QString());
        m_date->setValue(QDate::currentDate());
        m_amount->setFocus();
    } else {
        accept();
    }
    return true;
}

// m_loaded keeps the list as it was read and stays unset when the read failed. done() relies on
// this to tell an empty list, which may be saved, from an unread one.
Tfrmsoi::Tfrmsoi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmsoi"));
    setWindowTitle(QStringLiteral("预制收支备注信息"));
    m_table = named(new QTableWidget(0, 1, this), QStringLiteral("remarkTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("收支备注信息")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The filter sees Down and Del before the table does, so they can add and remove rows instead
    // of only moving or being ignored.
    m_table->installEventFilter(this);
    const Result<QStringList> remarks = OtherMoney::presetRemarks();
    if (!remarks)
        Messages::error(remarks.message());
    else
        m_loaded = remarks.value();
    if (remarks)
        for (const QString &remark : remarks.value()) {
            m_table->insertRow(m_table->rowCount());
            m_table->setItem(m_table->rowCount() - 1, 0, new QTableWidgetItem(remark));
        }
    auto *hint = named(new QLabel(QStringLiteral("备注:down键:添加  Del键:删除  鼠标单击:修改  Esc键:退出"), this), QStringLiteral("hint"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(hint);
    resize(420, 360);
}

// Rows without an item are skipped, but a row whose item is blank still contributes its empty
// text.
QStringList Tfrmsoi::remarks() const
{
    QStringList result;
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (QTableWidgetItem *item = m_table->item(row, 0))
            result << item->text();
    return result;
}

// Handles two keys of the table and passes everything else on. Down acts only on the last row or
// in an empty table, so with three rows it adds from row 2 and merely moves from rows 0 and 1.
bool Tfrmsoi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = m_table->currentRow();
        if (key == Qt::Key_Down && (m_table->rowCount() == 0 || row == m_table->rowCount() - 1)) {
            // The "x" stands in for a filled last row when the table is empty; without it the
            // blank test would prevent the first row from ever being added.
            const QString last = m_table->rowCount() ? (m_table->item(row, 0) ? m_table->item(row, 0)->text() : QString()) : QStringLiteral("x");
            // A new row only after one that holds something.
            if (!last.trimmed().isEmpty()) {
                m_table->insertRow(m_table->rowCount());
                // A new row has no item of its own, and editItem() needs one, so it is created
                // before the cell is made current and opened.
                m_table->setItem(m_table->rowCount() - 1, 0, new QTableWidgetItem);
                m_table->setCurrentCell(m_table->rowCount() - 1, 0);
                m_table->editItem(m_table->item(m_table->rowCount() - 1, 0));
            }
            // Consumed even when the blank last row kept a new one from being added.
            return true;
        }
        // The current row is -1 when no cell is current, and then there is nothing to remove.
        if (key == Qt::Key_Delete && row >= 0) {
            m_table->removeRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Accepting, rejecting, Esc and closing the window all pass through here, so there is no way to
// leave without saving. A failed save is reported and the dialog closes all the same.
void Tfrmsoi::done(int result)
{
    // Leaving the current cell takes a row still being typed as it stands.
    m_table->setCurrentItem(nullptr);
    // A list that could not be read is not written back.
    if (m_loaded) {
        // Both the list as read and the list as it now stands are handed over. The second is
        // collected only after the current cell has been left, or the last typed text would be
        // missing.
        const Outcome stored = OtherMoney::savePresetRemarks(*m_loaded, remarks());
        if (!stored)
            Messages::error(stored.message());
    }
    QDialog::done(result);
}

// The id column is the key of a record, so it is named as such but hidden in the grid and in the
// export. Editing is off in either use; Query also takes away adding and deleting, leaving a list
// to look at.
Tfrmothermoneylist::Tfrmothermoneylist(QWidget *parent, Use use) : ListForm(parent)
{
    setObjectName(QStringLiteral("Tfrmothermoneylist"));
    Description d;
    d.caption = QStringLiteral("额外收支记录");
    d.bandCaption = QStringLiteral("额外收支记录");
    d.table = QStringLiteral("额外收支");
    d.keyColumn = QStringLiteral("id");
    d.statement = OtherMoney::listStatement();
    d.hiddenColumns = {QStringLiteral("id")};
    d.decimals = {{QStringLiteral("金额"), 2}};
    d.excelTitle = QStringLiteral("额外收支表");
    d.excelHidden = {QStringLiteral("id")};
    d.printTitle = QStringLiteral("收支报表");
    d.searchTables = QStringLiteral("额外收支");
    d.searchFields = QStringLiteral("id");
    d.searchFieldMode = 0;
    d.searchOrder = QStringLiteral("日期 desc, id desc");
    d.deleteQuestion = QStringLiteral("您确信要删除此条纪录吗？");
    setCommandVisible(Edit, false);
    if (use == Query) {
        setCommandVisible(Add, false);
        setCommandVisible(Delete, false);
    }
    setDescription(d);
}

// Reloads without looking at the result: the form may have stored several entries and then been
// cancelled.
void Tfrmothermoneylist::addRecord()
{
    Tfrmothermoney form(this);
    FormService::exec(&form);
    reload();
}

// Runs the grid's current statement again, so the printout covers the records that statement
// selects, read afresh. Columns are picked by name, with two decimals for the amount. The row
// model is owned here and must outlive the call that reads it.
ReportDocument Tfrmothermoneylist::report() const
{
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    return ReportBuilder::listReport(QStringLiteral("收支报表"), rows.get(),
                                     {{QStringLiteral("收支类型")},
                                      {QStringLiteral("经手人")},
                                      {QStringLiteral("日期")},
                                      {QStringLiteral("金额"), {}, 2},
                                      {QStringLiteral("备注")}});
}

void Tfrmothermoneylist::printRecords() { ReportPreview::preview(report(), this); }
