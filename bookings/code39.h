#pragma once

#include "report/report.h"

#include <QChar>
#include <QRectF>
#include <QString>

// Code 39 as the booking voucher prints it: the modulo-43 check character after the payload.
// The bars come from the report layer's barcode (zint); this names the symbol's content.
namespace Code39 {
// True when every character of the text has a Code 39 symbol (digits, capitals, " -.$/+%").
bool encodable(const QString &text);
// The modulo-43 check character of an encodable text; a null character otherwise.
QChar checkCharacter(const QString &text);
// What a scanner reads from the whole symbol: "*", the text, its check character, "*".
QString symbolText(const QString &text);
// Places the barcode of the text, the text itself under it, into a report block.
ReportItem &place(ReportBlock &block, const QRectF &rect, const QString &text, double textPointSize = 9);
} // namespace Code39
