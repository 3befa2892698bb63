#pragma once

#include <QDialog>

class QLineEdit;

// The lock screen: the logged-in operator's password, exactly as typed, locks the program and
// unlocks it again. While locked the unlock dialog cannot be closed without it.
class TfrmPause : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPause(QWidget *parent = nullptr);
    QLineEdit *passwordField() const { return m_password; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void lock();

    QLineEdit *m_password;
};

class Tfrmwakeup : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrmwakeup(QWidget *parent = nullptr);
    QLineEdit *passwordField() const { return m_password; }
    bool mayClose() const { return m_mayClose; }

    // Every way of closing (close box, Esc, the window manager) ends here.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void unlock();

    QLineEdit *m_password;
    bool m_mayClose = false;
};
