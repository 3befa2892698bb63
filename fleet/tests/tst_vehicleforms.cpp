/*
 * Runs the vehicle list and its entry form against a test database, checking both what the user
 * sees and what ends up in 车辆档案. ScriptedMessages records the message texts and can act while a
 * question is open, and ScriptedForms runs a callback in place of a user when a dialog opens.
 * Triggering an action therefore goes through the whole path, from the guard to the dialog, the
 * save and the reloaded list, before the next line of the test runs. Both helpers must exist
 * before the action they are to catch.
 */
#include "carinstockadlg.h"
#include "carinstockdlg.h"
#include "datefield.h"
#include "enginedb.h"
#include "formservice.h"
#include "messages.h"
#include "otherworkstation.h"
#include "searchesdlg.h"
#include "session.h"
#include "sqlstatement.h"
#include "vehiclerows.h"
#include "vehicles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Fills every required field of the vehicle entry form.
void fillRequired(Tfrmcarinstocka &form, const QString &plate)
{
    // field() is cast without a check, so each cast has to match the widget the form uses for that
    // column: line edits for text and money, combo boxes for the picks, DateField for dates.
    static_cast<QLineEdit *>(form.field(QStringLiteral("车牌号")))->setText(plate);
    static_cast<QLineEdit *>(form.field(QStringLiteral("行驶证号")))->setText(QStringLiteral("XS001"));
    for (const char *pick : {"车型", "车名", "颜色"})
        static_cast<QComboBox *>(form.field(QString::fromUtf8(pick)))->setEditText(QStringLiteral("值"));
    static_cast<DateField *>(form.field(QStringLiteral("下次验车")))->setValue(QDate(2026, 3, 1));
    for (const char *money : {"租车押金", "时租价格", "日租价格", "月租价格", "年租价格"})
        static_cast<QLineEdit *>(form.field(QString::fromUtf8(money)))->setText(QStringLiteral("100"));
}

} // namespace

// Qt Test calls the slot ending in _data before the test of the same name and repeats the test for
// each row it adds. A new test needs both slots, with names that match exactly.
class TestVehicleForms : public QObject
{
    Q_OBJECT

private slots:
    void listGuardsAndCheck_data() { EngineDb::addRows(); }
    void listGuardsAndCheck();
    void deleteRacesRental_data() { EngineDb::addRows(); }
    void deleteRacesRental();
    void treeFiltersAndPhoto_data() { EngineDb::addRows(); }
    void treeFiltersAndPhoto();
    void entryChecksInOrder_data() { EngineDb::addRows(); }
    void entryChecksInOrder();
    void entryTypedDatesAndTab_data() { EngineDb::addRows(); }
    void entryTypedDatesAndTab();
    void entrySaveContinueAndEdit_data() { EngineDb::addRows(); }
    void entrySaveContinueAndEdit();
    void vehicleCards_data() { EngineDb::addRows(); }
    void vehicleCards();
    void findThenCheck_data() { EngineDb::addRows(); }
    void findThenCheck();
};

