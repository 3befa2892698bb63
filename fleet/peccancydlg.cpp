/*
 * Describes the violation register as data and adds to its entry page a box that ties a violation
 * to a rental contract. A change of plate, date or time runs through inputsChanged to offer, which
 * rebuilds the choice and the cached periods, and on to showChosen, which writes the box's text
 * from that cache. New, edited and browsed records all use offer and differ in its argument.
 * Saving hands the chosen contract to ViolationOwners within the transaction of the violation. The
 * register and the query window read the same description.
 */
#include "peccancydlg.h"
#include "datefield.h"
#include "formhelpers.h"
#include "formservice.h"
#include "messages.h"
#include "recordbinder.h"
#include "vehicleusedlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Seconds are cut, not rounded, so 14:35:50 shows as 14:35. An invalid time gives an empty string.
QString minute(const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString(); }

// Builds the five lines of the box. A renter without a name is shown as a deleted customer record,
// and the last line depends on returned(): the actual return time, or that the vehicle is still
// out.
QString describe(const RentalPeriod &p)
{
    QStringList lines;
    lines << QStringLiteral("合同号：%1（%2）").arg(p.contract, p.state);
    lines << QStringLiteral("租车人：%1　电话：%2").arg(p.renterName.isEmpty() ? QStringLiteral("（客户资料已删除）") : p.renterName, p.phone);
    lines << QStringLiteral("证件号码：%1").arg(p.documentNumber);
    lines << QStringLiteral("租期：%1 至 %2").arg(minute(p.start), minute(p.agreedEnd));
    lines << (p.returned() ? QStringLiteral("实际还车：%1").arg(minute(p.actualEnd)) : QStringLiteral("尚未还车"));
    return lines.join(QLatin1Char('\n'));
}

// The end shown is the actual return or 未还, not the agreed end that describe() prints.
QString itemText(const RentalPeriod &p)
{
    return QStringLiteral("%1 %2（%3 至 %4）").arg(p.contract, p.renterName, minute(p.start),
                                                  p.returned() ? minute(p.actualEnd) : QStringLiteral("未还"));
}

} // namespace

