#pragma once

#include <QDialog>

class QLineEdit;

// The first start's greeting: the program folder just made, the initial password of 超级管理员
// shown this once, and the choice to keep it (written down) or set a new one right here. A shop
// with a database server goes on to the configuration dialog instead.
class TfrmFirstStart : public QDialog
{
    Q_OBJECT

public:
    TfrmFirstStart(const QString &initialPassword, QWidget *parent = nullptr);

    // Whether the operator went on to the configuration dialog, which ends the program.
    bool configured() const { return m_configured; }

public slots:
    // Esc and the close box keep the dialog: the password is shown nowhere else.
    void reject() override {}

private:
    void setNewPassword();
    void configureServer();

    QString m_initial;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirmation = nullptr;
    bool m_configured = false;
};
