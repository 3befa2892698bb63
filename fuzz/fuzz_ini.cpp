// The configuration file: whatever the file holds, a value written under a key reads back
// exactly, and nothing crashes.
#include "fuzzsupport.h"
#include "inifile.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    static QTemporaryDir dir;
    const QList<QString> parts = pieces(data, size, 4);
    const QString path = dir.filePath(QStringLiteral("sysini.ini"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(TIniIo::toGbk(parts.at(0)));
    }
    TIniIo ini;
    ini.setIniFilePath(path);
    const QString section = parts.at(1).trimmed();
    const QString key = parts.at(2).trimmed();
    const QString value = parts.at(3);
    ini.readString(section, key);
    ini.readInteger(section, key);
    ini.readFloat(section, key);
    ini.readBool(section, key);
    // A name the file format can hold: no line breaks, brackets or "=" in it, and not empty.
    static const QString forbidden = QStringLiteral("\r\n[]=;");
    for (const QString &name : {section, key})
        for (const QChar c : name)
            if (forbidden.contains(c) || c.isNull())
                return 0;
    if (section.isEmpty() || key.isEmpty() || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))
        || value.contains(QChar(0)))
        return 0;
    if (!ini.writeString(section, key, value))
        return 0; // a value GBK cannot hold is refused
    const Result<QString> stored = ini.readExactString(section, key);
    FUZZ_REQUIRE(stored && stored.value() == value,
                 QStringLiteral("[%1] %2 = '%3' read back as '%4'").arg(section, key, value, stored ? stored.value() : stored.message()));
    return 0;
}
