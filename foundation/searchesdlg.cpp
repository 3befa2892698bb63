#include "searchesdlg.h"
#include "formservice.h"
#include "messages.h"
#include "schema.h"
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
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString dateFormat = QStringLiteral("yyyy-MM-dd");

QString sqlOperator(const QString &word)
{
    static const QHash<QString, QString> operators{
        {QStringLiteral("等于"), QStringLiteral("=")},   {QStringLiteral("大于"), QStringLiteral(">")},
        {QStringLiteral("小于"), QStringLiteral("<")},   {QStringLiteral("大于等于"), QStringLiteral(">=")},
        {QStringLiteral("小于等于"), QStringLiteral("<=")}, {QStringLiteral("不等于"), QStringLiteral("<>")}};
    return operators.value(word);
}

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

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = makeEditor(parent, option, index);
        m_editor = editor;
        m_editorIndex = index;
        return editor;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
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
        auto *self = const_cast<ConditionDelegate *>(this);
        switch (index.column()) {
        case Tfrmsearches::ConnectorColumn:
            if (row == 0)
                return nullptr;
            return choice(parent, Tfrmsearches::connectors(), QStringLiteral("connectorChoice"));
        case Tfrmsearches::OperatorColumn:
            if (!m_dialog->rowHasItem(row))
                return nullptr;
            return choice(parent, Tfrmsearches::operatorsFor(m_dialog->rowKind(row)), QStringLiteral("operatorChoice"));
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
            connect(editor->edit, &QLineEdit::textEdited, editor, [self, editor] { emit self->commitData(editor); });
            connect(editor->button, &QToolButton::clicked, editor, [this, self, editor, row] {
                if (const auto value = m_dialog->choosevalue(row)) {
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
            const QDate value = QDate::fromString(text, dateFormat);
            QSignalBlocker block(date);
            date->setDate(value.isValid() ? value : QDate::currentDate());
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setText(text);
        } else if (auto *valueEditor = dynamic_cast<TextValueEditor *>(editor)) {
            valueEditor->edit->setText(text);
        }
    }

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
        connect(box, &QComboBox::activated, box, [self, box] { emit self->commitData(box); });
        return box;
    }

    Tfrmsearches *m_dialog;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
};

QString tableOfTables(const QString &entry)
{
    // "车辆出租 a" names the table 车辆出租.
    return entry.trimmed().section(QLatin1Char(' '), 0, 0);
}

} // namespace

Tfrmsearches::Tfrmsearches(const SearchRequest &request, QSqlQueryModel *target, QWidget *parent)
    : Tfrmsearches(request, static_cast<SearchTarget *>(nullptr), parent)
{
    m_modelTarget = std::make_unique<ModelSearchTarget>(target);
    m_target = m_modelTarget.get();
}

Tfrmsearches::Tfrmsearches(const SearchRequest &request, SearchTarget *target, QWidget *parent)
    : QDialog(parent), m_request(request), m_target(target)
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

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("grdConditions"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("上下关系"), QStringLiteral("查询项目"),
                                       QStringLiteral("查询关系"), QStringLiteral("查询条件")});
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click opens the cell's editor (see cellClicked below); code that fills the grid never does.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed);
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
        rewriteExpression();
        if (column == ConnectorColumn || column == OperatorColumn || column == ValueColumn)
            m_grid->edit(m_grid->model()->index(row, column));
    });

    discoverItems();
    m_grid->setRowCount(1);
    renumber();
    rewriteExpression();
}

QString Tfrmsearches::displayName(const QString &selectItem)
{
    const QString item = selectItem.trimmed();
    const int as = item.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    if (as >= 0)
        return item.mid(as + 4).trimmed();
    const int dot = item.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        return item.mid(dot + 1).trimmed();
    return item;
}

QString Tfrmsearches::expressionOf(const QString &selectItem)
{
    const QString item = selectItem.trimmed();
    const int as = item.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    return as >= 0 ? item.left(as).trimmed() : item;
}

QStringList Tfrmsearches::splitItems(const QString &fields)
{
    QStringList items;
    QString current;
    int depth = 0;
    for (const QChar c : fields) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            items << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        items << current.trimmed();
    items.removeAll(QString());
    return items;
}

QStringList Tfrmsearches::operatorsFor(QueryItem::Kind kind)
{
    const QStringList compare{QStringLiteral("等于"), QStringLiteral("大于"), QStringLiteral("小于"),
                              QStringLiteral("大于等于"), QStringLiteral("小于等于"), QStringLiteral("不等于")};
    switch (kind) {
    case QueryItem::Text: return QStringList{QStringLiteral("近似")} + compare;
    case QueryItem::YesNo: return {QStringLiteral("等于"), QStringLiteral("不等于")};
    default: return compare;
    }
}

