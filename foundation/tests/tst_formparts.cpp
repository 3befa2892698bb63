#include "commands.h"
#include "datefield.h"
#include "fieldgrid.h"
#include "formservice.h"
#include "numberinput.h"
#include "picture.h"
#include "recordbinder.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A form opened by a command, with one argument after its parent.
class ModeForm : public QDialog
{
public:
    ModeForm(QWidget *parent, int mode) : QDialog(parent), mode(mode) {}
    int mode;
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
};

void TestFormParts::numberInputTakesDigitsAndOnePoint_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("amount") << "1280" << "1280";
    QTest::newRow("decimals") << "7.45" << "7.45";
    QTest::newRow("letters and sign dropped") << "-1a2b" << "12";
    QTest::newRow("second point dropped") << "1.2.5" << "1.25";
}

void TestFormParts::numberInputTakesDigitsAndOnePoint()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QWidget parent;
    QLineEdit *edit = NumberInput::create(&parent, QStringLiteral("里程"));
    QCOMPARE(edit->objectName(), QStringLiteral("里程"));
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    QVERIFY(NumberInput::isNumberOrEmpty(edit->text()));
    QVERIFY(NumberInput::isNumberOrEmpty(QStringLiteral("  ")));
    QVERIFY(!NumberInput::isNumberOrEmpty(QStringLiteral(".")));
}

void TestFormParts::fieldGridNamesBindsAndPlacesUnits()
{
    QWidget container;
    RecordBinder binder(QStringLiteral("车辆档案"), QStringLiteral("车辆编号"));
    FieldGrid grid(&container, binder);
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
    const auto cellOf = [layout](QWidget *w) {
        int row = -1, column = -1, rows = 0, columns = 0;
        layout->getItemPosition(layout->indexOf(w), &row, &column, &rows, &columns);
        return QPoint(column, row);
    };
    QLabel *unit = nullptr;
    QLabel *caption = nullptr;
    for (QLabel *label : container.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("（元/天）"))
            unit = label;
        if (label->text() == QStringLiteral("日租价格"))
            caption = label;
    }
    QVERIFY(unit && caption);
    QCOMPARE(cellOf(unit), cellOf(rate) + QPoint(1, 0));
    QCOMPARE(caption->buddy(), rate);
    // Inputs of one column line up whether a unit follows them or not.
    QCOMPARE(cellOf(rate).x(), cellOf(plate).x() + 3);
    QTest::keyClicks(rate, QStringLiteral("2x00"));
    QCOMPARE(binder.value(QStringLiteral("日租价格")).toDouble(), 200.0);

    // A typed word is taken but does not join the offered items.
    container.show();
    type->setFocus();
    type->lineEdit()->setText(QStringLiteral("SUV"));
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
    label.setFixedSize(200, 160);
    QCOMPARE(Picture::read(file).size(), QSize(400, 100));
    QVERIFY(Picture::show(&label, file));
    // Four times as wide as high: the label's width decides.
    QCOMPARE(label.pixmap().size(), QSize(200, 50));

    for (const QString &missing : {QString(), QStringLiteral("  "), dir.filePath(QStringLiteral("gone.jpg"))}) {
        QVERIFY(Picture::read(missing).isNull());
        QVERIFY(!Picture::show(&label, missing));
        QVERIFY(label.pixmap().isNull());
    }
}

void TestFormParts::commandOpensFormWithItsArguments()
{
    Commands::addForm<ModeForm>(QStringLiteral("测试命令"), 7);
    QVERIFY(Commands::has(QStringLiteral("测试命令")));
    QWidget mainWindow;
    QPointer<QDialog> opened;
    int mode = 0;
    QWidget *parent = nullptr;
    {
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
    QVERIFY(opened.isNull());
}

QTEST_MAIN(TestFormParts)
#include "tst_formparts.moc"
