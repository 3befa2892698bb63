#pragma once

#include <QString>

enum class CardWrite { NoNumber, TooLong, Written, Failed };

// Writes the trimmed member number onto the card in the reader opened at login. An empty
// number, or one longer than the card's 250 bytes, leaves the reader untouched, so that a
// card never carries a cut-off number. Nothing is written to the database.
CardWrite writemembercard(const QString &number);
