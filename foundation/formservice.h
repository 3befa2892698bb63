#pragma once

#include <functional>

class QDialog;

// Opens forms modally. Tests install a handler that receives the dialog instead of exec(),
// fills it and presses its buttons, and returns the dialog's result.
class FormService
{
public:
    using Handler = std::function<int(QDialog *)>;

    static int exec(QDialog *dialog);
    // Installs a handler for the next forms (an empty handler restores exec()).
    static void setHandler(Handler handler);
};

// Installs a handler for the lifetime of the guard.
class ScriptedForms
{
public:
    explicit ScriptedForms(FormService::Handler handler) { FormService::setHandler(std::move(handler)); }
    ~ScriptedForms() { FormService::setHandler({}); }
};
