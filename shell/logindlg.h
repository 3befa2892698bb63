#pragma once

#include "connection.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <functional>
#include <future>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TfrmMain;

// The login window, the first form of the run: it connects to the database, checks the
// operator, opens the main window and ends the program when it closes.
class TfrmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLogin(QWidget *parent = nullptr);
    ~TfrmLogin() override;

    // Runs connectdatabase; the configuration dialog is shown when it asks for one. Once
    // connected, a shown window fills its name list.
    Connection::Verdict start();

    // Runs start() once the window has been painted on the screen, and then `then` with its
    // verdict: the operator sees the program at once, and every message of the start comes
    // before a login is possible (the connection blocks the window until it is made).
    void startWhenPainted(std::function<void(Connection::Verdict)> then);

    // Checks name and password; on success fills the current operator and opens the main
    // window. Triggered by 登陆 and by Enter in the password field.
    bool login();

    // The main window opened by a successful login.
    TfrmMain *mainWindow() const;

public slots:
    // Closing the login window ends the program and closes the card reader.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Fills the name list and the card reader box, and puts the focus into the name field.
    void prepare();
    void openCardChanged(bool checked);

    QComboBox *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_openCard = nullptr;
    QWidget *m_panel = nullptr; // the fields, on a light rounded background the window paints
    QPointer<TfrmMain> m_main;
    QPixmap m_picture;
    std::future<QImage> m_painting; // the picture with the title, painted on a worker while the window is built
    bool m_finished = false;
    std::function<void()> m_afterPaint; // the start waiting for the first paint
};
