/*
 * Checks the login at two levels: the decision that OperatorLogin::login returns, and the window
 * that turns it into a message, a focused field or a main window. Each test runs once per database
 * engine and begins with ENGINE_DB(db), which gives it the database that both the helpers and the
 * login then use. Operators and ini settings that a window is to find are written before it is
 * shown. The watchers of messages and program ends are declared before the window, so they still
 * exist while it is being destroyed. Session, the command registry and the card file outlive a
 * single test, which is why some tests reset them.
 */
#include "backdrop.h"
#include "cardreader.h"
#include "commandmap.h"
#include "commands.h"
#include "enginedb.h"
#include "logindlg.h"
#include "maindlg.h"
#include "messages.h"
#include "operatorlogin.h"
#include "secrets.h"
#include "session.h"
#include "shelltest.h"
#include "uisetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// These are column names of the operator table and must match it exactly, as addOperator() puts
// them into its statement. The last one, 修改删除, opens no menu; it is what Session::maymodify()
// reports.
const QStringList rightColumns{QStringLiteral("系统管理"), QStringLiteral("车辆管理"), QStringLiteral("人员管理"),
                               QStringLiteral("租车管理"), QStringLiteral("系统查询"), QStringLiteral("账目统计"),
                               QStringLiteral("排名统计"), QStringLiteral("数据维护"), QStringLiteral("修改删除")};

// Adds an operator; the password is stored as given (a hash, or an older clear text).
void addOperator(const EngineDb &db, const QString &name, const QString &stored, bool rights)
{
    // Columns, marks and values grow in step. With the nine rights the statement ends up with
    // eleven of each; adding to one without the others makes the insert fail.
    QString columns = QStringLiteral("名称, 密码");
    QString marks = QStringLiteral("?, ?");
    QVariantList values{name, stored};
    for (const QString &right : rightColumns) {
        columns += QStringLiteral(", ") + right;
        marks += QStringLiteral(", ?");
        values << rights;
    }
    // Only values can be bound to question marks, so the column names are put into the text
    // itself. They come from the constant list above, while name and password are bound.
    db.exec(QStringLiteral("insert into 管理员 (%1) values (%2)").arg(columns, marks), values);
}

// The login window with its fields, shown and active.
struct LoginForm
{
    // Owns the widgets that the three pointers below refer to, so those pointers last as long as
    // this object.
    TfrmLogin form;
    QComboBox *name;
    QLineEdit *password;
    QPushButton *loginButton;

    // A widget reports focus only in the active window, hence the activation. The fields are
    // looked up by object name; a name changed in the dialog gives a null pointer here, which
    // shows up as a crash at first use.
    LoginForm()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        name = form.findChild<QComboBox *>(QStringLiteral("nameBox"));
        password = form.findChild<QLineEdit *>(QStringLiteral("passwordEdit"));
        loginButton = form.findChild<QPushButton *>(QStringLiteral("loginButton"));
    }
    // Sets the texts directly, without key events, so no completion can alter the name. Blanks at
    // either end reach the login as given.
    void type(const QString &n, const QString &p)
    {
        name->setEditText(n);
        password->setText(p);
    }
    void press() { QTest::mouseClick(loginButton, Qt::LeftButton); }
};

// Gives every command of the map an opener, so that only the rights decide.
void registerEveryCommand()
{
    // The registry belongs to the process, so a caller has to take these openers out again
    // afterwards.
    for (const QString &key : CommandMap::keys())
        Commands::add(key, [](QWidget *) {});
}

// Counts the pixels of `rect` in `image` lighter than 240 in every channel.
int nearWhite(const QImage &image, const QRect &rect)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence "<=" in
    // both loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 240 && c.green() > 240 && c.blue() > 240;
        }
    return count;
}

