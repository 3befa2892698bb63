/*
 * Fills the customer picker and answers the chosen number. The member flag given at construction
 * selects, through RenterTable, the table and number column used by the query, the number filter,
 * the footer count and the answer, so they stay on one kind of renter. Filter values travel beside
 * the conditions as bound parameters, and the choice is checked against the blacklist before it is
 * handed out.
 */
#include "customerpickerdlg.h"
#include "datagrid.h"
#include "lookups.h"
#include "messages.h"
#include "session.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

Tfrmchosecus::Tfrmchosecus(bool member, const QString &searchText, QWidget *parent)
    : FilterPicker(parent), m_member(member), m_number(new QLineEdit(this)), m_name(new QLineEdit(this)),
      m_sex(new QComboBox(this))
{
    setObjectName(QStringLiteral("Tfrmchosecus"));
    setWindowTitle(QStringLiteral("选择客户"));
    m_number->setObjectName(QStringLiteral("numberFilter"));
    m_name->setObjectName(QStringLiteral("nameFilter"));
    m_sex->setObjectName(QStringLiteral("sexFilter"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Adding items to an empty combo box selects the first one; without this reset conditions()
    // would filter by 男 from the start.
    m_sex->setCurrentIndex(-1);
    setFilterFields({{QStringLiteral("客户编号"), m_number}, {QStringLiteral("姓名"), m_name},
                     {QStringLiteral("性别"), m_sex}});

    auto *listBox = new QGroupBox(QStringLiteral("客户列表"), this);
    auto *listLayout = new QVBoxLayout(listBox);
    // The grid moves out of the base layout before it is placed in the group box.
    bodyLayout()->removeWidget(grid());
    listLayout->addWidget(grid());
    bodyLayout()->addWidget(listBox, 1);

    const QString numberColumn = RenterTable::of(m_member).numberColumn;
    // Hidden but still queried: checkedChoice() reads this column.
    grid()->setHiddenColumns({QStringLiteral("黑名单")});
    grid()->setFooters({{numberColumn, GridFooter::Count, QStringLiteral("总计:%1人")}});
    if (searchText.trimmed().isEmpty())
        loadRows(QString(), {});
    else
        loadRows(Session::bast().containsCondition(numberColumn, QStringLiteral("?")),
                 {Session::bast().containsValue(searchText.trimmed())});
}

QString Tfrmchosecus::statement(const QString &where) const
{
    const RenterTable t = RenterTable::of(m_member);
    return QStringLiteral("select %1, 姓名, 性别, 证件, 证件号码, 联系电话, 黑名单 from %2").arg(t.numberColumn, t.table)
        + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) + QStringLiteral(" order by ") + t.numberColumn;
}

// The last member switches a condition on, so an empty input does not narrow the list. With only a
// name typed, just the second condition applies.
QList<FilterCondition> Tfrmchosecus::conditions() const
{
    const TBast &bast = Session::bast();
    const QString number = m_number->text().trimmed();
    const QString name = m_name->text().trimmed();
    const QString sex = m_sex->currentText().trimmed();
    return {{bast.containsCondition(RenterTable::of(m_member).numberColumn, QStringLiteral("?")), bast.containsValue(number),
             !number.isEmpty()},
            {bast.containsCondition(QStringLiteral("姓名"), QStringLiteral("?")), bast.containsValue(name), !name.isEmpty()},
            {QStringLiteral("性别 = ?"), sex, !sex.isEmpty()}};
}

void Tfrmchosecus::clearFilterFields()
{
    m_number->clear();
    m_name->clear();
    m_sex->setCurrentIndex(-1);
}

// An empty answer means that no number was chosen.
QString Tfrmchosecus::checkedChoice()
{
    const int row = grid()->currentRow();
    if (SqlRead::yes(grid()->value(row, QStringLiteral("黑名单")))) {
        Messages::warning(m_member ? QStringLiteral("该会员已被列入黑名单！") : QStringLiteral("该客户已被列入黑名单！"));
        return {};
    }
    return grid()->value(row, RenterTable::of(m_member).numberColumn).toString().trimmed();
}
