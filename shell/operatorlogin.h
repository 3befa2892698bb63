#pragma once

#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The answer to a login attempt: the operator's row, or the message with the field to fix.
struct LoginOutcome
{
    enum Field { NoField, NameField, PasswordField };

    bool ok = false;
    QString message;       // a warning for the operator when not ok
    Field focus = NoField; // where the operator goes on typing
    bool selectText = false;
    bool databaseError = false; // the database refused the query: shown as an error
    QSqlRecord row;        // the operator's row of 管理员 when ok
};

// The login decision over the shared connection, without widgets.
class OperatorLogin
{
public:
    // Every operator's name, in name order, for the login window's list.
    static QStringList operatorNames();

    // Checks name and password (both trimmed) against 管理员: the empty name, an unknown
    // name, the empty password and a wrong password each give their message, in this order.
    // A query the database refuses is a database error, never an unknown name.
    static LoginOutcome login(const QString &name, const QString &password);

    // Chooses the card reader's device (the card file named by PORT CARDFILE, else the
    // serial port PORT COMPOST) and opens it when PORT OPENCARD is yes; returns the error to
    // show, empty when opened or not wanted.
    static QString openCardReader();

    // The rights of an operator's row: true when the right column holds yes.
    static bool granted(const QSqlRecord &row, const QString &right);
};
