#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// Every message box goes through here, so that tests can script the answers.
class Messages
{
public:
    enum Kind { Information, Warning, Error, Confirmation };

    static QString defaultCaption() { return QStringLiteral("系统提示"); }

    static void information(const QString &text, const QString &caption = defaultCaption());
    static void warning(const QString &text, const QString &caption = defaultCaption());
    static void error(const QString &text, const QString &caption = defaultCaption());
    // Yes/No question; true for Yes.
    static bool confirm(const QString &text, const QString &caption = defaultCaption());

    class Backend
    {
    public:
        virtual ~Backend() = default;
        virtual bool show(Kind kind, const QString &caption, const QString &text) = 0;
    };
    // Installs a backend (nullptr restores the message boxes); the caller keeps ownership.
    static void setBackend(Backend *backend);
};

// Test double: records every message and answers confirmations from a queue (Yes when empty).
class ScriptedMessages : public Messages::Backend
{
public:
    struct Shown
    {
        Messages::Kind kind;
        QString caption;
        QString text;
    };

    ScriptedMessages();
    ~ScriptedMessages() override;

    bool show(Messages::Kind kind, const QString &caption, const QString &text) override;

    QList<Shown> shown;
    QList<bool> answers;
    // Runs when a question is asked, before it is answered (another workstation acting while
    // the operator thinks).
    std::function<void(const QString &question)> whileAsking;

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    Messages::Kind lastKind() const { return shown.isEmpty() ? Messages::Information : shown.last().kind; }
    QStringList texts() const;
    void clear() { shown.clear(); }
};
