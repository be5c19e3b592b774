#pragma once

#include "script-host/PromiseJobs.h"
#include "script-host/ScriptBridge.h"
#include "script-host/ScriptWatchdog.h"

#include <QByteArray>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <optional>

// The process's one engine with what the host keeps next to it. Parented to the
// application object so that it, and every engine value it holds, goes away
// while the application still exists. GUI thread only, except the watchdog.
class ScriptRuntime : public QObject
{
    Q_OBJECT
public:
    explicit ScriptRuntime(QObject *parent);
    ~ScriptRuntime() override;

    QJSEngine &Engine() { return m_engine; }

    // Installs "receive", "send" and "chart" on the global object.
    void InstallGlobals();
    bool GlobalsInstalled() const { return m_globalsInstalled; }
    // A Uint8Array holding bytes.
    QJSValue BytesToTypeArray(const QByteArray &bytes);
    // The bytes of a typed array (low 8 bits of each element); nothing for any
    // other value.
    std::optional<QByteArray> TypeArrayToBytes(const QJSValue &value);

    // The text the host reports for a thrown value: its string "message".
    QString ErrorText(const QJSValue &thrown);
    // A value converted to text as String() does, nothing when that throws (or
    // for a Symbol, which has no text of its own).
    std::optional<QString> ToText(const QJSValue &value);

    // Watchdog of the outermost run. Memory counts for the engine as a whole:
    // what earlier runs kept (in globals) is taken off this run's budget.
    void BeginRun(int limitMs, std::int64_t memoryLimitBytes);
    // Runs the promise continuations the run queued, and those they queue in
    // turn, until none is left or the watchdog stopped the run.
    void RunPromiseJobs();
    // Why the outermost run was interrupted (None: it was not, or a nested run
    // ended). The engine is ready for the next run, but an interrupted run may
    // have left any amount of memory in it: start a fresh engine then.
    ScriptWatchdog::Stop EndRun();

private:
    QJSValue helper(const char *source);

    // Declared before the engine: the engine and its values go first.
    ScriptBridge m_bridge;
    QJSEngine m_engine;
    QJSValue m_toUint8;
    QJSValue m_fromTyped;
    QJSValue m_installer;
    QJSValue m_errorText;
    QJSValue m_toText;
    PromiseJobs m_jobs;
    ScriptWatchdog m_watchdog;
    int m_depth = 0;
    std::int64_t m_keptBytes = 0;
    bool m_globalsInstalled = false;
};
