#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The pictures behind the main window and the login window.
namespace Backdrop {

// A gradient with the program's title (when asked for), as installed into photo/main.jpg.
QImage paint(const QSize &size, bool withTitle = true);
// Registers the program's built-in files (pictures, help) under ":/shell/".
void initResources();
// The picture built into the program, shown when no other can be loaded.
QPixmap builtIn();

} // namespace Backdrop

// Shows a picture filling the widget, cropped rather than distorted.
class BackdropView : public QWidget
{
    Q_OBJECT

public:
    explicit BackdropView(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
