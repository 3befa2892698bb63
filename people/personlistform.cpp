/*
 * Builds the list window that customers and members share, with the PersonKind supplying table,
 * column names and message texts. The constructor adds the extra commands, loads the list and
 * places a violation table below it. Each command reads the current grid row, checks or asks,
 * hands the write to PersonRecords or customertomember by ID, and then reloads the grid so that
 * the same person stays current. The grid is the shared state: its current row picks the
 * violations shown, and its current statement decides what is printed.
 */
#include "personlistform.h"
#include "inifile.h"
#include "messages.h"
#include "personentryform.h"
#include "peoplereports.h"
#include "personrecords.h"
#include "formhelpers.h"
#include "violationtable.h"
#include "error.h"
#include "report/reportbuilder.h"
#include "report/reportpreview.h"

#include "bast.h"
#include "session.h"

#include <QAction>
#include <QGroupBox>
#include <QLayout>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QPainter>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>

namespace {

// Tints the whole row of a blacklisted person and shows the mark as "是", whatever statement
// (list or search) the grid shows; everything else is drawn by the grid's own delegate.
class BlacklistDelegate : public QStyledItemDelegate
{
public:
    // The inner delegate is the one the view used before. It is borrowed, since a view does not
    // own its delegates, and must live as long as this one.
    BlacklistDelegate(DataGrid *grid, QAbstractItemDelegate *inner, QObject *parent)
        : QStyledItemDelegate(parent), m_grid(grid), m_inner(inner)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The item's own background brush is taken from the model, so the tint goes under it.
        const int column = m_grid->columnOf(QStringLiteral("黑名单"));
        // A statement without the 黑名单 column gives a negative column; then nothing is tinted, and
        // the comparison below cannot match, so the inner delegate draws each cell.
        if (column >= 0 && SqlRead::yes(index.sibling(index.row(), column).data()))
            painter->fillRect(option.rect, PersonListForm::blacklistBrush());
        if (index.column() == column)
            QStyledItemDelegate::paint(painter, option, index);
        else
            m_inner->paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_inner->sizeHint(option, index);
    }

protected:
    // Reached through the base class's paint, which is called for the mark column alone. Replacing
    // the text here keeps the raw database value, whose form differs between engines, off the
    // screen; an unset mark is drawn blank.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = SqlRead::yes(index.data()) ? QStringLiteral("是") : QString();
    }

private:
    DataGrid *m_grid;
    QAbstractItemDelegate *m_inner;
};

} // namespace

QBrush PersonListForm::blacklistBrush() { return QBrush(QColor(255, 214, 214)); }

// The description is set after the commands and the delegate are in place, and the violation table
// is created after that, so nothing that runs during setDescription may use m_violations.
PersonListForm::PersonListForm(const PersonKind &kind, QWidget *parent) : ListForm(parent), m_kind(kind)
{
    // The extra commands sit between 删除 and 查找.
    QList<QAction *> extras;
    if (kind.convertsToMember) {
        QAction *convert = addCommand(QStringLiteral("转为会员"), QStringLiteral("actToMember"));
        connect(convert, &QAction::triggered, this, &PersonListForm::convertToMember);
        extras << convert;
    }
    QAction *blacklist = addCommand(QStringLiteral("列入黑名单"), QStringLiteral("actBlacklist"));
    connect(blacklist, &QAction::triggered, this, &PersonListForm::blacklistCurrent);
    extras << blacklist;
    QAction *lift = addCommand(QStringLiteral("解除黑名单"), QStringLiteral("actLiftBlacklist"));
    connect(lift, &QAction::triggered, this, &PersonListForm::liftCurrent);
    lift->setEnabled(Session::maymodify());
    extras << lift;
    // Inserting each action before 查找 in turn keeps their order: 转为会员, 列入黑名单, 解除黑名单.
    for (QAction *extra : extras) {
        toolBar()->removeAction(extra);
        toolBar()->insertAction(action(Find), extra);
    }
    QTableView *view = grid()->view();
    // The argument reads the view's present delegate before the call replaces it, so the new
    // delegate wraps the old one instead of itself.
    view->setItemDelegate(new BlacklistDelegate(grid(), view->itemDelegate(), view));
    setDescription(listDescription(kind));

    // Below the list: the violations of every contract of the current person.
    auto *violationBox = new QGroupBox(QStringLiteral("该") + kind.word + QStringLiteral("的违章（所有合同）"), this);
    violationBox->setObjectName(QStringLiteral("violationBox"));
    m_violations = ViolationTable::create(violationBox, QStringLiteral("violationList"), true);
    auto *violationLayout = new QVBoxLayout(violationBox);
    violationLayout->addWidget(m_violations);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    // The splitter takes the body's place in the layout first. Adding the body to the splitter
    // reparents it, after which the layout could no longer find it to replace.
    layout()->replaceWidget(body(), splitter);
    splitter->addWidget(body());
    splitter->addWidget(violationBox);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    connect(grid(), &DataGrid::currentRowChanged, this, &PersonListForm::showViolations);
    // The list was filled before the signal was connected, so the first row's violations are
    // fetched by hand.
    showViolations();
}

