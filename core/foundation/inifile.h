#pragma once

#include "error.h"

#include <QString>
#include <optional>

// The configuration component: a Windows INI file kept in the GBK code page.
// Missing keys read as no, -1, -1.0 and "NULL"; every operation on a missing file throws.
class TIniIo
{
public:
    static QString missingFileText();

    QString IniFilePath() const { return m_path; }
    void setIniFilePath(const QString &path);
    bool filePresent() const;

    bool readBool(const QString &section, const QString &key) const;
    int readInteger(const QString &section, const QString &key) const;
    double readFloat(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key) const;
    // The value exactly as stored after "=", blanks kept (LT PWD); "NULL" when missing.
    QString readExactString(const QString &section, const QString &key) const;

    void writeBool(const QString &section, const QString &key, bool value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeFloat(const QString &section, const QString &key, double value);
    // Rewrites only the line of the key (or adds it); every other line keeps its bytes. A
    // value that GBK cannot hold is refused with a message and nothing is written.
    void writeString(const QString &section, const QString &key, const QString &value);

    // GBK <-> Unicode, shared with whoever writes such files (the set-up step).
    static QString fromGbk(const QByteArray &bytes);
    static QByteArray toGbk(const QString &text);

private:
    void ensurePresent() const;
    // The trimmed value, or nothing when the key is missing.
    std::optional<QString> rawValue(const QString &section, const QString &key) const;
    std::optional<QString> exactValue(const QString &section, const QString &key) const;
    QString m_path;
};
