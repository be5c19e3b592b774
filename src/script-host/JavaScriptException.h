#pragma once

#include "script-host/JavaScriptErrorCode.h"

#include <QString>
#include <stdexcept>

// Base of the four kinds of engine failure; carries the code it was raised for.
class JavaScriptException : public std::runtime_error
{
public:
    JavaScriptException(JavaScriptErrorCode code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code)
    {
    }

    JavaScriptErrorCode ErrorCode() const { return m_code; }
    QString Message() const { return QString::fromStdString(what()); }

private:
    JavaScriptErrorCode m_code;
};
