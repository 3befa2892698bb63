#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Width of a text in character cells, a Chinese (wide) character counting double: what
// spreadsheet columns and printed lists are fitted by.
int displayWidth(const QString &text);

// Plate lists: several plates (or driver names) in one text, each followed by "/".
namespace PlateList {
// "A/B/" gives A and B; a text without "/" is one plate; blanks around a plate are dropped
// and empty pieces skipped.
QStringList split(const QString &list);
// A and B give "A/B/"; nothing gives an empty text.
QString join(const QStringList &plates);
} // namespace PlateList

// The amount in Chinese capital numerals, every digit with its place word, zeros included
// (100 gives 壹佰零拾零圆; the caller appends "整"). A negative amount is written with "负"
// in front of its magnitude.
QString capitalamount(double amount);

// Hours between two date-times, fraction kept, whichever comes first.
double hoursbetween(const QDateTime &start, const QDateTime &end);