// Covers the refusals of the list's actions, first on an empty register and then by vehicle
// status, followed by a delete that succeeds and the status check on a filtered list.
void TestVehicleForms::listGuardsAndCheck()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    int opened = 0;
    // Counts the dialogs that open and closes each as cancelled, so an edit that gets through
    // changes no data. The int cast fixes the return type of the callback.
    ScriptedForms forms([&opened](QDialog *) {
        ++opened;
        return int(QDialog::Rejected);
    });
    {
        // This form has a block of its own because it must load before any vehicle is added.
        Tfrmcarinstock empty;
        empty.action(ListForm::Edit)->trigger();
        QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以修改的对象！"));
        empty.action(ListForm::Delete)->trigger();
        QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以删除的对象！"));
        empty.findChild<QAction *>(QStringLiteral("actCheckState"))->trigger();
        QCOMPARE(messages.lastText(), QStringLiteral("数据为空，没有可以校验的对象！"));
        QCOMPARE(messages.lastKind(), Messages::Error);
    }
    addVehicle(db, QStringLiteral("京J1"), QStringLiteral("待租"), QStringLiteral("红"));
    addVehicle(db, QStringLiteral("京J2"), QStringLiteral("租出"), QStringLiteral("黑"));
    addVehicle(db, QStringLiteral("京J3"), QStringLiteral("预租"), QStringLiteral("红"));
    Tfrmcarinstock list;
    QCOMPARE(list.windowTitle(), QStringLiteral("车辆入库"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("车辆编号")), QStringLiteral("车辆总数:3"));

    // The status as stored now decides, not the one the list was loaded with.
    db.exec(QStringLiteral("update 车辆档案 set 状态 = '租出' where 车牌号 = '京J1'"));
    messages.clear();
    // No row has been selected yet, so this acts on the row the list starts on, 京J1.
    list.action(ListForm::Edit)->trigger();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("该车处于租出状态，暂时无法修改！")});
    // Still 0: the refusal comes before the entry form is opened, not on saving.
    QCOMPARE(opened, 0);
    db.exec(QStringLiteral("update 车辆档案 set 状态 = '待租' where 车牌号 = '京J1'"));
    list.action(ListForm::Edit)->trigger();
    QCOMPARE(opened, 1);

    QVERIFY(list.grid()->selectRow(QStringLiteral("车牌号"), QStringLiteral("京J3")));
    messages.clear();
    list.action(ListForm::Edit)->trigger();
    QCOMPARE(messages.lastText(), QStringLiteral("该车处于预租状态，暂时无法修改！"));
    list.action(ListForm::Delete)->trigger();
    // Refused before any question is asked.
    QCOMPARE(messages.texts(), QStringList({QStringLiteral("该车处于预租状态，暂时无法修改！"),
                                            QStringLiteral("该车处于预租状态，无法删除！")}));
    QVERIFY(list.grid()->selectRow(QStringLiteral("车牌号"), QStringLiteral("京J1")));
    messages.clear();
    // Supplies the yes to the delete question that follows.
    messages.answers = {true};
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您确信要删除此条纪录吗？")});
    // Of the three vehicles, 京J2 and 京J3 remain.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案")).toLongLong(), 2LL);

    // 校验状态 on the red vehicles only; afterwards the whole register is listed again.
    addVehicle(db, QStringLiteral("京J4"), QStringLiteral("租出"), QStringLiteral("红"));
    list.listcars(QStringLiteral("颜色"), QStringLiteral("红"));
    QCOMPARE(list.grid()->totalRows(), 2LL);
    messages.clear();
    // The filter leaves 京J3 (预租) and 京J4 (租出), and both go back to 待租. 京J2 is black, so it is
    // outside the filter and keeps 租出. The final 3 rows are 京J2, 京J3 and 京J4, which shows that the
    // filter was dropped.
    list.checkcarstate();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("校验完成！")});
    QCOMPARE(statusOf(db, QStringLiteral("京J3")), QStringLiteral("待租"));
    QCOMPARE(statusOf(db, QStringLiteral("京J4")), QStringLiteral("待租"));
    QCOMPARE(statusOf(db, QStringLiteral("京J2")), QStringLiteral("租出"));
    QCOMPARE(list.grid()->totalRows(), 3LL);
}

