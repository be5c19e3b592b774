#include "script-host/ChakraHost.h"

#include "script-host/JavaScriptException.h"
#include "script-host/Native.h"
#include "script-host/ScriptRuntime.h"
#include "script-host/ScriptTerminal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QThread>

namespace {

// Process-wide state; the engine side dies with the application object.
QPointer<ScriptRuntime> s_runtime;
ScriptTerminal *s_page = nullptr;
QString s_recriveStr = QString::fromUtf8("我是世界第一");
quint64 s_currentSourceContext = 0;
int s_runTimeLimitMs = 10000;
int s_runMemoryLimitMb = 256;

enum class RunKind { Plain, Receive, Check };

// A stopped run may have filled the engine (a global array it kept pushing
// to): only a new engine gives that memory back. Its globals go with it.
void restartEngine()
{
    const bool installed = s_runtime->GlobalsInstalled();
    delete s_runtime.data();
    s_runtime = new ScriptRuntime(QCoreApplication::instance());
    if (installed)
        s_runtime->InstallGlobals();
}

ScriptRuntime &currentRuntime()
{
    if (!s_runtime)
        Native::ThrowIfError(JavaScriptErrorCode::NoCurrentContext);
    if (QThread::currentThread() != s_runtime->thread())
        Native::ThrowIfError(JavaScriptErrorCode::WrongThread);
    return *s_runtime;
}

// The engine side of a run; buf and ok are only filled on success.
QString runInEngine(ScriptRuntime &rt, RunKind kind, const QString &script, const QString *str,
                    const QByteArray *source, std::optional<QByteArray> &buf, bool &ok)
{
    QJSEngine &engine = rt.Engine();
    if (kind == RunKind::Receive)
        s_recriveStr = *str;
    if (kind == RunKind::Check)
        engine.globalObject().setProperty(QStringLiteral("SourceDataBuffer"), rt.BytesToTypeArray(*source));

    ++s_currentSourceContext;
    QStringList trace;
    const QJSValue result = engine.evaluate(script, QString(), 1, &trace);
    // The run's continuations belong to it, also after an error: left queued
    // they would run on the event loop with no watchdog.
    rt.RunPromiseJobs();
    // A thrown value that is not an Error (throw 5) shows only in the trace.
    if (!trace.isEmpty() || result.isError())
        return rt.ErrorText(result);

    if (kind == RunKind::Check) {
        buf = rt.TypeArrayToBytes(result);
        if (!buf)
            return QStringLiteral("return type is not TypedArray");
        ok = true;
        return QStringLiteral("no error");
    }

    const std::optional<QString> text = rt.ToText(result);
    if (!text)
        return QStringLiteral("failed to convert value to string.");
    ok = true;
    return *text;
}

QString run(RunKind kind, const QString &script, const QString *str, const QByteArray *source,
            std::optional<QByteArray> *buf, bool *ok)
{
    if (ok)
        *ok = false;
    if (buf)
        buf->reset();
    try {
        ScriptRuntime &rt = currentRuntime();
        std::optional<QByteArray> bytes;
        bool runOk = false;
        QString text;
        // Everything that can call script code is timed, not only the evaluation:
        // a setter on SourceDataBuffer or a toString of the result may loop too.
        rt.BeginRun(s_runTimeLimitMs, std::int64_t(s_runMemoryLimitMb) * 1024 * 1024);
        try {
            text = runInEngine(rt, kind, script, str, source, bytes, runOk);
        } catch (...) {
            if (rt.EndRun() != ScriptWatchdog::Stop::None)
                restartEngine();
            throw;
        }
        switch (rt.EndRun()) {
        case ScriptWatchdog::Stop::None:
            break;
        case ScriptWatchdog::Stop::Time:
            restartEngine();
            return QStringLiteral("Script was terminated: it ran longer than %1 s.").arg(s_runTimeLimitMs / 1000.0);
        case ScriptWatchdog::Stop::Memory:
            restartEngine();
            return QStringLiteral("Script was terminated: it used more than %1 MB of memory.").arg(s_runMemoryLimitMb);
        }
        if (buf)
            *buf = std::move(bytes);
        if (ok)
            *ok = runOk;
        return text;
    } catch (const JavaScriptException &e) {
        return QStringLiteral("chakrahost: fatal error: internal error: ") + e.Message();
    }
}

} // namespace

QString ChakraHost::init()
{
    if (s_runtime)
        return QStringLiteral("NoError");
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return QStringLiteral("failed to create runtime.");
    // The engine belongs to the thread it is made on: only the GUI thread will do.
    if (QThread::currentThread() != app->thread())
        return QStringLiteral("failed to set current context.");
    s_runtime = new ScriptRuntime(app);
    return QStringLiteral("NoError");
}

void ChakraHost::InitNativeApi()
{
    // Without an engine (a failed init) there is nothing to install on; the
    // runs then report the missing engine themselves.
    if (!s_runtime || QThread::currentThread() != s_runtime->thread())
        return;
    s_runtime->InstallGlobals();
}

QString ChakraHost::runScript(const QString &script)
{
    return run(RunKind::Plain, script, nullptr, nullptr, nullptr, nullptr);
}

QString ChakraHost::runScript(const QString &script, const QString &str, bool *ok)
{
    return run(RunKind::Receive, script, &str, nullptr, nullptr, ok);
}

QString ChakraHost::runScript(const QString &script, const QByteArray &source,
                              std::optional<QByteArray> &buf)
{
    return run(RunKind::Check, script, nullptr, &source, &buf, nullptr);
}

void ChakraHost::SetUartPage(ScriptTerminal *page)
{
    s_page = page;
}

ScriptTerminal *ChakraHost::uartPage()
{
    return s_page;
}

void ChakraHost::ClearUartPage(const ScriptTerminal *page)
{
    if (s_page == page)
        s_page = nullptr;
}

QString ChakraHost::recriveStr()
{
    return s_recriveStr;
}

int ChakraHost::RunTimeLimitMs()
{
    return s_runTimeLimitMs;
}

void ChakraHost::SetRunTimeLimitMs(int ms)
{
    s_runTimeLimitMs = ms > 0 ? ms : 1;
}

int ChakraHost::RunMemoryLimitMb()
{
    return s_runMemoryLimitMb;
}

void ChakraHost::SetRunMemoryLimitMb(int mb)
{
    s_runMemoryLimitMb = mb > 0 ? mb : 1;
}
