#pragma once

#include "sqlstatement.h"

class QSqlQueryModel;

// Where the query dialog puts what it finds: a list's grid, or a plain model.
class SearchTarget
{
public:
    virtual ~SearchTarget() = default;
    // Shows the statement's rows; false when the database refuses it.
    virtual bool showStatement(const SqlStatement &statement) = 0;
    virtual qint64 shownRows() const = 0;
    virtual void clearRows() = 0;
};

// A plain QSqlQueryModel as a target.
class ModelSearchTarget : public SearchTarget
{
public:
    explicit ModelSearchTarget(QSqlQueryModel *model) : m_model(model) {}
    bool showStatement(const SqlStatement &statement) override;
    qint64 shownRows() const override;
    void clearRows() override;

private:
    QSqlQueryModel *m_model;
};