// Covers a vehicle that changes between the delete question and the delete itself. The status has
// to be looked at again after the answer, since the one seen before the question may be out of
// date.
void TestVehicleForms::deleteRacesRental()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京R1"), QStringLiteral("待租"));
    addVehicle(db, QStringLiteral("京R2"), QStringLiteral("待租"));
    OtherWorkstation other;
    QVERIFY(other.isOpen());
    ScriptedMessages messages;
    Tfrmcarinstock list;
    // Another workstation rents the vehicle out while the operator is asked.
    messages.whileAsking = [&](const QString &) {
        QVERIFY(other.exec(QStringLiteral("update 车辆档案 set 状态 = '租出' where 车牌号 = '京R1'")));
    };
    QVERIFY(list.grid()->selectRow(QStringLiteral("车牌号"), QStringLiteral("京R1")));
    list.action(ListForm::Delete)->trigger();
    // The question appears because 京R1 was still 待租 when the delete began. The refusal after it
    // comes from the second look, and the row survives as 租出.
    QCOMPARE(messages.texts(), QStringList({QStringLiteral("您确信要删除此条纪录吗？"), QStringLiteral("该车处于租出状态，无法删除！")}));
    QCOMPARE(statusOf(db, QStringLiteral("京R1")), QStringLiteral("租出"));

    // Deleted at the other workstation meanwhile: said so, nothing else deleted.
    messages.clear();
    // Replaces the earlier callback, which would otherwise run again and leave 京R2 in place.
    messages.whileAsking = [&](const QString &) {
        QVERIFY(other.exec(QStringLiteral("delete from 车辆档案 where 车牌号 = '京R2'")));
    };
    QVERIFY(list.grid()->selectRow(QStringLiteral("车牌号"), QStringLiteral("京R2")));
    list.action(ListForm::Delete)->trigger();
    QCOMPARE(messages.lastText(), RecordStore::goneText());
    // The one row left is 京R1.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案")).toLongLong(), 1LL);
}

