/*
 * Checks the parts that entry forms are built from: number inputs, the field grid with its binder,
 * picture loading, forms opened by command name, and date fields. Widgets are driven by simulated
 * keys and clicks and then read back, so input passes through the same event handling as an
 * operator's. The date tests share one small window with a text input on each side of the field,
 * and wait for it to become active because keyboard focus depends on that. Qt Test fills the rows
 * of a table-driven test from the method of the same name ending in _data before it runs the test
 * itself.
 */
#include "commands.h"
#include "datefield.h"
#include "fieldgrid.h"
#include "formservice.h"
#include "numberinput.h"
#include "picture.h"
#include "recordbinder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <sys/stat.h>

namespace {

// A form opened by a command, with one argument after its parent.
class ModeForm : public QDialog
{
public:
    // The parent has to come first and the extra argument second, as the command passes them in
    // that order. The mode is kept only so that the test can read back the number it registered.
    ModeForm(QWidget *parent, int mode) : QDialog(parent), mode(mode) {}
    int mode;
};

// A date between two text inputs, as in an entry form; shown and active, so that Tab moves
// the focus as it does for the operator.
struct DateRow
{
    // Without a field the row makes a DateField, and input points to that same object. With one,
    // date stays null and only input may be used. Members are initialised in the order they are
    // declared, so date is set before input reads it.
    explicit DateRow(QDateTimeEdit *field = nullptr)
        : date(field ? nullptr : new DateField), input(field ? field : date)
    {
        auto *layout = new QVBoxLayout(&window);
        // Each widget joins the focus chain of the window as it is added, so this order is the Tab
        // order too, even for a field created before the row. The layout also hands all three to
        // the window, which deletes them.
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(input), static_cast<QWidget *>(after)})
            layout->addWidget(w);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QWidget window;
    QLineEdit *before = new QLineEdit;
    // Null when the caller brought its own field; tests of a DateTimeField must go through input
    // instead.
    DateField *date;
    QDateTimeEdit *input;
    QLineEdit *after = new QLineEdit;
};

} // namespace

class TestFormParts : public QObject
{
    Q_OBJECT

private slots:
    void numberInputTakesDigitsAndOnePoint_data();
    void numberInputTakesDigitsAndOnePoint();
    void fieldGridNamesBindsAndPlacesUnits();
    void pictureFitsOrEmpties();
    void commandOpensFormWithItsArguments();
    void emptyDateTakesTypedDate_data();
    void emptyDateTakesTypedDate();
    void tabLeavesDateField_data();
    void tabLeavesDateField();
    void emptyDateCalendarOpensAtToday();
};

void TestFormParts::numberInputTakesDigitsAndOnePoint_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("amount") << "1280" << "1280";
    QTest::newRow("decimals") << "7.45" << "7.45";
    // Refused keys leave no trace: of -, 1, a, 2 and b only 1 and 2 arrive.
    QTest::newRow("letters and sign dropped") << "-1a2b" << "12";
    // At the second point the text is already 1.2, so the key is refused and the 5 joins the
    // decimals: 1.25.
    QTest::newRow("second point dropped") << "1.2.5" << "1.25";
}

void TestFormParts::numberInputTakesDigitsAndOnePoint()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QWidget parent;
    QLineEdit *edit = NumberInput::create(&parent, QStringLiteral("里程"));
    QCOMPARE(edit->objectName(), QStringLiteral("里程"));
    // Sent as single key presses, so each character is accepted or refused against the text typed
    // so far.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    QVERIFY(NumberInput::isNumberOrEmpty(edit->text()));
    // Blanks count as empty. A point alone consists of allowed characters only and still is no
    // number.
    QVERIFY(NumberInput::isNumberOrEmpty(QStringLiteral("  ")));
    QVERIFY(!NumberInput::isNumberOrEmpty(QStringLiteral(".")));
}