const EventRegister &peccancyRegister()
{
    // Built by the lambda on the first call and shared from then on; callers get a reference to
    // this one object, which lives until the program ends.
    static const EventRegister event = [] {
        EventRegister e;
        e.table = QStringLiteral("违章登记");
        e.caption = QStringLiteral("车辆违章登记");
        e.groupCaption = QStringLiteral("违章信息");
        e.bandCaption = QStringLiteral("车辆违章登记表");
        e.queryCaption = QStringLiteral("违章明细查询");
        e.exportTitle = QStringLiteral("车辆违章明细");
        // The first string is the column and the key for field(); the second is the label, padded
        // with blanks to even its width. Ask for 责任人, not 责 任 人.
        e.fields = {
            {QStringLiteral("车牌号"), QStringLiteral("车 牌 号"), EventField::Plate},
            {QStringLiteral("违章日期"), QStringLiteral("违章日期"), EventField::Date},
            {QStringLiteral("违章时间"), QStringLiteral("违章时间"), EventField::Time},
            {QStringLiteral("原因"), QStringLiteral("原    因"), EventField::Text},
            {QStringLiteral("责任人"), QStringLiteral("责 任 人"), EventField::Text},
            {QStringLiteral("处理结果"), QStringLiteral("处理结果"), EventField::Text},
            {QStringLiteral("罚款金额"), QStringLiteral("罚款金额"), EventField::Number},
            {QStringLiteral("违章地点"), QStringLiteral("违章地点"), EventField::Text},
            {QStringLiteral("登记日期"), QStringLiteral("登记日期"), EventField::Date},
            {QStringLiteral("备注"), QStringLiteral("备    注"), EventField::Memo},
        };
        e.checks = {
            {QStringLiteral("车牌号"), QStringLiteral("请您输入维修车辆的车牌号！")},
            {QStringLiteral("原因"), QStringLiteral("请您输入违章原因！")},
            {QStringLiteral("责任人"), QStringLiteral("请您输入责任人！")},
            {QStringLiteral("登记日期"), QStringLiteral("请您输入登记日期！")},
            {QStringLiteral("违章日期"), QStringLiteral("请您输入违章日期！")},
            {QStringLiteral("违章时间"), QStringLiteral("请您输入违章时间！")},
        };
        e.gridColumns = {QStringLiteral("登记编号"), QStringLiteral("车牌号"), QStringLiteral("登记日期"),
            QStringLiteral("违章日期"), QStringLiteral("违章时间"), QStringLiteral("原因"), QStringLiteral("违章地点"),
            QStringLiteral("罚款金额"), QStringLiteral("处理结果"), QStringLiteral("责任人"), QStringLiteral("备注")};
        // The last number is the count of decimals: fines of 100 and 50 show as 总计:150.00元.
        e.footers = {
            {QStringLiteral("登记编号"), GridFooter::Count, QStringLiteral("记录总数:%1"), 0},
            {QStringLiteral("罚款金额"), GridFooter::Sum, QStringLiteral("总计:%1元"), 2},
        };
        // Storing a violation raises both counters, which the two tables name differently: 违规次数 on
        // the vehicle, 违章次数 on the driver. The driver is found by the name in responsibleColumn.
        e.vehicleCounter = QStringLiteral("违规次数");
        e.driverCounter = QStringLiteral("违章次数");
        e.responsibleColumn = QStringLiteral("责任人");
        e.reportTitle = QStringLiteral("违章记录");
        // One inner list, so a record prints on one line. In a pair the heading comes first and
        // the column second.
        e.reportLines = {
            {{QStringLiteral("登记编号"), QStringLiteral("登记编号")},
                {QStringLiteral("车牌号"), QStringLiteral("车牌号")},
                {QStringLiteral("登记日期"), QStringLiteral("登记日期")},
                {QStringLiteral("违章日期"), QStringLiteral("违章日期")},
                {QStringLiteral("违章时间"), QStringLiteral("违章时间")},
                {QStringLiteral("违章地点"), QStringLiteral("违章地点")},
                {QStringLiteral("原   因"), QStringLiteral("原因")},
                {QStringLiteral("罚款金额"), QStringLiteral("罚款金额")},
                {QStringLiteral("处理结果"), QStringLiteral("处理结果")},
                {QStringLiteral("责任人"), QStringLiteral("责任人")},
                {QStringLiteral("备   注"), QStringLiteral("备注")}},
        };
        e.reportPageFooter = false;
        return e;
    }();
    return event;
}

PeccancyPage::PeccancyPage(QWidget *parent) : EventRegisterPage(peccancyRegister(), parent)
{
    m_box = new QGroupBox(QStringLiteral("违章时的租车合同"), this);
    m_box->setObjectName(QStringLiteral("ownerBox"));
    m_details = new QLabel(m_box);
    m_details->setObjectName(QStringLiteral("ownerDetails"));
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->setMinimumWidth(260);
    m_choice = new QComboBox(m_box);
    m_choice->setObjectName(QStringLiteral("ownerChoice"));
    m_fill = new QPushButton(QStringLiteral("租车人填为责任人"), m_box);
    m_fill->setObjectName(QStringLiteral("fillResponsible"));
    auto *rule = new QLabel(ViolationOwners::handOverRule(), m_box);
    rule->setObjectName(QStringLiteral("handOverRule"));
    rule->setWordWrap(true);
    rule->setStyleSheet(QStringLiteral("color: #666666;"));
    auto *choiceRow = new QHBoxLayout;
    choiceRow->addWidget(new QLabel(QStringLiteral("归属合同"), m_box));
    choiceRow->addWidget(m_choice, 1);
    auto *layout = new QVBoxLayout(m_box);
    layout->addWidget(m_details);
    layout->addLayout(choiceRow);
    layout->addWidget(m_fill);
    // Who had the vehicle around the violation: open in every state, as a reading.
    auto *uses = new QPushButton(QStringLiteral("用车记录"), m_box);
    uses->setObjectName(QStringLiteral("vehicleUses"));
    layout->addWidget(uses);
    layout->addStretch();
    layout->addWidget(rule);
    topRow()->insertWidget(1, m_box, 1);
    // Chosen only while a violation is being entered or changed.
    addInput(m_choice);
    addInput(m_fill);

    // Clearing and refilling the choice moves its current index, the first added item already does
    // so. m_offering mutes these signals, so that showChosen does not read a half-built list.
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_offering)
            showChosen();
    });
    connect(m_fill, &QPushButton::clicked, this, &PeccancyPage::fillResponsible);
    connect(uses, &QPushButton::clicked, this, &PeccancyPage::openuses);
    // Plate, date and time together decide which contract had the vehicle, so a change of any of
    // the three calls for a new offer.
    connect(plateField(), &QComboBox::editTextChanged, this, &PeccancyPage::inputsChanged);
    connect(static_cast<DateField *>(field(QStringLiteral("违章日期"))), &QDateEdit::dateChanged, this, &PeccancyPage::inputsChanged);
    connect(static_cast<QTimeEdit *>(field(QStringLiteral("违章时间"))), &QTimeEdit::timeChanged, this, &PeccancyPage::inputsChanged);
}

