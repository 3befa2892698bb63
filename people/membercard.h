#pragma once

#include <QString>

enum class CardWrite { NoNumber, Written, Failed };

// Writes the trimmed member number onto the card in the reader opened at login; an empty
// number leaves the reader untouched. Nothing is written to the database.
CardWrite writemembercard(const QString &number);
