#pragma once

#include "error.h"
#include "outcome.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <type_traits>

// The configuration component: a Windows INI file kept in the GBK code page.
// Missing keys read as no, -1, -1.0 and "NULL"; every operation on a missing or unreadable
// file throws. Forms reach it through attempt(), which answers a refusal instead, so that a
// configuration that cannot be reached is a message and never leaves a slot as an exception.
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
    // Several keys of one section in one rewrite of the file: all of them or none.
    void writeStrings(const QString &section, const QList<QPair<QString, QString>> &values);

    // GBK <-> Unicode, shared with whoever writes such files (the set-up step).
    static QString fromGbk(const QByteArray &bytes);
    static QByteArray toGbk(const QString &text);

    // Runs reads and writes of the configuration: done (with the value work answers), or
    // refused with the file's message.
    template <typename Work>
    static auto attempt(Work &&work)
    {
        using Value = std::invoke_result_t<Work>;
        if constexpr (std::is_void_v<Value>) {
            try {
                work();
                return Outcome();
            } catch (const FoundationError &e) {
                return Outcome::refused(e.message());
            }
        } else {
            try {
                return Result<Value>(work());
            } catch (const FoundationError &e) {
                return Result<Value>(Outcome::refused(e.message()));
            }
        }
    }

private:
    void ensurePresent() const;
    // The trimmed value, or nothing when the key is missing.
    std::optional<QString> rawValue(const QString &section, const QString &key) const;
    std::optional<QString> exactValue(const QString &section, const QString &key) const;
    QString m_path;
};