// `over` is `under` with white laid on it at the panel's opacity (215 of 255), within rounding.
bool whitenedPanel(const QColor &over, const QColor &under)
{
    // For a channel of 100 the expected value is 100 + 155 * 215 / 255 = 230, so 228 to 232 pass.
    // Near white the check loses its force: for 252 it expects 254, and an untouched 252 is within
    // the tolerance.
    const auto near = [](int got, int base) { return qAbs(got - (base + (255 - base) * 215 / 255)) <= 2; };
    return near(over.red(), under.red()) && near(over.green(), under.green()) && near(over.blue(), under.blue());
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UiSetup::apply(*qApp); }
    void decision_data();
    void decision();
    void formMessagesAndFocus_data();
    void formMessagesAndFocus();
    void windowLookAndKeys_data() { EngineDb::addRows(); }
    void windowLookAndKeys();
    void successfulLogin_data() { EngineDb::addRows(); }
    void successfulLogin();
    void operatorWithoutRights_data() { EngineDb::addRows(); }
    void operatorWithoutRights();
    void cardReader_data() { EngineDb::addRows(); }
    void cardReader();
    void closingEndsTheRun_data() { EngineDb::addRows(); }
    void closingEndsTheRun();
    void refusedQueryIsDatabaseError_data() { EngineDb::addRows(); }
    void refusedQueryIsDatabaseError();
};

void TestLogin::decision_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("selected");
    // A row without its engine. The field is turned into an int when the row is added, to match
    // the column's type.
    struct Case
    {
        const char *tag;
        QString name, password, message;
        LoginOutcome::Field focus;
        bool selected;
    };
    // The refused passwords are near misses: "Secret" differs from the stored one in case only,
    // and "old-pas" lacks the last letter. The null password in the last row is a marker that
    // decision() replaces by the stored hash, which does not exist yet when the rows are built.
    const QList<Case> cases{
        {"empty name", QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("请您输入管理员名称！"), LoginOutcome::NameField, false},
        {"unknown name", QStringLiteral("李四"), QStringLiteral("x"), QStringLiteral("不存在拥有该名称的管理员，请您重新输入！"),
         LoginOutcome::NameField, true},
        {"empty password", QStringLiteral("张三"), QStringLiteral("  "), QStringLiteral("请您输入登陆密码！"), LoginOutcome::PasswordField, false},
        {"wrong password", QStringLiteral("张三"), QStringLiteral("Secret"), QStringLiteral("密码错误！请您重新输入！"),
         LoginOutcome::PasswordField, true},
        {"spaces around both", QStringLiteral("  张三 "), QStringLiteral(" secret  "), QString(), LoginOutcome::NoField, false},
        {"older clear text", QStringLiteral("老王"), QStringLiteral("old-pass"), QString(), LoginOutcome::NoField, false},
        {"older clear text, wrong", QStringLiteral("老王"), QStringLiteral("old-pas"), QStringLiteral("密码错误！请您重新输入！"),
         LoginOutcome::PasswordField, true},
        {"hash text typed as password", QStringLiteral("张三"), QString(), QStringLiteral("密码错误！请您重新输入！"),
         LoginOutcome::PasswordField, true},
    };
    // Crosses the eight cases with the two engines, which gives sixteen rows. The engine's name in
    // the tag keeps the row names distinct.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()})
        for (const Case &c : cases)
            QTest::addRow("%s %s", qPrintable(engine), c.tag) << engine << c.name << c.password << c.message << int(c.focus)
                                                              << c.selected;
}

void TestLogin::decision()
{
    ENGINE_DB(db);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(bool, selected);
    const QString hash = Secrets::hashPassword(QStringLiteral("secret"));
    // One operator has a hash and no rights, the other clear text and all rights. Both can log in,
    // so rights play no part in the decision.
    addOperator(db, QStringLiteral("张三"), hash, false);
    addOperator(db, QStringLiteral("老王"), QStringLiteral("old-pass"), true);
    // isNull(), not isEmpty(): the row whose password is two blanks must reach the login
    // unchanged.
    if (password.isNull())
        password = hash; // the stored text itself must not pass for the password

    const LoginOutcome outcome = OperatorLogin::login(name, password);
    QCOMPARE(outcome.message, message);
    // Success and message exclude each other: an outcome is ok exactly when its message is empty.
    QCOMPARE(outcome.ok, message.isEmpty());
    QCOMPARE(int(outcome.focus), focus);
    QCOMPARE(outcome.selectText, selected);
    // The returned row holds the name as stored, without the blanks typed around it: "  张三 " gives
    // "张三".
    if (outcome.ok)
        QCOMPARE(outcome.row.value(QStringLiteral("名称")).toString(), name.trimmed());
}

