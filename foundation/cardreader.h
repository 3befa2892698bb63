#pragma once

#include <QString>

// The member-card reader/writer: four calls, 0 meaning success. The device behind them is
// chosen by configuration: a serial port (PORT COMPOST) or, when PORT CARDFILE names a file,
// a card file that holds the card's text (for demonstrations and tests).
int HCE300_Open(int port);
int HCE300_Read(int mode, char *buffer); // buffer of 251 bytes, zero-ended text
int HCE300_Write(int mode, const char *text);
int HCE300_Close();

namespace CardReader {
// Card file used instead of a serial device; empty for the serial port.
void setCardFile(const QString &path);
QString cardFile();
// Reads the card's text into a QString; returns the call's result.
int readText(QString *text);
// Writes a text of at most 250 bytes; returns the call's result.
int writeText(const QString &text);
} // namespace CardReader
