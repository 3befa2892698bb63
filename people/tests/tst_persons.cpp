/*
 * Exercises the customer and member forms and lists against a real database, on SQLite and
 * PostgreSQL alike. Most tests run once per engine and kind, taking expected texts and columns
 * from the PersonKind or from literals. They put rows in directly with SQL, drive the windows
 * through buttons and named actions, and read the outcome back from the tables. ScriptedMessages
 * records the messages and supplies the answers to questions, while ScriptedForms receives the
 * dialogs that a list opens; either must exist before the action that needs it.
 */
#include "associatordlg.h"
#include "commands.h"
#include "cumdlg.h"
#include "datefield.h"
#include "enginedb.h"
#include "formservice.h"
#include "genderchoice.h"
#include "messages.h"
#include "peoplecommands.h"
#include "peopletesting.h"
#include "personrecords.h"
#include "photobox.h"
#include "reportgeometry.h"
#include "report/reportpreview.h"
#include "session.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace PeopleTesting;

namespace {

// Tests also call it with the flag negated, to get the other kind for rows that must not be mixed
// up with the tested one.
const PersonKind &kindOf(bool member) { return member ? PersonKind::member() : PersonKind::customer(); }

// Rows of every engine for customers and members alike.
void addKindRows()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("member");
    // Gives four rows, two engines times two kinds, each named after both so that a failure shows
    // which combination broke.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        QTest::newRow(qPrintable(engine + QStringLiteral("/customer"))) << engine << false;
        QTest::newRow(qPrintable(engine + QStringLiteral("/member"))) << engine << true;
    }
}

// Stores a complete person without going through the form. The fixed values are relied on
// elsewhere: document number 110101 in the blacklist warning, the dates 1980-02-03 and 2023-04-05
// in the conversion and the printout. The six bound values follow the order of the question marks,
// so the registration date and photo come last.
void insertPerson(const EngineDb &db, const PersonKind &kind, const QString &number, const QString &name,
                  const QString &gender = QStringLiteral("男"), const QString &photo = QString())
{
    db.exec(QStringLiteral("insert into ") + kind.table + QStringLiteral(" (") + kind.numberColumn
                + QStringLiteral(", 姓名, 性别, 生日, 证件, 证件号码, 驾驶证号, 联系电话, 联系手机, 电子信箱, 联系地址, 邮编, 备注, "
                                 "登记日期, 照片路径) values (?, ?, ?, ?, '身份证', '110101', 'D-1', '010-1', '139', "
                                 "'a@b.c', '北京', '100000', '老客户', ?, ?)"),
            {number, name, gender, Session::bast().dateValue(QDate(1980, 2, 3)),
             Session::bast().dateValue(QDate(2023, 4, 5)), photo});
}

qlonglong count(const EngineDb &db, const QString &table)
{
    return db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
}

// Reads the stored value by the person's number, so that a test checks what reached the table and
// not what a form still shows.
QVariant valueOf(const EngineDb &db, const PersonKind &kind, const QString &number, const QString &column)
{
    return db.scalar(QStringLiteral("select ") + column + QStringLiteral(" from ") + kind.table + QStringLiteral(" where ")
                         + kind.numberColumn + QStringLiteral(" = ?"),
                     {number});
}

// Names a renter in a rental or, for any other table name, in a booking. The rental is already
// settled (已结算), so the deletion tests also show that a finished rental still blocks.
void insertRenterRow(const EngineDb &db, const QString &table, const QString &contract, const QString &renterType,
                     const QString &number)
{
    if (table == QStringLiteral("车辆出租"))
        db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 客户类型, 车牌号, 状态) values (?, ?, ?, '京A1/', '已结算')"),
                {contract, number, renterType});
    else
        db.exec(QStringLiteral("insert into 车辆预租 (合同号, 客户编号, 客户类型, 车牌号) values (?, ?, ?, '京A1/')"),
                {contract, number, renterType});
}

// Fills what a new person needs besides the number and 登记日期.
void fillPerson(PersonEntryForm *form, const QString &name)
{
    // The mobile number is left empty on purpose: one of the two telephones is enough for the form
    // to store.
    child<QLineEdit>(form, QStringLiteral("姓名"))->setText(name);
    child<DateField>(form, QStringLiteral("生日"))->setValue(QDate(1990, 6, 7));
    child<QComboBox>(form, QStringLiteral("证件"))->setEditText(QStringLiteral("身份证"));
    child<QLineEdit>(form, QStringLiteral("证件号码"))->setText(QStringLiteral("310"));
    child<QLineEdit>(form, QStringLiteral("联系电话"))->setText(QStringLiteral("021-1"));
}

// Writes a small real image, since the photo box and the printout show a picture only if its file
// can be read. The file lives in the temporary directory and disappears with it, so the directory
// must outlast the forms that use the path.
QString makePicture(const QTemporaryDir &dir, const QString &name)
{
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// Lists the visible columns in the order of the statement, so one comparison covers both which
// columns are shown and how they are ordered.
QStringList shownColumns(const DataGrid *grid)
{
    QStringList shown;
    const QSqlRecord record = grid->model()->record();
    for (int c = 0; c < record.count(); ++c)
        if (!grid->view()->isColumnHidden(c))
            // The server folds the unquoted ID to lower case.
            shown << (record.fieldName(c) == QLatin1String("id") ? QStringLiteral("ID") : record.fieldName(c));
    return shown;
}

} // namespace

// Qt Test runs each slot once per row of the function with the same name plus _data. Tests that
// need nothing beyond engine and kind share addKindRows, the ones about customers alone use the
// engine rows, and the rest define their own columns.
class TestPersons : public QObject
{
    Q_OBJECT

private slots:
    void numberProposals_data() { addKindRows(); }
    void numberProposals();
    void checkOrder_data();
    void checkOrder();
    void birthdayTyped_data() { addKindRows(); }
    void birthdayTyped();
    void identityNumbersShownWhole_data() { addKindRows(); }
    void identityNumbersShownWhole();
    void takenNumberOnSaveExit_data() { addKindRows(); }
    void takenNumberOnSaveExit();
    void photoStaysForNextRow_data() { addKindRows(); }
    void photoStaysForNextRow();
    void editMode_data() { addKindRows(); }
    void editMode();
    void refusedStore_data() { addKindRows(); }
    void refusedStore();
    void deletionGuards_data();
    void deletionGuards();
    void renumberCarriesRentals_data() { addKindRows(); }
    void renumberCarriesRentals();
    void givenUpNumbersNotProposedAgain_data();
    void givenUpNumbersNotProposedAgain();
    void conversion_data() { EngineDb::addRows(); }
    void conversion();
    void conversionAllOrNothing_data() { EngineDb::addRows(); }
    void conversionAllOrNothing();
    void blacklist_data() { addKindRows(); }
    void blacklist();
    void blacklistedDocumentWarns_data() { addKindRows(); }
    void blacklistedDocumentWarns();
    void listShape_data() { addKindRows(); }
    void listShape();
    void printedCards_data() { addKindRows(); }
    void printedCards();
    void commandsOpenForms_data() { EngineDb::addRows(); }
    void commandsOpenForms();
};

// Covers the proposed number in an empty table, after gaps and after a store, together with the
// other values a new form starts with.
void TestPersons::numberProposals()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    ScriptedMessages messages;
    {
        // With nobody stored the numbering starts at 00001. This form is closed without saving, so
        // it leaves no row behind.
        PersonEntryForm form(kind);
        form.setMode(QStringLiteral("append"));
        QCOMPARE(form.numberField()->text(), QStringLiteral("00001"));
        QCOMPARE(form.windowTitle(), member ? QStringLiteral("添加会员档案 ") : QStringLiteral("添加客户档案 "));
        QCOMPARE(child<DateField>(&form, QStringLiteral("登记日期"))->value(), QDate::currentDate());
        QVERIFY(form.gender()->maleButton()->isChecked());
    }
    // Customers and members count apart.
    insertPerson(db, kindOf(!member), QStringLiteral("00090"), QStringLiteral("别类"));
    // The numbers go in out of order, with the greatest in the middle. The expected 00042 is
    // therefore 41 plus one: neither the last inserted (12) nor the row count (3) leads to it, and
    // the other kind's 90 would have given 00091.
    insertPerson(db, kind, QStringLiteral("00007"), QStringLiteral("甲"));
    insertPerson(db, kind, QStringLiteral("00041"), QStringLiteral("乙"));
    insertPerson(db, kind, QStringLiteral("00012"), QStringLiteral("丙"));
    PersonEntryForm form(kind);
    form.setMode(QStringLiteral("append"));
    QCOMPARE(form.numberField()->text(), QStringLiteral("00042"));
    fillPerson(&form, QStringLiteral("丁"));
    // 保存继续 stores 00042 and prepares the next new row, whose proposal must already count the row
    // just stored.
    form.saveContinueButton()->click();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(valueOf(db, kind, QStringLiteral("00042"), QStringLiteral("姓名")).toString(), QStringLiteral("丁"));
    QCOMPARE(form.numberField()->text(), QStringLiteral("00043"));
}

