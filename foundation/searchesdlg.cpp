/*
 * Lets the operator build query conditions and runs them against a search target. The builder
 * holds the conditions, and the grid and expression box are redrawn from it after a change. Cell
 * editors commit through the delegate into the dialog's setters, which update the builder, refresh
 * the grid and pass the new cell text back to the open editor. Searching tries the expression as
 * it stands in the box first, then a statement made from the rows alone. The last statement the
 * target accepted is kept for the caller, who learns from it whether the list changed.
 */
#include "searchesdlg.h"
#include "formservice.h"
#include "messages.h"
#include "session.h"
#include "valuelistdlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both to write dates into cells and to read them back, so a change here affects both
// directions.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// The value editor of a text row: the text and a button that opens the value list.
class TextValueEditor : public QWidget
{
public:
    TextValueEditor(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("valueText"));
        button = new QToolButton(this);
        button->setObjectName(QStringLiteral("valueList"));
        button->setText(QStringLiteral("…"));
        layout->addWidget(edit);
        layout->addWidget(button);
        // The view gives focus to the editor widget as a whole; the proxy passes it on to the
        // text, so typing works at once.
        setFocusProxy(edit);
    }
    QLineEdit *edit;
    QToolButton *button;
};

// Offers the editors of the grid's cells and writes what is chosen or typed at once.
class ConditionDelegate : public QStyledItemDelegate
{
public:
    explicit ConditionDelegate(Tfrmsearches *dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}

    // Remembers the open editor and its cell so that cellChanged can refresh it. A null result,
    // for a cell that may not be edited, is remembered too and makes the view open nothing.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = makeEditor(parent, option, index);
        m_editor = editor;
        m_editorIndex = index;
        return editor;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // The view may destroy an old editor after a newer one has been opened, and the newer one
        // must stay remembered.
        if (editor == m_editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Shows a cell's new text in its open editor, so that the editor does not write back
    // what the cell held before.
    void cellChanged(const QModelIndex &index) const
    {
        if (m_editor && m_editorIndex == index)
            setEditorData(m_editor, index);
    }

    QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
    {
        const int row = index.row();
        // The editors' signal handlers emit commitData, a non-const signal, while the delegate
        // interface makes this method const.
        auto *self = const_cast<ConditionDelegate *>(this);
        switch (index.column()) {
        case Tfrmsearches::ConnectorColumn:
            // The first row has no row before it to be joined with.
            if (row == 0)
                return nullptr;
            return choice(parent, QueryBuilder::connectors(), QStringLiteral("connectorChoice"));
        case Tfrmsearches::OperatorColumn:
            // The operators on offer depend on the kind of the row's item, so a row without an
            // item has none to choose from.
            if (!m_dialog->rowHasItem(row))
                return nullptr;
            return choice(parent, QueryBuilder::operatorsFor(m_dialog->rowKind(row)), QStringLiteral("operatorChoice"));
        case Tfrmsearches::ValueColumn:
            break;
        default:
            return nullptr;
        }
        if (!m_dialog->rowHasItem(row))
            return nullptr;
        switch (m_dialog->rowKind(row)) {
        case QueryItem::Text:
        case QueryItem::FixedText: {
            auto *editor = new TextValueEditor(parent);
            // textEdited fires for typing but not for setText, so refreshing the editor from the
            // cell does not commit again. Each keystroke reaches the builder, which keeps the
            // expression and the statement current while the editor is still open.
            connect(editor->edit, &QLineEdit::textEdited, editor, [self, editor] { emit self->commitData(editor); });
            connect(editor->button, &QToolButton::clicked, editor, [this, self, editor, row] {
                if (const auto value = m_dialog->choosevalue(row)) {
                    // setText raises no textEdited, so the chosen value has to be committed
                    // explicitly.
                    editor->edit->setText(*value);
                    emit self->commitData(editor);
                }
            });
            return editor;
        }
        case QueryItem::YesNo: {
            // Starts empty: the operator has to choose.
            auto *editor = choice(parent, {QString(), QStringLiteral("是"), QStringLiteral("否")}, QStringLiteral("yesNoChoice"));
            return editor;
        }
        case QueryItem::Date: {
            auto *editor = new QDateEdit(parent);
            editor->setObjectName(QStringLiteral("dateValue"));
            editor->setDisplayFormat(dateFormat);
            editor->setCalendarPopup(true);
            // Unlike textEdited, dateChanged also fires when code sets the date, which is why
            // setEditorData blocks signals around it.
            connect(editor, &QDateEdit::dateChanged, editor, [self, editor] { emit self->commitData(editor); });
            return editor;
        }
        case QueryItem::Number: {
            auto *editor = new QLineEdit(parent);
            editor->setObjectName(QStringLiteral("numberValue"));
            editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), editor));
            connect(editor, &QLineEdit::textEdited, editor, [self, editor] { emit self->commitData(editor); });
            return editor;
        }
        }
        return nullptr;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The yes/no choice starts empty whatever the cell holds.
            if (box->objectName() != QLatin1String("yesNoChoice"))
                box->setCurrentIndex(qMax(0, box->findText(text)));
        } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            // An empty or unreadable cell opens on today's date. The blocker keeps that default
            // from being committed merely because the editor was filled.
            const QDate value = QDate::fromString(text, dateFormat);
            QSignalBlocker block(date);
            date->setDate(value.isValid() ? value : QDate::currentDate());
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // The cell keeps the trimmed text: a blank being typed stays in the editor.
            if (line->text().trimmed() != text)
                line->setText(text);
        } else if (auto *valueEditor = dynamic_cast<TextValueEditor *>(editor)) {
            // Same rule as for the plain line: with "AB " typed and "AB" in the cell the trimmed
            // texts match, so neither the blank nor the cursor position is lost.
            if (valueEditor->edit->text().trimmed() != text)
                valueEditor->edit->setText(text);
        }
    }

    // Leaves the given item model alone and writes to the dialog instead. The builder thus takes
    // the change first, and the grid follows through showConditions; writing the cell directly
    // would leave the search working on old conditions.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        QString text;
        if (auto *box = qobject_cast<QComboBox *>(editor))
            text = box->currentText();
        else if (auto *date = qobject_cast<QDateEdit *>(editor))
            text = date->date().toString(dateFormat);
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            text = line->text();
        else if (auto *valueEditor = dynamic_cast<TextValueEditor *>(editor))
            text = valueEditor->edit->text();
        switch (index.column()) {
        case Tfrmsearches::ValueColumn: m_dialog->setValue(index.row(), text); break;
        case Tfrmsearches::ConnectorColumn: m_dialog->setConnector(index.row(), text); break;
        case Tfrmsearches::OperatorColumn: m_dialog->setOperator(index.row(), text); break;
        default: break;
        }
    }

