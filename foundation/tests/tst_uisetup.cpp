#include "uisetup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TestUiSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void standardTextsInChinese_data();
    void standardTextsInChinese();
    void messageBoxButtons();
    void installationReportsTheCatalog();

private:
    bool m_catalog = false;
};

void TestUiSetup::initTestCase()
{
    m_catalog = QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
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
    QCOMPARE(box.button(button)->text().remove(QLatin1Char('&')), text);
}

void TestUiSetup::messageBoxButtons()
{
    if (!m_catalog)
        QSKIP("qtbase_zh_CN.qm is not installed (package qt6-translations-l10n)");
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("确定吗？"),
                    QMessageBox::Yes | QMessageBox::No);
    QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
    QVERIFY(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
}

void TestUiSetup::installationReportsTheCatalog()
{
    QCOMPARE(UiSetup::installQtTranslations(*qApp), m_catalog);
}

QTEST_MAIN(TestUiSetup)
#include "tst_uisetup.moc"