// Only the date can make the result invalid: a QTimeEdit always holds a time, so an untouched one
// counts as typed. The static_casts rely on the kinds Date and Time given to these fields in
// peccancyRegister().
QDateTime PeccancyPage::moment() const
{
    const QDate day = static_cast<DateField *>(field(QStringLiteral("违章日期")))->value();
    if (!day.isValid())
        return {};
    return QDateTime(day, static_cast<QTimeEdit *>(field(QStringLiteral("违章时间")))->time());
}

// Needs just the plate. With a valid moment the period becomes that day, 00:00 to 23:59, and is
// listed before the window opens.
void PeccancyPage::openuses()
{
    const QString plate = plateField()->currentText().trimmed();
    if (plate.isEmpty()) {
        Messages::warning(QStringLiteral("请您先选择车辆！"));
        return;
    }
    Tfrmvehicleuse form(plate, this);
    // The day of the violation, when it is typed.
    if (const QDateTime at = moment(); at.isValid()) {
        form.setPeriod(QDateTime(at.date(), QTime(0, 0)), QDateTime(at.date(), QTime(23, 59)));
        form.listuses();
    }
    FormService::exec(&form);
}

QString PeccancyPage::chosenContract() const { return m_choice->currentData().toString(); }

QString PeccancyPage::ownerText() const { return m_details->text(); }

// While browsing, rowShown makes the offer itself. Passing nullopt drops the contract kept so far,
// so a changed plate or moment falls back to the contract of the new moment.
void PeccancyPage::inputsChanged()
{
    if (isPending())
        offer(std::nullopt);
}

// An absent `keep` picks the contract covering the moment, a contract number keeps that contract,
// and an empty text keeps the stored decision for none. The list and the cached members are
// rebuilt together, so they describe the same plate and moment.
void PeccancyPage::offer(const std::optional<QString> &keep)
{
    m_offering = true;
    m_choice->clear();
    m_periods.clear();
    m_idle.clear();
    m_covering.reset();
    const QString plate = plateField()->currentText().trimmed();
    const QDateTime at = moment();
    QString chosen;
    if (!plate.isEmpty() && at.isValid()) {
        const ViolationOwners::Candidates found = valueOrSaid(ViolationOwners::candidates(plate, at));
        m_covering = found.covering;
        for (const RentalPeriod &p : found.offered) {
            m_periods.insert(p.contract, p);
            m_choice->addItem(itemText(p), p.contract);
        }
        // The idle note is asked for only when no contract covers the moment, and by day, not by
        // minute.
        if (m_covering)
            chosen = m_covering->contract;
        else
            m_idle = valueOrSaid(ViolationOwners::idleNote(plate, at.date()));
    }
    // The tests pass over an absent value, a stored decision for none, and a contract already
    // offered, which would otherwise be listed twice.
    if (keep && !keep->isEmpty() && !m_periods.contains(*keep)) {
        // The stored contract, wherever the rental has gone since.
        if (const std::optional<RentalPeriod> stored = valueOrSaid(ViolationOwners::rental(*keep))) {
            // Needed in the cache as well as in the list, because showChosen and fillResponsible
            // look the contract up there.
            m_periods.insert(stored->contract, *stored);
            m_choice->insertItem(0, itemText(*stored), stored->contract);
        }
    }
    m_choice->addItem(QStringLiteral("不归属任何合同"), QString());
    if (keep)
        chosen = *keep;
    const int index = m_choice->findData(chosen);
    // findData gives -1 for a contract that is not in the list; the choice then falls to the last
    // item, 不归属任何合同, which is added in every case.
    m_choice->setCurrentIndex(index >= 0 ? index : m_choice->count() - 1);
    m_offering = false;
    // One call makes up for the muted signals, and it also runs when the index ends where it
    // began.
    showChosen();
}

