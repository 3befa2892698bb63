/*
 * Runs the program's setup once on a process whose environment says English, then checks what the
 * user gets: Qt's own button texts, the default locale, calendar names and message box placement.
 * The environment is set before the application exists, and initTestCase confirms English texts
 * before it calls UiSetup::apply, so the Chinese found later comes from the setup and not from the
 * machine. Tests that need Qt's translation file share m_catalog and skip when the file is absent;
 * the locale and placement tests run either way.
 */
#include "datefield.h"
#include "maintenance.h"
#include "messages.h"
#include "uisetup.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

// The machine speaks English: set before the application reads its locale.
static void englishMachine()
{
    // LC_ALL overrides LANG and the other LC_ variables, so a value inherited from the shell
    // cannot win.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
}
// Runs during static initialisation, before the main function that QTEST_MAIN generates creates
// the QApplication.
Q_CONSTRUCTOR_FUNCTION(englishMachine)

class TestUiSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void standardTextsInChinese_data();
    void standardTextsInChinese();
    void messageBoxButtons();
    void installationReportsTheCatalog();
    void chineseWhateverTheMachine();
    void messageBoxCentredOnItsWindow_data();
    void messageBoxCentredOnItsWindow();

private:
    // Whether Qt's Chinese catalog is on this machine; set once in initTestCase, before the other
    // tests read it.
    bool m_catalog = false;
};

void TestUiSetup::initTestCase()
{
    m_catalog = QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
    // Must come before apply: it shows that the untranslated text is English, without which the
    // later Chinese checks would prove nothing.
    QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
             QStringLiteral("Cancel"));
    UiSetup::apply(*qApp);
}

void TestUiSetup::standardTextsInChinese_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("cancel") << QDialogButtonBox::Cancel << QStringLiteral("取消");
    QTest::newRow("save") << QDialogButtonBox::Save << QStringLiteral("保存");
    QTest::newRow("close") << QDialogButtonBox::Close << QStringLiteral("关闭");
}

void TestUiSetup::standardTextsInChinese()
{
    if (!m_catalog)
        QSKIP("qtbase_zh_CN.qm is not installed (package qt6-translations-l10n)");
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, text);
    QDialogButtonBox box(button);
    // Button texts can carry an ampersand that marks the shortcut letter; it is removed so that
    // only the words are compared.
    QCOMPARE(box.button(button)->text().remove(QLatin1Char('&')), text);
}

void TestUiSetup::messageBoxButtons()
{
    if (!m_catalog)
        QSKIP("qtbase_zh_CN.qm is not installed (package qt6-translations-l10n)");
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("确定吗？"),
                    QMessageBox::Yes | QMessageBox::No);
    // Only the start is compared, because a translated text may end with its shortcut letter in
    // parentheses.
    QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
    QVERIFY(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
}

void TestUiSetup::installationReportsTheCatalog()
{
    // The result has to follow the file's presence in both directions, so this test needs no skip.
    // It loads the catalog a second time, after apply has already done so.
    QCOMPARE(UiSetup::installQtTranslations(*qApp), m_catalog);
}

void TestUiSetup::chineseWhateverTheMachine()
{
    // The system locale stays English while the default locale is Chinese; both lines together
    // show that the program overrides the machine.
    QCOMPARE(QLocale::system().language(), QLocale::English);
    QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
    // Calendars name months and days in Chinese.
    DateField field;
    const QLocale calendar = field.calendarWidget()->locale();
    QCOMPARE(calendar.name(), QStringLiteral("zh_CN"));
    QCOMPARE(calendar.standaloneMonthName(12), QStringLiteral("十二月"));
    QCOMPARE(calendar.dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    // Dates in the locale's short format, backups named by them, numbers as written.
    QCOMPARE(Maintenance::backupName(QDate(2026, 12, 14)), QStringLiteral("2026-12-14备份文件"));
    // With group separators the same number would read 1,234,567.
    QCOMPARE(QLocale().toString(1234567), QStringLiteral("1234567"));
}

void TestUiSetup::messageBoxCentredOnItsWindow_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("active window") << true << QRect(420, 260, 500, 300) << Messages::defaultCaption();
    // The login window before any window manager activated it.
    QTest::newRow("window not yet active") << false << QRect(60, 80, 360, 240) << QStringLiteral("系统提示");
    QTest::newRow("long title, short text") << true << QRect(40, 40, 720, 500)
                                            << QStringLiteral("数据库配制失败，请检查服务器的地址、用户名和口令是否正确");
}

void TestUiSetup::messageBoxCentredOnItsWindow()
{
    QFETCH(bool, active);
    QFETCH(QRect, window);
    QFETCH(QString, caption);
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("登陆"));
    owner.setGeometry(window);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // Covers both ways of finding the owner: through the active window, and with no active window
    // at all.
    if (active)
        QApplication::setActiveWindow(&owner);
    else
        QApplication::setActiveWindow(nullptr);
    QRect shown;
    QWidget *shownParent = nullptr;
    QString shownTitle;
    QTimer poll;
    // Messages::information holds the test until its box is closed, so the box is measured and
    // closed from this timer. Ticks that come before the box is visible return and leave the timer
    // running.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        // Geometry, parent and title are copied while the box is still open; the checks run after
        // it has closed.
        shown = box->frameGeometry();
        shownParent = box->parentWidget();
        shownTitle = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    // Started before the box opens, as nothing after the next line runs until the box is closed.
    poll.start(10);
    Messages::information(QStringLiteral("好"), caption);
    QCOMPARE(shownTitle, caption);
    QCOMPARE(shownParent, &owner);
    // Allows four pixels in total for rounding: an offset of 2 across and 2 down passes, 3 and 2
    // fails.
    QVERIFY2((shown.center() - owner.frameGeometry().center()).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box %1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    // The box has to be wider than its caption by over 100 pixels, even with a one-character
    // message, so that a long title is not cut off.
    QVERIFY(shown.width() > QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 100);
}

QTEST_MAIN(TestUiSetup)
#include "tst_uisetup.moc"