void TestLogin::formMessagesAndFocus_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("nameFocused");
    QTest::addColumn<bool>("selected");
    // The rows use 超级管理员, whom the test database already holds, so no operator has to be added for
    // them. Text is expected to be selected only where something was typed that can be replaced.
    for (const QString &engine : {EngineDb::sqlite(), EngineDb::postgres()}) {
        const char *e = engine == EngineDb::sqlite() ? "sqlite" : "postgres";
        QTest::addRow("%s empty name", e) << engine << QString() << QStringLiteral("pw") << QStringLiteral("请您输入管理员名称！") << true << false;
        QTest::addRow("%s unknown name", e) << engine << QStringLiteral("无名氏") << QStringLiteral("pw")
                                           << QStringLiteral("不存在拥有该名称的管理员，请您重新输入！") << true << true;
        QTest::addRow("%s empty password", e) << engine << QStringLiteral("超级管理员") << QString() << QStringLiteral("请您输入登陆密码！")
                                             << false << false;
        QTest::addRow("%s wrong password", e) << engine << QStringLiteral("超级管理员") << QStringLiteral("wrong")
                                             << QStringLiteral("密码错误！请您重新输入！") << false << true;
    }
}

void TestLogin::formMessagesAndFocus()
{
    ENGINE_DB(db);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(bool, nameFocused);
    QFETCH(bool, selected);
    ProgramWatch program;
    ScriptedMessages messages;
    LoginForm login;
    // The focus checks below mean nothing until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&login.form));
    // Showing: every operator listed in name order, none chosen, the name field focused.
    addOperator(db, QStringLiteral("阿强"), Secrets::hashPassword(QStringLiteral("a")), true);
    // The operator was added after the window first appeared, so hiding and showing it again
    // proves that the list is read on each showing.
    login.form.hide();
    login.form.show();
    QApplication::setActiveWindow(&login.form);
    QVERIFY(QTest::qWaitForWindowActive(&login.form));
    QCOMPARE(login.name->count(), 2);
    // QString compares by character code, not by the rules of a language: 超 (8D85) comes before 阿
    // (963F). The same order is required from both engines.
    QCOMPARE(login.name->itemText(0) < login.name->itemText(1), true);
    QCOMPARE(login.name->currentText(), QString());
    // Focus can arrive through the event loop, so this retries instead of checking once.
    QTRY_VERIFY(login.name->hasFocus());

    login.type(name, password);
    // Focus away from the field that the message must bring it back to.
    (nameFocused ? static_cast<QWidget *>(login.password) : login.name)->setFocus();
    login.press();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QCOMPARE(messages.shown.last().caption, QStringLiteral("系统提示"));
    QTRY_VERIFY(nameFocused ? login.name->hasFocus() : login.password->hasFocus());
    // The combo box keeps its selection in its inner line edit, so that one is examined. An empty
    // field can have no selected text, whatever the outcome asks for.
    const QLineEdit *field = nameFocused ? login.name->lineEdit() : login.password;
    QCOMPARE(field->hasSelectedText(), selected && !field->text().isEmpty());
    // A refused login creates no main window, leaves the login window open and does not end the
    // program.
    QVERIFY(!login.form.mainWindow());
    QVERIFY(login.form.isVisible());
    QCOMPARE(program.ends, 0);
}

