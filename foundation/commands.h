#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// What each command of the main window opens. Subsystems register their forms under the
// command's caption (for example "车辆入库"); the main window shows a command without an
// opener disabled. Each subsystem offers one `register<Name>Commands()` that the shell calls.
class Commands
{
public:
    using Opener = std::function<void(QWidget *parent)>;
    using FormFactory = std::function<QDialog *(QWidget *parent)>;

    static void add(const QString &command, Opener opener);
    static Opener find(const QString &command);
    static bool has(const QString &command) { return static_cast<bool>(find(command)); }

    // Registers a form: the command creates it over the main window with the arguments given
    // here, shows it modally through FormService and destroys it when it closes.
    template <typename Form, typename... Args>
    static void addForm(const QString &command, Args... args)
    {
        addForm(command, FormFactory([args...](QWidget *parent) { return new Form(parent, args...); }));
    }
    static void addForm(const QString &command, FormFactory create);
};
