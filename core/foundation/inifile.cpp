/*
 * Reads and edits single settings in a GBK-coded INI file without disturbing the lines around
 * them. Each call loads the file afresh and splits it into lines that hold both decoded text for
 * lookups and raw bytes for writing back, so a changed path or file shows at the next call. The
 * typed readers and writers are thin layers over one lookup, exactValue(), and one rewrite,
 * store(). Those two report trouble by throwing FoundationError, and the public calls turn it into
 * a refusal through attempt(). The path has to be set first, or each read and write is refused.
 */
#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <iconv.h>


namespace {

// Lenient conversion: what cannot be converted is dropped and the rest kept. If iconv knows no
// such pair of encodings, the input comes back unchanged.
QByteArray convert(const QByteArray &input, const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return input;
    // Room for the worst growth, so that a failure of iconv below means bad input and not a full
    // buffer: 10 bytes of input get 56 of output.
    QByteArray out(input.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = input.size();
    char *outPtr = out.data();
    size_t outLeft = out.size();
    // iconv moves in, inLeft, outPtr and outLeft itself and stops at the first bad byte, so the
    // next round resumes where it stopped. Skipping a byte shortens inLeft each time, which
    // guarantees an end.
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            // Skip a byte that does not belong to the code page instead of losing the rest.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    // outLeft is the part of the buffer left unused; without the cut the result would end in
    // uninitialized bytes.
    out.truncate(out.size() - static_cast<int>(outLeft));
    return out;
}

// Converts all of input or nothing.
std::optional<QByteArray> convertStrictly(const QByteArray &input, const char *to, const char *from)
{
    // Unlike convert(), a missing converter is a failure here, since passing the input through
    // would put undecided bytes into the file.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray out(input.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = input.size();
    char *outPtr = out.data();
    size_t outLeft = out.size();
    // One call has to take the whole input; an invalid or unfinished character makes it fail, and
    // nothing converted up to there is handed out.
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.truncate(out.size() - static_cast<int>(outLeft));
    return out;
}

// One line of the file: its bytes exactly as stored (with its line ending), so that a write
// leaves every line it does not change byte for byte as it was.
struct IniLine
{
    QString section;
    QString key; // empty for headers, comments and blank lines
    QString text; // decoded, without the line ending
    QByteArray bytes;
};

// Splits the content so that joining the bytes of the lines gives the same content again, which
// store() relies on. Lines before the first header get an empty section name.
QList<IniLine> parse(const QByteArray &content)
{
    QList<IniLine> lines;
    QString section;
    qsizetype from = 0;
    while (from < content.size()) {
        // "\n" never occurs inside a GBK character, so the file splits safely on bytes.
        qsizetype end = content.indexOf('\n', from);
        // The end lies past the "\n", so the ending stays with its line; a last line without one
        // runs to the end of the content.
        end = end < 0 ? content.size() : end + 1;
        IniLine entry;
        entry.bytes = content.mid(from, end - from);
        from = end;
        QByteArray bare = entry.bytes;
        while (bare.endsWith('\n') || bare.endsWith('\r'))
            bare.chop(1);
        entry.text = TIniIo::fromGbk(bare);
        const QString trimmed = entry.text.trimmed();
        // The header test comes first, so "[a=b]" is a section and not a key. Blanks inside the
        // brackets are dropped: "[ LT ]" names LT.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
        else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('=')))
            entry.key = trimmed.left(trimmed.indexOf(QLatin1Char('='))).trimmed();
        // Set after the header test, so a header belongs to the section it opens, and blank lines
        // after a section still count as part of it.
        entry.section = section;
        lines.append(entry);
    }
    return lines;
}

