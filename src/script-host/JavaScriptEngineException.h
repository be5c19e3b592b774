#pragma once

#include "script-host/JavaScriptException.h"

// The engine ran out of a resource.
class JavaScriptEngineException : public JavaScriptException
{
public:
    using JavaScriptException::JavaScriptException;
};
