#pragma once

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

    // Watchdog of the outermost run.
    void BeginRun(int limitMs);
    // True when the run was interrupted; the engine is ready for the next run.
    bool EndRun();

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
    ScriptWatchdog m_watchdog;
    int m_depth = 0;
};
