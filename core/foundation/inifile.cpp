#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <iconv.h>


namespace {

QByteArray convert(const QByteArray &input, const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return input;
    QByteArray out(input.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = input.size();
    char *outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            // Skip a byte that does not belong to the code page instead of losing the rest.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.truncate(out.size() - static_cast<int>(outLeft));
    return out;
}

struct IniLine
{
    QString section;
    QString key; // empty for headers, comments and blank lines
    QString text;
};

QList<IniLine> parse(const QString &content)
{
    QList<IniLine> lines;
    QString section;
    for (const QString &raw : content.split(QLatin1Char('\n'))) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        IniLine entry{section, QString(), line};
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            entry.section = section;
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            entry.key = trimmed.left(trimmed.indexOf(QLatin1Char('='))).trimmed();
        }
        lines.append(entry);
    }
    while (!lines.isEmpty() && lines.last().text.isEmpty())
        lines.removeLast();
    return lines;
}

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return TIniIo::fromGbk(file.readAll());
}

} // namespace

QString TIniIo::missingFileText()
{
    return QStringLiteral("INI文件不存在,请先指定要访问的INI文件");
}

QString TIniIo::fromGbk(const QByteArray &bytes) { return QString::fromUtf8(convert(bytes, "UTF-8", "GBK")); }
QByteArray TIniIo::toGbk(const QString &text) { return convert(text.toUtf8(), "GBK", "UTF-8"); }

void TIniIo::setIniFilePath(const QString &path) { m_path = path; }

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
    ensurePresent();
    const auto lines = parse(readAll(m_path.trimmed()));
    for (const IniLine &line : lines) {
        if (!line.key.isEmpty() && line.section.compare(section, Qt::CaseInsensitive) == 0
            && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return line.text.mid(line.text.indexOf(QLatin1Char('=')) + 1).trimmed();
    }
    return std::nullopt;
}

bool TIniIo::readBool(const QString &section, const QString &key) const
{
    bool ok = false;
    const int value = rawValue(section, key).value_or(QString()).toInt(&ok);
    return ok && value != 0;
}

int TIniIo::readInteger(const QString &section, const QString &key) const
{
    bool ok = false;
    const int value = rawValue(section, key).value_or(QString()).toInt(&ok);
    return ok ? value : -1;
}

double TIniIo::readFloat(const QString &section, const QString &key) const
{
    bool ok = false;
    const double value = rawValue(section, key).value_or(QString()).toDouble(&ok);
    return ok ? value : -1.0;
}

QString TIniIo::readString(const QString &section, const QString &key) const
{
    return rawValue(section, key).value_or(QStringLiteral("NULL"));
}

void TIniIo::writeString(const QString &section, const QString &key, const QString &value)
{
    ensurePresent();
    const QString path = m_path.trimmed();
    QList<IniLine> lines = parse(readAll(path));
    const QString newLine = key + QLatin1Char('=') + value;
    int lastOfSection = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        if (lines[i].section.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        lastOfSection = i;
        if (lines[i].key.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i].text = newLine;
            done = true;
        }
    }
    if (!done) {
        if (lastOfSection < 0) {
            lines.append(IniLine{section, QString(), QLatin1Char('[') + section + QLatin1Char(']')});
            lines.append(IniLine{section, key, newLine});
        } else {
            // Keep blank lines that close the section after the new key.
            int at = lastOfSection;
            while (at > 0 && lines[at].text.trimmed().isEmpty())
                --at;
            lines.insert(at + 1, IniLine{section, key, newLine});
        }
    }
    QStringList texts;
    for (const IniLine &line : lines)
        texts << line.text;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FoundationError(missingFileText());
    file.write(toGbk(texts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    file.commit();
}

void TIniIo::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniIo::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void TIniIo::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, QString::number(value, 'g', 15));
}
