#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>

// Installs the program's catalog on the server: every table and the default operator.
namespace ServerCatalog {

// Creates the catalog. When one of that name exists, the new catalog is built beside it
// under a temporary name and only then swapped in; the replaced catalog is kept under
// "<catalog>_old_<yyyyMMddhhmmss>". Any failure leaves the existing catalog as it was.
// Returns the name the replaced catalog is kept under, empty when there was none. Throws
// FoundationError.
QString install(const ConnectionSettings &settings, const QString &catalog, const QString &initialPassword);

// Whether a catalog of that name exists on the server; throws when the server is unreachable.
bool exists(const ConnectionSettings &settings, const QString &catalog);

// Catalogs kept by earlier replacements of this catalog.
QStringList replacedCopies(const ConnectionSettings &settings, const QString &catalog);

} // namespace ServerCatalog