// Lists, for each kind and button, the fields in the order they are checked and the warning
// expected for each. The n-th field belongs to the n-th text, so the two lists must stay equally
// long.
void TestPersons::checkOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("member");
    QTest::addColumn<bool>("continuing");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("texts");
    // These two are steps, not column names. Both concern the number field: first it is blank,
    // then it holds a number that somebody already has.
    const QString number = QStringLiteral("number");
    const QString taken = QStringLiteral("taken");
    const QStringList customerContinue{number, taken, QStringLiteral("姓名"), QStringLiteral("生日"),
                                       QStringLiteral("登记日期"), QStringLiteral("证件"), QStringLiteral("证件号码"),
                                       QStringLiteral("联系电话")};
    // Leaving has no "taken" step, and for customers it asks for the telephone before the
    // document, whereas 保存继续 asks for it last.
    const QStringList customerExit{number, QStringLiteral("姓名"), QStringLiteral("生日"), QStringLiteral("登记日期"),
                                   QStringLiteral("联系电话"), QStringLiteral("证件"), QStringLiteral("证件号码")};
    // Members are asked for the telephone right after the name, with either button.
    const QStringList memberContinue{number, taken, QStringLiteral("姓名"), QStringLiteral("联系电话"),
                                     QStringLiteral("生日"), QStringLiteral("登记日期"), QStringLiteral("证件"),
                                     QStringLiteral("证件号码")};
    const QStringList memberExit{number, QStringLiteral("姓名"), QStringLiteral("联系电话"), QStringLiteral("生日"),
                                 QStringLiteral("登记日期"), QStringLiteral("证件"), QStringLiteral("证件号码")};
    const QStringList customerContinueTexts{
        QStringLiteral("请您填写客户编号！"), QStringLiteral("当前填写的客户编号编号已存在,请更换其他编号！"),
        QStringLiteral("请您填写客户姓名！"), QStringLiteral("请您填写客户生日！"), QStringLiteral("请您填写登记日期！"),
        QStringLiteral("请您填写客户证件！"), QStringLiteral("请您填写证件号码！"), QStringLiteral("请您填写客户联系电话！")};
    const QStringList customerExitTexts{QStringLiteral("请您填写客户编号！"), QStringLiteral("请您填写客户姓名！"),
                                        QStringLiteral("请您填写客户生日！"), QStringLiteral("请您填写登记日期！"),
                                        QStringLiteral("请您填写客户联系电话！"), QStringLiteral("请您填写客户证件！"),
                                        QStringLiteral("请您填写证件号码！")};
    // The member form also says 客户证件 in its document warning, so these texts are written out and
    // not assembled from the kind's word.
    const QStringList memberContinueTexts{
        QStringLiteral("请您填写会员编号！"), QStringLiteral("当前填写的会员编号编号已存在,请更换其他编号！"),
        QStringLiteral("请您填写会员姓名！"), QStringLiteral("请您填写会员联系电话！"), QStringLiteral("请您填写会员生日！"),
        QStringLiteral("请您填写登记日期！"), QStringLiteral("请您填写客户证件！"), QStringLiteral("请您填写证件号码！")};
    const QStringList memberExitTexts{QStringLiteral("请您填写会员编号！"), QStringLiteral("请您填写会员姓名！"),
                                      QStringLiteral("请您填写会员联系电话！"), QStringLiteral("请您填写会员生日！"),
                                      QStringLiteral("请您填写登记日期！"), QStringLiteral("请您填写客户证件！"),
                                      QStringLiteral("请您填写证件号码！")};
    // Two engines, two kinds and two buttons make eight rows.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        QTest::newRow(qPrintable(engine + QStringLiteral("/customer/保存继续")))
            << engine << false << true << customerContinue << customerContinueTexts;
        QTest::newRow(qPrintable(engine + QStringLiteral("/customer/保存退出")))
            << engine << false << false << customerExit << customerExitTexts;
        QTest::newRow(qPrintable(engine + QStringLiteral("/member/保存继续")))
            << engine << true << true << memberContinue << memberContinueTexts;
        QTest::newRow(qPrintable(engine + QStringLiteral("/member/保存退出")))
            << engine << true << false << memberExit << memberExitTexts;
    }
}

// Starts with a form in which each check fails, then clicks the same button again and again,
// repairing one field after each refusal. A click must give exactly one warning, so the sequence
// of warnings shows the order of the checks.
void TestPersons::checkOrder()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    QFETCH(bool, continuing);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, texts);
    const PersonKind &kind = kindOf(member);
    // Holder of the number used in the "taken" step. It also makes the row count 1, which must not
    // change until the last click.
    insertPerson(db, kind, QStringLiteral("00077"), QStringLiteral("旧"));
    ScriptedMessages messages;
    PersonEntryForm form(kind);
    form.setMode(QStringLiteral("append"));
    form.show();
    // The focus is checked below, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Blanks instead of an empty text, so the first step also shows that a number made of spaces
    // counts as missing.
    form.numberField()->setText(QStringLiteral("  "));
    // Append mode fills in today's date; without clearing it the 登记日期 step would never warn.
    child<DateField>(&form, QStringLiteral("登记日期"))->setValue(QDate());
    // The other button is preselected, so a stored 女 shows that the choice was really written.
    form.gender()->femaleButton()->setChecked(true);
    QPushButton *button = continuing ? form.saveContinueButton() : form.saveExitButton();

    for (int i = 0; i < fields.size(); ++i) {
        const QString &field = fields.at(i);
        messages.clear();
        button->click();
        QCOMPARE(messages.texts(), QStringList{texts.at(i)});
        QCOMPARE(messages.lastKind(), Messages::Warning);
        // Both number steps expect the focus in the number field; the other steps name the column,
        // which is also the name of the input.
        QWidget *expectedFocus = field == QLatin1String("number") || field == QLatin1String("taken")
            ? form.numberField()
            : child<QWidget>(&form, field);
        QVERIFY2(focusIn(&form, expectedFocus), qPrintable(field));
        // Checked after each refusal: a warning must not leave a row behind.
        QCOMPARE(count(db, kind.table), 1);

        // Repairs just the field that was refused, which lets the next click come one check
        // further. The blanks around the number stay in the field, and the row is later looked up
        // as 00078, so the number has to be trimmed before it is stored.
        if (field == QLatin1String("number"))
            // 保存继续 refuses a number already held; 保存退出 does not look at it here.
            form.numberField()->setText(continuing ? QStringLiteral(" 00077 ") : QStringLiteral(" 00078 "));
        else if (field == QLatin1String("taken"))
            form.numberField()->setText(QStringLiteral(" 00078 "));
        else if (field == QStringLiteral("姓名"))
            child<QLineEdit>(&form, field)->setText(QStringLiteral("新人"));
        else if (field == QStringLiteral("生日"))
            child<DateField>(&form, field)->setValue(QDate(1991, 8, 9));
        else if (field == QStringLiteral("登记日期"))
            child<DateField>(&form, field)->setValue(QDate(2024, 1, 15));
        else if (field == QStringLiteral("证件"))
            child<QComboBox>(&form, field)->setEditText(QStringLiteral("军官证"));
        else if (field == QStringLiteral("证件号码"))
            child<QLineEdit>(&form, field)->setText(QStringLiteral("440"));
        else if (field == QStringLiteral("联系电话"))
            // Either telephone will do.
            child<QLineEdit>(&form, QStringLiteral("联系手机"))->setText(QStringLiteral("135"));
    }
    // Everything is filled in now, so the same button stores without a message and the table grows
    // from one row to two.
    messages.clear();
    button->click();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(count(db, kind.table), 2);
    const QString stored = QStringLiteral("00078");
    QCOMPARE(valueOf(db, kind, stored, QStringLiteral("姓名")).toString(), QStringLiteral("新人"));
    QCOMPARE(valueOf(db, kind, stored, QStringLiteral("性别")).toString(), QStringLiteral("女"));
    QCOMPARE(SqlRead::date(valueOf(db, kind, stored, QStringLiteral("登记日期"))), QDate(2024, 1, 15));
    QCOMPARE(valueOf(db, kind, stored, QStringLiteral("联系手机")).toString(), QStringLiteral("135"));
    QCOMPARE(SqlRead::yes(valueOf(db, kind, stored, QStringLiteral("黑名单"))), false);
    // The two buttons differ after the store: one stays open with an empty new row, the other
    // closes the form as accepted.
    if (continuing) {
        // A new row waits: next number, 登记日期 today, focus on 证件.
        QVERIFY(form.isVisible());
        // One more than the 00078 typed by the operator, not a continuation of the number first
        // proposed.
        QCOMPARE(form.numberField()->text(), QStringLiteral("00079"));
        QCOMPARE(child<DateField>(&form, QStringLiteral("登记日期"))->value(), QDate::currentDate());
        QVERIFY(child<QLineEdit>(&form, QStringLiteral("姓名"))->text().isEmpty());
        QVERIFY(focusIn(&form, child<QWidget>(&form, QStringLiteral("证件"))));
    } else {
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
}

