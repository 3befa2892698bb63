#pragma once

class QApplication;
class QString;

// The look of every window: the program's title, the Fusion style, an application font that
// draws Chinese with Simplified Chinese glyph shapes, and Qt's own Chinese texts.
namespace UiSetup {

QString applicationTitle();
// Sets title, style, font and Qt's translations on the running application.
void apply(QApplication &app);
// Installs Qt's Simplified Chinese translations (qtbase_zh_CN.qm from Qt's translation
// folder); false when the file is missing or unreadable.
bool installQtTranslations(QApplication &app);

} // namespace UiSetup
