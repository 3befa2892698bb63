/*
 * Lists the violation deposits in a grid and lets the operator process, delete or print them. The
 * constructor fills a Description and hands it to ListForm; later model resets lead to
 * arrangeColumns(), which finds columns by name because their positions depend on the statement
 * that ran. Processing and deleting go through other classes and end in a reload of the list.
 * Printing runs the grid's current statement anew and picks its own set of columns.
 */
#include "violationdepositsdlg.h"
#include "bast.h"
#include "depositprocessingdlg.h"
#include "error.h"
#include "formservice.h"
#include "messages.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"
#include "violationdeposits.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>

namespace {

// The columns in the order the list shows them, whatever statement (list or search) runs.
const QStringList shownColumns{QStringLiteral("合同编号"), QStringLiteral("交纳日期"), QStringLiteral("处理日期"),
    QStringLiteral("交纳金额"), QStringLiteral("扣除金额"), QStringLiteral("已处理"), QStringLiteral("违章数"),
    QStringLiteral("罚款合计"), QStringLiteral("退还提示"), QStringLiteral("扣除原因"), QStringLiteral("经办人")};

// 已处理 as a check box, the same on both engines.
class ProcessedDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills in the value as text, so the check mark has to be set and the text
    // cleared after it. This changes the drawing alone, not the model.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = SqlRead::yes(index.data()) ? Qt::Checked : Qt::Unchecked;
        option->text.clear();
    }
};

} // namespace

Tfrm_MPF::Tfrm_MPF(QWidget *parent, Use use) : ListForm(parent)
{
    setObjectName(QStringLiteral("Tfrm_MPF"));
    Description d;
    d.caption = QStringLiteral("违章押金管理");
    d.bandCaption = QStringLiteral("违章押金收取明细");
    d.table = QStringLiteral("违章押金");
    d.keyColumn = QStringLiteral("id");
    // Each deposit with the count and fines of its violations; an open one held longer than
    // the set days without a violation is marked "可退还".
    d.statement = ViolationDeposits::listStatement(QDate::currentDate(), ViolationDeposits::refundableDays());
    d.hiddenColumns = {QStringLiteral("id")};
    d.footers = {{QStringLiteral("合同编号"), GridFooter::Count, QStringLiteral("记录数: %1")},
        {QStringLiteral("交纳金额"), GridFooter::Sum, QStringLiteral("押金总计: %1"), 0},
        {QStringLiteral("扣除金额"), GridFooter::Sum, QStringLiteral("扣除总计: %1"), 0}};
    d.decimals = {{QStringLiteral("交纳金额"), 0}, {QStringLiteral("扣除金额"), 0}, {QStringLiteral("罚款合计"), 2}};
    d.excelTitle = QStringLiteral("违章押金明细");
    d.excelHidden = {QStringLiteral("id")};
    d.printTitle = QStringLiteral("违章押金明细");
    d.searchTables = QStringLiteral("违章押金");
    d.searchFields = QStringLiteral("id");
    d.searchFieldMode = 0;
    d.deleteQuestion = QStringLiteral("您确信要删除此条纪录吗？");
    setCommandVisible(Add, false);
    setCommandVisible(Edit, false);
    m_process = addCommand(QStringLiteral("押金处理"), QStringLiteral("actProcess"));
    // The processing form sits right after the list's own commands.
    toolBar()->removeAction(m_process);
    toolBar()->insertAction(action(Delete), m_process);
    connect(m_process, &QAction::triggered, this, [this] { processDeposit(); });
    connect(grid(), &DataGrid::activated, this, &Tfrm_MPF::processRow);
    // Hiding 押金处理 also switches off the double click, because processRow() tests the visibility of
    // this action.
    if (use == Query) {
        m_process->setVisible(false);
        setCommandVisible(Delete, false);
    }
    // Owned by the form: a view does not take over its column delegates, so the same one can be
    // taken off and set again on a later reset.
    m_processedDelegate = new ProcessedDelegate(this);
    connect(grid()->model(), &QAbstractItemModel::modelReset, this, &Tfrm_MPF::arrangeColumns);
    // The grid fits its columns to their values after each statement, before it tells the row.
    connect(grid(), &DataGrid::currentRowChanged, this, &Tfrm_MPF::widenFooterColumns);
    setDescription(d);
    arrangeColumns();
}

