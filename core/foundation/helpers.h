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
// The list as the operator reads it on screen and paper: "A/B/" shows "A/B", "A/" shows "A"
// (what is stored keeps join()'s form).
QString shown(const QString &list);
QString shown(const QStringList &plates);
} // namespace PlateList

// The amount in Chinese capital numerals, every digit with its place word, zeros included
// (100 gives 壹佰零拾零圆; the caller appends "整"). A negative amount is written with "负"
// in front of its magnitude.
QString capitalamount(double amount);

// The time as the database keeps it: to the whole second, the fraction dropped. Every time an
// operation stores is taken so before anything is computed from it, so that what it computes
// (a ranking's day and hours) is what it can compute again from the stored row; left alone, the
// server's timestamp(0) would round 23:59:59.7 up into the next day.
QDateTime wholeSecond(const QDateTime &time);

// Hours between two date-times, fraction kept, whichever comes first.
double hoursbetween(const QDateTime &start, const QDateTime &end);