private:
    QComboBox *choice(QWidget *parent, const QStringList &words, const QString &name) const
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(name);
        box->setEditable(false);
        box->addItems(words);
        auto *self = const_cast<ConditionDelegate *>(this);
        // activated comes from the operator's choice and not from setCurrentIndex, so
        // setEditorData causes no commit. It also fires when the same entry is picked again.
        connect(box, &QComboBox::activated, box, [self, box] { emit self->commitData(box); });
        return box;
    }

    Tfrmsearches *m_dialog;
    // Becomes null by itself when the widget is deleted, so cellChanged cannot reach a dead
    // editor.
    mutable QPointer<QWidget> m_editor;
    // Persistent, so it follows its cell when rows are inserted or removed, and turns invalid when
    // the cell goes.
    mutable QPersistentModelIndex m_editorIndex;
};

} // namespace

// Builds the dialog with no target first, then wraps the model and points m_target at the wrapper,
// which the dialog owns. The cast selects the other constructor, as a bare nullptr would fit both.
Tfrmsearches::Tfrmsearches(const SearchRequest &request, QSqlQueryModel *target, QWidget *parent)
    : Tfrmsearches(request, static_cast<SearchTarget *>(nullptr), parent)
{
    m_modelTarget = std::make_unique<ModelSearchTarget>(target);
    m_target = m_modelTarget.get();
}

