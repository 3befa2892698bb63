#include "commands.h"

#include <QHash>

namespace {
QHash<QString, Commands::Opener> &registry()
{
    static QHash<QString, Commands::Opener> map;
    return map;
}
} // namespace

void Commands::add(const QString &command, Opener opener) { registry().insert(command, std::move(opener)); }

Commands::Opener Commands::find(const QString &command) { return registry().value(command); }