// Types the birthday through the keyboard, as an operator would, where other tests set the value
// directly. Typed text has to survive leaving the field and reach the table as a date.
void TestPersons::birthdayTyped()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    ScriptedMessages messages;
    PersonEntryForm form(kind);
    form.setMode(QStringLiteral("append"));
    fillPerson(&form, QStringLiteral("新人"));
    child<QLineEdit>(&form, QStringLiteral("联系手机"))->setText(QStringLiteral("135"));
    auto *birthday = child<DateField>(&form, QStringLiteral("生日"));
    // fillPerson has set a birthday; it is removed so that the typing starts in an empty field.
    birthday->clearValue();
    form.show();
    // Key events and the application's focus widget need an active window, so being merely visible
    // is not enough here.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The required birthday, typed into the empty field: Tab keeps it and goes on to 证件.
    birthday->setFocus(Qt::TabFocusReason);
    // Month and day are typed without leading zeros, and the row must still hold 7 June 1990.
    QTest::keyClicks(birthday, QStringLiteral("1990-6-7"));
    QTest::keyClick(birthday, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(&form, QStringLiteral("证件")));
    // Read before saving, because the row is looked up afterwards under the number that was
    // proposed.
    const QString number = form.numberField()->text();
    form.saveExitButton()->click();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(SqlRead::date(valueOf(db, kind, number, QStringLiteral("生日"))), QDate(1990, 6, 7));
}

// Checks that the document and licence inputs are wide enough for an identity number of 18
// characters, by looking at where the cursor stands after the text.
void TestPersons::identityNumbersShownWhole()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    PersonEntryForm form(kindOf(member));
    form.setMode(QStringLiteral("append"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Eighteen characters, with the X that may stand in the last place.
    const QString number = QStringLiteral("11010119900101123X");
    for (const char *column : {"证件号码", "驾驶证号"}) {
        auto *edit = child<QLineEdit>(&form, QString::fromUtf8(column));
        edit->setText(number);
        // With the cursor after the last digit the text has not scrolled: the first digit is
        // still in view, so all eighteen are.
        edit->end(false);
        edit->repaint(); // a line edit scrolls its text when it paints
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // If the text had scrolled, the cursor would stand further left than the text is wide. At
        // or beyond that width, the first digit is still at the left edge.
        QVERIFY2(cursor.center().x() >= edit->fontMetrics().horizontalAdvance(number), column);
        // The cursor must also lie inside the field, or the last digits could be cut off on the
        // right.
        QVERIFY2(cursor.right() <= edit->width(), column);
    }
}

// Two forms can propose the same number before either is stored. 保存退出 does not warn about a taken
// number among its field checks, so the collision has to be noticed when the row is stored.
void TestPersons::takenNumberOnSaveExit()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    ScriptedMessages messages;
    PersonEntryForm form(kind);
    form.setMode(QStringLiteral("append"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.numberField()->text(), QStringLiteral("00001"));
    // Another workstation stores the same proposal first.
    insertPerson(db, kind, QStringLiteral("00001"), QStringLiteral("先到"));
    fillPerson(&form, QStringLiteral("后到"));
    form.saveExitButton()->click();
    // The form proposes a new number and asks the operator to save again; it does not store under
    // the new number by itself.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("该编号已存在,系统将重新生成一个编号,请您重新保存数据!")});
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(form.numberField()->text(), QStringLiteral("00002"));
    // The new number is selected and focused, so that typing replaces it at once.
    QCOMPARE(form.numberField()->selectedText(), QStringLiteral("00002"));
    QVERIFY(focusIn(&form, form.numberField()));
    QVERIFY(form.isVisible());
    QCOMPARE(count(db, kind.table), 1);

    // The second click stores under 00002, and the entered data has survived the refusal. The row
    // that came first keeps its own name.
    messages.clear();
    form.saveExitButton()->click();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(valueOf(db, kind, QStringLiteral("00002"), QStringLiteral("姓名")).toString(), QStringLiteral("后到"));
    QCOMPARE(valueOf(db, kind, QStringLiteral("00001"), QStringLiteral("姓名")).toString(), QStringLiteral("先到"));
    QVERIFY(!form.isVisible());
}

// Stores three people in a row from one form: the photo chosen for the first carries over to the
// second, and is cleared before the third.
void TestPersons::photoStaysForNextRow()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    QTemporaryDir dir;
    const QString picture = makePicture(dir, QStringLiteral("照片 1.png"));
    ScriptedMessages messages;
    PersonEntryForm form(kind);
    form.setMode(QStringLiteral("append"));
    QVERIFY(!form.photoBox()->showsPicture());
    QVERIFY(!form.photoBox()->hasPendingPath());
    // The path is given with blanks around it, and the stored path is later compared with the bare
    // one, so choose has to trim it.
    form.photoBox()->choose(QStringLiteral("  ") + picture + QStringLiteral(" "));
    QVERIFY(form.photoBox()->showsPicture());

    fillPerson(&form, QStringLiteral("一"));
    form.saveContinueButton()->click();
    fillPerson(&form, QStringLiteral("二"));
    // The new row has been prepared by now, yet the picture is still shown because the chosen path
    // is still pending.
    QVERIFY(form.photoBox()->showsPicture());
    form.saveContinueButton()->click();
    fillPerson(&form, QStringLiteral("三"));
    // Clearing has to drop the pending path too; otherwise the third row would be stored with the
    // photo of the first two.
    child<QPushButton>(form.photoBox(), QStringLiteral("btnClearPhoto"))->click();
    QVERIFY(!form.photoBox()->showsPicture());
    QVERIFY(!form.photoBox()->hasPendingPath());
    form.saveExitButton()->click();
    QVERIFY(messages.shown.isEmpty());

    QCOMPARE(valueOf(db, kind, QStringLiteral("00001"), QStringLiteral("照片路径")).toString(), picture);
    QCOMPARE(valueOf(db, kind, QStringLiteral("00002"), QStringLiteral("照片路径")).toString(), picture);
    QCOMPARE(valueOf(db, kind, QStringLiteral("00003"), QStringLiteral("照片路径")).toString(), QString());
}

