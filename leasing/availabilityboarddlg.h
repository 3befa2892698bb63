#pragma once

#include "availability.h"
#include "report/report.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QTableView;
class VehicleFilterTree;

// The board's rows: a heading row per vehicle type and name, then its vehicles; columns: the
// vehicle, then one per day.
class ScheduleModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setBoard(const Availability::Board &board, const QDate &today);
    const Availability::Board &board() const { return m_board; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The vehicle of a row (-1 on a heading row).
    int vehicleAt(int row) const { return m_rows.value(row, -1); }
    bool isHeading(int row) const { return row >= 0 && row < m_rows.size() && m_rows.at(row) < 0; }
    // The row of a vehicle's plate, -1 when not shown.
    int rowOf(const QString &plate) const;
    // The day column of a date, -1 when outside the window.
    int columnOf(const QDate &day) const;
    // The cell of a row and day column; nullptr on headings and the vehicle column.
    const Availability::Cell *cellAt(int row, int column) const;

    static QColor colourOf(Availability::State state);

private:
    Availability::Board m_board;
    QDate m_today;
    QList<int> m_rows; // vehicle index per row, -1 for a heading
    QList<QString> m_headings; // text per row (headings only)
};

// 车辆排期: the availability board. Vehicles grouped by type and name as rows (filtered by the
// vehicle register's tree), a week, two weeks or a month of days as columns, each cell the
// vehicle's state that day; a double click opens the rental or booking it shows.
class Tfrmschedule : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmschedule(QWidget *parent = nullptr);

    enum Span { Week, TwoWeeks, Month };

    // Shows the window of the span from first (reads the board again).
    bool showWindow(const QDate &first, Span span);
    // Moves the window by days (the arrows move by a day and by a week).
    void shift(int days);
    // Back to the window beginning today.
    void showToday();
    // Reads the vehicles and the window again.
    bool reload();
    // The vehicles whose column (车型, 车名 or 颜色) equals the text; empty column for all.
    void filterVehicles(const QString &column, const QString &text);

    // Opens what a cell shows: the rental in the rental list, or the booking in the booking list.
    void openCell(int row, int column);
    // "打印": the board as landscape pages.
    ReportDocument report() const;
    void printBoard();
    // "EXCEL": the board as a sheet; false when nothing was written.
    bool exportBoard();

    ScheduleModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    VehicleFilterTree *tree() const { return m_tree; }
    QDate first() const { return m_first; }
    int days() const;

    // How the booking list opens filtered to one booking (BookingLink, which the bookings
    // commands install).
    using BookingOpener = std::function<void(QWidget *parent, const QString &number)>;
    static void setBookingOpener(BookingOpener opener);

private:
    void layoutRows();

    ScheduleModel *m_model;
    QTableView *m_view;
    VehicleFilterTree *m_tree;
    QComboBox *m_span;
    QLabel *m_range;
    QDate m_first;
    QString m_filterColumn;
    QString m_filterText;
    QList<Availability::Vehicle> m_vehicles;
};
