#pragma once

#include "outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The four short word lists behind the vehicle pick lists and the filter tree: vehicle types,
// names (models), colours and fuels. Vehicles keep the word itself, so the lists only offer.
struct BaseList
{
    enum Kind { Types, Names, Colours, Fuels };

    Kind kind;
    QString page;   // page caption of the base list form ("类型")
    QString label;  // label and grid heading ("车辆类型")
    QString table;  // the table ("车辆类型")
    QString column; // its word column ("类型")

    static const QList<BaseList> &all();
    static const BaseList &of(Kind kind);

    // "select * from <table> order by ID": the list in the order it was entered.
    QString statement() const;
    // The words of the list in ID order.
    Result<QStringList> words() const;
    // Why the word (trimmed) may not be stored: empty, or already in the list in a row other
    // than exceptId. Empty when it may.
    Result<QString> wordRefusal(const QString &word, const QVariant &exceptId = QVariant()) const;
    QString readFailedText() const { return QStringLiteral("数据库发生异常，%1读取失败！").arg(label); }
};