QueryItem::Kind Tfrmsearches::kindOf(const QString &expression, const QSqlField &field) const
{
    // The file returns untyped values, so the schema's description decides where it knows the
    // column; computed items fall back to what the driver reports.
    QString table;
    QString column = expression.trimmed();
    if (column.contains(QLatin1Char('.'))) {
        table = column.section(QLatin1Char('.'), 0, 0).trimmed();
        column = column.section(QLatin1Char('.'), 1).trimmed();
    }
    QStringList candidates;
    if (!table.isEmpty())
        candidates << table;
    else
        for (const QString &entry : m_request.tables.split(QLatin1Char(',')))
            candidates << tableOfTables(entry);
    for (const QString &name : candidates) {
        const Schema::Table *described = Schema::table(name);
        if (!described)
            continue;
        for (const Schema::Column &c : described->columns) {
            if (c.name.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            switch (c.kind) {
            case Schema::Kind::Text:
            case Schema::Kind::Memo: return QueryItem::Text;
            case Schema::Kind::YesNo: return QueryItem::YesNo;
            case Schema::Kind::Date:
            case Schema::Kind::DateTime: return QueryItem::Date;
            default: return QueryItem::Number;
            }
        }
    }
    switch (field.metaType().id()) {
    case QMetaType::Bool: return QueryItem::YesNo;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return QueryItem::Date;
    default:
        if (SqlRead::isNumericType(field.metaType().id()))
            return QueryItem::Number;
    }
    // Fixed-length text of the server (bpchar).
    if (field.typeID() == 1042 && Session::db().driverName() == QLatin1String("QPSQL"))
        return QueryItem::FixedText;
    return QueryItem::Text;
}

void Tfrmsearches::discoverItems()
{
    const QString where = m_request.joinCondition.trimmed().isEmpty()
        ? QString()
        : QStringLiteral(" where ") + m_request.joinCondition;
    const QString select = m_request.fieldmode == 1 ? m_request.fields : QStringLiteral("*");
    QSqlQuery query(Session::db());
    if (!query.exec(QStringLiteral("select ") + select + QStringLiteral(" from ") + m_request.tables + where
                    + QStringLiteral(" limit 1")))
        return;
    const QSqlRecord record = query.record();
    if (m_request.fieldmode == 1) {
        const QStringList items = splitItems(m_request.fields);
        for (int i = 0; i < items.size() && i < record.count(); ++i) {
            QueryItem item;
            item.expression = expressionOf(items.at(i));
            item.name = displayName(items.at(i));
            item.kind = kindOf(item.expression, record.field(i));
            m_items << item;
        }
    } else {
        QStringList left;
        for (const QString &f : m_request.fields.split(QLatin1Char(',')))
            left << f.trimmed().toLower();
        for (int i = 0; i < record.count(); ++i) {
            const QString name = record.fieldName(i);
            if (left.contains(name.toLower()))
                continue;
            m_items << QueryItem{name, name, kindOf(name, record.field(i))};
        }
    }
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [](const QueryItem &i) { return i.name == QLatin1String("id") || i.name == QLatin1String("ID"); }),
                  m_items.end());
    for (const QueryItem &item : std::as_const(m_items))
        m_itemList->addItem(item.name);
}

int Tfrmsearches::itemIndex(const QString &name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).name == name)
            return i;
    return -1;
}

int Tfrmsearches::conditionCount() const { return m_grid->rowCount(); }

QString Tfrmsearches::cell(int row, Column column) const
{
    const QTableWidgetItem *item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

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
    item->setText(text);
    static_cast<const ConditionDelegate *>(m_grid->itemDelegate())->cellChanged(m_grid->model()->index(row, column));
}

bool Tfrmsearches::rowHasItem(int row) const { return itemIndex(cell(row, ItemColumn)) >= 0; }

QueryItem::Kind Tfrmsearches::rowKind(int row) const
{
    const int index = itemIndex(cell(row, ItemColumn));
    return index < 0 ? QueryItem::Text : m_items.at(index).kind;
}

void Tfrmsearches::setConnector(int row, const QString &word)
{
    if (row > 0 && !word.isEmpty())
        setCell(row, ConnectorColumn, word);
}

void Tfrmsearches::setOperator(int row, const QString &word)
{
    if (!word.isEmpty())
        setCell(row, OperatorColumn, word);
}

void Tfrmsearches::setValue(int row, const QString &value) { setCell(row, ValueColumn, value.trimmed()); }

