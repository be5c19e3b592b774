#pragma once

#include "script-host/JavaScriptException.h"

// Anything the other kinds do not cover.
class JavaScriptFatalException : public JavaScriptException
{
public:
    explicit JavaScriptFatalException(JavaScriptErrorCode code)
        : JavaScriptException(code, QStringLiteral("A fatal exception has occurred in a JavaScript runtime"))
    {
    }
};
