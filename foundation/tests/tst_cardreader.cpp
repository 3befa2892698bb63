/*
 * Drives a card reader that keeps its card in a file, through open, read, write and close calls
 * that return 0 on success. Each test names the file with CardReader::setCardFile, opens the
 * reader, and at the end sets an empty name again, because the setting is static and would
 * otherwise carry over. One test walks a regular file from missing to overlong; the other reads
 * sources that have no end and checks that the read still returns in time.
 */
#include "cardreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestCardReader : public QObject
{
    Q_OBJECT

private slots:
    void cardFile();
    void cardFileThatNeverEnds_data();
    void cardFileThatNeverEnds();
};

void TestCardReader::cardFile()
{
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("card.txt"));
    CardReader::setCardFile(card);
    QVERIFY(HCE300_Open(1) != 0); // no card file yet: the reader does not open
    QFile file(card);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(HCE300_Open(7), 0);
    QString text = QStringLiteral("unchanged");
    QCOMPARE(CardReader::readText(&text), 0);
    QCOMPARE(text, QString()); // an empty card reads as an empty text
    QCOMPARE(CardReader::writeText(QStringLiteral("00042")), 0);
    QCOMPARE(CardReader::readText(&text), 0);
    QCOMPARE(text, QStringLiteral("00042"));
    // The write reports success although 300 characters do not fit: the read below gets 250 back.
    QCOMPARE(CardReader::writeText(QString(300, QLatin1Char('9'))), 0);
    QCOMPARE(CardReader::readText(&text), 0);
    QCOMPARE(text.size(), 250);
    QCOMPARE(HCE300_Close(), 0);
    CardReader::setCardFile(QString());
}

void TestCardReader::cardFileThatNeverEnds_data()
{
    QTest::addColumn<QString>("source");   // a device, or a pipe kept open by its writer
    QTest::addColumn<QByteArray>("written"); // what the writer put into the pipe
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("textSize"); // -1: any size a card holds
    QTest::newRow("endless zeros") << QStringLiteral("/dev/zero") << QByteArray() << 0 << 0;
    QTest::newRow("endless noise") << QStringLiteral("/dev/urandom") << QByteArray() << 0 << -1;
    QTest::newRow("pipe with a long text") << QStringLiteral("pipe") << QByteArray(100000, 'x') << 0 << 250;
    // The explicit length 10 keeps the zero byte and the tail in the array; the text must stop at
    // the zero, leaving 5 bytes.
    QTest::newRow("pipe with a whole card") << QStringLiteral("pipe") << QByteArray("00042\0tail", 10) << 0 << 5;
    QTest::newRow("pipe that never answers") << QStringLiteral("pipe") << QByteArray() << 1 << 0;
}

void TestCardReader::cardFileThatNeverEnds()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, written);
    QFETCH(int, result);
    QFETCH(int, textSize);
    QTemporaryDir dir;
    int writer = -1;
    if (source == QLatin1String("pipe")) {
        source = dir.filePath(QStringLiteral("card.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        // Opening for both directions succeeds without another reader, and non-blocking mode lets
        // the 100000-byte write return after a partial write instead of waiting forever.
        writer = ::open(QFile::encodeName(source).constData(), O_RDWR | O_NONBLOCK); // stays open: no end of file
        QVERIFY(writer >= 0);
        if (!written.isEmpty())
            QVERIFY(::write(writer, written.constData(), written.size()) > 0);
    }
    CardReader::setCardFile(source);
    QCOMPARE(HCE300_Open(1), 0);
    QString text = QStringLiteral("unchanged");
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(CardReader::readText(&text), result);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    // A failed read must leave the caller's string as it was.
    if (result != 0)
        QCOMPARE(text, QStringLiteral("unchanged"));
    else if (textSize >= 0)
        QCOMPARE(text.toUtf8().size(), textSize);
    else
        QVERIFY(text.toUtf8().size() <= 250 * 3);
    if (writer >= 0)
        ::close(writer);
    HCE300_Close();
    CardReader::setCardFile(QString());
}

QTEST_MAIN(TestCardReader)
#include "tst_cardreader.moc"
