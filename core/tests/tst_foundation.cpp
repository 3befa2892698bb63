/*
 * Exercises the base layer of a vehicle rental program: the GBK ini file, database reads on
 * background threads, number drawing, SQL building, the schema, password storage and money
 * amounts. Qt Test calls a test's _data slot first and then runs the test once per row it added.
 * Tests that begin with ENGINE_DB take their rows from EngineDb::addRows() and branch on db.kind()
 * where the embedded and the server engine differ. The file tests work in a QTemporaryDir of their
 * own, which is deleted when the test returns. Session is shared by the whole process, so a test
 * that depends on its home folder or ini path sets these itself.
 */
#include "backgroundread.h"
#include "bast.h"
#include "connection.h"
#include "enginedb.h"
#include "inifile.h"
#include "money.h"
#include "provision.h"
#include "schema.h"
#include "secrets.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestFoundation : public QObject
{
    Q_OBJECT

private slots:
    void iniDefaultsAndMissingFile();
    void iniGbkRoundTrip();
    void iniRefusesWhatGbkCannotHold_data();
    void iniRefusesWhatGbkCannotHold();
    void iniWriteKeepsOtherLines();
    void iniPasswordKeepsBlanks_data();
    void iniPasswordKeepsBlanks();
    // The rows come from a shared helper rather than a list written here, so a test body has to
    // hold for the engine of whichever row is running. SQL that only one engine understands
    // belongs behind a check of db.kind().
    void backgroundReadsKeepTheirConnection_data() { EngineDb::addRows(); }
    void backgroundReadsKeepTheirConnection();
    void nextnumber_data() { EngineDb::addRows(); }
    void nextnumber();
    void numberDrawFromIndex_data() { EngineDb::addRows(); }
    void numberDrawFromIndex();
    void rankingRowsFromIndex_data() { EngineDb::addRows(); }
    void rankingRowsFromIndex();
    void nextdaynumber_data() { EngineDb::addRows(); }
    void nextdaynumber();
    void builders_data() { EngineDb::addRows(); }
    void builders();
    void schemaColumnsAndDefaults_data() { EngineDb::addRows(); }
    void schemaColumnsAndDefaults();
    void longListsAndRemarks_data() { EngineDb::addRows(); }
    void longListsAndRemarks();
    void uniqueContractNumber_data() { EngineDb::addRows(); }
    void uniqueContractNumber();
    void datesRoundTrip_data() { EngineDb::addRows(); }
    void datesRoundTrip();
    void passwords();
    void embeddedFilesOwnerOnly();
    void protectedServerPassword();
    void money_data();
    void money();
    void moneyFromText_data();
    void moneyFromText();
};

