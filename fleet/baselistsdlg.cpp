/*
 * Edits the vehicle base lists, one page per list, under a shared tool bar. A BaseListPage checks
 * its single word before it is stored, while Tfrmcarcolor passes 保存 and 取消 to the page shown.
 * After these actions, and after a change of tab, settleState() asks the pages again which of them
 * hold a pending row and sets the form to match.
 */
#include "baselistsdlg.h"
#include "fleetinputs.h"
#include "messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

BaseListPage::BaseListPage(const BaseList &list, QWidget *parent)
    : RegisterPage(list.table, QStringLiteral("ID"), list.statement(), parent), m_list(list)
{
    setObjectName(QStringLiteral("page_") + list.table);
    m_word = new QLineEdit(this);
    m_word->setObjectName(QStringLiteral("word"));
    auto *label = new QLabel(list.label, this);
    label->setBuddy(m_word);
    binder().bind(list.column, m_word);
    addInput(m_word);
    FleetInputs::arrangeColumns(grid(), list.table, {list.column});
    grid()->setColumnTitle(list.column, list.label);
    grid()->view()->horizontalHeader()->setStretchLastSection(true);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_word, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(grid(), 1);
}

bool BaseListPage::validate()
{
    // While a word is changed the grid stands on its row, which may keep its own word.
    const QVariant own = mode() == QLatin1String("edit") ? grid()->currentValue(QStringLiteral("ID")) : QVariant();
    // There are three outcomes: a failed result means the check itself could not be made, a filled
    // text is the reason the word is refused, and an empty text lets it pass. For a new row own is
    // a null value, as there is no row to leave out.
    const Result<QString> refusal = m_list.wordRefusal(m_word->text(), own);
    if (!refusal) {
        Messages::error(refusal.message());
        return false;
    }
    if (!refusal.value().isEmpty()) {
        Messages::warning(refusal.value());
        m_word->setFocus();
        m_word->selectAll();
        return false;
    }
    // The trimmed word goes back into the bound field, so the field holds no outer spaces when the
    // row is stored.
    m_word->setText(m_word->text().trimmed());
    return true;
}

Tfrmcarcolor::Tfrmcarcolor(QWidget *parent) : RegisterForm(parent)
{
    setObjectName(QStringLiteral("frmcarcolor"));
    setWindowTitle(QStringLiteral("车辆基本设置"));
    for (const BaseList &list : BaseList::all()) {
        auto *page = new BaseListPage(list, this);
        // page() finds a page by using its kind as the index, so BaseList::all() must list the
        // kinds in the order of their values.
        m_pages << page;
        addPage(page, list.page);
    }
    // 保存 and 取消 act on the page shown, and the state follows every pending row.
    disconnect(action(Save), &QAction::triggered, this, nullptr);
    disconnect(action(Cancel), &QAction::triggered, this, nullptr);
    // These links must follow the disconnects, which cut every connection from the two signals to
    // this form.
    connect(action(Save), &QAction::triggered, this, &Tfrmcarcolor::saveActive);
    connect(action(Cancel), &QAction::triggered, this, &Tfrmcarcolor::cancelActive);
    // Add and Edit keep their earlier handlers. Slots run in the order they were connected, so
    // settleState() sees what those handlers have done.
    connect(action(Add), &QAction::triggered, this, &Tfrmcarcolor::settleState);
    connect(action(Edit), &QAction::triggered, this, &Tfrmcarcolor::settleState);
    connect(tabs(), &QTabWidget::currentChanged, this, &Tfrmcarcolor::settleState);

    tabs()->setCurrentIndex(0);
    m_pages.first()->reload();
    controlflag(true);
    setFixedSize(520, 420);
}

void Tfrmcarcolor::saveActive()
{
    if (RegisterPage *page = activePage(); page && page->isPending())
        page->save();
    settleState();
}

void Tfrmcarcolor::cancelActive()
{
    if (RegisterPage *page = activePage(); page && page->isPending())
        page->cancel();
    settleState();
}

void Tfrmcarcolor::settleState()
{
    bool pending = false;
    for (BaseListPage *page : std::as_const(m_pages))
        pending = pending || page->isPending();
    // With rows pending on the first and third page, saving the first keeps the form in its edit
    // state, closes that word field and leaves the third open. The state has to change before the
    // loop below, which reads it again.
    if (!pending && !isBrowsing())
        controlflag(true);
    for (BaseListPage *page : std::as_const(m_pages))
        page->wordEdit()->setEnabled(!isBrowsing() && page->isPending());
}
