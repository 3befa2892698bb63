/*
 * Turns an EventRegister description into working windows: a page with inputs and a grid, a form
 * around that page, and a query form that lists and prints the records. The page creates one input
 * per described field and keeps it in m_fields under its column name, through which checks, totals
 * and storing find it. Text changes drive the totals while a row is pending, and m_quiet holds
 * them back while the code itself fills or empties inputs. On storing, validate() runs over the
 * inputs and storeExtra() updates the counters within the record's transaction.
 */
#include "formhelpers.h"
#include "sqlstatement.h"
#include "eventregisterform.h"
#include "baselists.h"
#include "datefield.h"
#include "displayfield.h"
#include "fleetinputs.h"
#include "helpers.h"
#include "inifile.h"
#include "messages.h"
#include "numberinput.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"
#include "session.h"
#include "transaction.h"
#include "vehiclebox.h"
#include "vehicles.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QString timeFormat() { return QStringLiteral("hh:mm"); }

QLabel *bandLabel(const QString &caption, QWidget *parent)
{
    auto *band = new QLabel(caption, parent);
    band->setObjectName(QStringLiteral("band"));
    band->setAlignment(Qt::AlignCenter);
    QFont font = band->font();
    font.setBold(true);
    band->setFont(font);
    return band;
}

} // namespace

EventRegisterPage::EventRegisterPage(const EventRegister &event, QWidget *parent)
    : RegisterPage(event.table, EventRegister::keyColumn(), event.statement(), parent), m_event(event)
{
    setObjectName(QStringLiteral("page_") + event.table);
    texts().emptyEdit = QStringLiteral("数据为空，没有可以修改的数据！");
    texts().emptyDelete = QStringLiteral("数据为空，没有可以删除的数据！");
    texts().deleteQuestion = QStringLiteral("您确信要是删除此条纪录吗？");
    texts().storeFailed = QStringLiteral("数据库发生异常，存储失败！");
    texts().storedNew = QStringLiteral("数据成功保存！");
    texts().storedEdit = QStringLiteral("数据修改成功！");
    texts().confirmBeforeEmptyCheck = false;

    auto *group = new QGroupBox(event.groupCaption, this);
    group->setObjectName(QStringLiteral("inputBox"));
    auto *inputs = new QGridLayout(group);
    // Counts half rows: even cells stand left, odd ones right, each as a label and an input. Cell
    // 3 is row 1, with the label in grid column 2 and the input in column 3.
    int cell = 0;
    for (const EventField &f : event.fields) {
        QWidget *input = createInput(f);
        input->setParent(group);
        auto *label = new QLabel(f.caption, group);
        label->setBuddy(input);
        if (f.kind == EventField::Memo) {
            // Long texts take a whole row of their own.
            if (cell % 2)
                ++cell;
            inputs->addWidget(label, cell / 2, 0);
            inputs->addWidget(input, cell / 2, 1, 1, 3);
            // A memo uses up both halves of its row. Arriving at cell 3, it moves to cell 4, fills
            // row 2 across the three input columns and leaves cell 6 for the next field.
            cell += 2;
        } else {
            inputs->addWidget(label, cell / 2, (cell % 2) * 2);
            inputs->addWidget(input, cell / 2, (cell % 2) * 2 + 1);
            ++cell;
        }
    }
    // The column of a check must be among the register's fields; for another name the lookup gives
    // null.
    for (const auto &[column, message] : event.checks)
        addRequired(m_fields.value(column), message);

    // Created after the inputs, so nothing may call showeventcar() before this point.
    m_vehicleBox = new VehicleBox({{QStringLiteral("车名："), QStringLiteral("车名")},
                                   {QStringLiteral("颜色："), QStringLiteral("颜色")},
                                   {QStringLiteral("车型："), QStringLiteral("车型")}},
                                  this);

    for (const EventComputation &c : event.computations) {
        // The inputs of a total are watched, and the total itself too when it follows itself. The
        // handler gets the column's name, so one change can reach several totals.
        QStringList watched = c.inputs;
        if (c.followsItself)
            watched << c.target;
        for (const QString &column : watched)
            if (auto *edit = qobject_cast<QLineEdit *>(m_fields.value(column)))
                connect(edit, &QLineEdit::textChanged, this, [this, column] { recomputeFollowing(column); });
    }

    // Uses the same column order and decimals as the query form, as both take them from the
    // register's description.
    FleetInputs::arrangeColumns(grid(), event.table, event.gridColumns);
    for (const QString &money : event.moneyColumns())
        grid()->setColumnDecimals(money, 2);
    grid()->setFooters(event.footers);

    m_top = new QHBoxLayout;
    m_top->addWidget(group, 1);
    m_top->addWidget(m_vehicleBox);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_top);
    layout->addWidget(bandLabel(event.bandCaption, this));
    layout->addWidget(grid(), 1);
}

