#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>

// A small shared shop for the robustness runs: few vehicles, so that workstations contend.
namespace StressShop {

struct Target
{
    ConnectionSettings settings; // the embedded file, or the server
    QString catalog;             // the server catalog
};

// Creates the database with its tables and fills the shop; throws FoundationError.
void create(const Target &target, int vehicles, int customers);
// Opens the shared connection on the shop and sets the program-wide values; throws.
void open(const Target &target, const QString &operatorName);

// Every broken invariant, one line each; empty when the data is sound.
QStringList violations();

} // namespace StressShop
