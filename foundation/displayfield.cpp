/*
 * Gives a line edit, new or existing, the look and behaviour of a display-only field.
 */
#include "displayfield.h"

#include <QLineEdit>
#include <QPalette>

namespace DisplayField {

QLineEdit *create(QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    apply(edit);
    return edit;
}

void apply(QLineEdit *edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    // The groups hold separate colours, so each takes its own window colour and the field still
    // blends in when disabled or inactive.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    edit->setPalette(palette);
}

} // namespace DisplayField