// Follows clicks in the tree through to the rows in the grid and from there to the photo of the
// current row.
void TestVehicleForms::treeFiltersAndPhoto()
{
    ENGINE_DB(db);
    // 红 goes in before 白, so it must be child 0 of the colour group below.
    db.exec(QStringLiteral("insert into 车辆颜色 (颜色) values ('红')"));
    db.exec(QStringLiteral("insert into 车辆颜色 (颜色) values ('白')"));
    db.exec(QStringLiteral("insert into 车辆类型 (类型) values ('轿车')"));
    addVehicle(db, QStringLiteral("京K1"), QStringLiteral("待租"), QStringLiteral("白"));
    addVehicle(db, QStringLiteral("京K2"), QStringLiteral("待租"), QStringLiteral("红"));
    const QString picture = db.home() + QStringLiteral("/k2.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The photo has to be a real image file on disk, because the test later expects a loaded
    // pixmap and then removes the file.
    QVERIFY(image.save(picture));
    db.exec(QStringLiteral("update 车辆档案 set 图片路径 = ? where 车牌号 = '京K2'"), {picture});

    Tfrmcarinstock list;
    QTreeWidget *tree = list.tree();
    QCOMPARE(tree->topLevelItemCount(), 4);
    QStringList tops;
    for (int i = 0; i < 4; ++i)
        tops << tree->topLevelItem(i)->text(0);
    QCOMPARE(tops, QStringList({QStringLiteral("所有车辆"), QStringLiteral("车辆类型"), QStringLiteral("车辆名称"),
                                QStringLiteral("车辆颜色")}));
    QTreeWidgetItem *colours = tree->topLevelItem(3);
    // Entry order, not alphabetical order.
    QCOMPARE(colours->childCount(), 2);
    QCOMPARE(colours->child(0)->text(0), QStringLiteral("红"));

    // isVisible() is true only when the parent window is shown too, so the list must be on screen
    // before the photo checks. isHidden() looks at the box alone.
    list.show();
    QVERIFY(list.photo()->isHidden()); // 京K1 has no photo
    // The signal is emitted directly, which reaches the list's handler without working out where
    // the item is drawn.
    emit tree->itemClicked(colours->child(0), 0);
    QCOMPARE(list.grid()->totalRows(), 1LL);
    QCOMPARE(list.grid()->currentValue(QStringLiteral("车牌号")).toString(), QStringLiteral("京K2"));
    QVERIFY(list.photo()->isVisible());
    QVERIFY(!list.photo()->pixmap().isNull());
    emit tree->itemClicked(colours, 0); // a group node changes nothing
    QCOMPARE(list.grid()->totalRows(), 1LL);
    // 轿车 is the only type entered, and both vehicles fall under it, so the colour filter from
    // before is replaced, not narrowed: 1 row becomes 2.
    emit tree->itemClicked(tree->topLevelItem(1)->child(0), 0);
    QCOMPARE(list.grid()->totalRows(), 2LL);
    // 白 leaves only 京K1, which has no picture, so the photo shown for 京K2 must not linger.
    emit tree->itemClicked(colours->child(1), 0);
    QCOMPARE(list.grid()->totalRows(), 1LL);
    QVERIFY(list.photo()->isHidden());
    emit tree->itemClicked(tree->topLevelItem(0), 0);
    QCOMPARE(list.grid()->totalRows(), 2LL);
    // A photo file that went away hides the box without a word.
    QFile::remove(picture);
    // The same photo was displayed earlier in this test, so a copy kept from then would show up
    // here.
    QVERIFY(list.grid()->selectRow(QStringLiteral("车牌号"), QStringLiteral("京K2")));
    QVERIFY(list.photo()->isHidden());
}

// Saves again and again with one more field filled each time, which pins down both the order of
// the checks and the field that gets the focus.
void TestVehicleForms::entryChecksInOrder()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    Tfrmcarinstocka form;
    form.setMode(QStringLiteral("append"));
    QCOMPARE(form.windowTitle(), QStringLiteral("车辆档案录入"));
    QCOMPARE(static_cast<DateField *>(form.field(QStringLiteral("登记日期")))->value(), QDate::currentDate());
    // Each check names the first empty field; filling it moves on to the next.
    const QList<QPair<QString, QString>> order{
        {QStringLiteral("车牌号"), QStringLiteral("请您填写车牌号！")},
        {QStringLiteral("行驶证号"), QStringLiteral("请您填写行驶证号！")},
        {QStringLiteral("车型"), QStringLiteral("请您填写车型！")},
        {QStringLiteral("车名"), QStringLiteral("请您填写车名！")},
        {QStringLiteral("颜色"), QStringLiteral("请您填写车辆颜色！")},
        {QStringLiteral("下次验车"), QStringLiteral("请您填写下次验车时间！")},
        {QStringLiteral("租车押金"), QStringLiteral("请您填写车辆租赁押金！")},
        {QStringLiteral("时租价格"), QStringLiteral("请您填写车辆时租租金！")},
        {QStringLiteral("日租价格"), QStringLiteral("请您填写车辆日租租金！")},
        {QStringLiteral("月租价格"), QStringLiteral("请您填写车辆月租租金！")},
        {QStringLiteral("年租价格"), QStringLiteral("请您填写车辆年租租金！")},
    };
    form.show();
    for (const auto &[column, message] : order) {
        // On the first pass 车牌号 is empty and is named; once it holds \" 1 \" the second pass stops
        // at 行驶证号, and so on through the list.
        QVERIFY(!form.save(false));
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.lastKind(), Messages::Warning);
        // focusWidget() on the form gives the form's own focus child, so this does not depend on
        // the window being active.
        QCOMPARE(form.focusWidget(), form.field(column));
        QWidget *input = form.field(column);
        // The widget's type decides how it is filled. The last branch takes whatever is neither a
        // line edit nor a combo box to be a DateField, so a new kind of input needs a branch of
        // its own.
        if (auto *edit = qobject_cast<QLineEdit *>(input))
            edit->setText(QStringLiteral(" 1 "));
        else if (auto *pick = qobject_cast<QComboBox *>(input))
            pick->setEditText(QStringLiteral("值"));
        else
            static_cast<DateField *>(input)->setValue(QDate(2026, 1, 1));
    }
    // The last pass fills 年租价格 but does not save again, so every save so far was refused and the
    // table must be empty.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案")).toLongLong(), 0LL);
    // "/" can never be typed into a plate.
    auto *plate = static_cast<QLineEdit *>(form.field(QStringLiteral("车牌号")));
    // setText() leaves the cursor at the end, so the typed keys follow 京. The rest is sent as key
    // presses because typing is what is being tested: A/12/3 arrives as A123.
    plate->setText(QStringLiteral("京"));
    QTest::keyClicks(plate, QStringLiteral("A/12/3"));
    QCOMPARE(plate->text(), QStringLiteral("京A123"));
    QVERIFY(form.save(false));
    QCOMPARE(db.scalar(QStringLiteral("select 车牌号 from 车辆档案")).toString(), QStringLiteral("京A123"));
    // The form never asked for a status; a new vehicle gets 待租 on its own.
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案")).toString(), QStringLiteral("待租"));
}

