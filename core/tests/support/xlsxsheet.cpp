/*
 * Reads an exported workbook back for the tests by running a Python script on it. readSheet()
 * hands the script and the file name to python3; the script resolves shared strings and style
 * indexes and prints one JSON object, which is split here into cells keyed by reference, such as
 * B3, and widths keyed by column number. It opens xl/worksheets/sheet1.xml and no other sheet.
 */
#include "xlsxsheet.h"

#include <QDebug>
#include <QJsonDocument>
#include <QProcess>

// Reads an .xlsx back (a zip of XML parts) with Python's standard library: every cell with
// its type, value, font and borders, and the column widths.
static const char *reader = R"PY(
import json, sys, zipfile
import xml.etree.ElementTree as ET
M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall(M + 'si'):
        shared.append(''.join(t.text or '' for t in si.iter(M + 't')))
styles = ET.fromstring(z.read('xl/styles.xml'))
fonts = []
for f in styles.find(M + 'fonts').findall(M + 'font'):
    sz, col = f.find(M + 'sz'), f.find(M + 'color')
    fonts.append({'bold': f.find(M + 'b') is not None, 'size': float(sz.get('val')) if sz is not None else 0,
                  'color': col.get('rgb') if col is not None and col.get('rgb') else ''})
borders = []
for b in styles.find(M + 'borders').findall(M + 'border'):
    sides = {}
    for side in ('left', 'right', 'top', 'bottom'):
        e = b.find(M + side)
        if e is not None and e.get('style'):
            c = e.find(M + 'color')
            sides[side] = e.get('style') + ':' + (c.get('rgb') if c is not None else '')
    borders.append(sides)
xfs = [(int(x.get('fontId', 0)), int(x.get('borderId', 0))) for x in styles.find(M + 'cellXfs').findall(M + 'xf')]
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
cells = {}
for c in sheet.iter(M + 'c'):
    t, v = c.get('t', 'n'), c.find(M + 'v')
    if t == 's':
        value = shared[int(v.text)]
    elif t == 'inlineStr':
        value = ''.join(x.text or '' for x in c.iter(M + 't'))
    else:
        value = v.text if v is not None else ''
    font, border = xfs[int(c.get('s', 0))]
    cells[c.get('r')] = {'type': 'text' if t in ('s', 'inlineStr', 'str') else ('blank' if v is None else t),
                         'value': value, 'bold': fonts[font]['bold'], 'size': fonts[font]['size'],
                         'color': fonts[font]['color'], 'border': borders[border]}
widths = {}
for col in sheet.iter(M + 'col'):
    for i in range(int(col.get('min')), int(col.get('max')) + 1):
        widths[str(i)] = float(col.get('width'))
print(json.dumps({'cells': cells, 'widths': widths}))
)PY";



Sheet readSheet(const QString &file)
{
    QProcess python;
    // The arguments go as a list and not through a shell, so a path with blanks or Chinese needs
    // no quoting. With -c the file becomes sys.argv[1] in the script.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(reader), file});
    python.waitForFinished(30000);
    const QByteArray out = python.readAllStandardOutput();
    // A script that stops early has printed no JSON, as printing is its last step. The sheet is
    // then empty, has() is false for each cell, and the warning shows Python's reason.
    if (python.exitCode() != 0)
        qWarning() << python.readAllStandardError();
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    // One col element can span several columns: min 2 and max 4 give the keys 2, 3 and 4, which
    // Sheet::width() looks up by number.
    return {root.value(QStringLiteral("cells")).toObject(), root.value(QStringLiteral("widths")).toObject()};
}