// Two layers of failure are kept apart here. A missing file makes the Result or Outcome fail,
// while a missing or unreadable key in a present file succeeds and gives a fixed fallback value.
void TestFoundation::iniDefaultsAndMissingFile()
{
    // The folder exists but holds no ini file yet, so the path set below is valid while the file
    // is absent.
    QTemporaryDir dir;
    TIniIo ini;
    ini.setIniFilePath(dir.filePath(QStringLiteral("sysini.ini")));
    QVERIFY(!ini.filePresent());
    // Reads and writes of a missing file are refused with the file's message, never thrown.
    const Result<QString> read = ini.readString(QStringLiteral("LT"), QStringLiteral("SERVER"));
    QVERIFY2(!read.ok(), "reading a missing file must fail");
    QCOMPARE(read.message(), QStringLiteral("INI文件不存在,请先指定要访问的INI文件"));
    const Outcome written = ini.writeBool(QStringLiteral("LT"), QStringLiteral("ISNT"), true);
    QVERIFY(!written.ok());
    QCOMPARE(written.message(), QStringLiteral("INI文件不存在,请先指定要访问的INI文件"));
    // A folder in the file's place is no configuration either.
    QVERIFY(QDir().mkpath(ini.IniFilePath()));
    QVERIFY(!ini.readBool(QStringLiteral("LT"), QStringLiteral("ISNT")).ok());
    // The folder has to go before the real file is written, because a file cannot be created under
    // a name a directory holds.
    QVERIFY(QDir().rmdir(ini.IniFilePath()));

    QFile file(ini.IniFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each key stands for one reading rule: blanks around ACCESS are cut off, 7 counts as true
    // because it is not zero, and x is no number.
    file.write("[LT]\r\nDATAOBJECT= ACCESS \r\nISNT=7\r\nBAD=x\r\n");
    file.close();
    QCOMPARE(ini.readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value(), QStringLiteral("ACCESS"));
    // A key that is absent reads as the text NULL, not as an empty string or an error. The
    // fallbacks below are false for a switch and -1 for a number, and BAD=x gives the same -1 as a
    // missing key, so a caller cannot tell the two apart.
    QCOMPARE(ini.readString(QStringLiteral("LT"), QStringLiteral("UID")).value(), QStringLiteral("NULL"));
    QVERIFY(ini.readBool(QStringLiteral("LT"), QStringLiteral("ISNT")).value());
    QVERIFY(!ini.readBool(QStringLiteral("LT"), QStringLiteral("ISFIRSTRUN")).value());
    QCOMPARE(ini.readInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST")).value(), -1);
    QCOMPARE(ini.readInteger(QStringLiteral("LT"), QStringLiteral("BAD")).value(), -1);
    QCOMPARE(ini.readFloat(QStringLiteral("SYS"), QStringLiteral("PFM")).value(), -1.0);

    // SYS and PORT are not in the file yet, so the first two writes must also create their
    // sections, while the third replaces the 7 stored under ISNT. The reads that follow prove the
    // writes.
    ini.writeFloat(QStringLiteral("SYS"), QStringLiteral("PFM"), 200.5);
    ini.writeInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST"), 3);
    ini.writeBool(QStringLiteral("LT"), QStringLiteral("ISNT"), false);
    QCOMPARE(ini.readFloat(QStringLiteral("SYS"), QStringLiteral("PFM")).value(), 200.5);
    QCOMPARE(ini.readInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST")).value(), 3);
    QVERIFY(!ini.readBool(QStringLiteral("LT"), QStringLiteral("ISNT")).value());
    // The other keys of the section survive a write.
    QCOMPARE(ini.readString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT")).value(), QStringLiteral("ACCESS"));
}

// Starts from a file encoded outside the writer, so reading is checked on its own before a write
// and a second read are.
void TestFoundation::iniGbkRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sysini.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TIniIo::toGbk(QStringLiteral("[PICPATH]\r\nPATH=C:/照片/主.jpg\r\n")));
    file.close();
    TIniIo ini;
    ini.setIniFilePath(path);
    QCOMPARE(ini.readString(QStringLiteral("PICPATH"), QStringLiteral("PATH")).value(), QStringLiteral("C:/照片/主.jpg"));
    ini.writeString(QStringLiteral("PICPATH"), QStringLiteral("PATH"), QStringLiteral("/照片/背景.png"));
    // The raw bytes are read past TIniIo on purpose: a reader and writer that both used UTF-8
    // would agree with each other and still spoil the file for programs that expect GBK.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // Stored in GBK: 照 is D5D5, not its UTF-8 bytes.
    QVERIFY(bytes.contains(QByteArray("\xD5\xD5")));
    // The second check matters because a file could hold the GBK bytes from the earlier content
    // and UTF-8 in the new value.
    QVERIFY(!bytes.contains(QStringLiteral("照").toUtf8()));
    QCOMPARE(ini.readString(QStringLiteral("PICPATH"), QStringLiteral("PATH")).value(), QStringLiteral("/照片/背景.png"));
}

// The column refused holds the one character the message must name. The Thai value has two
// characters outside GBK, and the first of them is the one reported.
void TestFoundation::iniRefusesWhatGbkCannotHold_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refused");
    QTest::newRow("emoji") << QStringLiteral("PICPATH") << QStringLiteral("照片😀.jpg") << QStringLiteral("😀");
    QTest::newRow("Thai") << QStringLiteral("PICPATH") << QStringLiteral("/photo/กข.png") << QStringLiteral("ก");
    // Found by the configuration fuzzer: a new section's name went unchecked and crashed the write.
    QTest::newRow("new section") << QStringLiteral("照片\uFFFD") << QStringLiteral("x") << QStringLiteral("\uFFFD");
}

// A refused write must leave the file byte for byte as it was, so the check for characters has to
// be finished before anything is written.
void TestFoundation::iniRefusesWhatGbkCannotHold()
{
    QFETCH(QString, section);
    QFETCH(QString, value);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    TIniIo ini;
    ini.setIniFilePath(dir.filePath(QStringLiteral("sysini.ini")));
    QFile file(ini.IniFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The old value is itself Chinese, so the comparison of bytes would also notice a file that
    // was decoded and encoded again with losses.
    const QByteArray before = TIniIo::toGbk(QStringLiteral("[PICPATH]\r\nPATH=/照片/旧.jpg\r\n"));
    file.write(before);
    file.close();
    const Outcome written = ini.writeString(section, QStringLiteral("PATH"), value);
    QVERIFY2(!written.ok(), "a value GBK cannot hold must be refused");
    // The message names the key PATH in every row, even in the one where the character at fault is
    // in the section name.
    QCOMPARE(written.message(), QStringLiteral("配置文件不能保存字符“%1”（不在GBK字符集中），配置项PATH未能保存，请您改用其他文字！")
                                    .arg(refused));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // Several keys at once: one that cannot be held keeps the others out too.
    QVERIFY(!ini.writeStrings(section, {{QStringLiteral("NAME"), QStringLiteral("x")}, {QStringLiteral("PATH"), value}}).ok());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(ini.readString(QStringLiteral("PICPATH"), QStringLiteral("PATH")).value(), QStringLiteral("/照片/旧.jpg"));
}

// The file is built from three byte blocks, and after each write the whole content is compared
// with the blocks plus the one expected change. Comparing bytes rather than parsed values is what
// catches altered line endings, lost comments and re-encoded text.
void TestFoundation::iniWriteKeepsOtherLines()
{
    QTemporaryDir dir;
    TIniIo ini;
    ini.setIniFilePath(dir.filePath(QStringLiteral("sysini.ini")));
    // A comment, a line ended by LF alone, bytes that are no GBK, a closing blank line and a
    // last line without an ending: none of it may change.
    const QByteArray comment = TIniIo::toGbk(QStringLiteral("; 配置\r\n"));
    // The bytes FF 80 in NOTE do not decode as GBK, so a writer that decoded the whole file and
    // encoded it again could not give them back. Lines that are not being changed have to be
    // carried over as bytes.
    const QByteArray section = "[LT]\nDATAOBJECT=ACCESS\r\nNOTE=\xff\x80 x\r\n";
    const QByteArray tail = "\r\n[PORT]\r\nOPENCARD=1";
    QFile file(ini.IniFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(comment + section + tail);
    file.close();
    // Opens the file anew for each comparison, because the writes in between change it on disk.
    const auto bytes = [&] {
        file.open(QIODevice::ReadOnly);
        const QByteArray all = file.readAll();
        file.close();
        return all;
    };

    ini.writeString(QStringLiteral("LT"), QStringLiteral("UID"), QStringLiteral("张三"));
    const QByteArray uid = TIniIo::toGbk(QStringLiteral("UID=张三\r\n"));
    // A new key goes after the last filled line of its section. The blank line that begins tail
    // still stands between UID and [PORT], so the sections stay visibly apart.
    QCOMPARE(bytes(), comment + section + uid + tail);
    ini.writeInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST"), 2);
    // OPENCARD=1 had no line ending, so the write must add one first. Without it the result would
    // be the single line OPENCARD=1COMPOST=2 and both settings would be lost.
    QCOMPARE(bytes(), comment + section + uid + tail + "\r\nCOMPOST=2\r\n");
    ini.writeString(QStringLiteral("LT"), QStringLiteral("DATAOBJECT"), QStringLiteral("MSSQL"));
    // An existing key is replaced where it stands. The section header keeps its lone LF, and the
    // key does not move behind NOTE or UID.
    QCOMPARE(bytes(), comment + "[LT]\nDATAOBJECT=MSSQL\r\nNOTE=\xff\x80 x\r\n" + uid + tail + "\r\nCOMPOST=2\r\n");
    ini.writeBool(QStringLiteral("SYS"), QStringLiteral("PFLAG"), true);
    // A section that is not there yet is added at the end of the file, and true is stored as 1.
    QCOMPARE(bytes(), comment + "[LT]\nDATAOBJECT=MSSQL\r\nNOTE=\xff\x80 x\r\n" + uid + tail
                          + "\r\nCOMPOST=2\r\n[SYS]\r\nPFLAG=1\r\n");
    QCOMPARE(ini.readString(QStringLiteral("LT"), QStringLiteral("UID")).value(), QStringLiteral("张三"));
    QCOMPARE(ini.readInteger(QStringLiteral("PORT"), QStringLiteral("COMPOST")).value(), 2);
    // Several keys in one write: a changed one in place, new ones and a new section in order.
    ini.writeStrings(QStringLiteral("SYS"), {{QStringLiteral("PFLAG"), QStringLiteral("0")}, {QStringLiteral("PFM"), QStringLiteral("50")}});
    ini.writeStrings(QStringLiteral("WARN"), {{QStringLiteral("SRW"), QStringLiteral("1")}, {QStringLiteral("SRD"), QStringLiteral("3")}});
    QCOMPARE(bytes(), comment + "[LT]\nDATAOBJECT=MSSQL\r\nNOTE=\xff\x80 x\r\n" + uid + tail
                          + "\r\nCOMPOST=2\r\n[SYS]\r\nPFLAG=0\r\nPFM=50\r\n[WARN]\r\nSRW=1\r\nSRD=3\r\n");
}

// The password can stand in the file in two forms, and both must give the same clear text after
// unlocking.
void TestFoundation::iniPasswordKeepsBlanks_data()
{
    QTest::addColumn<bool>("protectedValue");
    QTest::newRow("older clear text") << false;
    QTest::newRow("protected") << true;
}

// Blanks at the ends of a password are part of it, although the other ini values are trimmed. A
// trimmed password would be refused by the server with no hint of the cause.
void TestFoundation::iniPasswordKeepsBlanks()
{
    QFETCH(bool, protectedValue);
    QTemporaryDir dir;
    // The home folder is set before Connection's paths are asked for, so the ini and key files
    // used below belong to this test.
    Session::setHome(dir.path());
    // QFile::open() creates a file but no folders, so the database folder is made first.
    QDir(dir.path()).mkpath(QStringLiteral("database"));
    const QString password = QStringLiteral("  pw 1 ");
    // In the protected form the extra blanks lie outside the encoded text and must be ignored,
    // while in clear text the blanks are the password's own. A reader therefore cannot use one
    // trimming rule for both.
    const QString stored = protectedValue ? QStringLiteral(" ") + Secrets::protect(password, Connection::keyPath()) + QStringLiteral(" ")
                                          : password;
    QFile file(Connection::iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The user name is written with blanks as well, as the counterpart: it must come back as sa.
    file.write(TIniIo::toGbk(QStringLiteral("[LT]\r\nDATAOBJECT=MSSQL\r\nUID= sa \r\nPWD=") + stored + QStringLiteral("\r\n")));
    file.close();
    Session::ini().setIniFilePath(Connection::iniPath());
    ConnectionSettings settings = Connection::readSettings().value();
    QVERIFY(Connection::usesPassword(settings));
    // An empty text is the sign of success, as with Connection::open(). The settings are passed in
    // to be changed, and the clear password is read from them afterwards.
    QCOMPARE(Connection::unlockPassword(settings), QString());
    QCOMPARE(settings.password, password);
    QCOMPARE(settings.user, QStringLiteral("sa"));
    // Written back, the blanks stay too.
    Session::ini().writeString(QStringLiteral("LT"), QStringLiteral("PWD"), password);
    // Two ways of reading the same key: readExactString() gives the seven characters as stored,
    // readString() gives "pw 1", with the blank inside kept. Code that reads a password has to use
    // the first.
    QCOMPARE(Session::ini().readExactString(QStringLiteral("LT"), QStringLiteral("PWD")).value(), password);
    QCOMPARE(Session::ini().readString(QStringLiteral("LT"), QStringLiteral("PWD")).value(), password.trimmed());
}

namespace {

// The connections of background reads registered now (kept ones, and ones opened for one read).
QStringList backgroundConnections()
{
    // Qt lists the connections of the whole process, including the test's own and those used on
    // other threads. The name prefix is what singles out the ones made for background reads.
    QStringList names = QSqlDatabase::connectionNames();
    names.removeIf([](const QString &name) { return !name.startsWith(QLatin1String("background-")); });
    return names;
}

} // namespace

// Follows the life of background connections: the first read opens one, later reads reuse it, a
// burst leaves two, a broken one is replaced, and waitForAll() lets go of them so that the
// database can be closed.
void TestFoundation::backgroundReadsKeepTheirConnection()
{
    ENGINE_DB(db);
    // The filter leaves 5 and 7, so the right answer is count 2 and sum 12. If the bound value
    // were lost and the 3 were counted too, the result would be 3 and 15.
    db.exec(QStringLiteral("insert into 额外收支 (收支类型, 金额) values ('收入', 5), ('收入', 7), ('支出', 3)"));
    SqlStatement sum;
    sum.sql = QStringLiteral("select count(*), sum(金额) from 额外收支 where 收支类型 = ?");
    sum.bind(QString(), QStringLiteral("收入"));
    // Each read answers on the window's thread; the ones that follow one another reuse the
    // connections kept open, and reads asked for at once all answer.
    QObject context;
    // The callbacks run on this thread while it waits, so the list needs no lock.
    QList<QVariantList> answers;
    // Asks for the given number of reads without waiting in between, then reports whether each one
    // answered with the right row. A failed read adds an empty list, which the size check below
    // turns into false.
    const auto read = [&](int times) {
        answers.clear();
        for (int i = 0; i < times; ++i)
            BackgroundRead::firstRow(sum, &context, [&](const Result<QVariantList> &row) { answers << (row ? row.value() : QVariantList()); });
        // The wait has to process events, because the answers are delivered through this thread's
        // event loop. A plain sleep would block the very callbacks it waits for.
        if (!QTest::qWaitFor([&] { return answers.size() == times; }, 10000))
            return false;
        for (const QVariantList &row : std::as_const(answers))
            if (row.size() != 2 || row.at(0).toInt() != 2 || row.at(1).toInt() != 12)
                return false;
        return true;
    };
    QVERIFY(read(1));
    const QStringList kept = backgroundConnections();
    QCOMPARE(kept.size(), 1);
    QVERIFY(read(1));
    // The names are compared, not only their number: closing the connection and opening another
    // would also leave one, but under a reuse rule the same one must still be there.
    QCOMPARE(backgroundConnections(), kept);
    QVERIFY(read(5));
    // Five reads at once may open more connections than are kept. The count is polled because it
    // can still change after the last answer has arrived; two is where it must settle.
    QTRY_COMPARE_WITH_TIMEOUT(backgroundConnections().size(), 2, 10000);
    if (db.kind() == Engine::Server) {
        // A kept connection ended by the server: the next read opens it anew and answers.
        QSqlQuery end(db.db());
        // Ends the other sessions of this database from the server's side, so the client finds out
        // only when it next uses the connection. The test's own session is left out, as it would
        // otherwise cut itself off.
        QVERIFY(end.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = current_database() "
                                        "and pid <> pg_backend_pid()")));
        // pg_terminate_backend() only sends a signal, so the sessions get a moment to end before
        // the next read tries one.
        QTest::qWait(100);
        QVERIFY(read(1));
    }
    // Before a database is closed or dropped, no read keeps a connection to it.
    BackgroundRead::waitForAll();
    QVERIFY(backgroundConnections().isEmpty());
    if (db.kind() == Engine::Server) {
        QSqlQuery others(db.db());
        // An empty list of names in Qt does not prove that the sessions are gone. The server is
        // asked as well, since PostgreSQL refuses to drop a database while another session is
        // connected to it.
        QVERIFY(others.exec(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()")));
        QVERIFY(others.next());
        QCOMPARE(others.value(0).toInt(), 0);
    }
    // Waiting for all reads is no final shutdown: the next one opens a connection again.
    QVERIFY(read(1));
}

// The next number is the highest one in use plus one, padded with zeros to the width given. An
// empty table therefore starts at 00001.
void TestFoundation::nextnumber()
{
    ENGINE_DB(db);
    const TBast &bast = Session::bast();
    QCOMPARE(bast.nextnumber(db.db(), QStringLiteral("客户档案"), QStringLiteral("客户编号"), 5).value(), QStringLiteral("00001"));
    // The numbers are inserted out of order, and the highest, 00041, is not the last. Taking the
    // newest row would give 00004 instead of 00042.
    for (const char *n : {"00007", "00041", "00003"})
        db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values (?, 'x')"), {QString::fromLatin1(n)});
    QCOMPARE(bast.nextnumber(db.db(), QStringLiteral("客户档案"), QStringLiteral("客户编号"), 5).value(), QStringLiteral("00042"));
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values ('99999', 'x')"));
    // The width is a minimum, not a limit: after 99999 the number grows to six digits instead of
    // failing or starting over.
    QCOMPARE(bast.nextnumber(db.db(), QStringLiteral("客户档案"), QStringLiteral("客户编号"), 5).value(), QStringLiteral("100000"));
    db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values ('100000', 'x')"));
    // As text, 99999 sorts after 100000, so a plain text maximum would propose 100000 again and
    // run into the existing row. Longer numbers have to rank above shorter ones.
    QCOMPARE(bast.nextnumber(db.db(), QStringLiteral("客户档案"), QStringLiteral("客户编号"), 5).value(), QStringLiteral("100001"));
    // Rows without a number (null, empty, blanks) do not stop the proposals.
    for (const QVariant &none : {QVariant(QMetaType::fromType<QString>()), QVariant(QStringLiteral("")), QVariant(QStringLiteral("  "))})
        db.exec(QStringLiteral("insert into 客户档案 (客户编号, 姓名) values (?, 'x')"), {none});
    // Shows that the three inserts really differ: only the typed null QVariant became an SQL null,
    // while the empty text and the blanks are stored as text. A filter on null alone would not be
    // enough.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 客户档案 where 客户编号 is null")).toLongLong(), 1LL);
    QCOMPARE(bast.nextnumber(db.db(), QStringLiteral("客户档案"), QStringLiteral("客户编号"), 5).value(), QStringLiteral("100001"));

    // A statement the database refuses comes back as a failed Result carrying its SQL text, so the
    // caller can show it and needs no exception handler.
    const Result<QString> refused = bast.nextnumber(db.db(), QStringLiteral("没有的表"), QStringLiteral("编号"), 5);
    QVERIFY2(!refused.ok(), "a refused statement must fail");
    QCOMPARE(refused.message(), QStringLiteral("SQL内容:select 编号 from 没有的表 order by 编号参数有误！"));
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values ('A12', 'x')"));
    // A12 cannot be counted up, so the draw fails rather than propose a number that ignores it.
    QVERIFY(!bast.nextnumber(db.db(), QStringLiteral("会员档案"), QStringLiteral("会员编号"), 5).ok());
}

// Ranking by length and then by text would mean sorting the table for each new number unless an
// index holds that order. The test reads the engine's query plan, so it does not depend on timing.
void TestFoundation::numberDrawFromIndex()
{
    ENGINE_DB(db);
    // A database made before the index had it not: opening it for work adds it, and the draw
    // of the next customer and member number reads that index instead of sorting the table.
    for (const QString &table : {QStringLiteral("客户档案"), QStringLiteral("会员档案")})
        db.exec(QStringLiteral("drop index ix_%1_length").arg(table));
    // The indexes dropped above stand for a database made earlier. The second call shows that the
    // additions can be repeated, which matters because they are applied at each opening for work.
    Schema::addLaterAdditions(db.db());
    Schema::addLaterAdditions(db.db()); // a second opening finds them made
    // On a nearly empty table PostgreSQL may find sorting cheaper than the index. Discouraging
    // sorts shows whether the index can serve the order at all. The setting belongs to the
    // session, so the plans must be read on this same connection.
    if (db.kind() == Engine::Server)
        db.exec(QStringLiteral("set enable_sort = off"));
    for (const auto &[table, column] : {std::pair{QStringLiteral("客户档案"), QStringLiteral("客户编号")},
                                        std::pair{QStringLiteral("会员档案"), QStringLiteral("会员编号")}}) {
        // The order by clause has to repeat the expressions of the index, length first and then
        // the column, both descending. An engine uses an index on an expression only where the
        // query contains that expression.
        QSqlQuery plan(db.db());
        QVERIFY(plan.exec(QStringLiteral("explain %1 select %3 from %2 where %3 is not null and trim(%3) <> '' "
                                         "order by length(%3) desc, %3 desc limit 1")
                              .arg(db.kind() == Engine::Embedded ? QStringLiteral("query plan") : QString(), table, column)));
        QString text;
        // The readable text is in the last column for both engines: SQLite puts it after several
        // numeric columns, and PostgreSQL has a single column.
        while (plan.next())
            text += plan.value(plan.record().count() - 1).toString() + QLatin1Char('\n');
        QVERIFY2(text.contains(QStringLiteral("ix_%1_length").arg(table)), qPrintable(text));
        // TEMP B-TREE is how SQLite reports a sort, Sort is how PostgreSQL does. The index name
        // alone would not do, since an index can be used for filtering while the rows are still
        // sorted afterwards.
        QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")) && !text.contains(QStringLiteral("Sort")), qPrintable(text));
    }
    if (db.kind() == Engine::Server)
        db.exec(QStringLiteral("reset enable_sort"));
    // Ends with a real draw over numbers of two lengths: 100000 outranks 99999, so 100001 comes
    // next.
    db.exec(QStringLiteral("insert into 会员档案 (会员编号, 姓名) values ('99999', 'x'), ('100000', 'y')"));
    QCOMPARE(Session::bast().nextnumber(db.db(), QStringLiteral("会员档案"), QStringLiteral("会员编号"), 5).value(), QStringLiteral("100001"));
}

// Works like the test above, with the ranking table: the index is dropped, restored by the later
// additions and then looked for in the plans.
void TestFoundation::rankingRowsFromIndex()
{
    ENGINE_DB(db);
    db.exec(QStringLiteral("drop index ix_租赁排名_plate_day"));
    Schema::addLaterAdditions(db.db());
    // A small table is cheaper to read through than to look up, so whole table reads are
    // discouraged for this session until the reset at the end.
    if (db.kind() == Engine::Server)
        db.exec(QStringLiteral("set enable_seqscan = off"));
    // The row settlement adds to, and the vehicle ranking's sums, without reading the table.
    const QStringList statements{
        QStringLiteral("update 租赁排名 set 出租次数 = 出租次数 + 1 where 车牌号 = 'A1' and 记录日期 = '2026-03-09'"),
        QStringLiteral("select 车牌号, sum(出租次数), sum(时长), sum(租金) from 租赁排名 where 出租次数 > 0 group by 车牌号")};
    for (const QString &statement : statements) {
        QSqlQuery plan(db.db());
        // Explaining does not carry the statement out, so the update changes nothing and needs no
        // matching row.
        QVERIFY(plan.exec(QStringLiteral("explain %1 %2").arg(db.kind() == Engine::Embedded ? QStringLiteral("query plan") : QString(), statement)));
        QString text;
        while (plan.next())
            text += plan.value(plan.record().count() - 1).toString() + QLatin1Char('\n');
        QVERIFY2(text.contains(QStringLiteral("ix_租赁排名_plate_day")), qPrintable(text));
        // The sums need the plate, the count, the duration and the rent. SQLite says COVERING
        // INDEX when it gets these from the index without visiting the table, which requires the
        // index to hold every column the query names.
        if (db.kind() == Engine::Embedded && statement.startsWith(QLatin1String("select")))
            QVERIFY2(text.contains(QStringLiteral("COVERING INDEX")), qPrintable(text));
    }
    if (db.kind() == Engine::Server)
        db.exec(QStringLiteral("reset enable_seqscan"));
}

// These numbers are the day as yyyyMMdd followed by a counter of at least five digits, and the
// counter begins again each day.
void TestFoundation::nextdaynumber()
{
    ENGINE_DB(db);
    const TBast &bast = Session::bast();
    const QDate day(2026, 3, 9);
    db.exec(QStringLiteral("insert into 车辆出租 (合同号) values ('2026030800007')"));
    // The row of 8 March with counter 00007 must not count for 9 March, so the first number of the
    // new day ends in 00001 and not in 00008.
    QCOMPARE(bast.nextdaynumber(db.db(), QStringLiteral("车辆出租"), QStringLiteral("合同号"), 5, day).value(), QStringLiteral("2026030900001"));
    db.exec(QStringLiteral("insert into 车辆出租 (合同号) values ('2026030900001')"));
    db.exec(QStringLiteral("insert into 车辆出租 (合同号) values ('2026030900002')"));
    QCOMPARE(bast.nextdaynumber(db.db(), QStringLiteral("车辆出租"), QStringLiteral("合同号"), 5, day).value(), QStringLiteral("2026030900003"));
    // Bookings count apart from rentals.
    QCOMPARE(bast.nextdaynumber(db.db(), QStringLiteral("车辆预租"), QStringLiteral("合同号"), 5, day).value(), QStringLiteral("2026030900001"));
    db.exec(QStringLiteral("insert into 车辆出租 (合同号) values ('2026030999999')"));
    // When the counter passes 99999 the whole number grows from 13 to 14 characters.
    QCOMPARE(bast.nextdaynumber(db.db(), QStringLiteral("车辆出租"), QStringLiteral("合同号"), 5, day).value(), QStringLiteral("20260309100000"));
    db.exec(QStringLiteral("insert into 车辆出租 (合同号) values ('20260309100000')"));
    // As text, 20260309100000 sorts before 2026030999999, because the first difference is 1
    // against 9. Only a comparison that puts the longer number first finds the right one to count
    // from.
    QCOMPARE(bast.nextdaynumber(db.db(), QStringLiteral("车辆出租"), QStringLiteral("合同号"), 5, day).value(), QStringLiteral("20260309100001"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Without a day argument the current date is used.
    QCOMPARE(bast.nextdaynumber(db.db(), QStringLiteral("车辆出租"), QStringLiteral("合同号"), 5).value(), today + QStringLiteral("00001"));
}

// First compares the SQL text that the helpers produce, then runs it, because text that looks
// right can still be refused or understood differently by one of the engines.
void TestFoundation::builders()
{
    ENGINE_DB(db);
    const TBast &bast = Session::bast();
    const bool file = db.kind() == Engine::Embedded;
    // Blanks around the column name are removed before it goes into the expression.
    QCOMPARE(bast.nullsum(QStringLiteral(" 租金 ")), QStringLiteral("coalesce(sum(租金),0)"));
    QCOMPARE(bast.nullcount(QStringLiteral("ID")), QStringLiteral("coalesce(count(ID),0)"));
    QCOMPARE(bast.nullzero(QStringLiteral("x")), QStringLiteral("coalesce(x,0)"));
    // The embedded engine compares dates as text, so a quoted string is enough, while the server
    // gets a typed DATE literal.
    QCOMPARE(bast.nulltoday(QStringLiteral("d"), QDate(2026, 1, 2)),
             file ? QStringLiteral("coalesce(d,'2026-01-02')") : QStringLiteral("coalesce(d, DATE '2026-01-02')"));
    QCOMPARE(bast.nullsafe(QStringLiteral("x"), QStringLiteral("str")), QStringLiteral("coalesce(x,'')"));
    QCOMPARE(bast.nullsafe(QStringLiteral("x"), QStringLiteral("sum")), bast.nullsum(QStringLiteral("x")));
    // The second argument selects the kind of fallback. A word that is not known gives an empty
    // expression, which a caller would notice only as broken SQL.
    QCOMPARE(bast.nullsafe(QStringLiteral("x"), QStringLiteral("other")), QString());
    QCOMPARE(bast.trueLiteral(), file ? QStringLiteral("1") : QStringLiteral("TRUE"));

    // The rendered expressions run on the engine and give what they promise.
    db.exec(QStringLiteral("insert into 租赁排名 (车牌号, 记录日期, 出租次数, 时长, 租金) values ('A', '2026-01-01', 1, 2.5, 100)"));
    // A sum over no rows is null in SQL, not zero. No row has plate B, so this runs into exactly
    // that case, and the line below checks that a real sum passes through unchanged.
    QCOMPARE(db.scalar(QStringLiteral("select ") + bast.nullsum(QStringLiteral("租金")) + QStringLiteral(" from 租赁排名 where 车牌号='B'")).toDouble(), 0.0);
    QCOMPARE(db.scalar(QStringLiteral("select ") + bast.nullsum(QStringLiteral("租金")) + QStringLiteral(" from 租赁排名")).toDouble(), 100.0);
    QCOMPARE(db.scalar(QStringLiteral("select ") + bast.nullcount(QStringLiteral("车牌号")) + QStringLiteral(" from 租赁排名 where 车牌号='B'")).toLongLong(), 0LL);
    // Values are bound in the form that dateTimeValue() makes for the engine. The afternoon time
    // is there so that cutting it down to the day has something to remove.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 租车时间) values ('1', ?)"), {bast.dateTimeValue(QDateTime(QDate(2026, 2, 3), QTime(17, 45)))});
    db.exec(QStringLiteral("insert into 车辆出租 (合同号) values ('2')"));
    // A time is bound to the whole second on both engines: the server's timestamp(0) would round
    // it up, here into the next day.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 租车时间) values ('3', ?)"),
            {bast.dateTimeValue(QDateTime(QDate(2026, 3, 3), QTime(23, 59, 59, 700)))});
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 租车时间 from 车辆出租 where 合同号='3'"))),
             QDateTime(QDate(2026, 3, 3), QTime(23, 59, 59)));
    const QString dayExpr = bast.dateonly(QStringLiteral("租车时间"));
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select ") + dayExpr + QStringLiteral(" from 车辆出租 where 合同号='1'"))), QDate(2026, 2, 3));
    // Contract 2 has no rental time, and dateonly() puts the current date in its place. Totals by
    // day will therefore count such a row as today's.
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select ") + dayExpr + QStringLiteral(" from 车辆出租 where 合同号='2'"))), QDate::currentDate());
    // The expression must also work in a condition against a bound day. Contract 1 matches;
    // contract 2 reads as today and contract 3 is of 3 March.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆出租 where ") + dayExpr + QStringLiteral(" = ?"), {bast.dateValue(QDate(2026, 2, 3))}).toLongLong(), 1LL);
    QCOMPARE(db.scalar(QStringLiteral("select ") + bast.nullsafe(QStringLiteral("车牌号"), QStringLiteral("str")) + QStringLiteral(" from 车辆出租 where 合同号='2'")).toString(), QString());
    // Matching ignores ASCII case on both engines.
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('Jb-123')"));
    // The operator comes from likeOp() because LIKE ignores ASCII case in SQLite but not in
    // PostgreSQL. With the wrong one, %jb% would miss Jb-123 on the server.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆档案 where 车牌号 ") + bast.likeOp() + QStringLiteral(" ?"), {QStringLiteral("%jb%")}).toLongLong(), 1LL);
}

// Compares the schema described in code with the tables the engine really has, then checks the
// values a row gets when a form leaves columns out.
void TestFoundation::schemaColumnsAndDefaults()
{
    ENGINE_DB(db);
    for (const Schema::Table &table : Schema::tables()) {
        // Qt returns an empty record for a table that does not exist, so the check below tells a
        // missing table from a missing column.
        const QSqlRecord record = db.db().record(table.name);
        QVERIFY2(!record.isEmpty(), qPrintable(table.name));
        for (const Schema::Column &column : table.columns)
            QVERIFY2(record.contains(column.name), qPrintable(table.name + QLatin1Char('.') + column.name));
    }
    // The loop above follows Schema::tables() and would not notice a table removed from there.
    // This list is written out by hand so that such a removal fails; a new table has to be added
    // here to be guarded too.
    QStringList expected{QStringLiteral("管理员"), QStringLiteral("车辆档案"), QStringLiteral("车辆类型"), QStringLiteral("车辆名称"),
                         QStringLiteral("车辆颜色"), QStringLiteral("车辆燃油"), QStringLiteral("车辆保险"), QStringLiteral("加油登记"),
                         QStringLiteral("车辆保养"), QStringLiteral("维修登记"), QStringLiteral("违章登记"), QStringLiteral("事故登记"),
                         QStringLiteral("客户档案"), QStringLiteral("会员档案"), QStringLiteral("司机档案"), QStringLiteral("车辆编号"),
                         QStringLiteral("担保人"), QStringLiteral("车辆出租"), QStringLiteral("车辆预租"), QStringLiteral("预租撤消"),
                         QStringLiteral("租赁合同"), QStringLiteral("分期结算"), QStringLiteral("违章押金"), QStringLiteral("违章"),
                         QStringLiteral("租赁排名"), QStringLiteral("额外收支"), QStringLiteral("收支预制"), QStringLiteral("扣除押金"),
                         QStringLiteral("预租排名")};
    for (const QString &name : expected)
        QVERIFY2(Schema::table(name), qPrintable(name));

    // Database defaults the forms rely on.
    db.exec(QStringLiteral("insert into 车辆出租 (合同号) values ('2026010100001')"));
    // The insert named only the contract number, so what is read here comes from the column's
    // default.
    QCOMPARE(db.scalar(QStringLiteral("select 实收金额 from 车辆出租")).toDouble(), 0.0);
    QVERIFY(!SqlRead::yes(db.scalar(QStringLiteral("select 分期结算 from 车辆出租"))));
    db.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('A1')"));
    QCOMPARE(db.scalar(QStringLiteral("select 违规次数 + 出险次数 from 车辆档案")).toLongLong(), 0LL);
    // A new vehicle is available for rent from the start without the form having to set its state.
    QCOMPARE(db.scalar(QStringLiteral("select 状态 from 车辆档案")).toString(), QStringLiteral("待租"));
    db.exec(QStringLiteral("insert into 司机档案 (姓名) values ('张三')"));
    QCOMPARE(db.scalar(QStringLiteral("select 违章次数 + 出险次数 from 司机档案")).toLongLong(), 0LL);
    db.exec(QStringLiteral("insert into 客户档案 (客户编号) values ('00001')"));
    QVERIFY(!SqlRead::yes(db.scalar(QStringLiteral("select 黑名单 from 客户档案"))));

    // The default operator holds every right and only a hash of the password.
    QSqlQuery op(db.db());
    // The test adds no operator itself, so the row read here is the one made together with the
    // database. Without it nobody could log in to a new installation.
    QVERIFY(op.exec(QStringLiteral("select * from 管理员")) && op.next());
    QCOMPARE(op.value(QStringLiteral("名称")).toString(), QStringLiteral("超级管理员"));
    QVERIFY(Secrets::isHashed(op.value(QStringLiteral("密码")).toString()));
    // The list consists of column names of the operator table, one yes or no column for each
    // right, and the failing name is printed as the message.
    for (const char *right : {"系统管理", "车辆管理", "人员管理", "租车管理", "系统查询", "账目统计", "排名统计", "数据维护", "修改删除"})
        QVERIFY2(SqlRead::yes(op.value(QString::fromUtf8(right))), right);
}

// Guards the columns that collect joined lists or free text against a limit of 255 characters. A
// value that is too long must come back whole on both engines, neither cut nor refused.
void TestFoundation::longListsAndRemarks()
{
    ENGINE_DB(db);
    QString plates;
    QString drivers;
    for (int i = 1; i <= 30; ++i) {
        // An entry such as 辽AD12301/ has 9 characters, so 30 of them make 270. The driver entries
        // are also 9 characters long and pass the limit in the same way.
        plates += QStringLiteral("辽AD%1/").arg(12300 + i);
        drivers += QStringLiteral("司机欧阳娜娜%1/").arg(10 + i);
    }
    QVERIFY(plates.size() > 255 && drivers.size() > 255);
    const QString remark = QString(2000, QChar(0x5907)); // 备 …
    const QString photo = QStringLiteral("/home/照片/") + QString(300, QLatin1Char('p')) + QStringLiteral(".jpg");
    // Every table that keeps a plate list, a driver list, a photo path or a remark.
    const QList<QPair<QString, QStringList>> rows{
        {QStringLiteral("车辆出租"), {QStringLiteral("车牌号"), QStringLiteral("司机"), QStringLiteral("备注")}},
        {QStringLiteral("车辆预租"), {QStringLiteral("车牌号"), QStringLiteral("司机")}},
        {QStringLiteral("预租撤消"), {QStringLiteral("车牌号"), QStringLiteral("司机")}},
        {QStringLiteral("额外收支"), {QStringLiteral("备注")}},
        {QStringLiteral("收支预制"), {QStringLiteral("收支备注信息")}},
        {QStringLiteral("客户档案"), {QStringLiteral("照片路径"), QStringLiteral("备注")}},
        {QStringLiteral("会员档案"), {QStringLiteral("照片路径"), QStringLiteral("备注")}},
        {QStringLiteral("车辆档案"), {QStringLiteral("图片路径"), QStringLiteral("备注")}},
        {QStringLiteral("维修登记"), {QStringLiteral("备注")}},
    };
    // Picks the sample by column name. The ending 路径 covers both the photo and the picture path,
    // and a name that matches nothing, such as 收支备注信息, gets the long remark.
    const auto valueFor = [&](const QString &column) {
        return column == QLatin1String("车牌号") ? plates
             : column == QLatin1String("司机")   ? drivers
             : column.endsWith(QLatin1String("路径")) ? photo
                                                     : remark;
    };
    for (const auto &[table, columns] : rows) {
        QVariantList values;
        QStringList marks;
        for (const QString &column : columns) {
            // Checks the declared kind besides the stored value, because SQLite does not enforce
            // the length of a text column and would keep long text under any declaration. The
            // column has to be in the schema, as the result of the search is used directly.
            QCOMPARE(int(std::find_if(Schema::table(table)->columns.cbegin(), Schema::table(table)->columns.cend(),
                                      [&](const Schema::Column &c) { return c.name == column; })
                             ->kind),
                     int(Schema::Kind::Memo));
            values << valueFor(column);
            marks << QStringLiteral("?");
        }
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
        // The select needs no condition, since the row just inserted is the only one in its table.
        for (const QString &column : columns)
            QCOMPARE(db.scalar(QStringLiteral("select %1 from %2").arg(column, table)).toString(), valueFor(column));
    }
}

// Numbers are proposed by reading the highest one, so two workstations can be offered the same.
// The unique rule in the database is what finally stops the second insert.
void TestFoundation::uniqueContractNumber()
{
    ENGINE_DB(db);
    QSqlQuery query(db.db());
    QVERIFY(query.exec(QStringLiteral("insert into 车辆出租 (合同号) values ('2026010100001')")));
    // A refused insert must leave the connection usable for the statements after it. Inside a
    // transaction PostgreSQL would refuse everything until a rollback, so these run outside one.
    QVERIFY(!query.exec(QStringLiteral("insert into 车辆出租 (合同号) values ('2026010100001')")));
    QVERIFY(query.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('A1')")));
    QVERIFY(!query.exec(QStringLiteral("insert into 车辆档案 (车牌号) values ('A1')")));
    QVERIFY(query.exec(QStringLiteral("insert into 客户档案 (客户编号) values ('00001')")));
    QVERIFY(!query.exec(QStringLiteral("insert into 客户档案 (客户编号) values ('00001')")));
}

// Writes through dateTimeValue() and dateValue() and reads through SqlRead, the pair that hides
// how each engine stores a date.
void TestFoundation::datesRoundTrip()
{
    ENGINE_DB(db);
    const TBast &bast = Session::bast();
    const QDateTime start(QDate(2026, 5, 1), QTime(9, 30));
    db.exec(QStringLiteral("insert into 车辆出租 (合同号, 租车时间, 登记日期) values ('1', ?, ?)"),
            {bast.dateTimeValue(start), bast.dateValue(QDate(2026, 5, 1))});
    QCOMPARE(SqlRead::dateTime(db.scalar(QStringLiteral("select 租车时间 from 车辆出租"))), start);
    QCOMPARE(SqlRead::date(db.scalar(QStringLiteral("select 登记日期 from 车辆出租"))), QDate(2026, 5, 1));
    // Comparisons by day and by time work on the stored form.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆出租 where 租车时间 < ?"),
                       {bast.dateTimeValue(QDateTime(QDate(2026, 5, 1), QTime(10, 0)))}).toLongLong(), 1LL);
    // Between includes both ends, and the stored day equals the upper one. A day kept with a time
    // of day would fall outside and the count would be 0.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 车辆出租 where 登记日期 between ? and ?"),
                       {bast.dateValue(QDate(2026, 4, 30)), bast.dateValue(QDate(2026, 5, 1))}).toLongLong(), 1LL);
}

// Covers the operator's password, which is only ever verified. The server password further down is
// different: it must be recovered, so it is encrypted and not hashed.
void TestFoundation::passwords()
{
    const QString hash = Secrets::hashPassword(QStringLiteral("秘密-1"));
    QVERIFY(Secrets::isHashed(hash));
    QVERIFY(!hash.contains(QStringLiteral("秘密")));
    QVERIFY(Secrets::verifyPassword(QStringLiteral("秘密-1"), hash));
    QVERIFY(!Secrets::verifyPassword(QStringLiteral("秘密-2"), hash));
    // Clear text kept by an older installation is still accepted.
    QVERIFY(Secrets::verifyPassword(QStringLiteral("abc"), QStringLiteral("abc")));
    // The fallback for clear text still compares the whole text. It must not accept a password
    // merely because the stored value is no hash.
    QVERIFY(!Secrets::verifyPassword(QStringLiteral("abd"), QStringLiteral("abc")));
}

// The database holds identity numbers, so its files must be closed to the group and to others,
// both when created and when an existing file is opened.
void TestFoundation::embeddedFilesOwnerOnly()
{
    // A mask of the rights nobody but the owner may have. Anding it with a file's permissions must
    // leave nothing, whatever the owner's own rights are.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QTemporaryDir dir;
    ConnectionSettings settings;
    settings.kind = Engine::Embedded;
    settings.databaseFile = dir.filePath(QStringLiteral("dovuvezi.mdb"));
    Provision::createEmbeddedDatabase(settings.databaseFile, QStringLiteral("pw"));
    QCOMPARE(QFile::permissions(settings.databaseFile) & others, QFileDevice::Permissions());

    // A file left readable by everyone (an older installation, a copy) is closed at open, and
    // the files SQLite adds beside it follow.
    QVERIFY(QFile::setPermissions(settings.databaseFile, QFile::permissions(settings.databaseFile) | QFileDevice::ReadOther
                                                             | QFileDevice::ReadGroup));
    // The block below ends before the connection is removed, so that the query is destroyed first.
    // Qt requires this: removing a connection that a query still uses leaves that query invalid
    // and prints a warning.
    const QString name = QStringLiteral("owner-only");
    {
        QCOMPARE(Connection::open(name, settings), QString());
        QSqlQuery query(Connection::named(name));
        // A write is needed before the files are checked, because SQLite creates the -wal and -shm
        // files only when the database is used in write-ahead mode.
        QVERIFY(query.exec(QStringLiteral("insert into 客户档案 (客户编号, 证件号码) values ('00001', '110101199001011234')")));
        // Has to run while the connection is open, since SQLite normally deletes both extra files
        // when the last connection closes. The empty suffix stands for the database file itself.
        for (const char *suffix : {"", "-wal", "-shm"}) {
            const QString path = settings.databaseFile + QLatin1String(suffix);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            QVERIFY2((QFile::permissions(path) & others) == QFileDevice::Permissions(), qPrintable(path));
        }
        Connection::named(name).close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The password is kept as encrypted text in the ini file, with its key in a separate file. Either
// one alone does not give the password back.
void TestFoundation::protectedServerPassword()
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("sysini.key"));
    // The clear text holds letters no encoding of the cipher text can, so finding them in what
    // is stored means the password was kept in the clear (two ASCII letters turned up in the
    // random cipher text now and then).
    const QString stored = Secrets::protect(QStringLiteral(" 口令pw 1 "), key);
    QVERIFY(stored.startsWith(QStringLiteral("ENC1:")));
    QVERIFY(!stored.contains(QStringLiteral("口令")));
    QCOMPARE(QFile(key).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    QCOMPARE(Secrets::unprotect(stored, key), QStringLiteral(" 口令pw 1 "));
    // Text without the ENC1: prefix is handed back unchanged, which lets a clear password from an
    // older ini file still be used.
    QCOMPARE(Secrets::unprotect(QStringLiteral("clear"), key), QStringLiteral("clear"));
    QFile::remove(key);
    // Without its key the value cannot be read, and this is reported by an exception. An empty or
    // garbled password returned here would look like a wrong password at the server.
    QVERIFY_THROWS_EXCEPTION(FoundationError, Secrets::unprotect(stored, key));
}

// Halves are rounded away from zero: 12.5 becomes 13 and -12.5 becomes -13, where rounding to even
// would give 12 and -12. The column exact is the unrounded amount without needless zeros.
void TestFoundation::money_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exact");
    QTest::newRow("whole") << 12.5 << 0 << QStringLiteral("13") << QStringLiteral("12.5");
    QTest::newRow("negative half") << -12.5 << 0 << QStringLiteral("-13") << QStringLiteral("-12.5");
    QTest::newRow("one decimal") << 0.05 << 1 << QStringLiteral("0.1") << QStringLiteral("0.05");
    // The half here lies in the third decimal of a number that a double cannot hold exactly, so
    // rounding the binary value directly could go either way. The amount has to be treated as the
    // decimal 1234.005, giving 1234.01.
    QTest::newRow("two decimals") << 1234.005 << 2 << QStringLiteral("1234.01") << QStringLiteral("1234.005");
    // An amount that rounds to nothing must lose its minus sign as well, so that no list shows
    // -0.00.
    QTest::newRow("tiny negative") << -0.004 << 2 << QStringLiteral("0.00") << QStringLiteral("-0.004");
    QTest::newRow("whole yuan") << 600.0 << 0 << QStringLiteral("600") << QStringLiteral("600");
    QTest::newRow("zero") << 0.0 << 2 << QStringLiteral("0.00") << QStringLiteral("0");
}

void TestFoundation::money()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(QString, exact);
    QCOMPARE(Money::fromDouble(value).toString(decimals), text);
    // The exact text reads back as the same amount.
    QCOMPARE(Money::fromDouble(value).exactText(), exact);
    QCOMPARE(Money::fromText(exact), Money::fromDouble(value));
    // As doubles, 0.1 + 0.2 is slightly more than 0.3. The sum of the amounts must still equal
    // 0.3, or totals would not match their parts.
    QCOMPARE((Money::fromDouble(0.1) + Money::fromDouble(0.2)), Money::fromDouble(0.3));
}