// Creates the widget for one field, binds it to the field's column and records it under that name.
// A new kind needs its own case here, since the lines after the switch use the input without a
// null check.
QWidget *EventRegisterPage::createInput(const EventField &f)
{
    QWidget *input = nullptr;
    switch (f.kind) {
    case EventField::Plate: {
        m_plate = new QComboBox(this);
        m_plate->setEditable(true);
        // Typed plates must not become entries of the pick list, which holds what fillplates() put
        // there.
        m_plate->setInsertPolicy(QComboBox::NoInsert);
        fillplates(m_plate);
        m_plate->setEditText(QString());
        binder().bind(f.column, [this] { return QVariant(m_plate->currentText().trimmed()); },
                      [this](const QVariant &v) { m_plate->setEditText(v.toString()); });
        // Connected after the text has been emptied, because showeventcar() uses m_vehicleBox,
        // which the constructor creates later.
        connect(m_plate, &QComboBox::editTextChanged, this, &EventRegisterPage::showeventcar);
        input = m_plate;
        break;
    }
    case EventField::Text: {
        auto *edit = new QLineEdit(this);
        binder().bind(f.column, edit);
        input = edit;
        break;
    }
    case EventField::Memo: {
        auto *edit = new QPlainTextEdit(this);
        edit->setFixedHeight(60);
        binder().bind(f.column, edit);
        input = edit;
        break;
    }
    case EventField::Number: {
        QLineEdit *edit = NumberInput::create(this, f.column);
        NumberInput::bind(binder(), f.column, edit);
        input = edit;
        break;
    }
    case EventField::Computed: {
        QLineEdit *edit = NumberInput::create(this, f.column);
        // Reading gives the text as typed, without outer blanks, while loading formats it: 12.5 is
        // shown as 12.50. A null or empty value stays blank instead of appearing as 0.00.
        binder().bind(f.column, [edit] { return QVariant(edit->text().trimmed()); },
                      [edit](const QVariant &v) {
                          edit->setText(v.isNull() || v.toString().isEmpty() ? QString()
                                                                               : QString::number(v.toDouble(), 'f', 2));
                      });
        input = edit;
        break;
    }
    case EventField::Date: {
        auto *date = new DateField(this);
        binder().bind(f.column, date);
        input = date;
        break;
    }
    case EventField::Time: {
        auto *time = new QTimeEdit(this);
        time->setDisplayFormat(timeFormat());
        binder().bind(f.column, [time] { return QVariant(time->time().toString(timeFormat())); },
                      [time](const QVariant &v) {
                          // A time editor cannot be blank, so an empty or unreadable stored value
                          // is shown as 00:00, and that is also what a later save reads back.
                          const QTime t = QTime::fromString(v.toString().trimmed(), timeFormat());
                          time->setTime(t.isValid() ? t : QTime(0, 0));
                      });
        input = time;
        break;
    }
    case EventField::Fuel: {
        auto *pick = new QComboBox(this);
        pick->setEditable(true);
        pick->setInsertPolicy(QComboBox::NoInsert);
        pick->addItems(valueOrSaid(BaseList::of(BaseList::Fuels).words()));
        pick->setEditText(QString());
        binder().bind(f.column, pick);
        input = pick;
        break;
    }
    case EventField::Operator: {
        m_operator = new QLineEdit(this);
        // The text is set by the code from the session, not typed by the operator.
        DisplayField::apply(m_operator);
        binder().bind(f.column, m_operator);
        input = m_operator;
        break;
    }
    }
    input->setObjectName(f.column);
    // The column name is the key for checks, totals and validation, so two fields of one register
    // must not share a column.
    m_fields.insert(f.column, input);
    addInput(input);
    return input;
}

// Runs on each change of the plate text, so while a plate is being typed the box stays empty until
// the text matches a registered vehicle. It does not look at m_quiet.
void EventRegisterPage::showeventcar(const QString &plate)
{
    const QSqlRecord vehicle = plate.trimmed().isEmpty() ? QSqlRecord() : valueOrSaid(VehicleRegister::findByPlate(plate));
    if (vehicle.isEmpty())
        m_vehicleBox->clearVehicle();
    else
        m_vehicleBox->showVehicle(vehicle);
}

void EventRegisterPage::recomputeFollowing(const QString &changedColumn)
{
    // Without this guard, loading a row or clearing the inputs would recompute totals from
    // half-filled inputs and overwrite stored amounts.
    if (m_quiet || !isPending())
        return;
    // Totals can feed one another: writing one raises textChanged, which comes back here for the
    // totals that use it as an input. Their inputs must therefore not form a circle.
    for (const EventComputation &c : std::as_const(m_event.computations))
        if (c.inputs.contains(changedColumn) || (c.followsItself && c.target == changedColumn))
            recompute(c);
}

