#pragma once

class QApplication;
class QLocale;
class QString;

// The look of every window: the program's title, the Fusion style, an application font that
// draws Chinese with Simplified Chinese glyph shapes, Qt's own Chinese texts, and Chinese
// (China) as the program's locale whatever the machine's, so that calendars and dates in the
// locale's formats are Chinese.
namespace UiSetup {

QString applicationTitle();
// Starts reading the machine's font configuration on a worker thread, before the application
// is made, so that it goes on while the application connects to the display; apply() waits
// for it. The first window then measures its texts without waiting for the whole set of fonts.
void readFontsEarly();
// Sets title, style, font, locale and Qt's translations on the running application; before
// any window is made, since a widget takes the locale it is created with.
void apply(QApplication &app);
// Chinese (China), numbers without group separators.
QLocale programLocale();
// Installs Qt's Simplified Chinese translations (qtbase_zh_CN.qm from Qt's translation
// folder); false when the file is missing or unreadable.
bool installQtTranslations(QApplication &app);

} // namespace UiSetup
