#pragma once

#include <QString>
#include <stdexcept>

// Thrown by the configuration and data layers where a failure must reach the operator as a
// message he can read; what() is UTF-8, message() the text itself.
class FoundationError : public std::runtime_error
{
public:
    explicit FoundationError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
