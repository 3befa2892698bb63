#pragma once

#include <QJsonObject>
#include <QString>

// The cells of an exported workbook's first sheet, read back with Python's zipfile and XML
// modules: values, types, fonts, borders and column widths.
struct Sheet
{
    QJsonObject cells;
    QJsonObject widths;
    bool has(const QString &ref) const { return cells.contains(ref); }
    QJsonObject cell(const QString &ref) const { return cells.value(ref).toObject(); }
    QString value(const QString &ref) const { return cell(ref).value(QStringLiteral("value")).toString(); }
    QString type(const QString &ref) const { return cell(ref).value(QStringLiteral("type")).toString(); }
    bool bold(const QString &ref) const { return cell(ref).value(QStringLiteral("bold")).toBool(); }
    // "thin:FFC80000" on all four sides, or the first side that differs.
    QString border(const QString &ref) const
    {
        const QJsonObject sides = cell(ref).value(QStringLiteral("border")).toObject();
        QString first;
        for (const QString side : {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom")}) {
            const QString s = sides.value(side).toString();
            if (first.isNull())
                first = s;
            else if (s != first)
                return side + QLatin1Char('=') + s;
        }
        return first;
    }
    double width(int column) const { return widths.value(QString::number(column)).toDouble(); }
};

Sheet readSheet(const QString &file);
