#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QComboBox;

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

// Operations shared by forms of several subsystems. Values reach the database as bound
// parameters; the statements name tables and columns only. None of them opens a transaction
// of its own, so a caller may run them inside its own.

// The amount in Chinese capital numerals, every digit with its place word, zeros included
// (100 gives 壹佰零拾零圆; the caller appends "整"). A negative amount is written with "负"
// in front of its magnitude.
QString capitalamount(double amount);

// Hours between two date-times, fraction kept, whichever comes first.
double hoursbetween(const QDateTime &start, const QDateTime &end);

enum class NumberKind { Customer, Member };
// True when no customer (客户档案.客户编号) or member (会员档案.会员编号) holds the number;
// otherwise warns "该编号已存在,系统将重新生成一个编号,请您重新保存数据!" and answers false.
// A failed lookup counts as taken, so nothing is stored under a number that may exist.
bool numberfree(const QString &number, NumberKind kind);

// True when no row of table has the trimmed value in column. table and column are names
// from the program, never from the operator. A failed lookup answers false.
bool valueabsent(const QString &table, const QString &column, const QString &value);

// Refills a pick list with every plate of 车辆档案 in plate order.
void fillplates(QComboBox *pickList);
// Every plate of 车辆档案 in plate order.
QStringList allplates();

// The plates of a vehicle list, in list order, as one plate list.
QString joinplates(const QStringList &vehicleList);

// Sets 车辆档案.状态 of every listed plate (trimmed) in one statement; false when the
// database refuses it.
bool setlistcarstatus(const QStringList &vehicleList, const QString &status);

// Sets the status of every vehicle of the rental's plate list. A missing rental or a refused
// update shows "车辆状态更新失败!" (error) and changes nothing.
bool setrentalcarstatus(const QString &contractNumber, const QString &status);

// 车辆出租.备注 of the rental, or an empty text.
QString getrentalremark(const QString &contractNumber);
// Writes the trimmed remark; a failure is silent and answers false.
bool setrentalremark(const QString &contractNumber, const QString &remark);
