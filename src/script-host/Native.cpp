/*
 * Turns a JavaScriptErrorCode into a C++ exception in two stages. The code is first looked up in a
 * table of usage errors, and a hit throws at once with the fixed text found there. What the table
 * does not know goes to a switch over engine and script errors, whose default is fatal. The engine
 * is touched only for ScriptException and ScriptCompile, where its pending error is moved into the
 * exception.
 */
#include "script-host/Native.h"

#include "script-host/JavaScriptEngineException.h"
#include "script-host/JavaScriptFatalException.h"
#include "script-host/JavaScriptScriptException.h"
#include "script-host/JavaScriptUsageException.h"

#include <QJSEngine>

namespace {

// A null result means "not a usage error" and sends ThrowIfError on to its second switch, so a
// code given a text here never reaches that switch.
const char *usageMessage(JavaScriptErrorCode code)
{
    using E = JavaScriptErrorCode;
    switch (code) {
    case E::InvalidArgument: return "Invalid argument.";
    case E::NullArgument: return "Null argument.";
    case E::NoCurrentContext: return "No current context.";
    case E::InExceptionState: return "Runtime is in exception state.";
    case E::NotImplemented: return "Method is not implemented.";
    case E::WrongThread: return "Runtime is active on another thread.";
    case E::RuntimeInUse: return "Runtime is in use.";
    case E::BadSerializedScript: return "Bad serialized script.";
    case E::InDisabledState: return "Runtime is disabled.";
    case E::CannotDisableExecution: return "Cannot disable execution.";
    case E::HeapEnumInProgress: return "Heap enumeration is in progress.";
    case E::ArgumentNotObject: return "Argument is not an object.";
    case E::InProfileCallback: return "In a profile callback.";
    case E::InThreadServiceCallback: return "In a thread service callback.";
    case E::CannotSerializeDebugScript: return "Cannot serialize a debug script.";
    case E::AlreadyDebuggingContext: return "Context is already in debug mode.";
    case E::AlreadyProfilingContext: return "Already profiling this context.";
    case E::IdleNotEnabled: return "Idle is not enabled.";
    default: return nullptr;
    }
}

} // namespace

void Native::ThrowIfError(JavaScriptErrorCode code, QJSEngine *engine)
{
    using E = JavaScriptErrorCode;
    if (code == E::NoError)
        return;
    if (const char *message = usageMessage(code))
        throw JavaScriptUsageException(code, QString::fromLatin1(message));

    switch (code) {
    case E::OutOfMemory:
        throw JavaScriptEngineException(code, QStringLiteral("Out of memory."));
    case E::ScriptException:
    case E::ScriptCompile: {
        // Both failures here replace the caller's code: a ScriptCompile without an engine arrives
        // as a fatal NoCurrentContext, one with no error pending as a fatal InvalidArgument.
        if (!engine)
            throw JavaScriptFatalException(E::NoCurrentContext);
        if (!engine->hasError())
            throw JavaScriptFatalException(E::InvalidArgument);
        // Catching also clears the pending error, so hasError has to be asked first, and the value
        // is kept in a local for the exception to carry.
        const QJSValue error = engine->catchError();
        throw JavaScriptScriptException(code, error,
                                        code == E::ScriptException
                                            ? QStringLiteral("Script threw an exception.")
                                            : QStringLiteral("Compile error."));
    }
    case E::ScriptTerminated:
        // A terminated script has no thrown value to hand over, so an undefined QJSValue is
        // passed.
        throw JavaScriptScriptException(code, QJSValue(), QStringLiteral("Script was terminated."));
    case E::ScriptEvalDisabled:
        throw JavaScriptScriptException(code, QJSValue(),
                                        QStringLiteral("Eval of strings is disabled in this runtime."));
    default:
        // Codes without a case of their own end here and keep their value in the exception.
        throw JavaScriptFatalException(code);
    }
}