// Opens the entry form from the list twice: once for a plain change, and once with an unreadable
// photo and a number that is already taken.
void TestPersons::editMode()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    QTemporaryDir dir;
    const QString picture = makePicture(dir, QStringLiteral("a.png"));
    // The higher number is stored first, so the order by number and the order of entry differ and
    // the list's sorting can be told apart.
    insertPerson(db, kind, QStringLiteral("00050"), QStringLiteral("甲"), QStringLiteral("女"), picture);
    insertPerson(db, kind, QStringLiteral("00010"), QStringLiteral("乙"), QStringLiteral("男"),
                 dir.filePath(QStringLiteral("missing.jpg")));
    ScriptedMessages messages;
    std::unique_ptr<PersonListForm> list(member ? static_cast<PersonListForm *>(new Tfrmassociator)
                                                : static_cast<PersonListForm *>(new Tfrmcum));
    QCOMPARE(list->grid()->value(0, kind.numberColumn).toString(), QStringLiteral("00010"));

    // Edit 甲: captions, loaded values and an untouched photo that stays.
    QVERIFY(list->grid()->selectRow(kind.numberColumn, QStringLiteral("00050")));
    QStringList seen;
    {
        // The function receives the dialog that the list opens, plays the operator and returns the
        // result the list goes on with. It is confined to this block, so the second edit can use
        // another one.
        ScriptedForms forms([&](QDialog *dialog) {
            auto *form = qobject_cast<PersonEntryForm *>(dialog);
            if (!form)
                return int(QDialog::Rejected);
            form->show();
            // Collected inside and compared after the dialog, because a failed check in the
            // function would return from the function and not from the test.
            seen << form->metaObject()->className() << form->windowTitle()
                 << QString::number(form->saveContinueButton()->isVisible()) << form->saveExitButton()->text()
                 << form->cancelButton()->text() << form->numberField()->text() << form->gender()->value()
                 << QString::number(form->photoBox()->showsPicture());
            child<QLineEdit>(form, QStringLiteral("姓名"))->setText(QStringLiteral("甲改"));
            form->saveExitButton()->click();
            return form->result();
        });
        trigger(list.get(), QStringLiteral("actEdit"));
    }
    QCOMPARE(seen, (QStringList{member ? QStringLiteral("Tfrmassociatora") : QStringLiteral("Tfrmcusa"),
                                member ? QStringLiteral("会员档案修改") : QStringLiteral("客户档案修改"),
                                QStringLiteral("0"), QStringLiteral("保存"), QStringLiteral("取消"),
                                QStringLiteral("00050"), QStringLiteral("女"), QStringLiteral("1")}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据修改成功！")});
    QCOMPARE(valueOf(db, kind, QStringLiteral("00050"), QStringLiteral("姓名")).toString(), QStringLiteral("甲改"));
    // The photo was not touched, so the row must keep the path it was loaded with.
    QCOMPARE(valueOf(db, kind, QStringLiteral("00050"), QStringLiteral("照片路径")).toString(), picture);
    // After a store the list shows the rows in the order they were stored; 刷新 orders by number.
    QCOMPARE(list->grid()->value(0, kind.numberColumn).toString(), QStringLiteral("00050"));
    // Refreshing goes back to the order by number, which puts 00010 on top again.
    trigger(list.get(), QStringLiteral("actRefresh"));
    QCOMPARE(list->grid()->value(0, kind.numberColumn).toString(), QStringLiteral("00010"));

    // Edit 乙: a picture that cannot be read shows nothing and says nothing; 清空照片 empties
    // the path; a number taken by another row is refused by the database.
    QVERIFY(list->grid()->selectRow(kind.numberColumn, QStringLiteral("00010")));
    messages.clear();
    // Both flags start with the value that fails the checks below, so the test cannot pass if the
    // form never opened.
    bool shown = true;
    bool stayed = false;
    {
        ScriptedForms forms([&](QDialog *dialog) {
            auto *form = qobject_cast<PersonEntryForm *>(dialog);
            if (!form)
                return int(QDialog::Rejected);
            form->show();
            shown = form->photoBox()->showsPicture();
            form->photoBox()->clearPhoto();
            // 00050 belongs to the other row. The refusal must leave the form open, and the same
            // form must then be able to store 00011.
            form->numberField()->setText(QStringLiteral("00050"));
            form->saveExitButton()->click();
            stayed = form->isVisible();
            form->numberField()->setText(QStringLiteral("00011"));
            form->saveExitButton()->click();
            return form->result();
        });
        trigger(list.get(), QStringLiteral("actEdit"));
    }
    QVERIFY(!shown);
    QVERIFY(stayed);
    // One error for the taken number, then the success of the second attempt. The missing picture
    // adds no message.
    QCOMPARE(messages.texts(),
             (QStringList{QStringLiteral("数据库发生异常，存储失败！"), QStringLiteral("数据修改成功！")}));
    QCOMPARE(messages.shown.first().kind, Messages::Error);
    QCOMPARE(valueOf(db, kind, QStringLiteral("00011"), QStringLiteral("照片路径")).toString(), QString());
    QCOMPARE(valueOf(db, kind, QStringLiteral("00011"), QStringLiteral("姓名")).toString(), QStringLiteral("乙"));
    // Both edits changed existing rows, so no further person may have appeared.
    QCOMPARE(count(db, kind.table), 2);
}

// A database that refuses the write must cost the operator nothing: the form stays open with the
// entered name and the same number.
void TestPersons::refusedStore()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    // Inserts and updates fail from here on, but reading still works, so the form can propose its
    // number as usual.
    refuseWrites(db, kind.table);
    ScriptedMessages messages;
    PersonEntryForm form(kind);
    form.setMode(QStringLiteral("append"));
    form.show();
    fillPerson(&form, QStringLiteral("拒绝"));
    form.saveContinueButton()->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库发生异常，存储失败！")});
    QCOMPARE(messages.lastKind(), Messages::Error);
    QVERIFY(form.isVisible());
    QCOMPARE(child<QLineEdit>(&form, QStringLiteral("姓名"))->text(), QStringLiteral("拒绝"));
    QCOMPARE(form.numberField()->text(), QStringLiteral("00001"));
    QCOMPARE(count(db, kind.table), 0);
}

// Two engines, two kinds, two tables and own or other renter type give 16 rows. The names tell
// them apart, for instance by ending in "member/车辆预租/other".
void TestPersons::deletionGuards_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("sameType");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (bool member : {false, true})
            for (const QString &table : {QStringLiteral("车辆出租"), QStringLiteral("车辆预租")})
                for (bool sameType : {true, false})
                    QTest::newRow(qPrintable(QStringLiteral("%1/%2/%3/%4")
                                                 .arg(engine, member ? QStringLiteral("member") : QStringLiteral("customer"),
                                                      table, sameType ? QStringLiteral("own") : QStringLiteral("other"))))
                        << engine << member << table << sameType;
}

// A rental or booking blocks the deletion when number and renter type both match. The "other" rows
// repeat the digits with the other kind's type and must not block.
void TestPersons::deletionGuards()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    QFETCH(QString, table);
    QFETCH(bool, sameType);
    const PersonKind &kind = kindOf(member);
    const PersonKind &other = kindOf(!member);
    ScriptedMessages messages;
    std::unique_ptr<PersonListForm> list(member ? static_cast<PersonListForm *>(new Tfrmassociator)
                                                : static_cast<PersonListForm *>(new Tfrmcum));
    // The list is still empty, so the command reports that and asks nothing.
    trigger(list.get(), QStringLiteral("actDelete"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据为空，没有可以删除的对象！")});
    QCOMPARE(messages.lastKind(), Messages::Error);

    insertPerson(db, kind, QStringLiteral("00005"), QStringLiteral("甲"));
    insertPerson(db, kind, QStringLiteral("00006"), QStringLiteral("乙"));
    // Rows of other people never count: another number, or the same digits of the other kind.
    insertRenterRow(db, table, QStringLiteral("C-other"), kind.renterType, QStringLiteral("00006"));
    // The row that decides the case: it names number 00005, and its renter type is the person's
    // own or the other kind's.
    insertRenterRow(db, table, QStringLiteral("C-5"), sameType ? kind.renterType : other.renterType,
                    QStringLiteral("00005"));
    trigger(list.get(), QStringLiteral("actRefresh"));
    QVERIFY(list->grid()->selectRow(kind.numberColumn, QStringLiteral("00005")));
    messages.clear();
    // The answers are used in order: No to the first question, Yes to the second. In the blocked
    // case no question comes up, and they stay unused.
    messages.answers = {false, true};
    trigger(list.get(), QStringLiteral("actDelete"));
    if (sameType) {
        // The kind's own text is also compared with the literal wording, so a mistake in the
        // kind's text cannot pass by agreeing with itself.
        const QString expected = table == QStringLiteral("车辆出租") ? kind.rentalsBlockText : kind.bookingsBlockText;
        QCOMPARE(expected, member ? (table == QStringLiteral("车辆出租")
                                         ? QStringLiteral("该会员尚有租车记录，为了保证数据的完整性，禁止删除！")
                                         : QStringLiteral("该会员尚有预租记录，为了保证数据的完整性，禁止删除！"))
                                  : (table == QStringLiteral("车辆出租")
                                         ? QStringLiteral("该客户尚有租车记录，为了保证数据的完整性，禁止删除！")
                                         : QStringLiteral("该客户尚有预租记录，为了保证数据的完整性，禁止删除！")));
        QCOMPARE(messages.texts(), QStringList{expected});
        QCOMPARE(messages.lastKind(), Messages::Warning);
        QCOMPARE(count(db, kind.table), 2);
        return;
    }
    // Asked first; No keeps the row, Yes deletes it.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您确信要删除此条纪录吗？")});
    QCOMPARE(count(db, kind.table), 2);
    // The person is selected again before the second attempt, so the answer Yes concerns 00005 and
    // not whichever row is current.
    QVERIFY(list->grid()->selectRow(kind.numberColumn, QStringLiteral("00005")));
    trigger(list.get(), QStringLiteral("actDelete"));
    QCOMPARE(count(db, kind.table), 1);
    QCOMPARE(valueOf(db, kind, QStringLiteral("00006"), QStringLiteral("姓名")).toString(), QStringLiteral("乙"));
    QCOMPARE(list->grid()->totalRows(), 1);
    // Deleting the person leaves the rentals or bookings alone, including the one with the same
    // digits.
    QCOMPARE(count(db, table), 2);
}

// Rentals and bookings refer to a person by number, so changing the number has to change them too.
// Otherwise the person would lose his history and could be deleted in spite of it.
void TestPersons::renumberCarriesRentals()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    const PersonKind &other = kindOf(!member);
    insertPerson(db, kind, QStringLiteral("00005"), QStringLiteral("甲"));
    insertPerson(db, kind, QStringLiteral("00006"), QStringLiteral("乙"));
    // Four rows tell the cases apart: a rental and a booking of his own, a rental of the other
    // kind with the same digits, and one of another person of the same kind.
    insertRenterRow(db, QStringLiteral("车辆出租"), QStringLiteral("R-own"), kind.renterType, QStringLiteral("00005"));
    insertRenterRow(db, QStringLiteral("车辆出租"), QStringLiteral("R-other"), other.renterType, QStringLiteral("00005"));
    insertRenterRow(db, QStringLiteral("车辆出租"), QStringLiteral("R-6"), kind.renterType, QStringLiteral("00006"));
    insertRenterRow(db, QStringLiteral("车辆预租"), QStringLiteral("B-own"), kind.renterType, QStringLiteral("00005"));
    // Returns the number a contract now names, which shows whether that contract followed the
    // change.
    const auto renter = [&](const QString &table, const QString &contract) {
        return db.scalar(QStringLiteral("select 客户编号 from ") + table + QStringLiteral(" where 合同号 = ?"), {contract})
            .toString();
    };
    // The ID stays the same when the number changes, so it can show that the row was changed and
    // not replaced.
    const QVariant id = valueOf(db, kind, QStringLiteral("00005"), QStringLiteral("ID"));

    ScriptedMessages messages;
    std::unique_ptr<PersonListForm> list(member ? static_cast<PersonListForm *>(new Tfrmassociator)
                                                : static_cast<PersonListForm *>(new Tfrmcum));
    QVERIFY(list->grid()->selectRow(kind.numberColumn, QStringLiteral("00005")));
    ScriptedForms forms([&](QDialog *dialog) {
        auto *form = qobject_cast<PersonEntryForm *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        // A number another person holds is refused, and the rentals keep the old one.
        form->numberField()->setText(QStringLiteral("00006"));
        form->saveExitButton()->click();
        // Nobody holds 00009, so the second save goes through and carries the rental and the
        // booking along.
        form->numberField()->setText(QStringLiteral("00009"));
        form->saveExitButton()->click();
        return form->result();
    });
    trigger(list.get(), QStringLiteral("actEdit"));
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("数据库发生异常，存储失败！"), QStringLiteral("数据修改成功！")}));
    QCOMPARE(valueOf(db, kind, QStringLiteral("00009"), QStringLiteral("ID")).toLongLong(), id.toLongLong());
    // The person's own rentals and bookings follow; another kind's rows with the same digits stay.
    QCOMPARE(renter(QStringLiteral("车辆出租"), QStringLiteral("R-own")), QStringLiteral("00009"));
    QCOMPARE(renter(QStringLiteral("车辆预租"), QStringLiteral("B-own")), QStringLiteral("00009"));
    QCOMPARE(renter(QStringLiteral("车辆出租"), QStringLiteral("R-other")), QStringLiteral("00005"));
    QCOMPARE(renter(QStringLiteral("车辆出租"), QStringLiteral("R-6")), QStringLiteral("00006"));

    // So the renumbered person still cannot be deleted, from the list or by the operation.
    QVERIFY(list->grid()->selectRow(kind.numberColumn, QStringLiteral("00009")));
    messages.clear();
    trigger(list.get(), QStringLiteral("actDelete"));
    QCOMPARE(messages.texts(), QStringList{kind.rentalsBlockText});
    // Calls the removal directly, past the list's own check, to show that the operation itself
    // refuses as well.
    const Result<PersonRecords::DeletionBlock> removed = PersonRecords(kind).remove(id);
    QVERIFY(removed.ok());
    QCOMPARE(removed.value(), PersonRecords::DeletionBlock::Rentals);
    db.exec(QStringLiteral("delete from 车辆出租 where 合同号 = 'R-own'"));
    // With the rental gone the booking still blocks. Rentals are reported ahead of bookings, which
    // is why the first call named the rental although both existed.
    QCOMPARE(PersonRecords(kind).remove(id).value(), PersonRecords::DeletionBlock::Bookings);
    QCOMPARE(count(db, kind.table), 2);
    db.exec(QStringLiteral("delete from 车辆预租"));
    // The other kind's rental with digits 00005 and the rental of 00006 are still there, and they
    // do not hold him back.
    QCOMPARE(PersonRecords(kind).remove(id).value(), PersonRecords::DeletionBlock::None);
    QCOMPARE(count(db, kind.table), 1);
}