// A target passed in here is not owned and has to outlive the dialog. The items on offer are
// discovered through the session's database while the builder is initialised, before any widget
// exists.
Tfrmsearches::Tfrmsearches(const SearchRequest &request, SearchTarget *target, QWidget *parent)
    : QDialog(parent)
    , m_builder(request, QueryBuilder::discoverItems(request, Session::db(), Session::bast()), Session::bast())
    , m_target(target)
{
    setObjectName(QStringLiteral("Tfrmsearches"));
    setWindowTitle(QStringLiteral("数据查询"));
    resize(760, 460);

    m_itemList = new QListWidget(this);
    m_itemList->setObjectName(QStringLiteral("lstItems"));
    m_itemList->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto button = [this](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // Otherwise Enter pressed in the expression box could trigger one of the dialog's buttons.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *add = button(QStringLiteral(">"), QStringLiteral("btnAdd"));
    QPushButton *addAll = button(QStringLiteral(">>"), QStringLiteral("btnAddAll"));
    QPushButton *remove = button(QStringLiteral("<"), QStringLiteral("btnRemove"));
    QPushButton *removeAll = button(QStringLiteral("<<"), QStringLiteral("btnRemoveAll"));
    QPushButton *open = button(QStringLiteral("("), QStringLiteral("btnOpenParenthesis"));
    QPushButton *close = button(QStringLiteral(")"), QStringLiteral("btnCloseParenthesis"));
    QPushButton *search = button(QStringLiteral("查询"), QStringLiteral("btnSearch"));
    QPushButton *cancel = button(QStringLiteral("取消"), QStringLiteral("btnCancel"));

    // The five columns and their headings follow the order of the Column enum, whose values serve
    // directly as column indexes.
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("grdConditions"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("上下关系"), QStringLiteral("查询项目"),
                                       QStringLiteral("查询关系"), QStringLiteral("查询条件")});
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click opens the cell's editor (see cellClicked below); code that fills the grid never does.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // setCell casts the grid's delegate back to this class, so it must be set before the first
    // cell is filled and must not be replaced by another type.
    m_grid->setItemDelegate(new ConditionDelegate(this));
    QFont bold = m_grid->horizontalHeader()->font();
    bold.setBold(true);
    m_grid->horizontalHeader()->setFont(bold);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(NumberColumn, 50);

    m_expression = new QLineEdit(this);
    m_expression->setObjectName(QStringLiteral("edtExpression"));

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : {add, addAll, remove, removeAll})
        moves->addWidget(b);
    moves->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("查询项目"), this));
    left->addWidget(m_itemList);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("条件列表"), this));
    right->addWidget(m_grid);
    auto *expressionRow = new QHBoxLayout;
    expressionRow->addWidget(new QLabel(QStringLiteral("查询表达式"), this));
    expressionRow->addWidget(m_expression, 1);
    expressionRow->addWidget(open);
    expressionRow->addWidget(close);
    right->addLayout(expressionRow);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(moves);
    top->addLayout(right, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &Tfrmsearches::addSelected);
    connect(addAll, &QPushButton::clicked, this, &Tfrmsearches::addAll);
    connect(remove, &QPushButton::clicked, this, &Tfrmsearches::removeCurrent);
    connect(removeAll, &QPushButton::clicked, this, &Tfrmsearches::removeAll);
    connect(open, &QPushButton::clicked, this, [this] { insertParenthesis(QStringLiteral("(")); });
    connect(close, &QPushButton::clicked, this, [this] { insertParenthesis(QStringLiteral(")")); });
    connect(search, &QPushButton::clicked, this, &Tfrmsearches::runsearch);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_itemList, &QListWidget::itemDoubleClicked, this, &Tfrmsearches::addSelected);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &Tfrmsearches::removeCurrent);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // A click on any cell resets the expression to the one built from the rows, replacing
        // parentheses or other text typed by hand. Number and item cells do no more than this, as
        // they have no editor.
        rewriteExpression();
        if (column == ConnectorColumn || column == OperatorColumn || column == ValueColumn)
            m_grid->edit(m_grid->model()->index(row, column));
    });

    for (const QueryItem &item : m_builder.items())
        m_itemList->addItem(item.name);
    // Comes last because it writes to both the grid and the expression box.
    showConditions();
}

