#pragma once

#include "lookups.h"
#include "personrecords.h"
#include "rentalentrycheck.h"
#include "rentquote.h"
#include "settlement.h"
#include "vehiclepickerdlg.h"

#include <QGroupBox>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <optional>

class DateTimeField;
class QAbstractButton;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class Tfrmchosemotorman;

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
    // The box around the photo, captioned "汽车照片" unless told otherwise.
    QGroupBox *photoBox() const { return m_photoBox; }
    // The box is shown only while it holds a photo (the current vehicle has one that loads).
    void setPhotoBoxHiddenWhenEmpty(bool hidden);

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
    QGroupBox *m_photoBox;
    int m_editableColumn;
    bool m_hideEmptyPhoto = false;
};

// The amount inputs of the leasing forms (number inputs): an amount field that is emptied
// shows "0" again.
namespace AmountInput {
void keepZeroWhenEmpty(QLineEdit *edit);
// The amount a field holds; text that is not a number counts as 0.
Money value(const QLineEdit *edit);
} // namespace AmountInput

// The driver input of the rental forms: the names as a plate list, and "..." that opens the
// driver pop-up beside itself. The button stays off while the pop-up is open, and the pop-up
// follows the form when the form moves.
class DriverField : public QWidget
{
    Q_OBJECT
public:
    explicit DriverField(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QPushButton *button() const { return m_button; }
    // Opens the pop-up, unless it is open already.
    void choose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QPushButton *m_button;
    QPointer<Tfrmchosemotorman> m_popup;
};

// The renter of rental entry and pre-lease: the number field with 选择, 添加 and 读卡[F2],
// and the customer box under it.
class RenterEntry : public QGroupBox
{
    Q_OBJECT
public:
    explicit RenterEntry(QWidget *parent = nullptr);

    QLineEdit *numberField() const { return m_number; }
    CustomerBox *box() const { return m_box; }
    bool isMember() const { return m_member; }
    // Walk-in customer or member: the number captions, 添加 (walk-in customers only), and no
    // renter chosen yet.
    void setMember(bool member);
    // Enter in the number field: the renter with that number, or the customer picker when the
    // number does not settle on one.
    void lookup();
    // "选择": the customer picker.
    void choose();
    // "添加": the quick customer entry; walk-in customers only.
    void add();
    // "读卡[F2]": the member card's text becomes the number; false when unreadable.
    bool readCard();
    // Shows the renter of a number handed back by a picker or the quick entry.
    void showNumber(const QString &number);
    // Empties the number and the customer box.
    void clear();
    // Shows a walk-in customer still to be added, as his row will read once stored; any other
    // renter chosen afterwards replaces him.
    void showNew(const NewCustomer &customer);
    // The walk-in customer shown still to be added, if that is what the box shows.
    const std::optional<NewCustomer> &newCustomer() const { return m_new; }
    // The number cell of a walk-in customer still to be added.
    static QString newNumberText() { return QStringLiteral("（新客户）"); }

signals:
    // A typed number found its renter.
    void found();

private:
    QLabel *m_caption;
    QLineEdit *m_number;
    QPushButton *m_choose;
    QPushButton *m_add;
    QPushButton *m_readCard;
    CustomerBox *m_box;
    bool m_member = false;
    std::optional<NewCustomer> m_new;
};

// Tells the operator a refusal of the core's entry check, as an error or a warning, puts the
// focus on the input it names and answers false.
bool tellRefusal(const EntryRefusal &refusal, QWidget *focus);

// The rental period as the counter forms take it (RentalEntryCheck::checkPeriod): a refusal is
// told with the focus on the end it names, and answers false.
bool periodAccepted(DateTimeField *start, DateTimeField *end);

// The vehicles of rental entry and pre-lease: the plate field with 选择 and 删除, the vehicle
// list, and the rent total under it. In automatic mode the deposit and rent fields show the
// quote (RentQuote) of the listed vehicles under the mode and period shown, again after each
// vehicle listed or removed.
class VehicleEntry : public QGroupBox
{
    Q_OBJECT
public:
    // The cells of a listed vehicle, in the order of the titles.
    using Cells = std::function<QStringList(const VehicleRow &)>;
    VehicleEntry(const QStringList &titles, int editableColumn, Cells cells, QWidget *parent = nullptr);

    // What the quote reads: the rate mode, the period, 自动计算, 单车租赁, and the deposit field
    // the deposits add up in.
    void setQuoteInputs(QComboBox *mode, DateTimeField *start, DateTimeField *end, QAbstractButton *automatic,
                        QAbstractButton *single, QLineEdit *deposit);
    // Whether a vehicle added in single mode keeps amounts typed by hand (automatic amounts
    // always start again from the new vehicle).
    void setManualAmountsKept(bool kept) { m_manualAmountsKept = kept; }

