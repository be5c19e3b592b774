#include "script-host/ChakraHost.h"

#include "script-host/JavaScriptException.h"
#include "script-host/Native.h"
#include "script-host/ScriptProcess.h"
#include "script-host/ScriptTerminal.h"
#include "Velkin/foundation/ResourceText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

using ScriptWire::Kind;

namespace {

// Process-wide state; the worker goes with the application object.
QPointer<ScriptProcess> s_process;
ScriptTerminal *s_page = nullptr;
QString s_recriveStr = QString::fromUtf8("我是世界第一");
quint64 s_currentSourceContext = 0;
int s_runTimeLimitMs = 10000;
int s_runMemoryLimitMb = 256;
bool s_running = false;

ScriptProcess &currentProcess()
{
    if (!s_process)
        Native::ThrowIfError(JavaScriptErrorCode::NoCurrentContext);
    if (QThread::currentThread() != s_process->thread())
        Native::ThrowIfError(JavaScriptErrorCode::WrongThread);
    // A page asked to show or send something during a run may not start another.
    if (s_running)
        Native::ThrowIfError(JavaScriptErrorCode::RuntimeInUse);
    return *s_process;
}

// What the script asked of the page, as the worker reports it during the run.
void applyAction(ScriptWire::Type type, ScriptWire::FrameReader &fields)
{
    if (type == ScriptWire::Type::Write) {
        const QString text = fields.Text();
        const bool hasColour = fields.Bool();
        const QString colour = fields.Text();
        if (s_page && fields.Ok())
            s_page->WriteToReciveBox(text, hasColour ? colour : QString());
    } else if (type == ScriptWire::Type::Send) {
        const QString text = fields.Text();
        const bool isHex = fields.Bool();
        if (s_page && fields.Ok())
            s_page->JsSendString(text, isHex);
    }
}

// Every stop ends the worker, and the script's variables with it.
QString stopText(ScriptProcess::End end)
{
    switch (end) {
    case ScriptProcess::End::Time:
        return GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedTime")).arg(s_runTimeLimitMs / 1000.0);
    case ScriptProcess::End::Memory:
        return GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedMemory")).arg(s_runMemoryLimitMb);
    default:
        return GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedCrash"));
    }
}

QString run(Kind kind, const QString &script, const QString *str, const QByteArray *source,
            std::optional<QByteArray> *buf, bool *ok)
{
    if (ok)
        *ok = false;
    if (buf)
        buf->reset();
    try {
        ScriptProcess &process = currentProcess();
        if (kind == Kind::Receive)
            s_recriveStr = *str;
        ++s_currentSourceContext;

        ScriptProcess::Request request;
        request.kind = kind;
        request.script = &script;
        request.received = str;
        request.source = source;
        // Nothing a script does can change it during the run.
        request.hexDisplay = s_page && s_page->IsHexDisplay();
        request.memoryLimitMb = s_runMemoryLimitMb;
        request.timeLimitMs = s_runTimeLimitMs;
        s_running = true;
        struct Done
        {
            ~Done() { s_running = false; }
        } done;
        ScriptProcess::Result r = process.Run(request, applyAction);
        if (r.end == ScriptProcess::End::NoWorker)
            Native::ThrowIfError(JavaScriptErrorCode::Fatal);
        if (r.end != ScriptProcess::End::Done)
            return stopText(r.end);
        if (buf)
            *buf = std::move(r.bytes);
        if (ok)
            *ok = r.ok;
        return r.text;
    } catch (const JavaScriptException &e) {
        return QStringLiteral("chakrahost: fatal error: internal error: ") + e.Message();
    }
}

} // namespace

QString ChakraHost::init()
{
    if (s_process)
        return QStringLiteral("NoError");
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return QStringLiteral("failed to create runtime.");
    // Runs are made from the thread that starts the host: only the GUI thread will do.
    if (QThread::currentThread() != app->thread())
        return QStringLiteral("failed to set current context.");
    auto *process = new ScriptProcess(ScriptProcess::WorkerProgram(), app);
    if (!process->IsStarted()) {
        delete process;
        return QStringLiteral("failed to create runtime.");
    }
    s_process = process;
    return QStringLiteral("NoError");
}

void ChakraHost::InitNativeApi()
{
    // Without a worker (a failed init) there is nothing to install on; the
    // runs then report the missing engine themselves.
    if (!s_process || QThread::currentThread() != s_process->thread())
        return;
    s_process->InstallGlobals();
}

QString ChakraHost::runScript(const QString &script)
{
    return run(Kind::Plain, script, nullptr, nullptr, nullptr, nullptr);
}

QString ChakraHost::runScript(const QString &script, const QString &str, bool *ok)
{
    return run(Kind::Receive, script, &str, nullptr, nullptr, ok);
}

QString ChakraHost::runScript(const QString &script, const QByteArray &source,
                              std::optional<QByteArray> &buf)
{
    return run(Kind::Check, script, nullptr, &source, &buf, nullptr);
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