// Two engines with three ways for customers and two for members give ten rows.
void TestPersons::givenUpNumbersNotProposedAgain_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("way");
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (bool member : {false, true})
            for (const QString &way : {QStringLiteral("deleted"), QStringLiteral("renumbered"), QStringLiteral("made a member")}) {
                // Only customers can be made members, so this combination does not exist.
                if (member && way == QStringLiteral("made a member"))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1/%2/%3").arg(engine, member ? QStringLiteral("member")
                                                                                      : QStringLiteral("customer"), way)))
                    << engine << member << way;
            }
}

// A number that was given once is never proposed again, whichever way its holder gave it up:
// a rental stored meanwhile by another workstation for him must not pass to a newcomer.
void TestPersons::givenUpNumbersNotProposedAgain()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    QFETCH(QString, way);
    const PersonKind &kind = kindOf(member);
    // The person with the greatest number gives it up, the case in which counting from the
    // remaining rows would hand it out again.
    insertPerson(db, kind, QStringLiteral("00004"), QStringLiteral("甲"));
    insertPerson(db, kind, QStringLiteral("00005"), QStringLiteral("乙"));
    const QVariant id = valueOf(db, kind, QStringLiteral("00005"), QStringLiteral("ID"));
    if (way == QStringLiteral("deleted")) {
        QCOMPARE(PersonRecords(kind).remove(id).value(), PersonRecords::DeletionBlock::None);
    } else if (way == QStringLiteral("renumbered")) {
        // He takes the lower, free number 00002, so 00004 becomes the greatest number still in the
        // table.
        QVERIFY(PersonRecords(kind).change(id, {{kind.numberColumn, QStringLiteral("00002")}}).ok());
    } else {
        QVERIFY(customertomember(id).ok());
    }
    // In each of the three ways the greatest number left is 00004, and adding one would give 00005
    // back. The expected 00006 requires that the number given up is remembered.
    QCOMPARE(PersonRecords(kind).nextNumber().value(), QStringLiteral("00006"));
    ScriptedMessages messages;
    PersonEntryForm form(kind);
    form.setMode(QStringLiteral("append"));
    // The entry form has to show the same proposal as the direct call.
    QCOMPARE(form.numberField()->text(), QStringLiteral("00006"));
    // A lower number given up later keeps the proposal where it was.
    const QVariant lower = valueOf(db, kind, QStringLiteral("00004"), QStringLiteral("ID"));
    // After this the highest number ever given is still 00005, so the proposal must not move down.
    QCOMPARE(PersonRecords(kind).remove(lower).value(), PersonRecords::DeletionBlock::None);
    QCOMPARE(PersonRecords(kind).nextNumber().value(), QStringLiteral("00006"));
    // The other kind counts on its own.
    QCOMPARE(PersonRecords(kindOf(!member)).nextNumber().value(),
             way == QStringLiteral("made a member") ? QStringLiteral("00002") : QStringLiteral("00001"));
    QVERIFY(messages.shown.isEmpty());
}

