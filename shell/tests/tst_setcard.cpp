/*
 * Drives the card reader port dialog against a configuration written to a temporary folder, and
 * checks both what the dialog shows and what ends up stored under PORT/COMPOST. Commands are
 * registered once before the tests, because one test opens the dialog through its command while
 * the other two build it directly and click its buttons. The tests share no members: each writes
 * its own configuration before the dialog exists.
 */
#include "commands.h"
#include "formservice.h"
#include "messages.h"
#include "session.h"
#include "setcarddlg.h"
#include "shellcommands.h"
#include "shelltest.h"
#include "uisetup.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

class TestSetCard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UiSetup::apply(*qApp);
        registerShellCommands();
    }
    void showsConfiguredPort_data();
    void showsConfiguredPort();
    void savesCheckedPort();
    void cancelKeepsPort();
};

void TestSetCard::showsConfiguredPort_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("checked");
    QTest::newRow("COM3") << QStringLiteral("COMPOST=3") << QStringLiteral("com3");
    QTest::newRow("COM4") << QStringLiteral("COMPOST=4") << QStringLiteral("com4");
    // Values with no radio button of their own, here 7 and 0, and a missing entry are expected to
    // select com1.
    QTest::newRow("7 shows COM1") << QStringLiteral("COMPOST=7") << QStringLiteral("com1");
    QTest::newRow("0 shows COM1") << QStringLiteral("COMPOST=0") << QStringLiteral("com1");
    QTest::newRow("missing shows COM1") << QString() << QStringLiteral("com1");
}

void TestSetCard::showsConfiguredPort()
{
    QFETCH(QString, line);
    QFETCH(QString, checked);
    QTemporaryDir home;
    // In the row without an entry this writes the section header followed by an empty line.
    writeConfiguration(home.path(), {QStringLiteral("[PORT]"), line});
    // Opened through the main window's command, as the operator does.
    QString shownCaption;
    QString shownChoice;
    // The handler only records what it sees: QCOMPARE leaves the enclosing function with a plain
    // return, which a lambda returning int cannot do. If another dialog type opens, the strings
    // stay empty and the caption comparison fails.
    ScriptedForms forms([&](QDialog *dialog) {
        auto *form = qobject_cast<Tfrmsetcard *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        shownCaption = form->windowTitle();
        for (QRadioButton *choice : form->findChildren<QRadioButton *>())
            if (choice->isChecked())
                shownChoice = choice->objectName();
        form->hide();
        return int(QDialog::Rejected);
    });
    Commands::find(QStringLiteral("读写卡器端口设置"))(nullptr);
    QCOMPARE(shownCaption, QStringLiteral("读写开启设置"));
    QCOMPARE(shownChoice, checked);
    // Showing the dialog must not rewrite the entry. "COMPOST=" has 8 characters, so for
    // "COMPOST=7" mid(8) leaves "7", which must still be stored although com1 was shown.
    if (!line.isEmpty())
        QCOMPARE(Session::ini().readString(QStringLiteral("PORT"), QStringLiteral("COMPOST")).value(), line.mid(8));
}

void TestSetCard::savesCheckedPort()
{
    QTemporaryDir home;
    writeConfiguration(home.path(), {QStringLiteral("[PORT]"), QStringLiteral("COMPOST=1")});
    ScriptedMessages messages;
    Tfrmsetcard form;
    form.show();
    form.findChild<QRadioButton *>(QStringLiteral("com2"))->click();
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QCOMPARE(Session::ini().readInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST")).value(), 2);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("端口成功保存！")});
    QCOMPARE(messages.lastKind(), Messages::Information);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
}

// Starts from 7, which the dialog shows as COM1, and then ticks com4. A stored 7 afterwards proves
// that cancelling wrote neither the new choice 4 nor the displayed 1.
void TestSetCard::cancelKeepsPort()
{
    QTemporaryDir home;
    writeConfiguration(home.path(), {QStringLiteral("[PORT]"), QStringLiteral("COMPOST=7")});
    ScriptedMessages messages;
    Tfrmsetcard form;
    form.show();
    form.findChild<QRadioButton *>(QStringLiteral("com4"))->click();
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QCOMPARE(Session::ini().readInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST")).value(), 7);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestSetCard)
#include "tst_setcard.moc"
