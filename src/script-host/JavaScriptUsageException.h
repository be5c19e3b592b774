#pragma once

#include "script-host/JavaScriptException.h"

// The host used the engine wrongly (no engine yet, wrong thread, ...).
class JavaScriptUsageException : public JavaScriptException
{
public:
    using JavaScriptException::JavaScriptException;
};