// Converts one customer through the list command and follows each part: the question, the new
// member's data, his rentals and bookings, and the removed customer row.
void TestPersons::conversion()
{
    ENGINE_DB(db);
    const PersonKind &customer = PersonKind::customer();
    const PersonKind &member = PersonKind::member();
    QTemporaryDir dir;
    insertPerson(db, customer, QStringLiteral("00003"), QStringLiteral("转者"), QStringLiteral("女"),
                 makePicture(dir, QStringLiteral("p.png")));
    // The mark is set so that it can be shown to move along; a conversion must not clear it.
    db.exec(QStringLiteral("update 客户档案 set 黑名单 = ? where 客户编号 = '00003'"), {true});
    insertPerson(db, customer, QStringLiteral("00004"), QStringLiteral("留者"));
    // The greatest member number is 7, so the converted customer must get 00008, whatever his
    // customer number was.
    insertPerson(db, member, QStringLiteral("00007"), QStringLiteral("会员甲"));
    // R1, R2 and B1 are the customer's own. R3 and B2 carry his digits but belong to a member, and
    // R4 belongs to another customer; these three must stay as they are.
    insertRenterRow(db, QStringLiteral("车辆出租"), QStringLiteral("R1"), QStringLiteral("普通"), QStringLiteral("00003"));
    insertRenterRow(db, QStringLiteral("车辆出租"), QStringLiteral("R2"), QStringLiteral("普通"), QStringLiteral("00003"));
    insertRenterRow(db, QStringLiteral("车辆出租"), QStringLiteral("R3"), QStringLiteral("会员"), QStringLiteral("00003"));
    insertRenterRow(db, QStringLiteral("车辆出租"), QStringLiteral("R4"), QStringLiteral("普通"), QStringLiteral("00004"));
    insertRenterRow(db, QStringLiteral("车辆预租"), QStringLiteral("B1"), QStringLiteral("普通"), QStringLiteral("00003"));
    insertRenterRow(db, QStringLiteral("车辆预租"), QStringLiteral("B2"), QStringLiteral("会员"), QStringLiteral("00003"));

    ScriptedMessages messages;
    Tfrmcum list;
    QVERIFY(list.grid()->selectRow(customer.numberColumn, QStringLiteral("00003")));
    // Asked first: No changes nothing.
    const QString question = QStringLiteral("您确信要将编号为[00003]的客户转为会员么？");
    // After No both tables keep their counts and the rental still reads 普通, so the question comes
    // before any write.
    messages.answers = {false};
    trigger(&list, QStringLiteral("actToMember"));
    QCOMPARE(messages.texts(), QStringList{question});
    QCOMPARE(count(db, QStringLiteral("客户档案")), 2);
    QCOMPARE(count(db, QStringLiteral("会员档案")), 1);
    QCOMPARE(db.scalar(QStringLiteral("select 客户类型 from 车辆出租 where 合同号 = 'R1'")).toString(), QStringLiteral("普通"));

    messages.clear();
    messages.answers = {true};
    QVERIFY(list.grid()->selectRow(customer.numberColumn, QStringLiteral("00003")));
    trigger(&list, QStringLiteral("actToMember"));
    QCOMPARE(messages.texts(), (QStringList{question, QStringLiteral("成功导入到会员档案,新生成会员编号为:[00008]")}));
    QCOMPARE(messages.lastKind(), Messages::Information);
    // The list lost the converted row without being counted again.
    QVERIFY(list.grid()->lastReloadAdjusted());
    QCOMPARE(list.grid()->totalRows(), 1);

    // The member carries all the customer's data: his mobile, his photo and his blacklist mark.
    QSqlQuery row(db.db());
    // Fetches the whole member row once, so the fields below are read by name from the same
    // record.
    QVERIFY(row.exec(QStringLiteral("select * from 会员档案 where 会员编号 = '00008'")) && row.next());
    QCOMPARE(row.value(QStringLiteral("姓名")).toString(), QStringLiteral("转者"));
    QCOMPARE(row.value(QStringLiteral("性别")).toString(), QStringLiteral("女"));
    QCOMPARE(SqlRead::date(row.value(QStringLiteral("生日"))), QDate(1980, 2, 3));
    QCOMPARE(SqlRead::date(row.value(QStringLiteral("登记日期"))), QDate(2023, 4, 5));
    QCOMPARE(row.value(QStringLiteral("证件号码")).toString(), QStringLiteral("110101"));
    QCOMPARE(row.value(QStringLiteral("驾驶证号")).toString(), QStringLiteral("D-1"));
    QCOMPARE(row.value(QStringLiteral("联系电话")).toString(), QStringLiteral("010-1"));
    QCOMPARE(row.value(QStringLiteral("电子信箱")).toString(), QStringLiteral("a@b.c"));
    QCOMPARE(row.value(QStringLiteral("联系地址")).toString(), QStringLiteral("北京"));
    QCOMPARE(row.value(QStringLiteral("邮编")).toString(), QStringLiteral("100000"));
    QCOMPARE(row.value(QStringLiteral("备注")).toString(), QStringLiteral("老客户"));
    QCOMPARE(row.value(QStringLiteral("联系手机")).toString(), QStringLiteral("139"));
    QCOMPARE(row.value(QStringLiteral("照片路径")).toString(), dir.filePath(QStringLiteral("p.png")));
    QVERIFY(SqlRead::yes(row.value(QStringLiteral("黑名单"))));

    // Joins type and number as in "会员/00008", because both have to change together. A missing
    // contract gives an empty text, which matches none of the expected values.
    const auto renter = [&](const QString &table, const QString &contract) {
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("select 客户类型, 客户编号 from ") + table + QStringLiteral(" where 合同号 = ?"));
        q.addBindValue(contract);
        return q.exec() && q.next() ? q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() : QString();
    };
    QCOMPARE(renter(QStringLiteral("车辆出租"), QStringLiteral("R1")), QStringLiteral("会员/00008"));
    QCOMPARE(renter(QStringLiteral("车辆出租"), QStringLiteral("R2")), QStringLiteral("会员/00008"));
    // This contract was 会员/00003 from the start. Had the rows been matched by number alone, it
    // would now read 00008.
    QCOMPARE(renter(QStringLiteral("车辆出租"), QStringLiteral("R3")), QStringLiteral("会员/00003"));
    QCOMPARE(renter(QStringLiteral("车辆出租"), QStringLiteral("R4")), QStringLiteral("普通/00004"));
    QCOMPARE(renter(QStringLiteral("车辆预租"), QStringLiteral("B1")), QStringLiteral("会员/00008"));
    QCOMPARE(renter(QStringLiteral("车辆预租"), QStringLiteral("B2")), QStringLiteral("会员/00003"));

    // One customer remains in the table, and the list shows him without a refresh by hand.
    QCOMPARE(count(db, QStringLiteral("客户档案")), 1);
    QCOMPARE(list.grid()->totalRows(), 1);
    QCOMPARE(list.grid()->value(0, customer.numberColumn).toString(), QStringLiteral("00004"));
}

// Lets the conversion fail in the middle and checks that the steps made before the failure are
// undone.
void TestPersons::conversionAllOrNothing()
{
    ENGINE_DB(db);
    insertPerson(db, PersonKind::customer(), QStringLiteral("00003"), QStringLiteral("转者"));
    // Both rows must be stored before the refusal is switched on, which would reject the booking's
    // own insert.
    insertRenterRow(db, QStringLiteral("车辆出租"), QStringLiteral("R1"), QStringLiteral("普通"), QStringLiteral("00003"));
    insertRenterRow(db, QStringLiteral("车辆预租"), QStringLiteral("B1"), QStringLiteral("普通"), QStringLiteral("00003"));
    // The bookings cannot be moved: nothing of the conversion may remain.
    refuseWrites(db, QStringLiteral("车辆预租"));
    ScriptedMessages messages;
    messages.answers = {true};
    Tfrmcum list;
    trigger(&list, QStringLiteral("actToMember"));
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您确信要将编号为[00003]的客户转为会员么？"),
                                            QStringLiteral("数据库发生异常，转为会员失败！")}));
    // No member was kept, the customer is still there, and his rental has its old type and number.
    // A rental already moved to a member who does not exist would show up here.
    QCOMPARE(count(db, QStringLiteral("会员档案")), 0);
    QCOMPARE(count(db, QStringLiteral("客户档案")), 1);
    QCOMPARE(db.scalar(QStringLiteral("select 客户类型 from 车辆出租 where 合同号 = 'R1'")).toString(), QStringLiteral("普通"));
    QCOMPARE(db.scalar(QStringLiteral("select 客户编号 from 车辆出租 where 合同号 = 'R1'")).toString(), QStringLiteral("00003"));

    // An empty list converts nothing and says nothing.
    db.exec(QStringLiteral("delete from 客户档案"));
    // The list still holds the deleted customer until it is refreshed; the command goes by the
    // list.
    trigger(&list, QStringLiteral("actRefresh"));
    messages.clear();
    trigger(&list, QStringLiteral("actToMember"));
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(count(db, QStringLiteral("会员档案")), 0);
}

