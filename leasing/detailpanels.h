#pragma once

#include "lookups.h"

#include <QStringList>
#include <QTableWidget>
#include <QWidget>

class QLabel;
class QLineEdit;

// The customer box of the leasing forms: the chosen renter as one row of five cells (number,
// 姓名, 性别, 证件类型, 证件号码), or empty.
class CustomerBox : public QTableWidget
{
    Q_OBJECT
public:
    explicit CustomerBox(QWidget *parent = nullptr);

    // "客户编号" or "会员编号" over the number cell.
    void setNumberCaption(const QString &caption);
    void showRenter(const RenterRow &renter);
    void clearBox();
    bool isEmpty() const { return rowCount() == 0; }
    // The number of the renter shown, empty when none.
    QString number() const;
    QString cellText(int column) const;
};

// The vehicle list of the leasing forms: one row per vehicle with the plate in the first cell,
// a photo of the current vehicle beside it, and optionally one cell per row edited in place by
// a small number editor that opens when the row is clicked.
class VehicleListPanel : public QWidget
{
    Q_OBJECT
public:
    // titles: the column headings, the plate first. editableColumn: the cell the number editor
    // opens over (-1 for none).
    VehicleListPanel(const QStringList &titles, int editableColumn, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QLabel *photo() const { return m_photo; }

    int count() const { return m_table->rowCount(); }
    QStringList plates() const;
    bool contains(const QString &plate) const;
    // Appends a row; the photo path belongs to the row's vehicle.
    void appendRow(const QStringList &cells, const QString &photoPath = QString(), const QVariant &data = QVariant());
    void removeRow(int row);
    void clearRows();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // A value the caller keeps with the row (the vehicle's register mileage, for instance).
    QVariant rowData(int row) const;
    // The row with the focus, or -1.
    int focusedRow() const;
    // Opens the number editor over the row's editable cell.
    void openEditor(int row);

signals:
    void countChanged(int count);
    // Each change of the number editor's text.
    void editorTextChanged(int row, const QString &text);
    void rowDoubleClicked(int row);

private:
    void showPhoto(int row);

    QTableWidget *m_table;
    QLabel *m_photo;
    int m_editableColumn;
};

// The amount inputs of the leasing forms (number inputs): an amount field that is emptied
// shows "0" again.
namespace AmountInput {
void keepZeroWhenEmpty(QLineEdit *edit);
// The amount a field holds; text that is not a number counts as 0.
Money value(const QLineEdit *edit);
} // namespace AmountInput