// Uses real key presses to check that an optional date can be passed over empty and that a
// required one can be typed in.
void TestVehicleForms::entryTypedDatesAndTab()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    Tfrmcarinstocka form;
    form.setMode(QStringLiteral("append"));
    fillRequired(form, QStringLiteral("京T1"));
    auto *made = static_cast<DateField *>(form.field(QStringLiteral("出厂日期")));
    auto *inspection = static_cast<DateField *>(form.field(QStringLiteral("下次验车")));
    auto *mileage = static_cast<QLineEdit *>(form.field(QStringLiteral("里程")));
    // Takes away the date set by fillRequired, so the value saved later can only come from the
    // typing below.
    inspection->clearValue();
    form.show();
    // QApplication::focusWidget() reports a widget only while one of the application's windows is
    // active, so the test waits for that before pressing Tab.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Tab from the empty 出厂日期 goes on to 里程, and the mileage lands there.
    QVERIFY(made->isEmpty());
    made->setFocus(Qt::TabFocusReason);
    QTest::keyClick(made, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), mileage);
    QTest::keyClicks(mileage, QStringLiteral("12345"));
    QVERIFY(made->isEmpty());

    // The required 下次验车 takes a date typed into it and keeps it on leaving.
    inspection->setFocus(Qt::TabFocusReason);
    // Month and day are typed without leading zeros: 2027-3-15 must be stored as 15 March 2027.
    QTest::keyClicks(inspection, QStringLiteral("2027-3-15"));
    QTest::keyClick(inspection, Qt::Key_Tab);
    // Leaving the field must move on to the next input, not get caught in the date.
    QCOMPARE(QApplication::focusWidget(), form.field(QStringLiteral("保单号")));
    QVERIFY(form.save(false));
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 下次验车 from 车辆档案"))), QDate(2027, 3, 15));
    QCOMPARE(db.scalar(QStringLiteral("select 里程 from 车辆档案")).toDouble(), 12345.0);
    // The field that was passed over is stored as null, not as today or some other filler date.
    QVERIFY(db.scalar(QStringLiteral("select 出厂日期 from 车辆档案")).isNull());
}