// Follows the mark from the empty list through setting, display and lifting, and ends with an
// operator who lacks the modify right.
void TestPersons::blacklist()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    ScriptedMessages messages;
    std::unique_ptr<PersonListForm> list(member ? static_cast<PersonListForm *>(new Tfrmassociator)
                                                : static_cast<PersonListForm *>(new Tfrmcum));
    // On an empty list this command reports an error, unlike 转为会员, which stays silent.
    trigger(list.get(), QStringLiteral("actBlacklist"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据为空，没有可以操作的对象！")});
    QCOMPARE(messages.lastKind(), Messages::Error);

    insertPerson(db, kind, QStringLiteral("00021"), QStringLiteral("甲"));
    insertPerson(db, kind, QStringLiteral("00022"), QStringLiteral("乙"));
    trigger(list.get(), QStringLiteral("actRefresh"));
    QVERIFY(list->grid()->selectRow(kind.numberColumn, QStringLiteral("00022")));
    const QString question = member ? QStringLiteral("您确信要将编号为[00022]的会员转入黑名单么？")
                                    : QStringLiteral("您确信要将编号为[00022]的客户转入黑名单么？");
    messages.clear();
    // Refused first, to show that the question alone does not set the mark.
    messages.answers = {false};
    trigger(list.get(), QStringLiteral("actBlacklist"));
    QCOMPARE(messages.texts(), QStringList{question});
    QVERIFY(!SqlRead::yes(valueOf(db, kind, QStringLiteral("00022"), QStringLiteral("黑名单"))));

    messages.clear();
    messages.answers = {true};
    trigger(list.get(), QStringLiteral("actBlacklist"));
    QCOMPARE(messages.texts(), (QStringList{question, QStringLiteral("操作完成!")}));
    QCOMPARE(messages.lastKind(), Messages::Information);
    QVERIFY(SqlRead::yes(valueOf(db, kind, QStringLiteral("00022"), QStringLiteral("黑名单"))));
    // The mark must be set by ID for one person; his neighbour stays unmarked.
    QVERIFY(!SqlRead::yes(valueOf(db, kind, QStringLiteral("00021"), QStringLiteral("黑名单"))));

    // The list shows the mark at once: its column, and the row tinted.
    QCOMPARE(list->grid()->currentValue(kind.numberColumn).toString(), QStringLiteral("00022"));
    QVERIFY(SqlRead::yes(list->grid()->currentValue(QStringLiteral("黑名单"))));
    list->show();
    QTableView *view = list->grid()->view();
    // The selection's highlight would cover the tint.
    const auto tinted = [&](const QString &number) {
        // Finds the person's row, paints the list into an image and compares one pixel with the
        // tint. The number must be listed, since the search runs until it meets it.
        view->clearSelection();
        int row = 0;
        while (list->grid()->value(row, kind.numberColumn).toString() != number)
            ++row;
        const QModelIndex index = list->grid()->model()->index(row, list->grid()->columnOf(QStringLiteral("姓名")));
        // Brings the cell into view first, because the image holds just the visible part of the
        // list.
        view->scrollTo(index);
        const QRect cell = view->visualRect(index);
        const QImage image = view->viewport()->grab().toImage();
        // The sample lies three pixels inside the right edge, where the short name leaves the
        // background free. The name column is drawn by the inner delegate, so this also shows that
        // the tint shines through under it.
        return image.pixelColor(cell.right() - 3, cell.center().y()) == PersonListForm::blacklistBrush().color();
    };
    QVERIFY(tinted(QStringLiteral("00022")));
    QVERIFY(!tinted(QStringLiteral("00021")));

    // 解除黑名单 asks first and needs the modify right.
    const QString liftQuestion = member ? QStringLiteral("您确信要将编号为[00022]的会员移出黑名单么？")
                                        : QStringLiteral("您确信要将编号为[00022]的客户移出黑名单么？");
    messages.clear();
    // With No the mark has to remain, just as with the question for setting it.
    messages.answers = {false};
    trigger(list.get(), QStringLiteral("actLiftBlacklist"));
    QCOMPARE(messages.texts(), QStringList{liftQuestion});
    QVERIFY(SqlRead::yes(valueOf(db, kind, QStringLiteral("00022"), QStringLiteral("黑名单"))));
    messages.clear();
    messages.answers = {true};
    trigger(list.get(), QStringLiteral("actLiftBlacklist"));
    QCOMPARE(messages.texts(), (QStringList{liftQuestion, QStringLiteral("操作完成!")}));
    QVERIFY(!SqlRead::yes(valueOf(db, kind, QStringLiteral("00022"), QStringLiteral("黑名单"))));
    // The row loses its tint through the reload after the lift, without a refresh by hand.
    QVERIFY(!tinted(QStringLiteral("00022")));
    messages.clear();
    // He is no longer marked, so the command says so and does not ask again.
    trigger(list.get(), QStringLiteral("actLiftBlacklist"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("编号为[00022]的") + kind.word + QStringLiteral("不在黑名单中！")});

    // The right is taken away just while the second list is built, because the action is enabled
    // or disabled in the constructor. It is given back at once so that later tests are not
    // affected.
    Session::currentOperator().maymodify = false;
    std::unique_ptr<PersonListForm> readOnly(member ? static_cast<PersonListForm *>(new Tfrmassociator)
                                                    : static_cast<PersonListForm *>(new Tfrmcum));
    Session::currentOperator().maymodify = true;
    QVERIFY(!child<QAction>(readOnly.get(), QStringLiteral("actLiftBlacklist"))->isEnabled());
    // The first list was built with the right and keeps its enabled action; the two windows do not
    // influence each other.
    QVERIFY(child<QAction>(list.get(), QStringLiteral("actLiftBlacklist"))->isEnabled());
}

// Storing a new person whose document number belongs to a blacklisted one takes the operator's
// consent. The blacklisted person here is of the other kind, so both tables have to be searched.
void TestPersons::blacklistedDocumentWarns()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    // Blacklisted as the other kind: a customer may try again as a member and the reverse.
    insertPerson(db, kindOf(!member), QStringLiteral("00001"), QStringLiteral("坏人"));
    // Without a condition, since the table holds just the one person inserted above.
    db.exec(QStringLiteral("update ") + kindOf(!member).table + QStringLiteral(" set 黑名单 = ?"), {true});
    ScriptedMessages messages;
    PersonEntryForm form(kind);
    form.setMode(QStringLiteral("append"));
    form.show();
    fillPerson(&form, QStringLiteral("新名"));
    auto *document = child<QLineEdit>(&form, QStringLiteral("证件号码"));
    // The blanks must not hide the match: the question shows the number without them.
    document->setText(QStringLiteral(" 110101 "));
    const QString question = QStringLiteral("证件号码[110101]属于已列入黑名单的") + kindOf(!member).word
        + QStringLiteral("[00001 坏人]，您确信仍要保存吗？");
    // No stores nothing and puts the focus back on the document number, the field that caused the
    // question.
    messages.answers = {false};
    form.saveContinueButton()->click();
    QCOMPARE(messages.texts(), QStringList{question});
    QCOMPARE(messages.lastKind(), Messages::Confirmation);
    QCOMPARE(count(db, kind.table), 0);
    QVERIFY(focusIn(&form, document));

    // Yes stores anyway.
    messages.clear();
    messages.answers = {true};
    // The other button asks the same question, so the check does not depend on how the operator
    // saves.
    form.saveExitButton()->click();
    QCOMPARE(messages.texts(), QStringList{question});
    QCOMPARE(count(db, kind.table), 1);
    // Each kind counts on its own, so the new person is also 00001. The comparison trims, because
    // the blanks typed around the document number may have been stored with it.
    QCOMPARE(valueOf(db, kind, QStringLiteral("00001"), QStringLiteral("证件号码")).toString().trimmed(), QStringLiteral("110101"));
}

// Checks what the operator sees in the list: title, commands, columns, order and count, and the
// violations of the current person below it.
void TestPersons::listShape()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    // Stored in reverse, so that 00001 on top shows the sorting and not the order of entry.
    insertPerson(db, kind, QStringLiteral("00002"), QStringLiteral("乙"));
    insertPerson(db, kind, QStringLiteral("00001"), QStringLiteral("甲"));
    std::unique_ptr<PersonListForm> list(member ? static_cast<PersonListForm *>(new Tfrmassociator)
                                                : static_cast<PersonListForm *>(new Tfrmcum));
    QCOMPARE(list->windowTitle(), member ? QStringLiteral("会员档案管理") : QStringLiteral("客户档案管理"));
    // Separators and hidden actions are skipped, which leaves the captions as they appear from
    // left to right.
    QStringList commands;
    for (QAction *action : list->toolBar()->actions())
        if (action->isVisible() && !action->isSeparator())
            commands << action->text();
    QStringList expected{QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除")};
    // Customers have one command more, placed right after 删除; for members the blacklist commands
    // follow directly.
    if (!member)
        expected << QStringLiteral("转为会员");
    expected << QStringLiteral("列入黑名单") << QStringLiteral("解除黑名单") << QStringLiteral("查找") << QStringLiteral("刷新") << QStringLiteral("EXCEL")
             << QStringLiteral("打印") << QStringLiteral("退出");
    QCOMPARE(commands, expected);

    QCOMPARE(shownColumns(list->grid()),
             (QStringList{kind.numberColumn, QStringLiteral("登记日期"), QStringLiteral("姓名"), QStringLiteral("性别"),
                          QStringLiteral("生日"), QStringLiteral("证件"), QStringLiteral("证件号码"),
                          QStringLiteral("驾驶证号"), QStringLiteral("联系电话"), QStringLiteral("联系手机"),
                          QStringLiteral("电子信箱"), QStringLiteral("联系地址"), QStringLiteral("邮编"),
                          QStringLiteral("备注"), QStringLiteral("ID"), QStringLiteral("黑名单")}));
    QCOMPARE(list->grid()->value(0, kind.numberColumn).toString(), QStringLiteral("00001"));
    QCOMPARE(list->grid()->footerText(kind.numberColumn), QStringLiteral("总计:2条"));
    QCOMPARE(list->description().searchTables, kind.table);
    // These are the fields left out of the search; members have 会员类型 in addition.
    QCOMPARE(list->description().searchFields,
             member ? QStringLiteral("会员类型,照片路径,ID") : QStringLiteral("照片路径,ID"));
    QCOMPARE(list->description().searchFieldMode, 0);
    QCOMPARE(list->description().excelTitle, member ? QStringLiteral("会员档案一览表") : QStringLiteral("客户档案一览表"));

    // Below the list, the person's violations over all his contracts; a renter of the other
    // kind with the same number is someone else.
    const QList<std::tuple<QString, QString, QString>> rentals{{QStringLiteral("2025010100001"), QStringLiteral("00001"), kind.renterType},
                                                               {QStringLiteral("2025020100001"), QStringLiteral("00001"), kind.renterType},
                                                               {QStringLiteral("2025030100001"), QStringLiteral("00001"),
                                                                member ? QStringLiteral("普通") : QStringLiteral("会员")},
                                                               {QStringLiteral("2025040100001"), QStringLiteral("00002"), kind.renterType}};
    // Counts up from 1 to 4, so the violations fall on 1 to 4 May 2025 and their order is certain.
    int day = 0;
    for (const auto &[contract, renter, renterType] : rentals) {
        db.exec(QStringLiteral("insert into 车辆出租 (合同号, 客户编号, 客户类型, 车牌号) values (?, ?, ?, '京P1/')"), {contract, renter, renterType});
        // The contract number doubles as the place of the violation, so each row can be recognised
        // by its place as well as by its contract.
        db.exec(QStringLiteral("insert into 违章登记 (车牌号, 违章日期, 违章时间, 违章地点, 原因, 罚款金额) values (?, ?, '10:00', ?, '超速', 100)"),
                {QStringLiteral("京P1"), Session::bast().dateValue(QDate(2025, 5, ++day)), contract});
        // Ties the violation to its contract. The greatest 登记编号 is that of the row inserted just
        // before, as nothing else writes here.
        db.exec(QStringLiteral("insert into 违章归属 (登记编号, 合同号) values (?, ?)"),
                {db.scalar(QStringLiteral("select max(登记编号) from 违章登记")), contract});
    }
    // The contracts were stored after the list was built, so it is reloaded before its violations
    // are read.
    list->reload();
    list->grid()->selectRow(kind.numberColumn, QStringLiteral("00001"));
    QTableWidget *violations = list->violationList();
    // Of the three contracts with number 00001 two have the person's own type; the third belongs
    // to the other kind and must be missing.
    QCOMPARE(violations->rowCount(), 2);
    QCOMPARE(violations->item(0, 7)->text(), QStringLiteral("2025010100001"));
    QCOMPARE(violations->item(1, 7)->text(), QStringLiteral("2025020100001"));
    // Selecting another person refills the table, which then shows his one violation and nothing
    // of the person before.
    list->grid()->selectRow(kind.numberColumn, QStringLiteral("00002"));
    QCOMPARE(violations->rowCount(), 1);
    // Column 3 holds the place, which was filled with the contract number above; the rows before
    // were checked by the contract in column 7.
    QCOMPARE(violations->item(0, 3)->text(), QStringLiteral("2025040100001"));
}