    QLineEdit *plateField() const { return m_plate; }
    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *removeButton() const { return m_remove; }
    VehicleListPanel *list() const { return m_list; }
    QLineEdit *rentField() const { return m_rent; }

    // The vehicles of a typed plate text; the vehicle picker when it does not settle on them.
    // The caller has checked the mode and period.
    void addTyped(const QString &plateText);
    // "选择": the vehicle picker, opened on the kind set by setPickerKind. The caller has
    // checked the mode and period.
    void choose();
    // The kind the vehicle picker of 选择 opens on; an empty one lists every vehicle.
    void setPickerKind(const VehicleKind &kind) { m_pickerKind = kind; }
    // Removes the focused vehicle, or the last one when none has the focus.
    void removeVehicle();
    // Lists the vehicle; with showQuote the amounts show the new quote in automatic mode.
    void appendVehicle(const VehicleRow &vehicle, bool showQuote = true);
    // The amounts show the quote of the listed vehicles.
    void recalc();
    void setAmounts(Money deposit, Money rent);
    // The listed vehicles quoted under the mode and period shown.
    RentQuote quote() const;

private:
    void prepareForAdding();
    void addChosen(const QString &plate);
    bool isAutomatic() const;

    Cells m_cells;
    QLineEdit *m_plate;
    QPushButton *m_choose;
    QPushButton *m_remove;
    VehicleListPanel *m_list;
    QLineEdit *m_rent;
    QComboBox *m_mode = nullptr;
    DateTimeField *m_start = nullptr;
    DateTimeField *m_end = nullptr;
    QAbstractButton *m_automatic = nullptr;
    QAbstractButton *m_single = nullptr;
    QLineEdit *m_deposit = nullptr;
    bool m_manualAmountsKept = false;
    VehicleKind m_pickerKind;
    QHash<QString, VehicleRates> m_rates; // of the listed vehicles, read as each is listed
};

// What the return, installment and on-account forms show of a loaded rental: the renter
// (customer box), the terms (terms box, to which a form adds its own rows) and the vehicles
// (vehicle box). The three boxes are the form's children; the form places them.
class RentalSummary : public QObject
{
    Q_OBJECT
public:
    // The cells of a vehicle of the rental (absent: no longer in the register).
    using Cells = std::function<QStringList(const QString &plate, const std::optional<VehicleRow> &vehicle)>;
    RentalSummary(QWidget *form, const QStringList &titles, int editableColumn, Cells cells);

    QGroupBox *customerBox() const { return m_customerBox; }
    QGroupBox *termsBox() const { return m_termsBox; }
    QFormLayout *terms() const { return m_terms; }
    QGroupBox *vehicleBox() const { return m_vehicleBox; }
    VehicleListPanel *vehicles() const { return m_vehicles; }

    // Fills renter, terms and vehicles from the rental.
    void show(const RentalRecord &rental);
    // Empties all of them.
    void clear();

    // The vehicles listed with their 类型, 名称, 颜色 and 状态 from the register.
    static RentalSummary *withRegisterDetails(QWidget *form);

    // The contract number row of these forms: "合 同 号", the editable number (offering the
    // numbers it can take) and 调入, which, as Enter in the number, loads what is typed.
    struct NumberRow
    {
        QComboBox *number;
        QPushButton *load;
        QHBoxLayout *layout;
    };
    static NumberRow createNumberRow(QWidget *form, const std::function<void(const QString &)> &load);
    // Stacks the form: the number row, renter beside terms, the vehicles, the money and the
    // buttons at the right.
    void layOut(QWidget *form, QLayout *numberRow, QWidget *money, const QList<QPushButton *> &buttons);
    // Offers the numbers again, keeping what is typed; a list that could not be read is told
    // and the numbers offered before stay.
    static void offerNumbers(QComboBox *field, const Result<QStringList> &numbers);

private:
    Cells m_cells;
    QGroupBox *m_customerBox;
    QGroupBox *m_termsBox;
    QFormLayout *m_terms;
    QGroupBox *m_vehicleBox;
    VehicleListPanel *m_vehicles;
    QLineEdit *m_name;
    QLineEdit *m_sex;
    QLineEdit *m_kind;
    QLineEdit *m_document;
    QLineEdit *m_documentNumber;
    QLabel *m_period;
    QLineEdit *m_leaseType;
    QLineEdit *m_mode;
    QLineEdit *m_drivers;
    QLineEdit *m_paidDeposit;
};
