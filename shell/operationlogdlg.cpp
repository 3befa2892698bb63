/*
 * Shows the operation log as a read-only list with a filter bar above the grid. The inputs hold
 * the filter: filter() reads them, setFilter() writes them, and reload() turns them into the
 * statement the grid runs, so a changed input takes effect at the next reload. listall() empties
 * the inputs and reloads. At a break in the chain verifychain() gives the grid a statement of its
 * own, while opencontract() follows the current row to its rental contract.
 */
#include "operationlogdlg.h"
#include "datefield.h"
#include "formhelpers.h"
#include "formservice.h"
#include "messages.h"
#include "rentalhubdlg.h"
#include "session.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The empty first entry means no restriction on that column, and the box is editable so that a
// value missing from the list can still be typed as a filter.
QComboBox *choice(const QString &name, const QStringList &values, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItem(QString());
    box->addItems(values);
    box->setMinimumContentsLength(10);
    return box;
}

} // namespace

Tfrmoplog::Tfrmoplog(QWidget *parent) : ListForm(parent)
{
    setObjectName(QStringLiteral("Tfrmoplog"));
    m_from = new DateField(this);
    m_from->setObjectName(QStringLiteral("from"));
    m_to = new DateField(this);
    m_to->setObjectName(QStringLiteral("to"));
    m_from->setValue(QDate::currentDate());
    m_to->setValue(QDate::currentDate());
    m_operator = choice(QStringLiteral("operatorName"), valueOrSaid(OperationLog::operatorNames()), this);
    m_operation = choice(QStringLiteral("operation"), valueOrSaid(OperationLog::operations()), this);
    m_object = new QLineEdit(this);
    m_object->setObjectName(QStringLiteral("object"));
    m_object->setPlaceholderText(QStringLiteral("合同号、预租单号、车牌号……"));
    auto *find = new QPushButton(QStringLiteral("查询"), this);
    find->setObjectName(QStringLiteral("filterButton"));
    auto *bar = new QHBoxLayout;
    const QList<QPair<QString, QWidget *>> inputs{{QStringLiteral("从"), m_from}, {QStringLiteral("到"), m_to},
        {QStringLiteral("操作员"), m_operator}, {QStringLiteral("操作"), m_operation}, {QStringLiteral("对象"), m_object}};
    for (const auto &[caption, input] : inputs) {
        bar->addWidget(new QLabel(caption, this));
        bar->addWidget(input);
    }
    bar->addWidget(find);
    bar->addStretch();
    // Index 0 puts the bar above what the body already holds. The cast is unchecked, so the body's
    // layout must remain a QVBoxLayout.
    static_cast<QVBoxLayout *>(body()->layout())->insertLayout(0, bar);
    connect(find, &QPushButton::clicked, this, &Tfrmoplog::reload);
    connect(m_object, &QLineEdit::returnPressed, this, &Tfrmoplog::reload);

    Description d;
    d.caption = QStringLiteral("操作日志");
    d.bandCaption = QStringLiteral("操作日志");
    d.table = OperationLog::table();
    d.statement = OperationLog::listStatement({}).sql;
    d.hiddenColumns = {QStringLiteral("哈希")};
    d.footers = {{QStringLiteral("操作"), GridFooter::Count, QStringLiteral("总计: %1条")}};
    d.excelTitle = QStringLiteral("操作日志");
    d.excelHidden = {QStringLiteral("哈希")};
    d.printTitle = QStringLiteral("操作日志");
    d.searchTables = OperationLog::table();
    d.searchOrder = QStringLiteral("ID");
    setDescription(d);
    setCommandVisible(Add, false);
    setCommandVisible(Edit, false);
    setCommandVisible(Delete, false);
    setCommandCaption(Refresh, QStringLiteral("显示全部"));
    // Whatever ListForm connected from this action to the form is cut first; otherwise one click
    // would run that handler as well as listall().
    disconnect(action(Refresh), nullptr, this, nullptr);
    connect(action(Refresh), &QAction::triggered, this, &Tfrmoplog::listall);
    connect(addCommand(QStringLiteral("校验"), QStringLiteral("actVerify")), &QAction::triggered, this, &Tfrmoplog::verifychain);
    connect(grid(), &DataGrid::activated, this, &Tfrmoplog::opencontract);
}

OperationLog::Filter Tfrmoplog::filter() const
{
    return {m_from->value(), m_to->value(), m_operator->currentText(), m_operation->currentText(), m_object->text()};
}

// Changes only the inputs and runs no query. An invalid date, as in an empty Filter, clears its
// field and so leaves that end of the period open.
void Tfrmoplog::setFilter(const OperationLog::Filter &filter)
{
    filter.from.isValid() ? m_from->setValue(filter.from) : m_from->clearValue();
    filter.to.isValid() ? m_to->setValue(filter.to) : m_to->clearValue();
    m_operator->setCurrentText(filter.operatorName);
    m_operation->setCurrentText(filter.operation);
    m_object->setText(filter.object);
}

void Tfrmoplog::reload()
{
    if (!grid()->setStatement(OperationLog::listStatement(filter())))
        Messages::error(QStringLiteral("数据读取失败：") + grid()->lastError());
}

void Tfrmoplog::listall()
{
    setFilter({});
    reload();
}

void Tfrmoplog::verifychain()
{
    // A long log takes seconds to read through.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<OperationLog::ChainCheck> checked = OperationLog::verify();
    // Restored before a message box can open, so the operator does not answer it under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!checked) {
        Messages::error(checked.message());
        return;
    }
    const OperationLog::ChainCheck &check = checked.value();
    if (check.whole()) {
        Messages::information(check.text());
        return;
    }
    // The rows around the break, the broken one current.
    setFilter({});
    // The where clause is spliced in by replacing literal text, so this depends on the unfiltered
    // statement containing exactly " order by ID" and no where of its own. A break at ID 20 lists
    // from 15 on, one at ID 3 from 1.
    SqlStatement around = OperationLog::listStatement({});
    around.sql.replace(QStringLiteral(" order by ID"), QStringLiteral(" where ID >= :first order by ID"));
    around.bind(QStringLiteral(":first"), std::max<qint64>(1, check.brokenId - 5));
    // A missing row cannot be selected, so the one after it is: for a gap at ID 20 the current row
    // becomes 21.
    if (grid()->setStatement(around))
        grid()->selectRow(QStringLiteral("ID"), check.brokenId + (check.fault == OperationLog::ChainCheck::Missing ? 1 : 0));
    Messages::error(check.text());
}

bool Tfrmoplog::opencontract()
{
    if (grid()->isEmpty())
        return false;
    const QString object = grid()->currentValue(QStringLiteral("对象")).toString().trimmed();
    // The operation must concern a contract, the object must not be blank, and the contract must
    // still exist. A lookup that fails counts as not found.
    if (OperationLog::objectKind(grid()->currentValue(QStringLiteral("操作")).toString()) != OperationLog::ObjectKind::Contract
        || object.isEmpty()
        || !valuepresent(Session::db(), QStringLiteral("车辆出租"), QStringLiteral("合同号"), object).value_or(false))
        return false;
    Tfrmleasecarfind query(this, Tfrmleasecarfind::Query);
    query.showcontract(object);
    FormService::exec(&query);
    return true;
}