// For refused text the amount is still zero, the same as for an empty field, so only the flag
// tells an input error from nothing entered.
void TestFoundation::moneyFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("amount");
    QTest::newRow("empty is zero") << QString() << true << QStringLiteral("0.00");
    QTest::newRow("blanks kept out") << QStringLiteral(" 12.5 ") << true << QStringLiteral("12.50");
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false << QStringLiteral("0.00");
    QTest::newRow("a point alone") << QStringLiteral(".") << false << QStringLiteral("0.00");
    QTest::newRow("letters") << QStringLiteral("abc") << false << QStringLiteral("0.00");
    // Found by the amount fuzzer: these parse as numbers but are no amount of money.
    QTest::newRow("infinity") << QStringLiteral("inf") << false << QStringLiteral("0.00");
    QTest::newRow("not a number") << QStringLiteral("nan") << false << QStringLiteral("0.00");
    QTest::newRow("beyond a trillion") << QStringLiteral("1e300") << false << QStringLiteral("0.00");
}

void TestFoundation::moneyFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, amount);
    // Starts as the opposite of the expected answer, so the test also fails if fromText() never
    // sets the flag.
    bool parsed = !ok;
    QCOMPARE(Money::fromText(text, &parsed).toString(2), amount);
    QCOMPARE(parsed, ok);
}

// Supplies main() with an application object, which the event loop of the background reads needs.
// The include after it is required because the class with Q_OBJECT is declared in a source file,
// so its generated code has to be compiled in here.
QTEST_MAIN(TestFoundation)
#include "tst_foundation.moc"