void Tfrm_MPF::arrangeColumns()
{
    QTableView *view = grid()->view();
    QHeaderView *header = view->horizontalHeader();
    const QSqlRecord record = grid()->model()->record();
    // Delegates are tied to column numbers. The next statement may have 已处理 elsewhere, and a
    // leftover delegate would draw a check box over another value.
    for (int column = 0; column < record.count(); ++column)
        view->setItemDelegateForColumn(column, nullptr);
    int visual = 0;
    // Positions left of visual are settled. With the record id, 交纳日期, 合同编号, the contract number
    // moves from position 2 to 0, the date, now at 2, moves to 1, and id ends up last. A name the
    // record lacks uses up no position.
    for (const QString &name : shownColumns) {
        const int logical = record.indexOf(name);
        if (logical < 0)
            continue;
        if (header->visualIndex(logical) != visual)
            header->moveSection(header->visualIndex(logical), visual);
        ++visual;
    }
    const int processed = record.indexOf(QStringLiteral("已处理"));
    if (processed >= 0)
        view->setItemDelegateForColumn(processed, m_processedDelegate);
    widenFooterColumns();
}

void Tfrm_MPF::widenFooterColumns()
{
    // The totals are wider than the amounts under which they stand.
    for (const QString &name : {QStringLiteral("合同编号"), QStringLiteral("交纳金额"), QStringLiteral("扣除金额")}) {
        const int column = grid()->columnOf(name);
        const QLabel *label = grid()->findChild<QLabel *>(QStringLiteral("footer_") + name);
        // Widens but does not narrow: a label hint of 150 turns a column of 100 into 158, while a
        // column of 160 stays.
        if (column >= 0 && label && grid()->view()->columnWidth(column) < label->sizeHint().width() + 8)
            grid()->view()->setColumnWidth(column, label->sizeHint().width() + 8);
    }
}

void Tfrm_MPF::showEvent(QShowEvent *event)
{
    ListForm::showEvent(event);
    // A label's size hint can change once its style is applied on showing, so the widths are
    // checked again.
    widenFooterColumns();
}

void Tfrm_MPF::processDeposit(const QString &presetNumber)
{
    // The form is a child of the list and would stay alive until the list is destroyed, hence the
    // delete. The reload does not depend on how the form was closed.
    auto *form = new Tfrm_dealPF(this, presetNumber);
    FormService::exec(form);
    delete form;
    reload();
}

void Tfrm_MPF::processRow()
{
    if (!m_process->isVisible() || grid()->isEmpty())
        return;
    if (SqlRead::yes(grid()->currentValue(QStringLiteral("已处理")))) {
        Messages::information(ViolationDeposits::processedText());
        return;
    }
    processDeposit(grid()->currentValue(QStringLiteral("合同编号")).toString().trimmed());
}

// An unprocessed deposit needs two confirmations, a processed one just the second.
void Tfrm_MPF::deleteRecord()
{
    if (grid()->isEmpty()) {
        Messages::error(QStringLiteral("数据为空，没有可以删除的对象！"));
        return;
    }
    const bool processed = SqlRead::yes(grid()->currentValue(QStringLiteral("已处理")));
    if (!processed && !Messages::confirm(QStringLiteral("当前违章押金记录尚未进行退还处理,是否确定要删除!")))
        return;
    if (!Messages::confirm(m_description.deleteQuestion))
        return;
    // Deleted only in the state the operator confirmed.
    const QVariant id = grid()->currentValue(QStringLiteral("id"));
    // Called before the removal, while the row is still there. A failed removal reloads too, as
    // the row may have changed since it was shown.
    rememberRow(id);
    if (const Outcome deleted = ViolationDeposits::removeDeposit(id, processed); !deleted) {
        Messages::error(deleted.message());
        reload();
        return;
    }
    reloadAfterStore(id);
}

// Runs the statement the grid holds, so the report follows the list on screen. The violation
// count, the fines and 退还提示 are left out. The model in rows has to live until listReport()
// returns.
ReportDocument Tfrm_MPF::report() const
{
    std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    ReportColumn processed{QStringLiteral("已处理")};
    processed.yesNo = true;
    return ReportBuilder::listReport(QStringLiteral("违章押金明细"), rows.get(),
        {{QStringLiteral("合同编号")}, {QStringLiteral("交纳日期")}, {QStringLiteral("处理日期")},
            {QStringLiteral("交纳金额"), {}, 0}, {QStringLiteral("扣除金额"), {}, 0}, {QStringLiteral("经办人")}, processed,
            {QStringLiteral("扣除原因")}});
}

void Tfrm_MPF::printRecords() { ReportPreview::preview(report(), this); }
