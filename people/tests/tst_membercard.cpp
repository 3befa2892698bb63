/*
 * Checks how the member form writes a member number to a card, with a plain file in a temporary
 * directory standing in for the card. Before each test init() puts a file holding "OLD" in place
 * and points CardReader at it, and cleanup() takes that path away again. The tests press 写卡 or F2,
 * then compare the message, the focus and the bytes in the file. One test also needs a database,
 * because there the number changes when the member is saved.
 */
#include "associatoradlg.h"
#include "cardreader.h"
#include "cusadlg.h"
#include "datefield.h"
#include "enginedb.h"
#include "messages.h"
#include "peopletesting.h"
#include "session.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace PeopleTesting;

namespace {

// Returns a marker text when the file cannot be opened, so a missing file is told apart from an
// empty one.
QByteArray cardText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no card file>");
}

// Opening with WriteOnly empties the file first. A failed QVERIFY leaves just this helper: the
// test is marked as failed, but its body goes on.
void writeCardFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each data row.
class TestMemberCard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // The path is state shared through CardReader, so it is reset even when a test fails.
    void cleanup() { CardReader::setCardFile(QString()); }
    void writesTrimmedNumber();
    void refusedNumberLeavesReader_data();
    void refusedNumberLeavesReader();
    void failedWriteCanBeRepeated();
    void f2WritesTheCard();
    void customersHaveNoCard();
    void cardKeepsNumberWhenSaveRenumbers_data() { EngineDb::addRows(); }
    void cardKeepsNumberWhenSaveRenumbers();

private:
    // Deletes the directory and the card file in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_card;
};

// Starts each test with a known card. "OLD" is what a refused write must leave behind, and any
// other content shows that the card was touched.
void TestMemberCard::init()
{
    m_card = m_dir.filePath(QStringLiteral("card.txt"));
    QFile::remove(m_card);
    writeCardFile(m_card, "OLD");
    CardReader::setCardFile(m_card);
}

// The blanks around the number must not reach the card, and afterwards the focus must be on 姓名,
// ready for the rest of the entry.
void TestMemberCard::writesTrimmedNumber()
{
    ScriptedMessages messages;
    Tfrmassociatora form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.writeCardButton()->text(), QStringLiteral("写卡[F2]"));
    form.numberField()->setText(QStringLiteral("  00012 "));
    form.writeCardButton()->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("写卡成功！请继续输入其它信息！")});
    QCOMPARE(messages.lastKind(), Messages::Information);
    QVERIFY(focusIn(&form, child<QWidget>(&form, QStringLiteral("姓名"))));
    QCOMPARE(cardText(m_card), QByteArray("00012"));
    // What the rental and booking forms read back is the number.
    QString read;
    // 0 is the result for success.
    QCOMPARE(CardReader::readText(&read), 0);
    QCOMPARE(read, QStringLiteral("00012"));
}

// Three refusals. The two blank rows differ in whether the card file exists, which shows that the
// number is checked before the reader is used.
void TestMemberCard::refusedNumberLeavesReader_data()
{
    QTest::addColumn<bool>("cardPresent");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    const QString empty = QStringLiteral("请先输入会员卡号，在写卡！");
    const QString tooLong = QStringLiteral("会员编号过长，无法写卡！");
    QTest::newRow("blank, card file present") << true << QStringLiteral("   ") << empty;
    QTest::newRow("blank, card file missing") << false << QStringLiteral("   ") << empty;
    // 84 Chinese characters are 252 bytes: more than a card holds.
    QTest::newRow("too long") << true << QString(84, QChar(0x4F1A)) << tooLong;
}

// Compares the file afterwards as well: it must still hold "OLD", or still be missing, and the
// focus must be back on the number.
void TestMemberCard::refusedNumberLeavesReader()
{
    QFETCH(bool, cardPresent);
    QFETCH(QString, number);
    QFETCH(QString, message);
    if (!cardPresent)
        QFile::remove(m_card);
    ScriptedMessages messages;
    Tfrmassociatora form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.numberField()->setText(number);
    form.writeCardButton()->click();
    // A reader that had been asked would have failed on the missing file with its own message.
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.lastKind(), Messages::Warning);
    QVERIFY(focusIn(&form, form.numberField()));
    QCOMPARE(cardText(m_card), cardPresent ? QByteArray("OLD") : QByteArray("<no card file>"));
}