// The whole file; one that is there but cannot be read is refused rather than read as empty,
// which would lose every other setting at the next write.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FoundationError(QStringLiteral("配置文件无法读取：") + path);
    const QByteArray content = file.readAll();
    // An editor that saved the file as Unicode marks it so; read as GBK, the mark would swallow
    // the first section's bracket and every setting would look missing.
    const struct
    {
        QByteArray mark;
        const char *encoding;
    } marks[] = {{QByteArray("\xEF\xBB\xBF"), "UTF-8"}, {QByteArray("\xFF\xFE"), "Unicode（UTF-16）"},
                 {QByteArray("\xFE\xFF"), "Unicode（UTF-16）"}};
    for (const auto &m : marks)
        if (content.startsWith(m.mark))
            throw FoundationError(QStringLiteral("配置文件是以%1编码保存的，不是GBK（ANSI）编码，无法读取：%2\n"
                                                 "请您把它另存为ANSI（GBK）编码后再启动程序！")
                                      .arg(QString::fromUtf8(m.encoding), path));
    return content;
}

bool endsLine(const QByteArray &bytes) { return bytes.endsWith('\n'); }

} // namespace

QString TIniIo::missingFileText()
{
    return QStringLiteral("INI文件不存在,请先指定要访问的INI文件");
}

QString TIniIo::fromGbk(const QByteArray &bytes) { return QString::fromUtf8(convert(bytes, "UTF-8", "GBK")); }
// Characters outside GBK vanish here without notice, which is why store() encodes with
// convertStrictly() instead.
QByteArray TIniIo::toGbk(const QString &text) { return convert(text.toUtf8(), "GBK", "UTF-8"); }

void TIniIo::setIniFilePath(const QString &path) { m_path = path; }

// A path of blanks counts as no file, and so does a directory. The path is stored as given and
// trimmed at each use.
bool TIniIo::filePresent() const
{
    return !m_path.trimmed().isEmpty() && QFileInfo(m_path.trimmed()).isFile();
}

void TIniIo::ensurePresent() const
{
    if (!filePresent())
        throw FoundationError(missingFileText());
}

std::optional<QString> TIniIo::rawValue(const QString &section, const QString &key) const
{
    const std::optional<QString> value = exactValue(section, key);
    return value ? std::optional<QString>(value->trimmed()) : std::nullopt;
}

// The first match wins when a key occurs twice, the same line that store() would replace. Section
// and key are compared without regard to case.
std::optional<QString> TIniIo::exactValue(const QString &section, const QString &key) const
{
    ensurePresent();
    const auto lines = parse(readAll(m_path.trimmed()));
    for (const IniLine &line : lines) {
        // Without the test for an empty key, asking for an empty name would match headers,
        // comments and blank lines.
        if (!line.key.isEmpty() && line.section.compare(section, Qt::CaseInsensitive) == 0
            && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return line.text.mid(line.text.indexOf(QLatin1Char('=')) + 1);
    }
    return std::nullopt;
}

// A stored text "NULL" cannot be told from a missing key here, nor in readString().
Result<QString> TIniIo::readExactString(const QString &section, const QString &key) const
{
    return attempt([&] { return exactValue(section, key).value_or(QStringLiteral("NULL")); });
}

// Any whole number but 0 is yes, so "1" and "2" are; a word such as "true" does not parse and
// reads as no.
Result<bool> TIniIo::readBool(const QString &section, const QString &key) const
{
    return attempt([&] {
        bool ok = false;
        const int value = rawValue(section, key).value_or(QString()).toInt(&ok);
        return ok && value != 0;
    });
}

// A value that is no whole number, such as "3.5" or an empty text, gives -1 just like a missing
// key.
Result<int> TIniIo::readInteger(const QString &section, const QString &key) const
{
    return attempt([&] {
        bool ok = false;
        const int value = rawValue(section, key).value_or(QString()).toInt(&ok);
        return ok ? value : -1;
    });
}

Result<double> TIniIo::readFloat(const QString &section, const QString &key) const
{
    return attempt([&] {
        bool ok = false;
        const double value = rawValue(section, key).value_or(QString()).toDouble(&ok);
        return ok ? value : -1.0;
    });
}

Result<QString> TIniIo::readString(const QString &section, const QString &key) const
{
    return attempt([&] { return rawValue(section, key).value_or(QStringLiteral("NULL")); });
}

Outcome TIniIo::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeStrings(section, {{key, value}});
}

Outcome TIniIo::writeStrings(const QString &section, const QList<QPair<QString, QString>> &values)
{
    return attempt([&] { store(section, values); });
}