// Looks at the printed document before it becomes paper: its texts by role, the pictures, the fit
// of very long values and the rows chosen by a query.
void TestPersons::printedCards()
{
    ENGINE_DB(db);
    QFETCH(bool, member);
    const PersonKind &kind = kindOf(member);
    QTemporaryDir dir;
    const QString picture = makePicture(dir, QStringLiteral("card.png"));
    // The three people cover the three cases of a photo: the file exists, the path leads nowhere,
    // and there is no path at all.
    insertPerson(db, kind, QStringLiteral("00001"), QStringLiteral("有照"), QStringLiteral("男"), picture);
    insertPerson(db, kind, QStringLiteral("00002"), QStringLiteral("丢照"), QStringLiteral("女"),
                 dir.filePath(QStringLiteral("gone.png")));
    insertPerson(db, kind, QStringLiteral("00003"), QStringLiteral("无照"));
    std::unique_ptr<PersonListForm> list(member ? static_cast<PersonListForm *>(new Tfrmassociator)
                                                : static_cast<PersonListForm *>(new Tfrmcum));
    const QString type = member ? QStringLiteral("会员客户") : QStringLiteral("普通客户");

    ReportDocument report = list->report();
    QCOMPARE(report.title, member ? QStringLiteral("会员档案") : QStringLiteral("客户档案"));
    QCOMPARE(report.pages.size(), 1);
    const ReportPage &page = report.pages.first();
    QCOMPARE(page.texts(QStringLiteral("title")), QStringList{report.title});
    QCOMPARE(page.texts(QStringLiteral("pageHeader")),
             QStringList{QStringLiteral("打印时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    QCOMPARE(page.texts(QStringLiteral("pageFooter")), QStringList{QStringLiteral("第1页")});
    // Fifteen labels make one block. The blanks inside the shorter ones belong to the printed
    // text, so they must match exactly.
    const QStringList oneBlock{kind.numberColumn,   QStringLiteral("姓   名"), QStringLiteral("性   别"),
                               QStringLiteral("生   日"), QStringLiteral("类   型"), QStringLiteral("证   件"),
                               QStringLiteral("证件号码"), QStringLiteral("驾驶证号"), QStringLiteral("联系电话"),
                               QStringLiteral("联系手机"), QStringLiteral("电子信箱"), QStringLiteral("联系地址"),
                               QStringLiteral("邮   编"), QStringLiteral("登记日期"), QStringLiteral("备   注")};
    QCOMPARE(page.texts(QStringLiteral("label")), oneBlock + oneBlock + oneBlock);
    const QStringList values = page.texts(QStringLiteral("value"));
    // Three blocks of 15 make 45 values; an empty field has to print its value too, or the blocks
    // below would shift.
    QCOMPARE(values.size(), 3 * oneBlock.size());
    for (int block = 0; block < 3; ++block) {
        // Cuts one person's values out of the flat list: block 1 starts at position 15 and must
        // begin with number 00002.
        const QStringList v = values.mid(block * oneBlock.size(), oneBlock.size());
        QCOMPARE(v.at(0), QStringLiteral("0000%1").arg(block + 1));
        QCOMPARE(v.at(3), QStringLiteral("1980-02-03"));
        QCOMPARE(v.at(4), type);
        QCOMPARE(v.at(13), QStringLiteral("2023-04-05"));
        QCOMPARE(v.at(14), QStringLiteral("老客户"));
    }
    // Only the photo whose file exists is printed.
    const QList<ReportItem> pictures = page.ofKind(ReportItem::Picture);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first().text, picture);
    // The caption is printed in each of the three blocks, whether or not a picture can be shown.
    QCOMPARE(page.texts(QStringLiteral("pictureCaption")), QStringList(3, QStringLiteral("照片")));

    // Every field holds its longest valid value: identity and licence numbers of 18 characters
    // print whole at full size; longer texts wrap or are set smaller, and nothing runs into
    // its neighbour.
    const QString id = QStringLiteral("44030519800203123X");
    db.exec(QStringLiteral("update ") + kind.table
                + QStringLiteral(" set 证件号码 = ?, 驾驶证号 = ?, 姓名 = ?, 联系电话 = ?, 联系手机 = ?, 电子信箱 = ?, 联系地址 = ?, "
                                 "备注 = ? where ")
                + kind.numberColumn + QStringLiteral(" = '00003'"),
            {id, id, QStringLiteral("阿卜杜热合曼·买买提明"), QStringLiteral("0755-83456789-888"), QStringLiteral("13812345678"),
             QStringLiteral("zhang.sanfeng.customer.service@example.com.cn"),
             QStringLiteral("广东省深圳市南山区粤海街道科技园南区高新南一道").repeated(3), QStringLiteral("老客户，").repeated(40)});
    const ReportDocument full = list->report();
    ReportGeometry::checkTextsFit(full);
    const QList<ReportItem> ids = ReportGeometry::itemsWithText(full, id);
    // The same number was stored as document and as licence, so it must be found twice. An item is
    // found by its complete text, so a number broken over lines would be missing here.
    QCOMPARE(ids.size(), 2);
    for (const ReportItem &item : ids)
        QCOMPARE(item.style.pointSize, 9.0);
    QCOMPARE(ReportGeometry::itemsWithText(full, QStringLiteral("0755-83456789-888")).first().style.pointSize, 9.0);

    // The printout follows what the list shows, a query's filter included.
    QVERIFY(list->grid()->setStatement(QStringLiteral("select * from ") + kind.table + QStringLiteral(" where 姓名 = ?"),
                                       {QStringLiteral("丢照")}));
    // The person chosen by the query is the second in the table, so a printout of the full list
    // would show up as 45 values beginning with 00001.
    QStringList printed;
    // Takes the values from the preview's own document and then closes it. Without a page the list
    // stays empty, and the size check below fails.
    ScriptedForms forms([&](QDialog *dialog) {
        if (auto *preview = qobject_cast<ReportPreview *>(dialog))
            printed = preview->document().pages.value(0).texts(QStringLiteral("value"));
        return int(QDialog::Rejected);
    });
    trigger(list.get(), QStringLiteral("actPrint"));
    // One block of values means one person: the preview was built from the grid's present
    // statement.
    QCOMPARE(printed.size(), oneBlock.size());
    QCOMPARE(printed.first(), QStringLiteral("00002"));
    QCOMPARE(printed.at(1), QStringLiteral("丢照"));
}

// Checks that the three names registered for the main window lead to the right forms, and that
// these do not pile up in memory.
void TestPersons::commandsOpenForms()
{
    ENGINE_DB(db);
    registerPeopleCommands();
    QWidget mainWindow;
    QStringList opened;
    ScriptedForms forms([&](QDialog *dialog) {
        // Notes class name, title and whether the main window is the parent, as in
        // "Tfrmcum:客户档案管理:1". The final 1 matters because a dialog without that parent would not
        // be found by the last check.
        opened << QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char(':') + dialog->windowTitle()
                + QLatin1Char(':') + QString::number(dialog->parentWidget() == &mainWindow);
        return int(QDialog::Rejected);
    });
    for (const QString &command : {QStringLiteral("司机档案"), QStringLiteral("客户档案"), QStringLiteral("会员档案")}) {
        QVERIFY2(Commands::has(command), qPrintable(command));
        // The lookup returns the function stored under the name, which is called at once with the
        // window that is to own the form.
        Commands::find(command)(&mainWindow);
    }
    QCOMPARE(opened, (QStringList{QStringLiteral("Tfrmmotorman:司机管理:1"), QStringLiteral("Tfrmcum:客户档案管理:1"),
                                  QStringLiteral("Tfrmassociator:会员档案管理:1")}));
    // Each form is gone once it closes.
    QVERIFY(mainWindow.findChildren<QDialog *>().isEmpty());
}

// Supplies the main function with a GUI application. The moc output is included below because the
// test class is declared in a source file and not in a header.
QTEST_MAIN(TestPersons)
#include "tst_persons.moc"
