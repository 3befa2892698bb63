#pragma once

#include "connection.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The database configuration: page 1 chooses the embedded file or the server, page 2 tests
// the server, page 3 chooses the installation kind and installs the catalog. Every way out
// either asks for a restart and ends the program, or leaves the dialog open with a message.
class Tnetsetdlg : public QDialog
{
    Q_OBJECT

public:
    explicit Tnetsetdlg(QWidget *parent = nullptr);
    ~Tnetsetdlg() override;

    // The catalog that 完成 installs ("car"); tests give a throw-away name.
    void setCatalog(const QString &catalog) { m_catalog = catalog; }
    int currentPage() const; // 1 to 3

    // Name of the connection used for the server test.
    static QString testConnectionName() { return QStringLiteral("netset-test"); }

public slots:
    void reject() override; // the close box and Esc cancel, as 取消 does

private:
    QWidget *buildChoicePage();
    QWidget *buildServerPage();
    QWidget *buildKindPage();
    QPushButton *button(const QString &caption, const QString &name, QWidget *parent);
    QLabel *titleLine(const QString &text, const QString &name, QWidget *parent);

    void choiceMain();
    void testServer();
    void finish();
    void cancel();
    void securityChanged();
    void showPage(int page);
    // Ends the program after the dialog has closed.
    void endProgram();

    QStackedWidget *m_pages = nullptr;
    QRadioButton *m_accessChoice = nullptr;
    QRadioButton *m_serverChoice = nullptr;
    QPushButton *m_choiceMain = nullptr;
    QLabel *m_serverTitle = nullptr;
    QComboBox *m_serverBox = nullptr;
    QRadioButton *m_integrated = nullptr;
    QRadioButton *m_withLogin = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_kindTitle = nullptr;
    QButtonGroup *m_kinds = nullptr;
    ConnectionSettings m_settings;
    QString m_catalog = QStringLiteral("car");
    bool m_ended = false;
};
