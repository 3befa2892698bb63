/*
 * Runs statements on the session's database and hands successful queries to the list model, which
 * is left untouched when one fails.
 */
#include "searchtarget.h"
#include "session.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

bool ModelSearchTarget::showStatement(const SqlStatement &statement)
{
    bool ok = false;
    QSqlQuery query = statement.run(Session::db(), &ok);
    if (!ok)
        return false;
    m_model->setQuery(std::move(query));
    return true;
}

qint64 ModelSearchTarget::shownRows() const { return m_model->rowCount(); }

void ModelSearchTarget::clearRows() { m_model->clear(); }
