/*
 * Dialog that takes the old password and the new one twice, and ends as accepted once the change
 * has succeeded.
 */
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;

// The logged-in operator changes his own password.
class Tfrmchangepastword : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrmchangepastword(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void changepassword();

    QGroupBox *m_group;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirmation;
};
