#pragma once

#include <QDialog>

class DateTimeField;
class QLabel;
class QLineEdit;
class QTableWidget;

// "用车记录": who had a vehicle and when. The rentals and open bookings of a plate in a period
// (both ends may be left empty; a moment in both asks who had it then), each with its renter,
// phone and contract, and below them what the operation log holds for the chosen contract.
// Opened from the vehicle register, the violation register and the rental query.
class Tfrmvehicleuse : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmvehicleuse(const QString &plate, QWidget *parent = nullptr);

    enum Column {
        KindColumn,
        ContractColumn,
        StartColumn,
        EndColumn,
        ReturnedColumn,
        StateColumn,
        RenterColumn,
        NameColumn,
        PhoneColumn
    };

    void setPeriod(const QDateTime &from, const QDateTime &to);
    // 查询: lists the uses of the period.
    void listuses();
    QTableWidget *uses() const { return m_uses; }
    QTableWidget *changes() const { return m_changes; }

    // Opens the dialog for plate over parent; a blank plate is answered with a warning.
    static void open(const QString &plate, QWidget *parent);

private:
    void showchanges();

    QLineEdit *m_plate;
    DateTimeField *m_from;
    DateTimeField *m_to;
    QLabel *m_summary;
    QTableWidget *m_uses;
    QTableWidget *m_changes;
};