// One callback plays the user for both dialogs: the first adds two vehicles in a single sitting,
// the second edits one of them. The checks after each trigger() look at what those clicks left
// behind.
void TestVehicleForms::entrySaveContinueAndEdit()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    const QString picture = db.home() + QStringLiteral("/car.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));

    Tfrmcarinstock list;
    QStringList seenTitles;
    // What the entry form showed at each step, checked once it has closed.
    QString photoAfterContinue = QStringLiteral("?");
    // These starting values differ from the expected ones, so the checks fail if the callback
    // never gets as far as setting them.
    bool dateAfterContinueEmpty = false;
    QString plateAfterRefusal;
    bool continueShownWhenEditing = true;
    QString photoWhenEditing;
    // The checks stay outside because a failing QCOMPARE does a bare return, which does not fit a
    // callback that returns a value. The locals are captured by reference to carry the findings
    // out.
    ScriptedForms forms([&](QDialog *dialog) {
        auto *form = qobject_cast<Tfrmcarinstocka *>(dialog);
        seenTitles << form->windowTitle();
        if (!form->isEditing()) {
            fillRequired(*form, QStringLiteral("京L1"));
            form->setPhotoPath(picture);
            // Saves 京L1 and keeps the dialog open with its fields cleared, so the photo and even
            // the preset 登记日期 must be gone afterwards.
            form->saveContinueButton()->click();
            photoAfterContinue = form->pendingPhotoPath();
            dateAfterContinueEmpty = static_cast<DateField *>(form->field(QStringLiteral("登记日期")))->isEmpty();
            fillRequired(*form, QStringLiteral("京L1"));
            form->saveExitButton()->click(); // same plate: refused, the form stays with its input
            plateAfterRefusal = static_cast<QLineEdit *>(form->field(QStringLiteral("车牌号")))->text();
            static_cast<QLineEdit *>(form->field(QStringLiteral("车牌号")))->setText(QStringLiteral("京L2"));
            form->saveExitButton()->click();
            // Hands back the result the form set when it closed itself, so the list reacts as it
            // would to a real dialog.
            return form->result();
        }
        continueShownWhenEditing = form->saveContinueButton()->isVisibleTo(form);
        photoWhenEditing = form->pendingPhotoPath();
        // Another vehicle's plate is refused; the vehicle's own plate is not "taken".
        static_cast<QLineEdit *>(form->field(QStringLiteral("车牌号")))->setText(QStringLiteral("京L2"));
        // This save must fail and leave the form open, or the changes below would have nothing to
        // act on.
        form->saveExitButton()->click();
        static_cast<QLineEdit *>(form->field(QStringLiteral("车牌号")))->setText(QStringLiteral("京L1"));
        static_cast<QLineEdit *>(form->field(QStringLiteral("日租价格")))->setText(QStringLiteral("260"));
        form->clearPhoto();
        form->saveExitButton()->click();
        return form->result();
    });
    list.action(ListForm::Add)->trigger();
    // The one message is the refused duplicate; both successful saves of new vehicles are silent.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("车牌号为[京L1]的车辆已经存在，请您查验车牌号是否输入正确！")});
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案")).toLongLong(), 2LL);
    QCOMPARE(db.scalar(QStringLiteral("select 图片路径 from 车辆档案 where 车牌号 = '京L1'")).toString(), picture);
    // 京L1 was saved with the date preset when the form opened. 京L2 came after the form was
    // cleared, so its date is null.
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 登记日期 from 车辆档案 where 车牌号 = '京L1'"))),
             QDate::currentDate());
    QVERIFY(db.scalar(QStringLiteral("select 登记日期 from 车辆档案 where 车牌号 = '京L2'")).isNull());
    QCOMPARE(list.grid()->totalRows(), 2LL);
    QCOMPARE(photoAfterContinue, QString());
    QVERIFY(dateAfterContinueEmpty);
    QCOMPARE(plateAfterRefusal, QStringLiteral("京L1"));

    QVERIFY(list.grid()->selectRow(QStringLiteral("车牌号"), QStringLiteral("京L1")));
    messages.clear();
    list.action(ListForm::Edit)->trigger();
    QCOMPARE(seenTitles.last(), QStringLiteral("车辆档案修改"));
    QVERIFY(!continueShownWhenEditing);
    QCOMPARE(photoWhenEditing, picture);
    // An edit, unlike an entry, confirms its success. The refusal comes first, from the attempt to
    // take the plate 京L2.
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("车牌号为[京L2]的车辆已经存在，请您查验车牌号是否输入正确！"),
                                            QStringLiteral("数据修改成功！")}));
    QCOMPARE(db.scalar(QStringLiteral("select 日租价格 from 车辆档案 where 车牌号 = '京L1'")).toDouble(), 260.0);
    // toString() gives an empty string for null as well as for empty text, so either counts as a
    // cleared photo.
    QCOMPARE(db.scalar(QStringLiteral("select 图片路径 from 车辆档案 where 车牌号 = '京L1'")).toString(), QString());
    QCOMPARE(statusOf(db, QStringLiteral("京L1")), QStringLiteral("待租"));
}