void PersonListForm::showViolations()
{
    // With no current person the table is emptied, or the violations of the previous one would
    // stay on screen.
    if (grid()->isEmpty() || grid()->currentRow() < 0) {
        m_violations->setRowCount(0);
        return;
    }
    const QString number = grid()->currentValue(m_kind.numberColumn).toString();
    // The member flag goes along with the number because customers and members are numbered apart:
    // 00001 can be one of each.
    ViolationTable::fill(m_violations, valueOrSaid(ViolationOwners::ofRenter(m_kind.renterType == QStringLiteral("会员"), number)));
}

ListForm::Description PersonListForm::listDescription(const PersonKind &kind)
{
    Description d;
    d.caption = kind.listCaption;
    d.bandCaption = kind.bandCaption;
    d.table = kind.table;
    d.statement = kind.listStatement();
    d.storedStatement = kind.storedOrderStatement();
    // Columns a search brings back that the list does not show.
    d.hiddenColumns = {QStringLiteral("照片路径"), QStringLiteral("会员类型")};
    d.footers = {GridFooter{kind.numberColumn, GridFooter::Count, QStringLiteral("总计:%1条")}};
    d.excelTitle = kind.excelTitle;
    // The export leaves out the blacklist mark as well, which the list itself does show.
    d.excelHidden = d.hiddenColumns + QStringList{QStringLiteral("黑名单")};
    d.printTitle = kind.printTitle;
    d.searchTables = kind.table;
    d.searchFields = kind.searchLeftOut.join(QLatin1Char(','));
    d.searchFieldMode = 0;
    d.deleteQuestion = QStringLiteral("您确信要删除此条纪录吗？");
    return d;
}

PersonEntryForm *PersonListForm::newEntryForm() { return new PersonEntryForm(m_kind, this); }

// A valid key opens that row for editing, an invalid one starts a new row. The form comes from the
// virtual newEntryForm, so a subclass can supply its own class and still get its mode set here.
QDialog *PersonListForm::createEntryForm(const QVariant &key)
{
    PersonEntryForm *form = newEntryForm();
    form->setMode(key.isValid() ? QStringLiteral("edit") : QStringLiteral("append"), key);
    return form;
}

// Looks the person up by the number in the current grid row, not by the key, because rentals and
// bookings refer to people by number. A failed lookup also forbids the deletion.
bool PersonListForm::deletionAllowed(const QVariant &)
{
    const QString number = grid()->currentValue(m_kind.numberColumn).toString();
    const Result<PersonRecords::DeletionBlock> block = PersonRecords(m_kind).deletionBlock(number);
    if (!block) {
        Messages::error(block.message());
        return false;
    }
    switch (block.value()) {
    case PersonRecords::DeletionBlock::Rentals: Messages::warning(m_kind.rentalsBlockText); return false;
    case PersonRecords::DeletionBlock::Bookings: Messages::warning(m_kind.bookingsBlockText); return false;
    case PersonRecords::DeletionBlock::None: break;
    }
    return true;
}

