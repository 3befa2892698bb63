#include "uisetup.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace UiSetup {

QString applicationTitle() { return QStringLiteral("岚拓汽车租赁管理系统"); }

void apply(QApplication &app)
{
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
}

} // namespace UiSetup