// Works in three steps: encode and check the values, edit the parsed lines in memory, then replace
// the file. A throw in the first two leaves the file untouched.
void TIniIo::store(const QString &section, const QList<QPair<QString, QString>> &values)
{
    ensurePresent();
    // Every value is checked before anything is written: all of them are stored or none.
    // The section's header too: a name the code page cannot hold must not reach the file.
    const std::optional<QByteArray> header = convertStrictly((QLatin1Char('[') + section + QLatin1Char(']')).toUtf8(), "GBK", "UTF-8");
    QList<QByteArray> encodedLines;
    for (const auto &[key, value] : values) {
        const QString newText = key + QLatin1Char('=') + value;
        // A line break inside a value would start a new line in the file, and its remainder would
        // be read back as another setting or header.
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            throw FoundationError(QStringLiteral("配置项%1的值不能分成多行，未能保存！").arg(key));
        const std::optional<QByteArray> encoded = convertStrictly(newText.toUtf8(), "GBK", "UTF-8");
        if (!encoded || !header) {
            QString unsupported;
            // Goes by whole code points, since half of a surrogate pair would fail on its own and
            // the message would show a broken character.
            for (const uint code : (section + key + value).toUcs4()) {
                const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                if (!convertStrictly(character.toUtf8(), "GBK", "UTF-8")) {
                    unsupported = character;
                    break;
                }
            }
            throw FoundationError(QStringLiteral("配置文件不能保存字符“%1”（不在GBK字符集中），配置项%2未能保存，请您改用其他文字！")
                                      .arg(unsupported, key));
        }
        encodedLines << *encoded;
    }
    const QString path = m_path.trimmed();
    QList<IniLine> lines = parse(readAll(path));
    const QByteArray crlf("\r\n");
    for (int v = 0; v < values.size(); ++v) {
        const QString &key = values.at(v).first;
        const QByteArray &encoded = encodedLines.at(v);
        // Index of the last line that belongs to the section, or -1 when the file has no such
        // section.
        int lastOfSection = -1;
        bool done = false;
        for (int i = 0; i < lines.size() && !done; ++i) {
            if (lines[i].section.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            lastOfSection = i;
            if (lines[i].key.compare(key, Qt::CaseInsensitive) == 0) {
                // The line keeps its own ending.
                const QByteArray &old = lines[i].bytes;
                const QByteArray ending = old.endsWith(crlf) ? crlf : endsLine(old) ? QByteArray("\n") : crlf;
                // Only bytes is renewed, as the file is put together from it; the key stays, so a
                // later value for the same key in this call replaces this one.
                lines[i].bytes = encoded + ending;
                done = true;
            }
        }
        if (done)
            continue;
        IniLine added{section, key, key + QLatin1Char('=') + values.at(v).second, encoded + crlf};
        int at = lines.size();
        // With "[LT]", "A=1", "" and "[SYS]" the last line of LT is index 2; stepping back over
        // the blank gives 1, and the new key goes in at 2, ahead of the blank.
        if (lastOfSection >= 0) {
            // Keep blank lines that close the section after the new key.
            at = lastOfSection;
            while (at > 0 && lines[at].text.trimmed().isEmpty())
                --at;
            ++at;
        }
        // A last line without an ending would otherwise run together with the new one.
        if (at > 0 && !endsLine(lines[at - 1].bytes))
            lines[at - 1].bytes += crlf;
        lines.insert(at, added);
        // Inserted at the same index after the key, so the header pushes the key down and stands
        // above it. A second new key of the call then finds the section.
        if (lastOfSection < 0)
            lines.insert(at, IniLine{section, QString(), QLatin1Char('[') + section + QLatin1Char(']'), *header + crlf});
    }
    QByteArray content;
    for (const IniLine &line : lines)
        content += line.bytes;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves the old configuration whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw FoundationError(QStringLiteral("配置文件无法写入：") + path);
}

Outcome TIniIo::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

Outcome TIniIo::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

// Fifteen significant digits keep binary noise out of the file: 0.1 + 0.2 is stored as 0.3.
Outcome TIniIo::writeFloat(const QString &section, const QString &key, double value)
{
    return writeString(section, key, QString::number(value, 'g', 15));
}