// Here the key decides, and a block found at this point comes back as a refusal with the same text
// that deletionAllowed shows as a warning.
Outcome PersonListForm::deleteRow(const QVariant &key)
{
    // The check is repeated with the delete, in one transaction, against rentals stored since.
    const Result<PersonRecords::DeletionBlock> removed = PersonRecords(m_kind).remove(key);
    if (!removed)
        return removed;
    switch (removed.value()) {
    case PersonRecords::DeletionBlock::Rentals: return Outcome::refused(m_kind.rentalsBlockText);
    case PersonRecords::DeletionBlock::Bookings: return Outcome::refused(m_kind.bookingsBlockText);
    case PersonRecords::DeletionBlock::None: break;
    }
    return Outcome();
}

void PersonListForm::convertToMember()
{
    if (grid()->isEmpty())
        return;
    // The customer row is deleted by the conversion, so the operator confirms it first.
    const QString number = grid()->currentValue(m_kind.numberColumn).toString();
    if (!Messages::confirm(QStringLiteral("您确信要将编号为[") + number + QStringLiteral("]的客户转为会员么？")))
        return;
    const QVariant id = grid()->currentValue(QStringLiteral("ID"));
    // Called while the customer is still in the list, since the conversion deletes that row and
    // the reload below has to account for its absence.
    rememberRow(id, QStringLiteral("ID"));
    const Result<QString> memberNumber = customertomember(id);
    if (!memberNumber) {
        Messages::error(memberNumber.message());
        return;
    }
    reloadAfterStore(id, false, QStringLiteral("ID"));
    Messages::information(QStringLiteral("成功导入到会员档案,新生成会员编号为:[") + memberNumber.value() + QLatin1Char(']'));
}

void PersonListForm::blacklistCurrent()
{
    if (grid()->isEmpty()) {
        Messages::error(QStringLiteral("数据为空，没有可以操作的对象！"));
        return;
    }
    const QString number = grid()->currentValue(m_kind.numberColumn).toString();
    if (!Messages::confirm(m_kind.blacklistQuestion(number)))
        return;
    const QVariant id = grid()->currentValue(QStringLiteral("ID"));
    const Outcome done = PersonRecords(m_kind).blacklist(id);
    if (!done) {
        Messages::error(done.message());
        return;
    }
    reloadAt(id);
    Messages::information(QStringLiteral("操作完成!"));
}

// The right is tested again although the action is disabled without it, because the method is
// public and can be called directly.
void PersonListForm::liftCurrent()
{
    if (!Session::maymodify())
        return;
    if (grid()->isEmpty()) {
        Messages::error(QStringLiteral("数据为空，没有可以操作的对象！"));
        return;
    }
    const QString number = grid()->currentValue(m_kind.numberColumn).toString();
    // The mark is taken from the grid row, so a person who is not blacklisted gets a message and
    // no question.
    if (!SqlRead::yes(grid()->currentValue(QStringLiteral("黑名单")))) {
        Messages::information(QStringLiteral("编号为[") + number + QStringLiteral("]的") + m_kind.word
                              + QStringLiteral("不在黑名单中！"));
        return;
    }
    if (!Messages::confirm(m_kind.liftQuestion(number)))
        return;
    const QVariant id = grid()->currentValue(QStringLiteral("ID"));
    const Outcome done = PersonRecords(m_kind).lift(id);
    if (!done) {
        Messages::error(done.message());
        return;
    }
    reloadAt(id);
    Messages::information(QStringLiteral("操作完成!"));
}

void PersonListForm::reloadAt(const QVariant &id)
{
    // The row position is read before the reload and passed on as the fallback for an ID that the
    // reloaded list no longer holds.
    const int row = grid()->currentRow();
    if (!grid()->reload())
        Messages::error(QStringLiteral("数据读取失败：") + grid()->lastError());
    grid()->selectRow(QStringLiteral("ID"), id, row);
}

ReportDocument PersonListForm::report() const
{
    // Runs the grid's current statement afresh, so a search narrows the printout too. The rows are
    // freed on return, when the document has already been built from them.
    const std::unique_ptr<QSqlQueryModel> rows = ReportBuilder::rowsOf(grid()->statement());
    return PeopleReports::personCards(m_kind, rows.get());
}

void PersonListForm::printRecords() { ReportPreview::preview(report(), this); }
