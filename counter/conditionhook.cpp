/*
 * Carries vehicle condition records between a counter form and the condition page. At return the
 * contract's records fill both the kept list and the hand-over list. An accepted page replaces the
 * kept list, and listed() matches that list with the vehicles the form names at the moment.
 * edit(), collect() and confirmDifferences() all start from this match, while charges() sums the
 * kept list alone.
 */
#include "conditionhook.h"
#include "conditiondlg.h"
#include "formparts.h"
#include "formservice.h"
#include "messages.h"

#include <QPushButton>

using namespace Condition;

// The enabled state is read once here, so a later change of it does not reach an existing hook.
// The form is the QObject parent and deletes the hook with itself.
ConditionHook::ConditionHook(Stage stage, QWidget *form, std::function<Vehicles()> vehicles)
    : QObject(form),
      m_stage(stage),
      m_form(form),
      m_vehicles(std::move(vehicles)),
      m_active(enabled()),
      m_button(FormParts::commandButton(QStringLiteral("车况"), QStringLiteral("conditionButton"), form))
{
    m_button->setToolTip(QStringLiteral("油量、车身标记、照片"));
    m_button->setVisible(m_active);
    connect(m_button, &QPushButton::clicked, this, &ConditionHook::edit);
}

QVariant ConditionHook::odometer(const QString &text)
{
    bool ok = false;
    const double reading = text.trimmed().toDouble(&ok);
    // Empty text, "abc", "0" and "-5" all give null; " 12500 " gives 12500.
    return ok && reading > 0 ? QVariant(reading) : QVariant();
}

void ConditionHook::clear()
{
    m_kept.clear();
    m_handOver.clear();
    emit chargesChanged();
}

void ConditionHook::loadContract(const QString &contract, const QStringList &plates)
{
    clear();
    if (!m_active)
        return;
    for (const QString &plate : plates) {
        const Result<VehicleCondition> start = atReturn(contract, plate);
        if (!start) {
            // Drops the vehicles already read too, so a failure halfway never leaves part of a
            // contract in the lists.
            clear();
            Messages::error(start.message());
            return;
        }
        m_kept << start.value();
        // Both lists start equal; edit() changes only the kept one, and this one stays the base
        // for the differences.
        m_handOver << start.value();
    }
}

std::optional<QList<VehicleCondition>> ConditionHook::listed()
{
    QList<VehicleCondition> listed;
    for (const auto &[plate, mileage] : m_vehicles()) {
        const auto kept
            = std::find_if(m_kept.cbegin(), m_kept.cend(), [&](const VehicleCondition &c) { return c.plate == plate.trimmed(); });
        VehicleCondition c;
        if (kept != m_kept.cend()) {
            c = *kept;
        } else {
            // A vehicle listed since: it starts from what it was last recorded with.
            const Result<VehicleCondition> start = current(plate);
            if (!start) {
                Messages::error(start.message());
                // No value means a failed read; an empty list means the form names no vehicle.
                return std::nullopt;
            }
            c = start.value();
        }
        // The form's odometer replaces the kept one, since it can be typed after the page was
        // accepted.
        c.mileage = mileage;
        listed << c;
    }
    return listed;
}

bool ConditionHook::edit()
{
    if (!m_active)
        return false;
    const std::optional<QList<VehicleCondition>> shown = listed();
    if (!shown)
        return false;
    if (shown->isEmpty()) {
        Messages::information(noVehicleText());
        return false;
    }
    Tfrmcondition page(m_stage, *shown, m_form, m_handOver);
    page.setAllowanceDays(allowanceDays());
    if (FormService::exec(&page) != QDialog::Accepted)
        return false;
    // Replaces the whole list, so cancelling the page leaves the earlier records and charges as
    // they were.
    m_kept = page.conditions();
    emit chargesChanged();
    return true;
}

std::optional<QList<VehicleCondition>> ConditionHook::collect()
{
    if (!m_active)
        return QList<VehicleCondition>();
    return listed();
}

Money ConditionHook::charges() const
{
    Money total;
    for (const VehicleCondition &c : m_kept)
        total += c.fuelCharge + c.damage;
    return total;
}

int ConditionHook::allowanceDays() const { return m_allowanceDays ? m_allowanceDays() : 0; }

bool ConditionHook::confirmDifferences()
{
    if (!m_active)
        return true;
    const std::optional<QList<VehicleCondition>> back = listed();
    if (!back)
        return false;
    const int days = allowanceDays();
    QStringList lines;
    for (const VehicleCondition &c : *back)
        lines += returnDifferences(conditionOf(m_handOver, c.plate), c, days).lines();
    if (lines.isEmpty())
        return true;
    QString text = QStringLiteral("还车车况与出车时有以下差异：\n") + lines.join(QLatin1Char('\n'));
    if (charges() > Money())
        text += QStringLiteral("\n油费和车损赔偿共%1元已计入租金总计。").arg(charges().toString(0));
    return Messages::confirm(text + QStringLiteral("\n确定要继续吗？"));
}

QList<VehicleCondition> ConditionHook::recorded(const QString &contract, const QStringList &plates, Stage stage)
{
    QList<VehicleCondition> found;
    for (const QString &plate : plates) {
        const Result<std::optional<VehicleCondition>> record = find(contract, plate, stage);
        // A failed read and an absent record are both skipped, so the result can be shorter than
        // the plates; match by plate, not by position.
        if (record && record.value())
            found << *record.value();
    }
    return found;
}

void ConditionHook::showRecorded(QWidget *parent, const QString &contract, const QStringList &plates, Stage stage)
{
    const QList<VehicleCondition> found = recorded(contract, plates, stage);
    if (found.isEmpty()) {
        Messages::information(noneRecordedText());
        return;
    }
    // A return is shown beside its hand-over, so that what is new stands out.
    QList<VehicleCondition> handOver;
    if (stage == Stage::Back)
        for (const VehicleCondition &c : found) {
            const Result<VehicleCondition> out = atReturn(contract, c.plate);
            // An empty record holds the place when the read fails, so both lists keep the same
            // order and length.
            handOver << (out ? out.value() : VehicleCondition{});
        }
    Tfrmcondition page(stage, found, parent, handOver);
    page.setReadOnly(true);
    FormService::exec(&page);
}