// Takes the first text that applies: the chosen contract, the hint while plate or date is empty,
// the contract that was passed over, or the vehicle's idle day. It queries nothing and relies on
// what offer cached.
void PeccancyPage::showChosen()
{
    const QString contract = chosenContract();
    // The item for none has no cached period, so the button is closed with it even while a record
    // is pending.
    m_fill->setEnabled(isPending() && m_periods.contains(contract));
    if (m_periods.contains(contract)) {
        m_details->setText(describe(m_periods.value(contract)));
        return;
    }
    if (plateField()->currentText().trimmed().isEmpty() || !moment().isValid()) {
        m_details->setText(QStringLiteral("填好车牌号、违章日期和违章时间后，这里显示当时租用该车的合同。"));
        return;
    }
    // Found by the last offer, which follows every change of the plate and the moment.
    if (m_covering) {
        m_details->setText(QStringLiteral("不归属任何合同（当时在租的是合同%1）").arg(m_covering->contract));
        return;
    }
    m_details->setText(ViolationOwners::notRentedText() + (m_idle.isEmpty() ? QString() : QStringLiteral("\n") + m_idle));
}

// Copies the name once, on demand; choosing another contract afterwards leaves 责任人 as it is.
void PeccancyPage::fillResponsible()
{
    const QString contract = chosenContract();
    if (!m_periods.contains(contract))
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(field(QStringLiteral("责任人"))))
        edit->setText(m_periods.value(contract).renterName);
}

// Both calls get the same transaction, so the violation and its contract are committed or rolled
// back together. An empty choice is passed on too.
void PeccancyPage::storeExtra(Transaction &t, const QVariant &key, bool isNew)
{
    EventRegisterPage::storeExtra(t, key, isNew);
    ViolationOwners::keep(t, key, chosenContract());
}

void PeccancyPage::removeExtra(Transaction &t, const QVariant &key) { ViolationOwners::forget(t, key); }

void PeccancyPage::prepareNew()
{
    EventRegisterPage::prepareNew();
    // Comes after the base call because offer reads the plate and the moment from the inputs.
    offer(std::nullopt);
}

void PeccancyPage::stateEntered(bool editing)
{
    EventRegisterPage::stateEntered(editing);
    if (!editing)
        return;
    if (mode() == QLatin1String("edit")) {
        // The contract stored with the violation stays until the clerk changes what it hangs on.
        const std::optional<QString> stored = valueOrSaid(ViolationOwners::storedOwner(grid()->currentValue(QStringLiteral("登记编号"))));
        offer(stored);
    } else {
        offer(std::nullopt);
    }
}

void PeccancyPage::rowShown()
{
    EventRegisterPage::rowShown();
    // While a record is pending, a row shown in the grid must not replace the clerk's choice.
    if (isPending())
        return;
    if (grid()->isEmpty()) {
        m_offering = true;
        m_choice->clear();
        m_periods.clear();
        m_covering.reset();
        m_offering = false;
        showChosen();
        return;
    }
    // What was stored with the violation; one entered before contracts were kept shows the
    // contract of its moment, to be kept when it is next saved.
    const std::optional<QString> stored = valueOrSaid(ViolationOwners::storedOwner(grid()->currentValue(QStringLiteral("登记编号"))));
    offer(stored);
    // An absent value means that nothing was stored, unlike a stored empty contract, which gets no
    // note. offer has just rewritten the label, so the note cannot pile up.
    if (!stored)
        m_details->setText(m_details->text() + QStringLiteral("\n（按违章时刻推算，尚未保存归属）"));
}

// peccancyPage() casts page() back with a static_cast, so the page created here has to be a
// PeccancyPage.
Tfrmpeccancy::Tfrmpeccancy(QWidget *parent)
    : EventRegisterForm(new PeccancyPage, parent)
{
    setObjectName(QStringLiteral("frmpeccancy"));
}

Tfrmpeccancyfind::Tfrmpeccancyfind(QWidget *parent)
    : EventQueryForm(peccancyRegister(), parent)
{
    setObjectName(QStringLiteral("frmpeccancyfind"));
}
