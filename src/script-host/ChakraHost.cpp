#include "script-host/ChakraHost.h"

#include "script-host/JavaScriptException.h"
#include "script-host/Native.h"
#include "script-host/ScriptProcess.h"
#include "script-host/ScriptTerminal.h"
#include "Velkin/foundation/ResourceText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <memory>

using ScriptWire::Kind;

namespace {

// Process-wide state; the worker goes with the application object.
QPointer<ScriptProcess> s_process;
ScriptTerminal *s_page = nullptr;
QString s_recriveStr = QString::fromUtf8("我是世界第一");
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

// What the script asked of the page, as the worker reports it during the run:
// read from the frame, to be done on the GUI thread (nothing for a bad frame).
std::function<void()> pageAction(ScriptWire::Type type, ScriptWire::FrameReader &fields)
{
    if (type == ScriptWire::Type::Write) {
        const QString text = fields.Text();
        const bool hasColour = fields.Bool();
        const QString colour = fields.Text();
        if (fields.Ok())
            return [text, colour = hasColour ? colour : QString()] {
                if (s_page)
                    s_page->WriteToReciveBox(text, colour);
            };
    } else if (type == ScriptWire::Type::Send) {
        const QString text = fields.Text();
        const bool isHex = fields.Bool();
        if (fields.Ok())
            return [text, isHex] {
                if (s_page)
                    s_page->JsSendString(text, isHex);
            };
    }
    return {};
}

void applyAction(ScriptWire::Type type, ScriptWire::FrameReader &fields)
{
    if (const std::function<void()> action = pageAction(type, fields))
        action();
}

// Every stop ends the worker, and the script's variables with it.
QString stopText(ScriptProcess::End end, int timeLimitMs, int memoryLimitMb)
{
    switch (end) {
    case ScriptProcess::End::Time:
        return GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedTime")).arg(timeLimitMs / 1000.0);
    case ScriptProcess::End::Memory:
        return GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedMemory")).arg(memoryLimitMb);
    default:
        return GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedCrash"));
    }
}

QString internalError(const JavaScriptException &e)
{
    return QStringLiteral("chakrahost: fatal error: internal error: ") + e.Message();
}

// A run of kind with the limits as they are now. A check script's receive.get()
// is the last receive run's text.
ScriptProcess::Request newRequest(Kind kind)
{
    ScriptProcess::Request request;
    request.kind = kind;
    request.received = &s_recriveStr;
    // Nothing a script does can change it during the run.
    request.hexDisplay = s_page && s_page->IsHexDisplay();
    request.memoryLimitMb = s_runMemoryLimitMb;
    request.timeLimitMs = s_runTimeLimitMs;
    return request;
}

// The text of a run that did not end in the worker; none when it did.
std::optional<QString> failureText(const ScriptProcess::Result &r, const ScriptProcess::Request &request)
{
    if (r.end == ScriptProcess::End::Done)
        return std::nullopt;
    if (r.end == ScriptProcess::End::NoWorker) {
        try {
            Native::ThrowIfError(JavaScriptErrorCode::Fatal);
        } catch (const JavaScriptException &e) {
            return internalError(e);
        }
    }
    return stopText(r.end, request.timeLimitMs, request.memoryLimitMb);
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
        ScriptProcess::Request request = newRequest(kind);
        request.script = &script;
        request.source = source;
        s_running = true;
        struct Done
        {
            ~Done() { s_running = false; }
        } done;
        ScriptProcess::Result r = process.Run(request, applyAction);
        if (const std::optional<QString> failed = failureText(r, request))
            return *failed;
        if (buf)
            *buf = std::move(r.bytes);
        if (ok)
            *ok = r.ok;
        return r.text;
    } catch (const JavaScriptException &e) {
        return internalError(e);
    }
}

// The send road's check runs: a worker process of their own, driven from one
// pool thread, so that a long check holds neither the window nor the receive
// road's worker. The worker is started with the first run, and the object
// lives with the application; it waits for a run still going when it goes.
class CheckRoad : public QObject
{
public:
    explicit CheckRoad(QObject *parent) : QObject(parent)
    {
        // One thread that never expires: the worker ends with the thread that started it.
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(-1);
    }
    ~CheckRoad() override
    {
        // The worker goes on the thread that made and used it, after any run still going.
        m_pool.start([this] { m_process.reset(); });
        m_pool.waitForDone();
    }

    QFuture<ChakraHost::CheckRun> Run(const QString &script, const QByteArray &source)
    {
        auto promise = std::make_shared<QPromise<ChakraHost::CheckRun>>();
        QFuture<ChakraHost::CheckRun> future = promise->future();
        promise->start();
        ScriptProcess::Request request = newRequest(Kind::Check);
        m_pool.start([this, request, script, source, received = s_recriveStr, promise]() mutable {
            request.script = &script;
            request.source = &source;
            request.received = &received;
            ChakraHost::CheckRun run = runHere(request);
            // Finished from the GUI thread, in the order the runs were made.
            QMetaObject::invokeMethod(this, [promise, run = std::move(run)]() mutable {
                promise->addResult(std::move(run));
                promise->finish();
            }, Qt::QueuedConnection);
        });
        return future;
    }

private:
    // On the pool's thread.
    ChakraHost::CheckRun runHere(const ScriptProcess::Request &request)
    {
        if (!m_process)
            m_process = std::make_unique<ScriptProcess>(ScriptProcess::WorkerProgram(), nullptr);
        if (!m_installed) {
            m_process->InstallGlobals();
            m_installed = true;
        }
        // What the script asks of the page is done on the GUI thread, where the page lives.
        ScriptProcess::Result r = m_process->Run(request, [this](ScriptWire::Type type, ScriptWire::FrameReader &fields) {
            if (std::function<void()> action = pageAction(type, fields))
                QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
        });
        if (std::optional<QString> failed = failureText(r, request))
            return {std::move(*failed), std::nullopt};
        return {std::move(r.text), std::move(r.bytes)};
    }

    QThreadPool m_pool;
    std::unique_ptr<ScriptProcess> m_process;
    bool m_installed = false;
};

QPointer<CheckRoad> s_checkRoad;

} // namespace

QFuture<ChakraHost::CheckRun> ChakraHost::runCheckScriptAsync(const QString &script, const QByteArray &source)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return QtFuture::makeReadyFuture(CheckRun{QStringLiteral("failed to set current context."), std::nullopt});
    if (!s_checkRoad)
        s_checkRoad = new CheckRoad(app);
    return s_checkRoad->Run(script, source);
}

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
