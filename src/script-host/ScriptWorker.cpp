#include "script-host/ScriptWorker.h"

#include "script-host/ScriptRuntime.h"
#include "script-host/ScriptTerminal.h"
#include "script-host/ScriptWire.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace ScriptWire;

namespace {

// The engine marks an allocation it could not make by writing to this address.
void *const EngineOutOfMemory = reinterpret_cast<void *>(std::uintptr_t(0xbbadbeef));

void onFault(int sig, siginfo_t *info, void *)
{
    if (info->si_addr == EngineOutOfMemory)
        _exit(ScriptWorker::OutOfMemoryExit);
    std::signal(sig, SIG_DFL);
    raise(sig);
}

// Qt's containers throw std::bad_alloc, which nothing in the engine catches.
void onTerminate()
{
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc &) {
            _exit(ScriptWorker::OutOfMemoryExit);
        } catch (...) {
        }
    }
    std::abort();
}

void installFailureHandlers()
{
    // The fault handler needs a stack of its own: the fault may be a full stack.
    static char altStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
    std::set_terminate(onTerminate);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
}

std::int64_t addressSpaceBytes()
{
    FILE *f = std::fopen("/proc/self/statm", "re");
    if (!f)
        return 0;
    long long pages = 0;
    const int n = std::fscanf(f, "%lld", &pages);
    std::fclose(f);
    return n == 1 ? pages * std::int64_t(sysconf(_SC_PAGESIZE)) : 0;
}

class Worker : public ScriptTerminal
{
public:
    explicit Worker(int fd) : m_fd(fd)
    {
        m_runtime.Bridge().SetTerminal(this);
        // Everything the engine needs just to exist is in the baseline: a
        // script is charged only for what it makes the worker grow by.
        m_runtime.Engine().evaluate(QStringLiteral("0"));
        m_baseline = addressSpaceBytes();
    }

    int Serve()
    {
        FrameWriter(m_out, Type::Ready);
        if (!flush())
            return 0;
        for (;;) {
            Type type{};
            FrameReader fields;
            qsizetype pos = 0;
            while (!TakeFrame(m_in, pos, type, fields)) {
                if (!fill())
                    return 0;
            }
            switch (type) {
            case Type::Install:
                consume(pos);
                m_runtime.InstallGlobals();
                break;
            case Type::Run:
                run(fields, pos);
                break;
            default:
                return 1;
            }
            if (!flush())
                return 0;
        }
    }

    void WriteToReciveBox(const QString &text, const QString &colourName) override
    {
        FrameWriter(m_out, Type::Write).Text(text).Bool(!colourName.isNull()).Text(colourName);
        flushWhenFull();
    }
    void JsSendString(const QString &text, bool isHex) override
    {
        FrameWriter(m_out, Type::Send).Text(text).Bool(isHex);
        flushWhenFull();
    }
    bool IsHexDisplay() const override { return m_hexDisplay; }

private:
    // The fields of a run: kind, hexDisplay, memoryLimitMb, sameScript, the
    // script's text unless it is the last run's, then the received text of a
    // receive run, or the last receive run's text and the source bytes of a
    // check run.
    void run(FrameReader &fields, qsizetype frameEnd)
    {
        const auto kind = static_cast<Kind>(fields.U8());
        m_hexDisplay = fields.Bool();
        const std::uint32_t limitMb = fields.U32();
        if (!fields.Bool())
            m_script = fields.Text();
        QString received;
        QByteArray source;
        if (kind == Kind::Receive || kind == Kind::Check)
            received = fields.Text();
        if (kind == Kind::Check)
            source = fields.Bytes();
        // The request is copied out: its buffer need not be kept for the run.
        consume(frameEnd);
        // Room for the host's copies of the input as well as the script's own.
        setMemoryLimit(std::int64_t(limitMb) * 1024 * 1024 + 2 * std::int64_t(received.size() * 2 + source.size()));

        bool ok = false;
        std::optional<QByteArray> bytes;
        const QString text = runInEngine(kind, received, source, ok, bytes);
        FrameWriter done(m_out, Type::Done);
        done.Bool(ok).Text(text).Bool(bytes.has_value());
        if (bytes)
            done.Bytes(*bytes);
    }

