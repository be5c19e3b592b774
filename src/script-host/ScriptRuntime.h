#pragma once

#include "script-host/PromiseJobs.h"
#include "script-host/ScriptBridge.h"

#include <QByteArray>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <optional>

// The script worker's engine with what it keeps next to it: the helpers that
// move bytes and texts across, the native objects and the promise queue. Made
// and used on one thread, which has an event loop object (PromiseJobs needs it).
class ScriptRuntime : public QObject
{
    Q_OBJECT
public:
    explicit ScriptRuntime(QObject *parent);
    ~ScriptRuntime() override;

    QJSEngine &Engine() { return m_engine; }

    // Installs "receive", "send" and "chart" on the global object.
    void InstallGlobals();
    ScriptBridge &Bridge() { return m_bridge; }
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

    // Runs the promise continuations queued so far, and those they queue in
    // turn, until none is left.
    void RunPromiseJobs();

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
};