// A missing file makes the reader fail. The number has to stay in the field, so that the same
// button works once a card is there.
void TestMemberCard::failedWriteCanBeRepeated()
{
    QFile::remove(m_card);
    ScriptedMessages messages;
    Tfrmassociatora form;
    form.show();
    form.numberField()->setText(QStringLiteral("00013"));
    form.writeCardButton()->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("初始化失败！请重新写入！")});
    QCOMPARE(messages.lastKind(), Messages::Error);
    QCOMPARE(form.numberField()->text(), QStringLiteral("00013"));

    // An empty file is enough for the second attempt: the card has to exist, not to hold anything.
    writeCardFile(m_card, "");
    messages.clear();
    form.writeCardButton()->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("写卡成功！请继续输入其它信息！")});
    QCOMPARE(cardText(m_card), QByteArray("00013"));
}

// Needs an active window and not merely a visible one, since a key press reaches shortcuts only
// there.
void TestMemberCard::f2WritesTheCard()
{
    ScriptedMessages messages;
    Tfrmassociatora form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.numberField()->setText(QStringLiteral("00014"));
    form.numberField()->setFocus();
    // Through the window, as a real key press arrives, so that shortcuts apply.
    QTest::keyClick(form.windowHandle(), Qt::Key_F2);
    // A shortcut presses the button visibly, which clicks it a moment later.
    QTRY_COMPARE(cardText(m_card), QByteArray("00014"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("写卡成功！请继续输入其它信息！")});
}

// The customer form must offer no way to write a card: the accessor returns null, and no button
// with that name exists among its children.
void TestMemberCard::customersHaveNoCard()
{
    Tfrmcusa form;
    QVERIFY(!form.writeCardButton());
    QVERIFY(!form.findChild<QPushButton *>(QStringLiteral("btnWriteCard")));
}

// Follows a number that is written to the card first and then taken by another member before the
// save.
void TestMemberCard::cardKeepsNumberWhenSaveRenumbers()
{
    ENGINE_DB(db);
    ScriptedMessages messages;
    Tfrmassociatora form;
    form.setMode(QStringLiteral("append"));
    form.show();
    QCOMPARE(form.numberField()->text(), QStringLiteral("00001"));
    form.writeCardButton()->click();
    QCOMPARE(cardText(m_card), QByteArray("00001"));
    // Another workstation stores member 00001 before this one saves.
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values ('00001', '先到')"));
    // Fills the required fields, so the number is the only thing that can stop the save.
    child<QLineEdit>(&form, QStringLiteral("姓名"))->setText(QStringLiteral("持卡人"));
    child<DateField>(&form, QStringLiteral("生日"))->setValue(QDate(1988, 8, 8));
    child<QComboBox>(&form, QStringLiteral("证件"))->setEditText(QStringLiteral("身份证"));
    child<QLineEdit>(&form, QStringLiteral("证件号码"))->setText(QStringLiteral("510"));
    child<QLineEdit>(&form, QStringLiteral("联系电话"))->setText(QStringLiteral("028-1"));
    // The first click finds 00001 taken and proposes 00002 without storing. The second click below
    // stores under the new number.
    form.saveExitButton()->click();
    QCOMPARE(form.numberField()->text(), QStringLiteral("00002"));
    form.saveExitButton()->click();
    QCOMPARE(db.scalar(QStringLiteral("select 会员编号 from 会员档案 where 姓名 = ?"), {QStringLiteral("持卡人")}).toString(),
             QStringLiteral("00002"));
    // Renumbering leaves the card alone: it still holds 00001 while the member is stored as 00002.
    QCOMPARE(cardText(m_card), QByteArray("00001"));
}

QTEST_MAIN(TestMemberCard)
#include "tst_membercard.moc"
