#pragma once

#include "datagrid.h"
#include "eventcounters.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// One input of an event register, in the order of input.
struct EventField
{
    enum Kind {
        Plate,    // the vehicle's plate: a pick list of the registered plates
        Text,     // a single line
        Memo,     // several lines
        Number,   // an amount, litres
        Date,     // a day, may be empty
        Time,     // "hh:mm"
        Fuel,     // pick list of the fuel base list
        Operator, // the current operator, read-only
        Computed  // a total formed from other inputs, which may be typed over
    };
    QString column;
    QString caption;
    Kind kind;
};

// A total formed from inputs: recomputed whenever one of its inputs (or, when it follows
// itself, the total) changes while all of them hold a value.
struct EventComputation
{
    enum Operation { Product, Sum, Difference };
    QString target;
    Operation operation;
    QStringList inputs;
    bool followsItself = false;
    // A total that always follows its inputs: shown again as soon as the form changes state.
    bool keptFilled = false;
};

// One line of a printed register list: label and column.
using ReportLine = QList<QPair<QString, QString>>;

// Everything that tells one event register from another: its table, inputs and checks,
// grid, totals, counters, texts and printed list.
struct EventRegister
{
    QString table;
    QString caption;      // entry form
    QString groupCaption; // box around the inputs
    QString bandCaption;  // heading above the grid
    QString queryCaption; // detail query
    QString exportTitle;
    QList<EventField> fields;
    QList<QPair<QString, QString>> checks; // required column and its warning, in check order
    QStringList gridColumns;
    QList<GridFooter> footers;
    bool queryFooters = true;
    QList<EventComputation> computations;
    // Counted once per store: 车辆档案.vehicleCounter of the plate and the counter of the
    // first driver (司机档案) named in responsibleColumn.
    QString vehicleCounter;
    QString driverCounter;
    QString responsibleColumn;
    bool clearPlateOnSwitch = false; // the plate is emptied whenever the state changes
    QString reportTitle;
    QString reportDateCaption = QStringLiteral("打印日期：");
    QList<ReportLine> reportLines;
    bool reportPageFooter = true;

    static QString keyColumn() { return QStringLiteral("登记编号"); }
    // The whole register in entry order.
    QString statement() const;
    // Money columns among the grid's, shown with two decimals.
    QStringList moneyColumns() const;
};

// The totals of the registers: formed from the inputs' trimmed texts and held as a
// single-precision value, as the registers always kept them.
namespace EventAmounts {
// No value when an input is empty or not a number.
std::optional<float> compute(EventComputation::Operation operation, const QStringList &texts);
// "0.00".
QString format(float amount);
} // namespace EventAmounts