void TestLogin::windowLookAndKeys()
{
    ENGINE_DB(db);
    // A name in Latin letters, because simulated key clicks have to type its beginning.
    addOperator(db, QStringLiteral("wangwu"), Secrets::hashPassword(QStringLiteral("a")), true);
    ProgramWatch program;
    LoginForm login;
    QVERIFY(QTest::qWaitForWindowActive(&login.form));
    // The operators offered, and typing the start of a name completes it.
    QCOMPARE(login.name->count(), 2);
    QTRY_VERIFY(login.name->hasFocus());
    QTest::keyClicks(login.name->lineEdit(), QStringLiteral("wa"));
    // Two letters are enough: the completion fills in the rest in the field itself, without a
    // choice from the list.
    QCOMPARE(login.name->currentText(), QStringLiteral("wangwu"));
    // Tab goes on to the password, the card reader box, 登陆, 退出 and back to the name.
    const QList<QWidget *> order{login.password, login.form.findChild<QCheckBox *>(QStringLiteral("openCardCheck")), login.loginButton,
                                 login.form.findChild<QPushButton *>(QStringLiteral("quitButton")), login.name};
    for (QWidget *next : order) {
        // The key goes to whichever widget has the focus, starting with the name field. Waiting
        // for the next widget after each Tab matters, as the following key would otherwise go to
        // the wrong one. The last step returns to the name and so closes the ring.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY2(next->hasFocus(), qPrintable(next->objectName()));
    }
    // The password shows a "*" for each character typed.
    QTest::keyClicks(login.password, QStringLiteral("abc"));
    // displayText() is what is drawn; text() would return the letters themselves.
    QCOMPARE(login.password->displayText(), QStringLiteral("***"));

    // The picture behind: the title in white at the top, which the plain picture does not have,
    // and the fields on a light panel with rounded corners.
    const QImage shot = login.form.grab().toImage();
    // Painted at the window's size so that a position means the same spot in both pictures. This
    // holds where the screen has one image pixel per widget unit; a scaled grab would have more.
    const QImage plain = Backdrop::paint(login.form.size(), false);
    const QRect title(60, 36, 440, 38);
    // The plain picture may have light pixels of its own in this area, so only the surplus counts.
    // The margin of 200 keeps a few stray light pixels from passing for a title.
    QVERIFY(nearWhite(shot, title) > nearWhite(plain, title) + 200);
    const QRect panel = login.form.findChild<QWidget *>(QStringLiteral("loginPanel"))->geometry();
    // Three pixels in from the left edge and half way down, which is clear of the rounded corners.
    const QPoint inside(panel.left() + 3, panel.center().y());
    QVERIFY(whitenedPanel(shot.pixelColor(inside), plain.pixelColor(inside)));
    // The outermost corner pixel must still be the bare picture, while eight pixels along the top
    // edge the panel has begun. Together they show that the corner is rounded and that the
    // rounding ends within those eight pixels.
    QVERIFY(!whitenedPanel(shot.pixelColor(panel.topLeft()), plain.pixelColor(panel.topLeft())));
    QVERIFY(whitenedPanel(shot.pixelColor(panel.topLeft() + QPoint(8, 0)), plain.pixelColor(panel.topLeft() + QPoint(8, 0))));
}

void TestLogin::successfulLogin()
{
    ENGINE_DB(db);
    addOperator(db, QStringLiteral("小李"), Secrets::hashPassword(QStringLiteral("li-pw")), true);
    // addOperator() grants all rights or none, so the single missing one is taken away afterwards.
    db.exec(QStringLiteral("update 管理员 set 修改删除 = ? where 名称 = ?"), {false, QStringLiteral("小李")});
    ProgramWatch program;
    ScriptedMessages messages;
    // Starts from nobody, so the values compared below can only come from this login.
    Session::currentOperator() = CurrentOperator();
    LoginForm login;
    // Enter in the password field logs in; the name keeps the spaces it was typed with.
    login.type(QStringLiteral(" 小李  "), QStringLiteral(" li-pw "));
    QTest::keyClick(login.password, Qt::Key_Return);
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    // Successful login creates the main window and hides the login window, which stays alive
    // behind it.
    TfrmMain *main = login.form.mainWindow();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(!login.form.isVisible());
    // Records carry the name as the operator table holds it; the status bar shows it as typed.
    QCOMPARE(Session::operatorName(), QStringLiteral("小李"));
    QCOMPARE(Session::operatorTypedName(), QStringLiteral(" 小李  "));
    QCOMPARE(Session::maymodify(), false);
    QCOMPARE(Session::currentOperator().row.value(QStringLiteral("名称")).toString(), QStringLiteral("小李"));
    // The blank after the colon is the one typed before the name, not part of the caption.
    QCOMPARE(main->operatorPanel()->text(), QStringLiteral("操作人员： 小李  "));
    QCOMPARE(program.ends, 0);
}

