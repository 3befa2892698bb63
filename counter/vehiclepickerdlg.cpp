/*
 * Lets the operator pick a vehicle from 车辆档案 by list, filter and photo. The public constructors
 * turn a search text or a vehicle kind into a starting clause and hand it to the private one,
 * which builds the window and loads the first rows. Later filtering draws on conditions(), with
 * statement() giving the query around whatever condition is in force. checkedChoice() has the last
 * word on the selected row and answers with its plate, or with an empty text when it is refused.
 */
#include "vehiclepickerdlg.h"
#include "datagrid.h"
#include "messages.h"
#include "picture.h"
#include "session.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// The blank first item stands for no restriction. Typed text is allowed but never added to the
// list. If the query fails the box simply has no suggestions and can still be typed into.
QComboBox *baseListField(const QString &objectName, const QString &table, const QString &column, QWidget *parent)
{
    auto *field = new QComboBox(parent);
    field->setObjectName(objectName);
    field->setEditable(true);
    field->setInsertPolicy(QComboBox::NoInsert);
    field->addItem(QString());
    QSqlQuery query(Session::db());
    if (query.exec(QStringLiteral("select %1 from %2 order by ID").arg(column, table)))
        while (query.next())
            field->addItem(query.value(0).toString());
    field->setCurrentIndex(0);
    return field;
}

FilterClause searchClause(const QString &searchText)
{
    if (searchText.trimmed().isEmpty())
        return {};
    // The condition and its value both come from the same helper because they have to suit each
    // other; the search text travels as a bound value and not inside the SQL.
    return {Session::bast().containsCondition(QStringLiteral("车牌号"), QStringLiteral("?")),
        {Session::bast().containsValue(searchText.trimmed())}};
}

// Builds an exact match from the parts that are given. A type 轿车 without a name yields trim(车型) =
// ? with the one value 轿车; with both parts the two conditions are joined by and. Conditions and
// values are added together, so their order always agrees. An empty kind yields an empty clause,
// which restricts nothing.
FilterClause kindClause(const VehicleKind &kind)
{
    FilterClause clause;
    QStringList where;
    for (const auto &[column, text] :
        {std::pair{QStringLiteral("车型"), kind.type.trimmed()}, std::pair{QStringLiteral("车名"), kind.name.trimmed()}}) {
        if (text.isEmpty())
            continue;
        where << QStringLiteral("trim(%1) = ?").arg(column);
        clause.values << text;
    }
    clause.where = where.join(QStringLiteral(" and "));
    return clause;
}

} // namespace

Tfrmchosecar::Tfrmchosecar(const QString &searchText, QWidget *parent) : Tfrmchosecar(parent, searchClause(searchText)) { }

Tfrmchosecar::Tfrmchosecar(const VehicleKind &kind, QWidget *parent) : Tfrmchosecar(parent, kindClause(kind))
{
    // The fields show what the list is restricted to; 过滤 from them widens it to names containing it.
    m_type->setEditText(kind.type.trimmed());
    m_name->setEditText(kind.name.trimmed());
}

Tfrmchosecar::Tfrmchosecar(QWidget *parent, const FilterClause &initial)
    : FilterPicker(parent),
      m_type(baseListField(QStringLiteral("typeFilter"), QStringLiteral("车辆类型"), QStringLiteral("类型"), this)),
      m_name(baseListField(QStringLiteral("nameFilter"), QStringLiteral("车辆名称"), QStringLiteral("名称"), this)),
      m_color(baseListField(QStringLiteral("colorFilter"), QStringLiteral("车辆颜色"), QStringLiteral("颜色"), this)),
      m_photo(new QLabel(this))
{
    setObjectName(QStringLiteral("Tfrmchosecar"));
    setWindowTitle(QStringLiteral("选择车辆"));
    setFilterFields({{QStringLiteral("车辆类型"), m_type}, {QStringLiteral("车辆名称"), m_name},
                     {QStringLiteral("车辆颜色"), m_color}});

    auto *listBox = new QGroupBox(QStringLiteral("车辆列表"), this);
    auto *listLayout = new QVBoxLayout(listBox);
    // The grid already stands in the picker's body, so it is taken out before it goes into the
    // group box; a widget should be managed by one layout only.
    bodyLayout()->removeWidget(grid());
    listLayout->addWidget(grid());
    bodyLayout()->addWidget(listBox, 1);
    auto *photoBox = new QGroupBox(QStringLiteral("汽车照片"), this);
    auto *photoLayout = new QVBoxLayout(photoBox);
    m_photo->setObjectName(QStringLiteral("carPhoto"));
    m_photo->setFixedSize(220, 165);
    m_photo->setAlignment(Qt::AlignCenter);
    photoLayout->addWidget(m_photo);
    photoLayout->addStretch();
    bodyLayout()->addWidget(photoBox);

    // The path is hidden but must stay in the query, since the photo is found through it. A row
    // below 0 means no current row and passes an empty path.
    grid()->setHiddenColumns({QStringLiteral("图片路径")});
    grid()->setFooters({{QStringLiteral("车牌号"), GridFooter::Count, QStringLiteral("总计: %1辆")}});
    connect(grid(), &DataGrid::currentRowChanged, this,
            [this](int row) { Picture::show(m_photo, row < 0 ? QString() : grid()->value(row, QStringLiteral("图片路径")).toString()); });

    // Loading comes last, so that a row becoming current during it already reaches the photo.
    loadRows(initial.where, initial.values);
}

// The condition arrives without the word where. 状态 and 图片路径 are read back by name elsewhere in
// this class, so they must stay among the selected columns.
QString Tfrmchosecar::statement(const QString &where) const
{
    return QStringLiteral("select 车牌号, 车型, 车名, 颜色, 状态, 图片路径 from 车辆档案")
        + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) + QStringLiteral(" order by 车牌号");
}

QList<FilterCondition> Tfrmchosecar::conditions() const
{
    const TBast &bast = Session::bast();
    QList<FilterCondition> result;
    const QList<QPair<QString, QComboBox *>> fields{
        {QStringLiteral("车型"), m_type}, {QStringLiteral("车名"), m_name}, {QStringLiteral("颜色"), m_color}};
    for (const auto &field : fields) {
        const QString text = field.second->currentText().trimmed();
        // Every field gives an entry, blank or not; the last member tells whether the field has
        // text and so whether its condition is meant to count.
        result << FilterCondition{bast.containsCondition(field.first, QStringLiteral("?")), bast.containsValue(text), !text.isEmpty()};
    }
    return result;
}

void Tfrmchosecar::clearFilterFields()
{
    for (QComboBox *field : {m_type, m_name, m_color})
        field->setCurrentIndex(0);
    // Typed text need not be an item of the list, so it is emptied in its own right as well as by
    // choosing the blank item.
    for (QComboBox *field : {m_type, m_name, m_color})
        field->setEditText(QString());
}

QString Tfrmchosecar::checkedChoice()
{
    const int row = grid()->currentRow();
    const QString status = grid()->value(row, QStringLiteral("状态")).toString().trimmed();
    if (status == QStringLiteral("租出")) {
        Messages::warning(QStringLiteral("该车已经租出，请您选择其他车辆！"));
        return {};
    }
    // The question is asked only for a booked vehicle, and a No ends like a refusal. Any other
    // status, a blank one included, passes.
    if (status == QStringLiteral("预租")
        && !Messages::confirm(QStringLiteral("该车已经被预租，您确信要选择此车吗？这样有可能导致客户租车冲突！")))
        return {};
    return grid()->value(row, QStringLiteral("车牌号")).toString().trimmed();
}
