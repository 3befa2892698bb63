// The query dialog's conditions: whatever the operator types (values, a combining expression),
// the statement holds only the program's column names, operators, placeholders, and/or and
// parentheses; every value is bound.
#include "bast.h"
#include "fuzzsupport.h"
#include "querybuilder.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// One column for each of five kinds of value, so that the operators of every kind listed here get
// used. Names double as SQL expressions, which check removes from the statement.
const QList<QueryItem> &items()
{
    static const QList<QueryItem> list{{QStringLiteral("姓名"), QStringLiteral("姓名"), QueryItem::Text},
                                       {QStringLiteral("客户编号"), QStringLiteral("客户编号"), QueryItem::FixedText},
                                       {QStringLiteral("登记日期"), QStringLiteral("登记日期"), QueryItem::Date},
                                       {QStringLiteral("租金总计"), QStringLiteral("租金总计"), QueryItem::Number},
                                       {QStringLiteral("黑名单"), QStringLiteral("黑名单"), QueryItem::YesNo}};
    return list;
}

// Words the dialect may put around a condition.
const QSet<QString> &keywords()
{
    static const QSet<QString> words{QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("like"),
                                     QStringLiteral("ilike"), QStringLiteral("lower"), QStringLiteral("upper"),
                                     QStringLiteral("is"), QStringLiteral("null"), QStringLiteral("escape"),
                                     QStringLiteral("where"), QStringLiteral("select"), QStringLiteral("from"),
                                     QStringLiteral("as"), QStringLiteral("x"), QStringLiteral("coalesce")};
    return words;
}

// Takes away everything the program itself may write and requires that nothing else is left. For
// "select * from 客户档案 where 姓名 = :a" the table, column and placeholder go first, then select, from
// and where pass as keywords, and only blanks, "*" and "=" remain.
void check(const SqlStatement &statement, const QString &request)
{
    QString rest = statement.sql;
    for (const QueryItem &item : items())
        rest.remove(item.expression);
    rest.remove(QStringLiteral("客户档案"));
    // Placeholders go before the word scan, or the name after the colon would be reported as an
    // unknown word.
    rest.remove(QRegularExpression(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*|\\?")));
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (auto match = word.globalMatch(rest); match.hasNext();) {
        const QString w = match.next().captured().toLower();
        FUZZ_REQUIRE(keywords().contains(w), QStringLiteral("word '%1' in %2 from %3").arg(w, statement.sql, request));
    }
    rest.remove(word);
    // Quotes are not in this set, so a value written into the statement as a quoted literal fails
    // here.
    static const QRegularExpression plain(QStringLiteral("^[\\s()=<>!,.*0-9]*$"));
    FUZZ_REQUIRE(plain.match(rest).hasMatch(), QStringLiteral("left '%1' in %2 from %3").arg(rest, statement.sql, request));
    int depth = 0;
    for (const QChar c : statement.sql) {
        depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
        // Tested at each character, because ")(" also ends at depth 0.
        FUZZ_REQUIRE(depth >= 0, QStringLiteral("parentheses in ") + statement.sql);
    }
    FUZZ_REQUIRE(depth == 0, QStringLiteral("parentheses in ") + statement.sql);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TBast dialects[2] = {TBast(Engine::Embedded), TBast(Engine::Server)};
    const int rows = 4;
    // Piece 0 picks the dialect, piece 1 is the typed expression, and each row takes four: column,
    // operator, connector, value. Row 2 thus uses pieces 10 to 13.
    const QList<QString> parts = pieces(data, size, 2 + 4 * rows);
    const TBast &dialect = dialects[parts.at(0).isEmpty() ? 0 : parts.at(0).at(0).unicode() % 2];
    QueryBuilder builder(SearchRequest{QStringLiteral("客户档案"), QString(), 0, QString()}, items(), dialect);
    QString request;
    for (int row = 0; row < rows; ++row) {
        const QString selector = parts.at(2 + 4 * row);
        // An empty selector ends the rows, so short inputs also try statements with few conditions
        // or none.
        if (selector.isEmpty())
            break;
        // The remainder turns any character into a valid index: "a" is 97, and 97 % 5 = 2 picks
        // 登记日期.
        const QueryItem &item = items().at(selector.at(0).unicode() % items().size());
        builder.addcondition(item.name);
        const int at = builder.count() - 1;
        const QStringList operators = QueryBuilder::operatorsFor(item.kind);
        const QString op = parts.at(3 + 4 * row);
        // An empty piece leaves the operator the builder gave the new row.
        if (!op.isEmpty() && !operators.isEmpty())
            builder.setOperator(at, operators.at(op.at(0).unicode() % operators.size()));
        const QString connector = parts.at(4 + 4 * row);
        if (!connector.isEmpty())
            builder.setConnector(at, QueryBuilder::connectors().at(connector.at(0).unicode() % 2));
        builder.setValue(at, parts.at(5 + 4 * row));
        // Read back from the builder, so a failure message shows the operator and value it
        // actually holds.
        request += QStringLiteral("[%1 %2 %3] ").arg(item.name, builder.condition(at).op, builder.condition(at).value);
    }
    const QString typed = parts.at(1);
    // The builder may give no statement for an expression; then there is nothing to check.
    if (const std::optional<SqlStatement> statement = builder.statement(typed))
        check(*statement, request + typed);
    // The same rows without the typed expression, so they are checked even when that was refused.
    if (const std::optional<SqlStatement> statement = builder.statementFromRows())
        check(*statement, request);
    return 0;
}
