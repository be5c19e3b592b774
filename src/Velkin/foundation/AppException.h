#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <string>

// Base of the application's own exceptions. The stack is captured where the
// exception is made, so the error report shows where the fault happened and not
// only where it was finally caught. The message is often a resource key.
class AppException : public std::exception
{
public:
    explicit AppException(const QString &message);

    const char *what() const noexcept override { return m_what.c_str(); }
    QString Message() const { return m_message; }
    // The frames, innermost first, each as "at <function> (<module>+<offset>)"
    // joined by " ", so a report can break the text into lines at " at ".
    QString StackTrace() const { return m_stackTrace; }

    // The current thread's stack in the same form; skip drops the innermost frames
    // (the capture itself).
    static QString CaptureStackTrace(int skip = 1);

private:
    QString m_message;
    std::string m_what;
    QString m_stackTrace;
};
