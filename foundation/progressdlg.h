#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

// The small always-on-top window that long work shows while it runs: a text and a bar,
// 300 × 140, centred on the screen. Each step lets the window paint; user input waits.
class ProgressWindow
{
public:
    explicit ProgressWindow(const QString &text, QWidget *parent = nullptr);
    ~ProgressWindow();

    void setText(const QString &text);
    // A range of 0..0 shows a busy bar.
    void setRange(int minimum, int maximum);
    // Advances the bar by count and repaints.
    void step(int count = 1);
    int value() const;
    int maximum() const;
    QString text() const;
    // The window itself, for tests and for placing dialogs above it.
    QWidget *window() const { return m_window.get(); }
    void close();

private:
    void repaint(bool always = true);

    std::unique_ptr<QWidget> m_window;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QElapsedTimer m_sincePaint;
};
