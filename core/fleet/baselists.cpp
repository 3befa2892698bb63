/*
 * Describes four word lists as data, table and column names included, so that one set of queries
 * serves them all. The names are joined into the SQL text and come from the fixed table in all(),
 * while the words and ids being checked are bound as values.
 */
#include "baselists.h"
#include "session.h"

#include <QSqlError>
#include <QSqlQuery>

const QList<BaseList> &BaseList::all()
{
    // The order has to follow the enum Kind, because of() uses the kind as an index into this
    // list.
    static const QList<BaseList> lists{
        {Types, QStringLiteral("类型"), QStringLiteral("车辆类型"), QStringLiteral("车辆类型"), QStringLiteral("类型")},
        {Names, QStringLiteral("名称"), QStringLiteral("车辆名称"), QStringLiteral("车辆名称"), QStringLiteral("名称")},
        {Colours, QStringLiteral("颜色"), QStringLiteral("车辆颜色"), QStringLiteral("车辆颜色"), QStringLiteral("颜色")},
        {Fuels, QStringLiteral("燃油"), QStringLiteral("车辆燃油"), QStringLiteral("车辆燃油"), QStringLiteral("燃油")},
    };
    return lists;
}

const BaseList &BaseList::of(Kind kind) { return all().at(kind); }

QString BaseList::statement() const { return QStringLiteral("select * from ") + table + QStringLiteral(" order by ID"); }

Result<QStringList> BaseList::words() const
{
    QStringList words;
    QSqlQuery query(Session::db());
    query.setForwardOnly(true);
    if (!query.exec(statement()))
        return Outcome::refused(readFailedText(), query.lastError().text());
    while (query.next())
        words << query.value(column).toString();
    return words;
}

Result<QString> BaseList::wordRefusal(const QString &word, const QVariant &exceptId) const
{
    const QString wanted = word.trimmed();
    if (wanted.isEmpty())
        return QStringLiteral("请您填写") + label + QStringLiteral("！");
    QSqlQuery query(Session::db());
    // Both sides are trimmed, so a stored word with outer spaces still counts as a duplicate. When
    // a row is edited, its own id is left out; otherwise saving it unchanged would be refused.
    query.prepare(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where trim(") + column
                  + QStringLiteral(") = :word") + (exceptId.isValid() ? QStringLiteral(" and ID <> :id") : QString()));
    query.bindValue(QStringLiteral(":word"), wanted);
    if (exceptId.isValid())
        query.bindValue(QStringLiteral(":id"), exceptId);
    if (!query.exec() || !query.next())
        return Outcome::refused(readFailedText(), query.lastError().text());
    // A duplicate is a successful answer carrying the words to show; only a failed read is a
    // refusal.
    if (query.value(0).toLongLong() > 0)
        return label + QStringLiteral("[") + wanted + QStringLiteral("]已经存在，请勿重复录入！");
    return QString();
}