// Checks the printed cards: one for each listed vehicle, with both of these on the first page.
void TestVehicleForms::vehicleCards()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京X1"), QStringLiteral("待租"), QStringLiteral("红"));
    addVehicle(db, QStringLiteral("京X2"), QStringLiteral("租出"), QStringLiteral("白"));
    const QString picture = db.home() + QStringLiteral("/x2.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(picture));
    db.exec(QStringLiteral("update 车辆档案 set 图片路径 = ?, 日租价格 = 180 where 车牌号 = '京X2'"), {picture});
    // 京X1 has a path that leads to no file, which is a different case from having no path at all.
    db.exec(QStringLiteral("update 车辆档案 set 图片路径 = ? where 车牌号 = '京X1'"), {db.home() + QStringLiteral("/gone.png")});

    Tfrmcarinstock list;
    ReportDocument document = list.report();
    QCOMPARE(document.title, QStringLiteral("车辆档案"));
    const ReportPage page = document.pages.first();
    const QStringList labels = page.texts(QStringLiteral("label"));
    // The spaces inside the label are part of the text. It occurs once on each card, so 2 means
    // two cards.
    QCOMPARE(labels.count(QStringLiteral("车   型")), 2);
    QCOMPARE(labels.count(QStringLiteral("状   态")), 2);
    // The stored 180 is printed with two decimals.
    QVERIFY(page.texts(QStringLiteral("value")).contains(QStringLiteral("180.00")));
    // Only the vehicle whose photo file exists shows a picture.
    const QList<ReportItem> pictures = page.ofKind(ReportItem::Picture);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first().text, picture);
    QCOMPARE(page.texts(QStringLiteral("pageFooter")), QStringList{QStringLiteral("第1页")});

    // The cards follow the list as it is filtered.
    list.listcars(QStringLiteral("颜色"), QStringLiteral("红"));
    // report() is built anew on each call from the rows listed at that moment, so the document
    // fetched earlier is of no use here.
    QCOMPARE(list.report().pages.first().texts(QStringLiteral("value")).count(QStringLiteral("京X1")), 1);
    QVERIFY(!list.report().pages.first().texts(QStringLiteral("value")).contains(QStringLiteral("京X2")));
}

// Checks that a search narrows the list the same way the tree does, and that the status check then
// touches only the vehicles found.
void TestVehicleForms::findThenCheck()
{
    ENGINE_DB(db);
    addVehicle(db, QStringLiteral("京Y1"), QStringLiteral("租出"), QStringLiteral("红"));
    addVehicle(db, QStringLiteral("京Y2"), QStringLiteral("租出"), QStringLiteral("黑"));
    ScriptedMessages messages;
    Tfrmcarinstock list;
    QStringList offered;
    ScriptedForms forms([&offered](QDialog *dialog) {
        // The cast gives null for any other dialog, which is then closed as cancelled.
        auto *search = qobject_cast<Tfrmsearches *>(dialog);
        if (!search)
            return int(QDialog::Rejected);
        for (const QueryItem &item : search->queryItems())
            offered << item.name;
        // The condition has to be added before its value is set; as the first one it has index 0.
        // runsearch() then settles the result that is returned.
        search->addcondition(QStringLiteral("颜色"));
        search->setValue(0, QStringLiteral("黑"));
        search->runsearch();
        return search->result();
    });
    list.action(ListForm::Find)->trigger();
    QVERIFY(offered.contains(QStringLiteral("车牌号")));
    // The photo's file path is kept out of the columns a user can search by.
    QVERIFY(!offered.contains(QStringLiteral("图片路径")));
    QCOMPARE(list.grid()->totalRows(), 1LL);
    // The footer counts the vehicles found, not the whole register.
    QCOMPARE(list.grid()->footerText(QStringLiteral("车辆编号")), QStringLiteral("车辆总数:1"));
    // 京Y2 is the black one and was found, so it goes back to 待租, while 京Y1 keeps 租出. Both are
    // listed again afterwards.
    list.checkcarstate();
    QCOMPARE(statusOf(db, QStringLiteral("京Y2")), QStringLiteral("待租"));
    QCOMPARE(statusOf(db, QStringLiteral("京Y1")), QStringLiteral("租出"));
    QCOMPARE(list.grid()->totalRows(), 2LL);
}

// Supplies main() with the QApplication that the widgets need. The include below it brings in the
// code moc generates, which is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestVehicleForms)
#include "tst_vehicleforms.moc"
