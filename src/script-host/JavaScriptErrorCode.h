/*
 * Numbers the engine's failures in blocks of 0x10000, one block per category, so that a code's
 * upper 16 bits tell its kind and the lower 16 bits its place in the block.
 */
#pragma once

#include <cstdint>

// The engine interface's error codes (the values scripts' hosts have always used),
// kept so that failures inside the host read the same everywhere.
enum class JavaScriptErrorCode : std::uint32_t {
    NoError = 0,

    // The Category entries mark where a block starts. WrongThread, 0x10006, shifted right by 16
    // gives 1, the same as CategoryUsage; OutOfMemory gives 2. A new code has to stay inside its
    // block for this to hold.
    CategoryUsage = 0x10000,
    InvalidArgument = 0x10001,
    NullArgument = 0x10002,
    NoCurrentContext = 0x10003,
    InExceptionState = 0x10004,
    NotImplemented = 0x10005,
    WrongThread = 0x10006,
    RuntimeInUse = 0x10007,
    BadSerializedScript = 0x10008,
    InDisabledState = 0x10009,
    CannotDisableExecution = 0x1000A,
    HeapEnumInProgress = 0x1000B,
    ArgumentNotObject = 0x1000C,
    InProfileCallback = 0x1000D,
    InThreadServiceCallback = 0x1000E,
    CannotSerializeDebugScript = 0x1000F,
    AlreadyDebuggingContext = 0x10010,
    AlreadyProfilingContext = 0x10011,
    IdleNotEnabled = 0x10012,
    CannotSetProjectionEnqueueCallback = 0x10013,
    CannotStartProjection = 0x10014,
    InObjectBeforeCollectCallback = 0x10015,
    ObjectNotInspectable = 0x10016,
    PropertyNotSymbol = 0x10017,
    PropertyNotString = 0x10018,

    CategoryEngine = 0x20000,
    OutOfMemory = 0x20001,

    CategoryScript = 0x30000,
    ScriptException = 0x30001,
    ScriptCompile = 0x30002,
    ScriptTerminated = 0x30003,
    ScriptEvalDisabled = 0x30004,

    CategoryFatal = 0x40000,
    Fatal = 0x40001,
    WrongRuntime = 0x40002,
};