void Tfrmsearches::addcondition(const QString &itemName)
{
    int row = 0;
    if (!cell(0, ItemColumn).isEmpty()) {
        row = m_grid->rowCount();
        m_grid->insertRow(row);
        setCell(row, ConnectorColumn, QStringLiteral("并且"));
    }
    setCell(row, ItemColumn, itemName);
    setCell(row, OperatorColumn, QStringLiteral("等于"));
    setCell(row, ValueColumn, QString());
    renumber();
    rewriteExpression();
}

void Tfrmsearches::removecondition(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    if (m_grid->rowCount() == 1) {
        for (int c = ConnectorColumn; c <= ValueColumn; ++c)
            setCell(0, Column(c), QString());
    } else {
        const int last = m_grid->rowCount() - 1;
        if (row != last)
            for (int c = ConnectorColumn; c <= ValueColumn; ++c)
                setCell(row, Column(c), cell(last, Column(c)));
        m_grid->removeRow(last);
    }
    setCell(0, ConnectorColumn, QString());
    renumber();
    rewriteExpression();
}

void Tfrmsearches::addSelected()
{
    QList<int> rows;
    for (const QListWidgetItem *item : m_itemList->selectedItems())
        rows << m_itemList->row(item);
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && m_itemList->count() > 0)
        rows << 0;
    for (int row : rows)
        addcondition(m_itemList->item(row)->text());
}

void Tfrmsearches::addAll()
{
    for (int row = 0; row < m_itemList->count(); ++row)
        addcondition(m_itemList->item(row)->text());
}

void Tfrmsearches::removeCurrent() { removecondition(qMax(0, m_grid->currentRow())); }

void Tfrmsearches::removeAll()
{
    while (m_grid->rowCount() > 1)
        removecondition(m_grid->rowCount() - 1);
    removecondition(0);
}

void Tfrmsearches::renumber()
{
    for (int row = 0; row < m_grid->rowCount(); ++row)
        setCell(row, NumberColumn, QString::number(row + 1));
}

void Tfrmsearches::rewriteExpression()
{
    QString text = QStringLiteral("[1]");
    for (int row = 1; row < m_grid->rowCount(); ++row)
        text += QLatin1Char(' ') + cell(row, ConnectorColumn) + QStringLiteral(" [") + QString::number(row + 1)
            + QLatin1Char(']');
    m_expression->setText(text);
}

QString Tfrmsearches::expressionText() const { return m_expression->text(); }
void Tfrmsearches::setExpressionText(const QString &text) { m_expression->setText(text); }

void Tfrmsearches::insertParenthesis(const QString &parenthesis)
{
    if (m_expression->text().isEmpty())
        m_expression->setCursorPosition(0);
    m_expression->insert(parenthesis);
    m_expression->setFocus();
}

bool Tfrmsearches::rowCondition(int row, QString *condition, SqlStatement *statement) const
{
    condition->clear();
    const int index = itemIndex(cell(row, ItemColumn));
    if (index < 0)
        return true;
    const QueryItem &item = m_items.at(index);
    const QString word = cell(row, OperatorColumn);
    const QString text = cell(row, ValueColumn).trimmed();
    const QString placeholder = QStringLiteral(":c%1").arg(statement->values.size() + 1);
    TBast &bast = Session::bast();

    if (word == QStringLiteral("近似")) {
        if (item.kind != QueryItem::Text)
            return false;
        *condition = item.expression + QLatin1Char(' ') + bast.likeOp() + QLatin1Char(' ') + placeholder;
        statement->bind(placeholder, QLatin1Char('%') + text + QLatin1Char('%'));
        return true;
    }
    const QString op = sqlOperator(word);
    if (op.isEmpty())
        return false;
    switch (item.kind) {
    case QueryItem::Text:
    case QueryItem::FixedText:
        *condition = item.expression + QLatin1Char(' ') + op + QLatin1Char(' ') + placeholder;
        statement->bind(placeholder, text);
        return true;
    case QueryItem::YesNo:
        *condition = item.expression + QLatin1Char(' ') + op + QLatin1Char(' ') + placeholder;
        statement->bind(placeholder, bast.boolValue(text == QStringLiteral("是")));
        return true;
    case QueryItem::Date: {
        // Compared by day, so that a date-time matches on its day.
        const QDate day = QDate::fromString(text, dateFormat);
        if (!day.isValid())
            return false;
        *condition = bast.dayOf(item.expression) + QLatin1Char(' ') + op + QLatin1Char(' ') + placeholder;
        statement->bind(placeholder, bast.dateValue(day));
        return true;
    }
    case QueryItem::Number: {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            return false;
        *condition = item.expression + QLatin1Char(' ') + op + QLatin1Char(' ') + placeholder;
        statement->bind(placeholder, number);
        return true;
    }
    }
    return false;
}

