#include "messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace {

class BoxBackend : public Messages::Backend
{
public:
    bool show(Messages::Kind kind, const QString &caption, const QString &text) override
    {
        QWidget *parent = QApplication::activeWindow();
        switch (kind) {
        case Messages::Information: QMessageBox::information(parent, caption, text); return true;
        case Messages::Warning: QMessageBox::warning(parent, caption, text); return true;
        case Messages::Error: QMessageBox::critical(parent, caption, text); return true;
        case Messages::Confirmation:
            return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes;
        }
        return false;
    }
};

Messages::Backend *&current()
{
    static BoxBackend boxes;
    static Messages::Backend *backend = &boxes;
    return backend;
}

Messages::Backend *&boxes()
{
    static Messages::Backend *initial = current();
    return initial;
}

} // namespace

void Messages::information(const QString &text, const QString &caption) { current()->show(Information, caption, text); }
void Messages::warning(const QString &text, const QString &caption) { current()->show(Warning, caption, text); }
void Messages::error(const QString &text, const QString &caption) { current()->show(Error, caption, text); }
bool Messages::confirm(const QString &text, const QString &caption) { return current()->show(Confirmation, caption, text); }

void Messages::setBackend(Backend *backend)
{
    boxes();
    current() = backend ? backend : boxes();
}

ScriptedMessages::ScriptedMessages() { Messages::setBackend(this); }
ScriptedMessages::~ScriptedMessages() { Messages::setBackend(nullptr); }

bool ScriptedMessages::show(Messages::Kind kind, const QString &caption, const QString &text)
{
    shown.append({kind, caption, text});
    if (kind != Messages::Confirmation)
        return true;
    if (whileAsking)
        whileAsking(text);
    return answers.isEmpty() ? true : answers.takeFirst();
}

QStringList ScriptedMessages::texts() const
{
    QStringList list;
    for (const Shown &s : shown)
        list << s.text;
    return list;
}