QString Tfrmsearches::cell(int row, Column column) const
{
    const QTableWidgetItem *item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

// Creates the cell on first use, with its alignment, flags and font, and later changes only its
// text. Just the connector, operator and value columns become editable.
void Tfrmsearches::setCell(int row, Column column, const QString &text)
{
    QTableWidgetItem *item = m_grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (column == ConnectorColumn || column == OperatorColumn || column == ValueColumn)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (column == NumberColumn) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        m_grid->setItem(row, column, item);
    }
    // Unchanged text stops here, so a full redraw does not disturb an editor whose cell kept its
    // text.
    if (item->text() == text)
        return;
    item->setText(text);
    static_cast<const ConditionDelegate *>(m_grid->itemDelegate())->cellChanged(m_grid->model()->index(row, column));
}

void Tfrmsearches::showConditions()
{
    const QList<QueryCondition> &conditions = m_builder.conditions();
    // The row count is touched only when it differs, so editing a value leaves the rows and the
    // open editor in place. New rows start without cells, and setCell creates them.
    if (m_grid->rowCount() != conditions.size())
        m_grid->setRowCount(int(conditions.size()));
    for (int row = 0; row < conditions.size(); ++row) {
        const QueryCondition &c = conditions.at(row);
        // Rows count from 0 in code but from 1 on screen, matching the numbers in the expression:
        // row 0 is shown as 1 and appears there as [1].
        setCell(row, NumberColumn, QString::number(row + 1));
        setCell(row, ConnectorColumn, c.connector);
        setCell(row, ItemColumn, c.item);
        setCell(row, OperatorColumn, c.op);
        setCell(row, ValueColumn, c.value);
    }
    rewriteExpression();
}

void Tfrmsearches::setConnector(int row, const QString &word)
{
    // The expression follows, or 查询 would still join the rows with the connector shown before.
    if (m_builder.setConnector(row, word))
        showConditions();
}

void Tfrmsearches::setOperator(int row, const QString &word)
{
    // When the builder returns false nothing is redrawn, and an expression edited by hand stays as
    // it is.
    if (m_builder.setOperator(row, word))
        showConditions();
}

// Value editors commit here while the operator types. An accepted change rewrites the expression
// as well, so parentheses put in earlier are lost and belong after the values.
void Tfrmsearches::setValue(int row, const QString &value)
{
    if (m_builder.setValue(row, value))
        showConditions();
}

void Tfrmsearches::addcondition(const QString &itemName)
{
    m_builder.addcondition(itemName);
    showConditions();
}

void Tfrmsearches::removecondition(int row)
{
    // The buttons can ask for a row that does not exist, for instance row 0 of an empty list; such
    // a call changes nothing.
    if (row < 0 || row >= m_builder.count())
        return;
    m_builder.removecondition(row);
    showConditions();
}

void Tfrmsearches::addSelected()
{
    // selectedItems promises no list order, so the row numbers are sorted: picking row 4 and then
    // row 1 still adds 1 before 4.
    QList<int> rows;
    for (const QListWidgetItem *item : m_itemList->selectedItems())
        rows << m_itemList->row(item);
    std::sort(rows.begin(), rows.end());
    // With nothing selected the first item is taken, so the add button works without a selection.
    if (rows.isEmpty() && m_itemList->count() > 0)
        rows << 0;
    for (int row : rows)
        addcondition(m_itemList->item(row)->text());
}

void Tfrmsearches::addAll()
{
    // Goes through addcondition item by item, so conditions come in list order and the grid and
    // expression are redrawn after each.
    for (int row = 0; row < m_itemList->count(); ++row)
        addcondition(m_itemList->item(row)->text());
}

// currentRow is -1 when no cell is current; qMax turns that into 0, so the first row is removed.
void Tfrmsearches::removeCurrent() { removecondition(qMax(0, m_grid->currentRow())); }

void Tfrmsearches::removeAll()
{
    m_builder.clear();
    showConditions();
}

// Replaces the whole text, including anything typed by hand; no attempt is made to merge the two.
void Tfrmsearches::rewriteExpression() { m_expression->setText(m_builder.expression()); }

QString Tfrmsearches::expressionText() const { return m_expression->text(); }
void Tfrmsearches::setExpressionText(const QString &text) { m_expression->setText(text); }

