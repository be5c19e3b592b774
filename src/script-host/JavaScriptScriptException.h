#pragma once

#include "script-host/JavaScriptException.h"

#include <QJSValue>

// The script failed; Error() is the thrown value, or undefined when there is none
// (a terminated script).
class JavaScriptScriptException : public JavaScriptException
{
public:
    JavaScriptScriptException(JavaScriptErrorCode code, const QJSValue &error, const QString &message)
        : JavaScriptException(code, message), m_error(error)
    {
    }
    JavaScriptScriptException(JavaScriptErrorCode code, const QJSValue &error)
        : JavaScriptScriptException(code, error, QStringLiteral("JavaScript Exception"))
    {
    }

    QJSValue Error() const { return m_error; }

private:
    QJSValue m_error;
};