    QString runInEngine(Kind kind, const QString &received, const QByteArray &source, bool &ok,
                        std::optional<QByteArray> &bytes)
    {
        QJSEngine &engine = m_runtime.Engine();
        // A check script sees the last receive run's text, also in a worker of its own.
        if (kind == Kind::Receive || kind == Kind::Check)
            m_runtime.Bridge().SetReceived(received);
        if (kind == Kind::Check)
            engine.globalObject().setProperty(QStringLiteral("SourceDataBuffer"), m_runtime.BytesToTypeArray(source));
        // The bytes belong to this check run: a later run of another script (a
        // receive script's test run, say) must not find them.
        const auto dropSource = qScopeGuard([&] {
            if (kind == Kind::Check)
                engine.globalObject().deleteProperty(QStringLiteral("SourceDataBuffer"));
        });

        QStringList trace;
        const QJSValue result = engine.evaluate(m_script, QString(), 1, &trace);
        // The run's continuations belong to it, also after an error.
        m_runtime.RunPromiseJobs();
        // A thrown value that is not an Error (throw 5) shows only in the trace.
        if (!trace.isEmpty() || result.isError())
            return m_runtime.ErrorText(result);

        if (kind == Kind::Check) {
            bytes = m_runtime.TypeArrayToBytes(result);
            if (!bytes)
                return QStringLiteral("return type is not TypedArray");
            ok = true;
            return QStringLiteral("no error");
        }
        const std::optional<QString> text = m_runtime.ToText(result);
        if (!text)
            return QStringLiteral("failed to convert value to string.");
        ok = true;
        return *text;
    }

    void setMemoryLimit(std::int64_t allowance)
    {
        rlimit limit{};
        if (getrlimit(RLIMIT_AS, &limit) != 0)
            return;
        rlim_t wanted = rlim_t(m_baseline + allowance);
        if (limit.rlim_max != RLIM_INFINITY)
            wanted = std::min(wanted, limit.rlim_max);
        if (wanted == limit.rlim_cur)
            return;
        limit.rlim_cur = wanted;
        setrlimit(RLIMIT_AS, &limit);
    }

    void consume(qsizetype pos)
    {
        if (pos >= m_in.size())
            m_in = QByteArray();
        else
            m_in.remove(0, pos);
    }

    bool fill()
    {
        char chunk[64 * 1024];
        // During a flood the next run comes within microseconds: look for it a
        // moment before sleeping, which would add a wake-up to each run.
        static const bool worthIt = std::thread::hardware_concurrency() > 1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(worthIt ? 100 : 0);
        do {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                m_in.append(chunk, n);
                return true;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return false;
        } while (std::chrono::steady_clock::now() < until);
        for (;;) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0) {
                m_in.append(chunk, n);
                return true;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return false; // the host is gone
        }
    }

    void flushWhenFull()
    {
        // A script that writes a lot in one run is not held in the worker: the
        // host shows what it wrote so far, also when the run is stopped later.
        if (m_out.size() >= 64 * 1024 && !flush())
            _exit(0);
    }

    bool flush()
    {
        qsizetype done = 0;
        while (done < m_out.size()) {
            const ssize_t n = ::send(m_fd, m_out.constData() + done, size_t(m_out.size() - done), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        m_out.clear();
        return true;
    }

    int m_fd;
    ScriptRuntime m_runtime{nullptr};
    QByteArray m_in;
    QByteArray m_out;
    QString m_script;
    bool m_hexDisplay = false;
    std::int64_t m_baseline = 0;
};

} // namespace

int ScriptWorker::Serve(int fd)
{
    // Ends with the host, also in the middle of an endless script.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    installFailureHandlers();
    Worker worker(fd);
    return worker.Serve();
}