void TestLogin::operatorWithoutRights()
{
    ENGINE_DB(db);
    addOperator(db, QStringLiteral("临时工"), Secrets::hashPassword(QStringLiteral("t")), false);
    registerEveryCommand();
    // Runs after the windows declared below it are destroyed. Adding an empty opener takes the
    // command out again, so later tests do not find it registered.
    auto unregister = qScopeGuard([] {
        for (const QString &key : CommandMap::keys())
            Commands::add(key, {});
    });
    ProgramWatch program;
    ScriptedMessages messages;
    LoginForm login;
    login.type(QStringLiteral("临时工"), QStringLiteral("t"));
    login.press();
    TfrmMain *main = login.form.mainWindow();
    QVERIFY(main);
    QStringList usable;
    // The prefixes pick the buttons of the two bars. Menu entries and other actions of the window
    // are found by the same search and left out.
    for (QAction *action : main->findChildren<QAction *>())
        if (action->isEnabled() && (action->objectName().startsWith(QLatin1String("top:")) || action->objectName().startsWith(QLatin1String("side:"))))
            usable << action->text();
    // Both lists are sorted because the order of the search is of no interest here. The four
    // expected buttons are those that no right gates.
    usable.sort();
    QStringList expected{QStringLiteral("离开挂起"), QStringLiteral("修改口令"), QStringLiteral("帮助"), QStringLiteral("退出系统")};
    expected.sort();
    QCOMPARE(usable, expected);
    // Every shown menu is gated by a right; the hidden help menu has none.
    for (const auto &[title, right] : CommandMap::menus())
        QCOMPARE(main->menu(title)->menuAction()->isEnabled(), false);
    QVERIFY(!main->menu(QStringLiteral("帮助"))->menuAction()->isVisible());
    QCOMPARE(Session::maymodify(), false);
}

void TestLogin::cardReader()
{
    ENGINE_DB(db);
    ProgramWatch program;
    ScriptedMessages messages;
    QTemporaryDir cards;
    // No reader attached: every press shows the reader's error first, then checks the name.
    Session::ini().writeBool(QStringLiteral("PORT"), QStringLiteral("OPENCARD"), true);
    // Written before the window is built, since the check box takes its state from the ini. The
    // port of -1 is what makes opening the reader fail.
    Session::ini().writeInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST"), -1);
    LoginForm login;
    auto *check = login.form.findChild<QCheckBox *>(QStringLiteral("openCardCheck"));
    QVERIFY(check->isChecked());
    // Pressing twice shows that the failure is not remembered: the reader is tried again each
    // time, and its error does not stop the name check.
    for (int press = 0; press < 2; ++press) {
        messages.clear();
        login.type(QString(), QString());
        login.press();
        // The extra parentheses are needed, as the macro would take the comma inside the braces
        // for the start of another argument.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("读卡机初始化失败！请在系统设置里进行设置！"), QStringLiteral("请您输入管理员名称！")}));
        QCOMPARE(messages.shown.first().kind, Messages::Error);
    }

    // A card file named in the configuration stands in for the reader.
    const QString cardFile = cards.filePath(QStringLiteral("card.txt"));
    QFile card(cardFile);
    QVERIFY(card.open(QIODevice::WriteOnly));
    // Opened and closed without writing: an empty card file is enough to take the reader's place.
    card.close();
    Session::ini().writeString(QStringLiteral("PORT"), QStringLiteral("CARDFILE"), cardFile);
    messages.clear();
    // The fields are still empty from the loop, so a lone warning about the name means the card
    // file opened without an error.
    login.press();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请您输入管理员名称！")});
    QCOMPARE(CardReader::cardFile(), cardFile);

    // The check box writes its state at once; the card file is chosen even when not opened.
    check->click();
    QCOMPARE(Session::ini().readBool(QStringLiteral("PORT"), QStringLiteral("OPENCARD")).value(), false);
    // Cleared first, so that the path seen after the press must have been set by that press.
    CardReader::setCardFile(QString());
    messages.clear();
    login.press();
    QCOMPARE(CardReader::cardFile(), cardFile);
    // The text NULL in the ini means that no card file is set; it is not taken as a file name.
    Session::ini().writeString(QStringLiteral("PORT"), QStringLiteral("CARDFILE"), QStringLiteral("NULL"));
    login.press();
    QCOMPARE(CardReader::cardFile(), QString());
    // Two presses since the last clearing, and with the box unchecked neither of them mentions the
    // reader.
    QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("请您输入管理员名称！")));
    check->click();
    QCOMPARE(Session::ini().readBool(QStringLiteral("PORT"), QStringLiteral("OPENCARD")).value(), true);
    // The card file is kept outside the window, so it is put back for the tests that follow.
    CardReader::setCardFile(QString());
}

