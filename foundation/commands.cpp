/*
 * Keeps one map from command caption to opener; adding a caption again replaces its opener, and
 * finding an unknown one returns an empty function.
 */
#include "commands.h"
#include "formservice.h"

#include <QDialog>
#include <QHash>
#include <memory>

namespace {
QHash<QString, Commands::Opener> &registry()
{
    static QHash<QString, Commands::Opener> map;
    return map;
}
} // namespace

void Commands::add(const QString &command, Opener opener) { registry().insert(command, std::move(opener)); }

Commands::Opener Commands::find(const QString &command) { return registry().value(command); }

void Commands::addForm(const QString &command, FormFactory create)
{
    add(command, [create = std::move(create)](QWidget *parent) {
        // Deletes the form once exec returns, rather than leaving it to the parent.
        const std::unique_ptr<QDialog> form(create(parent));
        FormService::exec(form.get());
    });
}
