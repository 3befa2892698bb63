/*
 * Opens the vehicle entry form on one stored vehicle, first with the CONDITION setting off and
 * then with it on, and clicks a mark onto the drawing. The mark is then read back twice: through
 * current() by plate, and through a new form opened on the same id. Each earlier form is destroyed
 * at the end of its block, so the last one can show the mark only if it was stored.
 */
#include "carinstockadlg.h"
#include "conditiondrawing.h"
#include "enginedb.h"
#include "messages.h"
#include "session.h"
#include "vehiclecondition.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Condition;

// The vehicle register shows the vehicle's current marks and keeps its own (damage known before
// the first rental, or after a repair), which the next hand-over starts from.
class TestRegisterCondition : public QObject
{
    Q_OBJECT

private slots:
    void registerShowsAndKeepsTheMarks_data() { EngineDb::addRows(); }
    void registerShowsAndKeepsTheMarks();
};

void TestRegisterCondition::registerShowsAndKeepsTheMarks()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号, 车型, 车名, 颜色, 状态) values (?, ?, ?, ?, ?)"),
        {QStringLiteral("京R1"), QStringLiteral("轿车"), QStringLiteral("桑塔纳"), QStringLiteral("白"), QStringLiteral("待租")});
    // No where clause is needed, because the table holds just the row inserted above.
    const QVariant id = db.scalar(QStringLiteral("select 车辆编号 from 车辆档案"));
    ScriptedMessages messages;
    {
        // Off: the register is as it was.
        Tfrmcarinstocka form;
        form.setMode(QStringLiteral("edit"), id);
        QVERIFY(!form.findChild<QGroupBox *>(QStringLiteral("conditionBox"))->isVisibleTo(&form));
    }
    QVERIFY(Session::ini().writeStrings(QStringLiteral("SYS"), {{QStringLiteral("CONDITION"), QStringLiteral("1")}}));
    {
        Tfrmcarinstocka form;
        form.setMode(QStringLiteral("edit"), id);
        form.resize(1100, 700);
        form.show();
        QVERIFY(form.findChild<QGroupBox *>(QStringLiteral("conditionBox"))->isVisibleTo(&form));
        auto *drawing = form.findChild<ConditionDrawing *>(QStringLiteral("conditionDrawing"));
        QVERIFY(drawing->marks().isEmpty());
        form.findChild<QComboBox *>(QStringLiteral("markKind"))->setCurrentText(QStringLiteral("凹陷"));
        // pointOf() turns the middle of the 右侧 view, (0.5, 0.5), into a position on the widget, so
        // the click does not depend on the layout. That is why the form is sized and shown first.
        QTest::mouseClick(drawing, Qt::LeftButton, {},
            drawing->pointOf(Mark{0, QStringLiteral("右侧"), QPointF(0.5, 0.5), {}, {}, false}).toPoint());
        form.findChild<QPushButton *>(QStringLiteral("saveConditionButton"))->click();
        QVERIFY(messages.texts().isEmpty());
    }
    const QList<Mark> marks = current(QStringLiteral("京R1")).value().marks;
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().kind, QStringLiteral("凹陷"));
    QCOMPARE(marks.first().view, QStringLiteral("右侧"));
    Tfrmcarinstocka again;
    again.setMode(QStringLiteral("edit"), id);
    QCOMPARE(again.findChild<ConditionDrawing *>(QStringLiteral("conditionDrawing"))->marks(), marks);
    // No fuel level is entered, so the first line says so; the single mark is listed as number 1.
    QCOMPARE(again.findChild<QLabel *>(QStringLiteral("conditionText"))->text(), QStringLiteral("油量：未记录\n1 凹陷(右侧)"));
}

QTEST_MAIN(TestRegisterCondition)
#include "tst_registercondition.moc"