void Tfrmsearches::insertParenthesis(const QString &parenthesis)
{
    if (m_expression->text().isEmpty())
        m_expression->setCursorPosition(0);
    // Inserts at the cursor and replaces selected text. The focus then returns to the box, since
    // clicking the button may have taken it, and typing goes on right after the parenthesis.
    m_expression->insert(parenthesis);
    m_expression->setFocus();
}

// Records the statement only after the target has accepted it, so a refused one leaves the earlier
// record intact. Finding no rows still counts as success: the warning appears if asked for, and
// the caller closes the dialog.
bool Tfrmsearches::tryStatement(const SqlStatement &statement, bool reportEmpty)
{
    if (!m_target->showStatement(statement))
        return false;
    m_shown = statement;
    m_targetChanged = true;
    if (reportEmpty && m_target->shownRows() == 0)
        Messages::warning(QStringLiteral("当前条件下的检索值为空!"));
    return true;
}

void Tfrmsearches::runsearch()
{
    // Only the first row is checked; without an item there, the dialog stays open so that
    // conditions can be added.
    if (m_builder.condition(0).item.isEmpty()) {
        Messages::warning(QStringLiteral("请添加查询条件!"));
        return;
    }
    const std::optional<SqlStatement> typed = m_builder.statement(m_expression->text());
    // An expression that yields no statement, or one the target refuses, falls through silently to
    // the second attempt. An empty result does not: it is accepted here without a warning.
    if (typed && tryStatement(*typed, false)) {
        accept();
        return;
    }
    // Ignores the text in the box and joins the rows by their own connectors, so a slip in the
    // typed expression need not end the search. Here an empty result is reported.
    const std::optional<SqlStatement> rows = m_builder.statementFromRows();
    if (rows && tryStatement(*rows, true)) {
        accept();
        return;
    }
    // Both attempts failed. The old rows are removed so they are not taken for the result, yet
    // nothing is recorded as shown, so targetChanged() does not become true through this path.
    m_target->clearRows();
    Messages::error(QStringLiteral("查询语句有误!"));
    reject();
}

QVariantList Tfrmsearches::lastValues() const
{
    QVariantList values;
    // Each entry is a pair, of which only the second part, the value itself, is returned; the
    // order stays that of the statement.
    for (const auto &value : m_shown.values)
        values << value.second;
    return values;
}

std::optional<QString> Tfrmsearches::choosevalue(int row)
{
    const QueryItem *item = m_builder.item(m_builder.condition(row).item);
    if (!item)
        return std::nullopt;
    const SearchRequest &request = m_builder.request();
    // Receives the same tables and join condition as the search itself, along with the expression
    // of the row's item.
    Tfrmvaluelist list(request.tables, item->expression, item->name, request.joinCondition, this);
    // An accepted list may still hold no value, so hasValue is checked before value() is read.
    if (FormService::exec(&list) != QDialog::Accepted || !list.hasValue())
        return std::nullopt;
    return list.value();
}

// Writes the choice straight through setValue, whereas the editor's button puts it in the editor
// and commits from there. True means a value was chosen, even if it equals the old one.
bool Tfrmsearches::pickvalue(int row)
{
    const std::optional<QString> value = choosevalue(row);
    if (!value)
        return false;
    setValue(row, *value);
    return true;
}

bool opensearch(const QString &tables, const QString &fields, int fieldmode, QSqlQueryModel *target,
                const QString &joinCondition, QWidget *parent, SqlStatement *shown)
{
    // Lives on the stack, which suffices because the call below returns only after its dialog has
    // been closed and destroyed.
    ModelSearchTarget model(target);
    return opensearch(tables, fields, fieldmode, &model, joinCondition, parent, shown);
}

bool opensearch(const QString &tables, const QString &fields, int fieldmode, SearchTarget *target,
                const QString &joinCondition, QWidget *parent, SqlStatement *shown)
{
    Tfrmsearches dialog(SearchRequest{tables, fields, fieldmode, joinCondition}, target, parent);
    // The dialog's result code is ignored: what counts is whether the target took a statement.
    // Without one, *shown keeps what the caller had in it.
    FormService::exec(&dialog);
    if (shown && dialog.targetChanged())
        *shown = dialog.statement();
    return dialog.targetChanged();
}
