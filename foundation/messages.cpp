#include "messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

namespace {

// The window that raised the message: the modal dialog or active window in front, else the
// focused widget's window, else the last visible window shown (a login window that has not
// been activated yet by the window manager is still the one the operator looks at).
QWidget *raisingWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    if (QWidget *focus = QApplication::focusWidget())
        return focus->window();
    QWidget *found = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup)
            continue;
        if (!found || window->isModal() || !found->isModal())
            found = window;
    }
    return found;
}

// A message box centred on the window that raised it and wide enough for its whole title,
// which a window manager would otherwise cut to its first character.
class CentredBox : public QMessageBox
{
public:
    CentredBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons, QWidget *parent)
        : QMessageBox(icon, caption, text, buttons, parent)
    {
    }

    // The width the title needs, with room for the window's icon and its buttons.
    int titleWidth() const
    {
        const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
        const QFontMetrics bold([] {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }());
        return qMax(metrics.horizontalAdvance(windowTitle()), bold.horizontalAdvance(windowTitle())) + 160;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // The box sizes itself from its layout whenever it lays out again: the title's width
        // goes in as a row of the layout, so that it is never lost.
        if (auto *grid = qobject_cast<QGridLayout *>(layout()); grid && !m_widened) {
            const QMargins margins = grid->contentsMargins();
            grid->addItem(new QSpacerItem(qMin(titleWidth(), 900) - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                          QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
            m_widened = true;
        }
        QMessageBox::showEvent(event);
        centre();
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QMessageBox::resizeEvent(event);
        centre();
    }

private:
    void centre()
    {
        QRect area;
        if (const QWidget *parent = parentWidget(); parent && parent->isVisible())
            area = parent->window()->frameGeometry();
        else if (const QScreen *screen = this->screen())
            area = screen->availableGeometry();
        if (!area.isValid())
            return;
        QRect box = frameGeometry();
        box.moveCenter(area.center());
        // Never beyond the screen, whatever the window's place.
        if (const QScreen *screen = this->screen()) {
            const QRect available = screen->availableGeometry();
            box.moveLeft(qBound(available.left(), box.left(), qMax(available.left(), available.right() - box.width())));
            box.moveTop(qBound(available.top(), box.top(), qMax(available.top(), available.bottom() - box.height())));
        }
        move(box.topLeft());
    }

    bool m_widened = false;
};

class BoxBackend : public Messages::Backend
{
public:
    bool show(Messages::Kind kind, const QString &caption, const QString &text) override
    {
        static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
        const bool question = kind == Messages::Confirmation;
        CentredBox box(icons[kind], caption, text, question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                       raisingWindow());
        box.setDefaultButton(question ? QMessageBox::No : QMessageBox::Ok);
        return box.exec() == (question ? QMessageBox::Yes : QMessageBox::Ok) || !question;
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
