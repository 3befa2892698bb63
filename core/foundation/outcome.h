#pragma once

#include <QString>
#include <optional>
#include <utility>

// What an operation answers: done, or refused with the message to show the operator and the
// technical cause (the driver's text), which goes to the log and never to the screen.
class Outcome
{
public:
    Outcome() = default; // done
    static Outcome refused(const QString &message, const QString &cause = {});

    bool ok() const { return !m_refused; }
    explicit operator bool() const { return ok(); }
    // The operator's words; empty when done.
    QString message() const { return m_message; }
    QString cause() const { return m_cause; }

private:
    bool m_refused = false;
    QString m_message;
    QString m_cause;
};

// An outcome that carries the operation's value when done (a new contract number, a key).
template <typename T>
class Result : public Outcome
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(const Outcome &refusal) : Outcome(refusal) {}

    const T &value() const { return *m_value; }
    const T *operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
};