std::optional<SqlStatement> Tfrmsearches::buildStatement(bool fromExpression) const
{
    SqlStatement values;
    QStringList parts;
    if (fromExpression) {
        // Only row references, parentheses and the connector words carry meaning; the rest of
        // what was typed is left out, so nothing typed reaches the statement as SQL.
        const QString text = m_expression->text();
        int depth = 0;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                depth += c == QLatin1Char('(') ? 1 : -1;
                if (depth < 0)
                    return std::nullopt;
                parts << QString(c);
            } else if (c == QLatin1Char('[')) {
                const int close = text.indexOf(QLatin1Char(']'), i);
                bool ok = false;
                const int number = close < 0 ? 0 : text.mid(i + 1, close - i - 1).toInt(&ok);
                if (!ok || close < 0)
                    continue;
                i = close;
                if (number < 1 || number > m_grid->rowCount())
                    continue;
                QString condition;
                if (!rowCondition(number - 1, &condition, &values))
                    return std::nullopt;
                if (!condition.isEmpty())
                    parts << condition;
            } else if (text.mid(i, 2) == QStringLiteral("并且")) {
                parts << QStringLiteral("and");
                ++i;
            } else if (text.mid(i, 2) == QStringLiteral("或者")) {
                parts << QStringLiteral("or");
                ++i;
            }
        }
        if (depth != 0)
            return std::nullopt;
    } else {
        for (int row = 0; row < m_grid->rowCount(); ++row) {
            QString condition;
            if (!rowCondition(row, &condition, &values))
                return std::nullopt;
            if (condition.isEmpty())
                continue;
            if (!parts.isEmpty())
                parts << (cell(row, ConnectorColumn) == QStringLiteral("或者") ? QStringLiteral("or") : QStringLiteral("and"));
            parts << condition;
        }
    }
    return wrap(parts.join(QLatin1Char(' ')), values);
}

SqlStatement Tfrmsearches::wrap(const QString &condition, const SqlStatement &values) const
{
    SqlStatement statement = values;
    const QString join = m_request.joinCondition.trimmed();
    if (m_request.fieldmode == 1) {
        statement.sql = QStringLiteral("select ") + m_request.fields + QStringLiteral(" from ") + m_request.tables;
        if (!condition.isEmpty())
            statement.sql += QStringLiteral(" where ") + (join.isEmpty() ? QString() : join + QStringLiteral(" and "))
                + QLatin1Char('(') + condition + QLatin1Char(')');
        else if (!join.isEmpty())
            statement.sql += QStringLiteral(" where ") + join;
    } else {
        statement.sql = QStringLiteral("select * from ") + m_request.tables;
        if (!condition.isEmpty())
            statement.sql += QStringLiteral(" where ") + condition;
    }
    return statement;
}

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
    if (cell(0, ItemColumn).isEmpty()) {
        Messages::warning(QStringLiteral("请添加查询条件!"));
        return;
    }
    const std::optional<SqlStatement> typed = buildStatement(true);
    if (typed && tryStatement(*typed, false)) {
        accept();
        return;
    }
    const std::optional<SqlStatement> rows = buildStatement(false);
    if (rows && tryStatement(*rows, true)) {
        accept();
        return;
    }
    m_target->clearRows();
    Messages::error(QStringLiteral("查询语句有误!"));
    reject();
}

QVariantList Tfrmsearches::lastValues() const
{
    QVariantList values;
    for (const auto &value : m_shown.values)
        values << value.second;
    return values;
}

std::optional<QString> Tfrmsearches::choosevalue(int row)
{
    const int index = itemIndex(cell(row, ItemColumn));
    if (index < 0)
        return std::nullopt;
    const QueryItem &item = m_items.at(index);
    Tfrmvaluelist list(m_request.tables, item.expression, item.name, m_request.joinCondition, this);
    if (FormService::exec(&list) != QDialog::Accepted || !list.hasValue())
        return std::nullopt;
    return list.value();
}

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
    ModelSearchTarget model(target);
    return opensearch(tables, fields, fieldmode, &model, joinCondition, parent, shown);
}

bool opensearch(const QString &tables, const QString &fields, int fieldmode, SearchTarget *target,
                const QString &joinCondition, QWidget *parent, SqlStatement *shown)
{
    Tfrmsearches dialog(SearchRequest{tables, fields, fieldmode, joinCondition}, target, parent);
    FormService::exec(&dialog);
    if (shown && dialog.targetChanged())
        *shown = dialog.statement();
    return dialog.targetChanged();
}
