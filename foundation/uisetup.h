#pragma once

class QApplication;
class QString;

// The look of every window: the program's title, the Fusion style, and an application font
// that draws Chinese with Simplified Chinese glyph shapes.
namespace UiSetup {

QString applicationTitle();
// Sets title, style and font on the running application.
void apply(QApplication &app);

} // namespace UiSetup