void TestFormParts::fieldGridNamesBindsAndPlacesUnits()
{
    QWidget container;
    RecordBinder binder(QStringLiteral("车辆档案"), QStringLiteral("车辆编号"));
    FieldGrid grid(&container, binder);
    // The first text is the caption as shown, here spread out with blanks. The second is the
    // column name, by which the grid's column list, the object name and the binder find the input.
    QLineEdit *plate = grid.addLine(QStringLiteral("车 牌 号"), QStringLiteral("车牌号"));
    QLineEdit *rate = grid.addNumber(QStringLiteral("日租价格"), QStringLiteral("日租价格"), QStringLiteral("（元/天）"));
    QComboBox *type = grid.addPick(QStringLiteral("车    型"), QStringLiteral("车型"), {QStringLiteral("轿车")});
    grid.addDate(QStringLiteral("下次验车"), QStringLiteral("下次验车"));
    QCOMPARE(grid.columns(), (QStringList{QStringLiteral("车牌号"), QStringLiteral("日租价格"), QStringLiteral("车型"),
                                          QStringLiteral("下次验车")}));
    QCOMPARE(container.findChild<QLineEdit *>(QStringLiteral("车牌号")), plate);
    QCOMPARE(binder.widget(QStringLiteral("车型")), type);

    // The unit stands in the column right after its input; the caption names the input.
    auto *layout = static_cast<QGridLayout *>(container.layout());
    // Gives a cell as a point with the column as x and the row as y, so positions can be compared
    // and shifted by simple addition.
    const auto cellOf = [layout](QWidget *w) {
        int row = -1, column = -1, rows = 0, columns = 0;
        layout->getItemPosition(layout->indexOf(w), &row, &column, &rows, &columns);
        return QPoint(column, row);
    };
    // The add methods hand back only the inputs, so the labels are looked up by their text.
    QLabel *unit = nullptr;
    QLabel *caption = nullptr;
    for (QLabel *label : container.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("（元/天）"))
            unit = label;
        if (label->text() == QStringLiteral("日租价格"))
            caption = label;
    }
    QVERIFY(unit && caption);
    // An input in cell (c, r) needs its unit in (c + 1, r). The rate, second field of the grid,
    // then has to start three columns after the plate, although the plate has no unit.
    QCOMPARE(cellOf(unit), cellOf(rate) + QPoint(1, 0));
    QCOMPARE(caption->buddy(), rate);
    // Inputs of one column line up whether a unit follows them or not.
    QCOMPARE(cellOf(rate).x(), cellOf(plate).x() + 3);
    // The x is refused, leaving 200 in the input; the binder reads that through the column name.
    QTest::keyClicks(rate, QStringLiteral("2x00"));
    QCOMPARE(binder.value(QStringLiteral("日租价格")).toDouble(), 200.0);

    // A typed word is taken but does not join the offered items.
    container.show();
    type->setFocus();
    type->lineEdit()->setText(QStringLiteral("SUV"));
    // By default an editable combo box adds the entered text to its items on Return. The count of
    // 1 afterwards shows that only the item given at creation is offered.
    QTest::keyClick(type->lineEdit(), Qt::Key_Return);
    QCOMPARE(type->currentText(), QStringLiteral("SUV"));
    QCOMPARE(type->count(), 1);
}

void TestFormParts::pictureFitsOrEmpties()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("car.png"));
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(file));

    QLabel label;
    // For a picture of 400 by 100 the width allows a scale of 200 / 400 = 0.5 and the height 160 /
    // 100 = 1.6. The smaller one wins, giving 200 by 50 with the proportions kept.
    label.setFixedSize(200, 160);
    QCOMPARE(Picture::read(file).size(), QSize(400, 100));
    QVERIFY(Picture::show(&label, file));
    // Four times as wide as high: the label's width decides.
    QCOMPARE(label.pixmap().size(), QSize(200, 50));

    // A link to a picture file shows the picture.
    const QString link = dir.filePath(QStringLiteral("link.png"));
    QVERIFY(QFile::link(file, link));
    QCOMPARE(Picture::read(link).size(), QSize(400, 100));

    // Only regular files up to the limit are read: a pipe nobody writes to, an endless
    // device, a folder and a picture grown past the limit show nothing, at once.
    const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    // Opening a pipe for reading normally blocks until a writer appears, so a reader that opened
    // it without looking at the file type would hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    QVERIFY(QFile::copy(file, huge));
    QVERIFY(QFile::resize(huge, Picture::maximumFileSize() + 1));
    // The enlarged copy still decodes as an image, so its refusal below can only be due to its
    // size.
    QVERIFY(!QImage(huge).isNull());
    QElapsedTimer clock;
    clock.start();
    for (const QString &missing : {QString(), QStringLiteral("  "), dir.filePath(QStringLiteral("gone.jpg")), pipe,
                                   QStringLiteral("/dev/zero"), dir.path(), huge}) {
        QVERIFY(Picture::read(missing).isNull());
        // A refusal also empties the label: the first round starts with the picture from above
        // still on it.
        QVERIFY(!Picture::show(&label, missing));
        QVERIFY(label.pixmap().isNull());
    }
    QVERIFY(clock.elapsed() < 5000);
}

void TestFormParts::commandOpensFormWithItsArguments()
{
    Commands::addForm<ModeForm>(QStringLiteral("测试命令"), 7);
    QVERIFY(Commands::has(QStringLiteral("测试命令")));
    QWidget mainWindow;
    // Turns null by itself when the dialog is destroyed, which makes the end of the form visible
    // from outside.
    QPointer<QDialog> opened;
    int mode = 0;
    QWidget *parent = nullptr;
    {
        // Takes the place of the operator while this block lasts: the callback gets the dialog and
        // returns its result. Everything needed is copied out here, because the dialog no longer
        // exists once the command has returned.
        ScriptedForms forms([&](QDialog *dialog) {
            opened = dialog;
            mode = static_cast<ModeForm *>(dialog)->mode;
            parent = dialog->parentWidget();
            return int(QDialog::Accepted);
        });
        Commands::find(QStringLiteral("测试命令"))(&mainWindow);
    }
    QCOMPARE(mode, 7);
    // Created over the main window and gone once closed.
    QCOMPARE(parent, &mainWindow);
    // The main window is still alive at this point, so the form was destroyed by the command and
    // not along with its parent.
    QVERIFY(opened.isNull());
}

