#include "uisetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#if __has_include(<fontconfig/fontconfig.h>)
#include <fontconfig/fontconfig.h>
#define UISETUP_FONTCONFIG 1
#endif

#include <future>

namespace UiSetup {

QString applicationTitle() { return QStringLiteral("岚拓汽车租赁管理系统"); }

namespace {
std::future<void> fontsRead; // fontconfig's configuration, read by readFontsEarly()
} // namespace

void readFontsEarly()
{
#ifdef UISETUP_FONTCONFIG
    // Qt's font database starts from the same configuration, which fontconfig loads once per
    // process; reading it is most of what the first measured text costs.
    if (!fontsRead.valid())
        fontsRead = std::async(std::launch::async, [] { FcInit(); });
#endif
}

void apply(QApplication &app)
{
    if (fontsRead.valid())
        fontsRead.get();
    QApplication::setApplicationName(QStringLiteral("dovuvezi"));
    QApplication::setApplicationDisplayName(applicationTitle());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Without the Simplified Chinese family first, fontconfig may pick Japanese glyph shapes.
    QFont font = app.font();
    QStringList families{QStringLiteral("Noto Sans CJK SC")};
    for (const QString &family : font.families())
        if (!families.contains(family))
            families << family;
    if (!families.contains(font.family()))
        families << font.family();
    font.setFamilies(families);
    QApplication::setFont(font);
    QLocale::setDefault(programLocale());
    installQtTranslations(app);
}

QLocale programLocale()
{
    // Numbers stay as the program writes them, without group separators.
    QLocale chinese(QLocale::Chinese, QLocale::China);
    chinese.setNumberOptions(QLocale::OmitGroupSeparator);
    return chinese;
}

bool installQtTranslations(QApplication &app)
{
    // Standard dialogs and buttons (file chooser, print preview, message boxes) are Qt's own;
    // the program speaks Chinese whatever the machine's locale is.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace UiSetup
