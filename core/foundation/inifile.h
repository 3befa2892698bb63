#pragma once

#include "error.h"
#include "outcome.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <type_traits>

// The configuration component: a Windows INI file kept in the GBK code page.
// Missing keys read as no, -1, -1.0 and "NULL". Every read and write of a missing or unreadable
// file is refused with the file's message (missingFileText() when there is no file), so that a
// configuration that cannot be reached is a message and never an exception.
class TIniIo
{
public:
    static QString missingFileText();

    QString IniFilePath() const { return m_path; }
    void setIniFilePath(const QString &path);
    bool filePresent() const;

    // Beware Result<bool>: its bool is ok(); the value is value().
    Result<bool> readBool(const QString &section, const QString &key) const;
    Result<int> readInteger(const QString &section, const QString &key) const;
    Result<double> readFloat(const QString &section, const QString &key) const;
    Result<QString> readString(const QString &section, const QString &key) const;
    // The value exactly as stored after "=", blanks kept (LT PWD); "NULL" when missing.
    Result<QString> readExactString(const QString &section, const QString &key) const;

    Outcome writeBool(const QString &section, const QString &key, bool value);
    Outcome writeInteger(const QString &section, const QString &key, int value);
    Outcome writeFloat(const QString &section, const QString &key, double value);
    // Rewrites only the line of the key (or adds it); every other line keeps its bytes. A
    // value that GBK cannot hold is refused with a message and nothing is written.
    Outcome writeString(const QString &section, const QString &key, const QString &value);
    // Several keys of one section in one rewrite of the file: all of them or none.
    Outcome writeStrings(const QString &section, const QList<QPair<QString, QString>> &values);

    // GBK <-> Unicode, shared with whoever writes such files (the set-up step).
    static QString fromGbk(const QByteArray &bytes);
    static QByteArray toGbk(const QString &text);

private:
    // Runs the file's own plumbing, which throws FoundationError: done (with the value work
    // answers), or refused with the file's message.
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

    void ensurePresent() const;
    void store(const QString &section, const QList<QPair<QString, QString>> &values);
    // The trimmed value, or nothing when the key is missing.
    std::optional<QString> rawValue(const QString &section, const QString &key) const;
    std::optional<QString> exactValue(const QString &section, const QString &key) const;
    QString m_path;
};