void TestFormParts::emptyDateTakesTypedDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("with dashes") << "2027-03-01" << QDate(2027, 3, 1);
    QTest::newRow("digits only") << "20270301" << QDate(2027, 3, 1);
    QTest::newRow("short month and day") << "2027-3-1" << QDate(2027, 3, 1);
    // After the 1 the month could still become 10, 11 or 12, so only the dash settles it as
    // January. The 3 in the row above cannot grow into a valid month.
    QTest::newRow("month that could go on") << "2027-1-5" << QDate(2027, 1, 5);
    QTest::newRow("slashes") << "1990/11/25" << QDate(1990, 11, 25);
    QTest::newRow("points") << "2027.12.31" << QDate(2027, 12, 31);
}

void TestFormParts::emptyDateTakesTypedDate()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    DateRow row;
    QVERIFY(QTest::qWaitForWindowActive(&row.window));
    row.date->clearValue();
    row.before->setFocus();
    // Focus arrives by the Tab key and not by a call, since the way a date field is entered
    // affects which part of it takes the first digit.
    QTest::keyClick(row.before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), row.date);
    QTest::keyClicks(row.date, typed);
    // Leaving the field keeps what was typed.
    row.after->setFocus();
    QVERIFY(!row.date->isEmpty());
    QCOMPARE(row.date->value(), date);
    // The shown text is brought to full width whatever was typed: 2027-3-1 becomes 2027-03-01.
    QCOMPARE(row.date->text(), date.toString(QStringLiteral("yyyy-MM-dd")));
}

void TestFormParts::tabLeavesDateField_data()
{
    QTest::addColumn<QDate>("value");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("withTime");
    // An invalid QDate stands for the empty field.
    QTest::newRow("empty, Tab") << QDate() << true << false;
    QTest::newRow("empty, Shift+Tab") << QDate() << false << false;
    QTest::newRow("filled, Tab") << QDate(2026, 5, 1) << true << false;
    QTest::newRow("filled, Shift+Tab") << QDate(2026, 5, 1) << false << false;
    QTest::newRow("date and time, Tab") << QDate(2026, 5, 1) << true << true;
    QTest::newRow("date and time, Shift+Tab") << QDate(2026, 5, 1) << false << true;
}

void TestFormParts::tabLeavesDateField()
{
    QFETCH(QDate, value);
    QFETCH(bool, forward);
    QFETCH(bool, withTime);
    // Handed to the row, whose window then owns it. When null, the row makes its own DateField.
    auto *time = withTime ? new DateTimeField : nullptr;
    DateRow row(time);
    QVERIFY(QTest::qWaitForWindowActive(&row.window));
    if (time)
        time->setValue(QDateTime(value, QTime(9, 30)));
    else
        row.date->setValue(value);
    row.input->setFocus(Qt::TabFocusReason);
    // A QDateTimeEdit normally uses Tab to step from year to month to day. One key press has to
    // leave the field altogether here, in either direction.
    QTest::keyClick(row.input, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    QLineEdit *next = forward ? row.after : row.before;
    QCOMPARE(QApplication::focusWidget(), next);
    // What is typed next goes into the next field; the date stays as it was.
    QTest::keyClicks(next, QStringLiteral("12345"));
    QCOMPARE(next->text(), QStringLiteral("12345"));
    if (time)
        QCOMPARE(time->value(), QDateTime(value, QTime(9, 30)));
    else
        QCOMPARE(row.date->value(), value);
}

void TestFormParts::emptyDateCalendarOpensAtToday()
{
    DateRow row;
    QVERIFY(QTest::qWaitForWindowActive(&row.window));
    row.date->clearValue();
    // The field has no call that tells where its arrow is. It is drawn like an editable combo box,
    // so the style is asked for the arrow's rectangle with the same kind of option.
    QStyleOptionComboBox option;
    option.initFrom(row.date);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = row.date->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, row.date);
    QTest::mouseClick(row.date, Qt::LeftButton, {}, arrow.center());
    QCalendarWidget *calendar = row.date->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    const QDate today = QDate::currentDate();
    QCOMPARE(calendar->yearShown(), today.year());
    QCOMPARE(calendar->monthShown(), today.month());
    QCOMPARE(calendar->selectedDate(), today);
    // Only a chosen day fills the field; closing the calendar leaves it empty.
    QVERIFY(row.date->isEmpty());
    QTest::keyClick(calendar->window(), Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());
    QVERIFY(row.date->isEmpty());
    QTest::mouseClick(row.date, Qt::LeftButton, {}, arrow.center());
    QTRY_VERIFY(calendar->isVisible());
    // The key goes to the focused widget inside the popup, which accepts the selected day, today.
    QTest::keyClick(calendar->window()->focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(row.date->value(), today);
}

// The moc output is included after this because the class with Q_OBJECT is declared in a .cpp, not
// in a header.
QTEST_MAIN(TestFormParts)
#include "tst_formparts.moc"