void EventRegisterPage::recompute(const EventComputation &computation)
{
    QStringList texts;
    for (const QString &column : computation.inputs) {
        // One blank input ends the work and leaves the total as it stands, so an amount typed by
        // hand is not wiped while inputs are missing.
        const QString text = RecordBinder::displayedText(m_fields.value(column)).trimmed();
        if (text.isEmpty())
            return;
        texts << text;
    }
    const std::optional<float> amount = EventAmounts::compute(computation.operation, texts);
    if (!amount)
        return;
    auto *target = static_cast<QLineEdit *>(m_fields.value(computation.target));
    const QString text = EventAmounts::format(*amount);
    // Writing a differing text raises textChanged again, and for a total that follows itself this
    // leads back here. The second pass finds equal text and stops. For inputs 40 and 7.5 under
    // Product the text settles at 300.00.
    if (target->text() != text)
        target->setText(text);
}

bool EventRegisterPage::validate()
{
    if (!checkRequired())
        return false;
    // Comes after the required inputs and before the amounts, so the operator gets one message at
    // a time in this order.
    if (!FleetInputs::requireRegisteredPlate(m_plate))
        return false;
    // A total must be a number to be stored; other amounts may stay empty.
    for (const EventField &f : std::as_const(m_event.fields)) {
        if (f.kind != EventField::Computed && f.kind != EventField::Number)
            continue;
        auto *edit = static_cast<QLineEdit *>(m_fields.value(f.column));
        const QString text = edit->text().trimmed();
        // A blank total is refused, a blank plain number is accepted, and text that is not a
        // number is refused for both kinds.
        if ((f.kind == EventField::Computed && text.isEmpty()) || !NumberInput::isNumberOrEmpty(text)) {
            Messages::error(f.column + QStringLiteral("不是有效的数值，无法存储！"));
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void EventRegisterPage::storeExtra(Transaction &t, const QVariant &, bool isNew)
{
    // A record counts once: a change counts only when it names another vehicle or driver.
    if (!m_event.vehicleCounter.isEmpty())
        EventCounters::recount(t.db(), m_event.vehicleCounter, m_event.driverCounter, isNew ? std::nullopt : m_counted,
                               {m_plate->currentText().trimmed(), binder().value(m_event.responsibleColumn).toString()});
}

void EventRegisterPage::prepareNew()
{
    // Emptying the inputs raises their change signals one after another, and the totals must not
    // react in between.
    m_quiet = true;
    binder().clear();
    // The date is preset just for registers that have a 登记日期 field of the date kind; the cast
    // gives null otherwise.
    if (auto *date = qobject_cast<DateField *>(m_fields.value(QStringLiteral("登记日期"))))
        date->setValue(QDate::currentDate());
    if (m_operator)
        m_operator->setText(Session::operatorName());
    m_quiet = false;
    m_vehicleBox->clearVehicle();
}

void EventRegisterPage::rowShown()
{
    if (grid()->isEmpty())
        m_vehicleBox->clearVehicle();
    else
        showeventcar(m_plate->currentText());
}

void EventRegisterPage::stateEntered(bool editing)
{
    // The grid still shows the stored row being changed.
    m_counted.reset();
    if (editing && mode() == QLatin1String("edit") && !m_event.vehicleCounter.isEmpty())
        m_counted = EventCounters::Party{grid()->currentValue(QStringLiteral("车牌号")).toString().trimmed(),
                                         grid()->currentValue(m_event.responsibleColumn).toString()};
    // Every change of state empties the totals (and, where the register wants it, the plate).
    m_quiet = true;
    // The target of a computation must be one of the register's fields with a line edit, as the
    // cast is not checked.
    for (const EventComputation &c : std::as_const(m_event.computations))
        static_cast<QLineEdit *>(m_fields.value(c.target))->clear();
    if (m_event.clearPlateOnSwitch)
        m_plate->setEditText(QString());
    m_quiet = false;
    if (!editing)
        return;
    // This applies to edits as well as new records, so a changed record takes the name of the
    // operator who changes it.
    if (m_operator)
        m_operator->setText(Session::operatorName());
    // Calls recompute() directly, past the guard in recomputeFollowing(). Totals without
    // keptFilled stay blank until one of their inputs changes or an amount is typed, and
    // validate() refuses them while blank.
    for (const EventComputation &c : std::as_const(m_event.computations))
        if (c.keptFilled)
            recompute(c);
    // With the text selected, typing a plate replaces the old one.
    if (m_plate->lineEdit())
        m_plate->lineEdit()->selectAll();
}

EventRegisterForm::EventRegisterForm(const EventRegister &event, QWidget *parent)
    : EventRegisterForm(new EventRegisterPage(event), parent)
{
}

// The page arrives without a parent when the other constructor creates it, and the form takes
// ownership through setParent(). The page must not be null, since its description is read at once.
EventRegisterForm::EventRegisterForm(EventRegisterPage *page, QWidget *parent) : RegisterForm(parent), m_page(page)
{
    setWindowTitle(page->event().caption);
    m_page->setParent(this);
    setDeleteFollowsState(false);
    setModifyRightApplies(true);
    // Adding the first page makes it current, which loads its list: a second load here would
    // count and sum the whole register again.
    addPage(m_page);
    controlflag(true);
    resize(980, 680);
}

EventQueryForm::EventQueryForm(const EventRegister &event, QWidget *parent) : ListForm(parent), m_event(event)
{
    Description d;
    d.caption = event.queryCaption;
    d.bandCaption = event.bandCaption;
    d.table = event.table;
    d.keyColumn = EventRegister::keyColumn();
    d.statement = event.statement();
    // Some registers show no totals in the query although their entry page does.
    if (event.queryFooters)
        d.footers = event.footers;
    for (const QString &money : event.moneyColumns())
        d.decimals.insert(money, 2);
    d.excelTitle = event.exportTitle;
    d.printTitle = event.reportTitle;
    d.searchTables = event.table;
    d.searchFields = EventRegister::keyColumn();
    d.searchFieldMode = 0;
    d.startEmpty = true;
    d.emptyExportText = QStringLiteral("数据为空，没有可以导出的数据！");
    // The query form is for looking, exporting and printing; records are entered and changed on
    // the register page.
    for (Command hidden : {Add, Edit, Delete})
        setCommandVisible(hidden, false);
    setCommandCaption(Refresh, QStringLiteral("显示全部"));
    setDescription(d);
    FleetInputs::arrangeColumns(grid(), event.table, event.gridColumns);
}

// Prints the rows of the grid's present statement. A register with one report line becomes a plain
// list, and more lines are stacked within each row.
ReportDocument EventQueryForm::report() const
{
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    const QStringList money = m_event.moneyColumns();
    ListReportOptions options;
    options.dateLabel = m_event.reportDateCaption;
    options.pageFooter = m_event.reportPageFooter;
    // Money columns are passed with two decimals and the others with -1, as in the stacked form
    // below.
    if (m_event.reportLines.size() == 1) {
        QList<ReportColumn> columns;
        for (const auto &[label, column] : m_event.reportLines.first())
            columns << ReportColumn{column, label, money.contains(column) ? 2 : -1};
        return ReportBuilder::listReport(m_event.reportTitle, rows.get(), columns, options);
    }
    // Several lines a row: each cell holds one value of every line, one above the other.
    ReportComposer composer(m_event.reportTitle);
    composer.setPageHeader(options.dateLabel);
    composer.setPageFooter(options.pageFooter);
    composer.setPage(QPageSize::A4, QPageLayout::Landscape);
    composer.addTitle(m_event.reportTitle);
    int width = 0;
    // The longest line sets the number of columns. Lines of six and four entries give six columns,
    // the last two with an empty second heading.
    for (const ReportLine &line : m_event.reportLines)
        width = qMax(width, int(line.size()));
    ReportTable table;
    for (int c = 0; c < width; ++c) {
        QStringList headings;
        for (const ReportLine &line : m_event.reportLines)
            headings << (c < line.size() ? line.at(c).first : QString());
        table.columns << ReportTable::Column{headings.join(QLatin1Char('\n'))};
    }
    // QSqlQueryModel loads rows in batches when the driver cannot report the result's size, and
    // rowCount() counts just those loaded. Without this loop a long list would be printed cut
    // short.
    while (rows->canFetchMore())
        rows->fetchMore();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QSqlRecord record = rows->record(row);
        QStringList cells;
        for (int c = 0; c < width; ++c) {
            QStringList values;
            for (const ReportLine &line : m_event.reportLines) {
                if (c >= line.size()) {
                    // The empty text keeps the place of the missing entry, so the values below it
                    // stay level with their headings.
                    values << QString();
                    continue;
                }
                const QString column = line.at(c).second;
                values << ReportBuilder::text(record.value(column), money.contains(column) ? 2 : -1);
            }
            cells << values.join(QLatin1Char('\n'));
        }
        table.rows << cells;
    }
    composer.addTable(table);
    return composer.finish();
}

void EventQueryForm::printRecords() { ReportPreview::preview(report(), this); }
