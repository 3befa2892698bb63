/*
 * Shows a small progress window and keeps it painted while the caller works on the same thread.
 * Changes to the text, range or value end in repaint(), which processes pending events; step()
 * lets this be skipped when the last paint is recent, while the other changes force it. Timers and
 * other queued events can therefore run inside these calls.
 */
#include "progressdlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

ProgressWindow::ProgressWindow(const QString &text, QWidget *parent)
    : m_window(std::make_unique<QWidget>(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint))
{
    m_window->setObjectName(QStringLiteral("progressWindow"));
    m_window->setFixedSize(300, 140);
    auto *layout = new QVBoxLayout(m_window.get());
    m_label = new QLabel(text, m_window.get());
    m_label->setObjectName(QStringLiteral("progressText"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(m_window.get());
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);

    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(), m_window->size());
        frame.moveCenter(screen->geometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    repaint();
}

// Defined here because the unique_ptr needs the complete QWidget to delete it. A parent must
// outlive this object, or Qt would delete the window first.
ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::setText(const QString &text)
{
    m_label->setText(text);
    repaint();
}

void ProgressWindow::setRange(int minimum, int maximum)
{
    m_bar->setRange(minimum, maximum);
    m_bar->setValue(minimum);
    repaint();
}

void ProgressWindow::step(int count)
{
    m_bar->setValue(qMin(m_bar->maximum(), m_bar->value() + count));
    // Painting is forced at the maximum, so the finished bar shows even within 40 ms of the last
    // paint: from 98 of 100, step(5) stops at 100 and paints.
    repaint(m_bar->value() == m_bar->maximum());
}

int ProgressWindow::value() const { return m_bar->value(); }
int ProgressWindow::maximum() const { return m_bar->maximum(); }
QString ProgressWindow::text() const { return m_label->text(); }

void ProgressWindow::close() { m_window->hide(); }

void ProgressWindow::repaint(bool always)
{
    // A list of many thousand rows steps often; painting a few times a second is enough.
    if (!always && m_sincePaint.isValid() && m_sincePaint.elapsed() < 40)
        return;
    m_sincePaint.start();
    // Keyboard and mouse stay queued: the work that steps the bar must not be re-entered.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
