#pragma once

#include "script-host/JavaScriptErrorCode.h"

class QJSEngine;

// The one rule that turns an error code into an exception.
class Native
{
public:
    // Returns for NoError; otherwise throws the kind and message that belong to
    // code. For ScriptException and ScriptCompile the pending exception is taken
    // from engine (cleared there) and carried in the exception; without an engine
    // or a pending exception a JavaScriptFatalException is thrown instead.
    static void ThrowIfError(JavaScriptErrorCode code, QJSEngine *engine = nullptr);
};