void TestLogin::closingEndsTheRun()
{
    ENGINE_DB(db);
    {
        // 退出 before anyone logged in.
        ProgramWatch program;
        // Each block has its own watcher and window. They are gone before the next block begins,
        // so its count of ends starts at zero.
        LoginForm login;
        QTest::mouseClick(login.form.findChild<QPushButton *>(QStringLiteral("quitButton")), Qt::LeftButton);
        QCOMPARE(program.ends, 1);
        QVERIFY(!login.form.isVisible());
    }
    {
        // Closing the main window closes the hidden login window, which ends the run once.
        ProgramWatch program;
        ScriptedMessages messages;
        // Answers are used in order: the first close is refused, the second accepted.
        messages.answers << false << true;
        LoginForm login;
        login.type(QStringLiteral("超级管理员"), QStringLiteral("test-password"));
        login.press();
        TfrmMain *main = login.form.mainWindow();
        QVERIFY(main);
        main->close();
        // A refused close leaves the main window visible and the program running.
        QVERIFY(main->isVisible());
        QCOMPARE(program.ends, 0);
        main->close();
        QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("您确定要退出系统吗？")));
        // Two windows close, yet the end of the program must be requested only once.
        QCOMPARE(program.ends, 1);
    }
}

void TestLogin::refusedQueryIsDatabaseError()
{
    ENGINE_DB(db);
    const QString text = QStringLiteral("数据库发生异常，无法读取管理员信息！请您检查数据库后重新登陆。");
    // The operator table cannot be read: that is no unknown name.
    db.exec(QStringLiteral("alter table 管理员 rename to 管理员旧"));
    const LoginOutcome outcome = OperatorLogin::login(QStringLiteral("超级管理员"), QStringLiteral("test-password"));
    QVERIFY(!outcome.ok);
    // This flag is what separates a failed query from a wrong name. The window below answers the
    // same failure with an Error instead of a Warning.
    QVERIFY(outcome.databaseError);
    QCOMPARE(outcome.message, text);

    ProgramWatch program;
    ScriptedMessages messages;
    LoginForm login;
    login.type(QStringLiteral("超级管理员"), QStringLiteral("test-password"));
    login.press();
    // The window was also shown while the table was missing. As this is the only message, failing
    // to fill the list of names stays silent.
    QCOMPARE(messages.texts(), QStringList{text});
    QCOMPARE(messages.lastKind(), Messages::Error);
    QVERIFY(!login.form.mainWindow());
    // The known failures stay warnings.
    db.exec(QStringLiteral("alter table 管理员旧 rename to 管理员"));
    // The table has its name back, and the same window is used again: an earlier database error
    // does not block later attempts.
    messages.clear();
    login.type(QStringLiteral("无名氏"), QStringLiteral("x"));
    login.press();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("不存在拥有该名称的管理员，请您重新输入！")});
    QCOMPARE(messages.lastKind(), Messages::Warning);
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
