/*
 * Keeps one worker process at the far end of a socket pair and turns each Run() into one request
 * frame and the reply frames that follow. writeAll() sends the request; readSome() appends replies
 * to m_in, from which TakeFrame() cuts frames, with m_inPos marking how far the buffer is used.
 * The worker must announce itself with a Ready frame before a run is sent. When sending or
 * receiving fails or time runs out, stop() reaps the old process before restartAfter() starts the
 * next, so m_pid and m_fd belong to the same process.
 */
#include "script-host/ScriptProcess.h"

#include "script-host/ScriptWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

using namespace ScriptWire;

namespace {

const char *const WorkerName = "morvane-script-worker";

// A worker that takes this long to start is taken for broken.
constexpr std::chrono::seconds StartLimit{60};

} // namespace

ScriptProcess::ScriptProcess(const QString &program, QObject *parent) : QObject(parent), m_program(program)
{
    spawn();
}

ScriptProcess::~ScriptProcess()
{
    if (m_pid > 0)
        stop(true);
}

QString ScriptProcess::WorkerProgram()
{
    const QString besideApp = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(WorkerName));
    if (QFileInfo(besideApp).isExecutable())
        return besideApp;
#ifdef MORVANE_SCRIPT_WORKER_BUILD_PATH
    const QString built = QStringLiteral(MORVANE_SCRIPT_WORKER_BUILD_PATH);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    return QString();
}

bool ScriptProcess::spawn()
{
    // All of this belongs to the previous worker. A new one has seen no earlier script, so a kept
    // m_lastScript would make Run() leave out a text the worker lacks, and leftover bytes would be
    // read as the start of its first frame.
    m_ready = false;
    m_lastScript.reset();
    m_in.clear();
    m_inPos = 0;
    if (m_program.isEmpty())
        return false;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    const QByteArray program = QFile::encodeName(m_program);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], ScriptWorker::SocketFd);
    // Nothing else of ours goes along (a pty left open there would keep it open).
    posix_spawn_file_actions_addclosefrom_np(&actions, ScriptWorker::SocketFd + 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // Blocked and ignored signals are inherited across exec, so the worker gets an empty mask and
    // default handling whatever this thread has set.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.constData(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // With our copy of the worker's end closed, the worker's exit shows up as end of file on
    // fds[0].
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    m_pid = pid;
    m_fd = fds[0];
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    // Queued until the worker is up; nothing waits for it now.
    if (m_globalsInstalled)
        InstallGlobals();
    return true;
}

// Needs m_pid > 0: kill() and waitpid() give -1 a wider meaning than one process. Callers pass
// false when the socket has already failed, so that the worker's own exit code survives and
// running out of memory can be told from a crash.
ScriptProcess::End ScriptProcess::stop(bool kill)
{
    if (kill)
        ::kill(m_pid, SIGKILL);
    ::close(m_fd);
    m_fd = -1;
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(m_pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    m_pid = -1;
    if (got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == ScriptWorker::OutOfMemoryExit)
        return End::Memory;
    return End::Crash;
}

// The old worker must be stopped before this is entered, since spawn() overwrites m_pid and m_fd.
// A failed spawn is not reported here; the next Run() tries again.
ScriptProcess::End ScriptProcess::restartAfter(End end)
{
    spawn();
    return end;
}

void ScriptProcess::InstallGlobals()
{
    // Set even without a worker, so that the next successful spawn() installs the globals.
    m_globalsInstalled = true;
    if (m_pid <= 0)
        return;
    QByteArray frame;
    FrameWriter(frame, Type::Install);
    bool timedOut = false;
    // A few bytes into an empty socket: this does not wait.
    if (!writeAll(frame, Clock::now() + StartLimit, timedOut))
        restartAfter(stop(true));
}

bool ScriptProcess::waitFor(short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions toward zero: 0.4 ms past the deadline still gives 0 and one
        // more poll of 1 ms, and only a full millisecond past it ends the wait.
        if (left.count() < 0)
            return false;
        pollfd p{m_fd, events, 0};
        // Rounded up: a run is never cut a little short.
        const int rc = ::poll(&p, 1, int(left.count()) + 1);
        if (rc > 0)
            return true;
        if (rc < 0 && errno != EINTR)
            return true; // let the read or write report it
    }
}

bool ScriptProcess::spinForInput()
{
    // On one core the worker could not run while this spins.
    static const bool worthIt = std::thread::hardware_concurrency() > 1;
    if (!worthIt)
        return false;
    const Clock::time_point until = Clock::now() + std::chrono::microseconds(100);
    do {
        char probe;
        // Peeking leaves the byte for readSome(). End of file and errors just return false; the
        // waitFor() and readSome() that follow in Run() meet them again and handle them there.
        const ssize_t n = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0)
            return readSome();
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
    } while (Clock::now() < until);
    return false;
}

bool ScriptProcess::readSome()
{
    // What was taken goes; a frame begun stays.
    if (m_inPos > 0) {
        m_in.remove(0, m_inPos);
        m_inPos = 0;
    }
    for (;;) {
        const qsizetype old = m_in.size();
        m_in.resize(old + 64 * 1024);
        const ssize_t n = ::read(m_fd, m_in.data() + old, 64 * 1024);
        m_in.resize(old + std::max<ssize_t>(n, 0));
        if (n > 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
}

bool ScriptProcess::writeAll(const QByteArray &bytes, Clock::time_point deadline, bool &timedOut)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a worker that has gone fail with EPIPE instead of raising
        // SIGPIPE, which by default would end this process.
        const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(POLLOUT, deadline)) {
                timedOut = true;
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

bool ScriptProcess::awaitReady()
{
    const Clock::time_point deadline = Clock::now() + StartLimit;
    while (!m_ready) {
        Type type{};
        FrameReader fields;
        if (TakeFrame(m_in, m_inPos, type, fields)) {
            m_ready = type == Type::Ready;
            if (!m_ready)
                return false;
            continue;
        }
        if (!waitFor(POLLIN, deadline) || !readSome())
            return false;
    }
    return true;
}

ScriptProcess::Result ScriptProcess::Run(const Request &request, const ActionHandler &onAction)
{
    Result result;
    if (m_pid <= 0 && !spawn())
        return result;
    // Starting the worker is not the script's time.
    if (!awaitReady()) {
        result.end = restartAfter(stop(true));
        return result;
    }

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(request.timeLimitMs);
    QByteArray frame;
    {
        FrameWriter w(frame, Type::Run);
        // A script equal to the one sent last goes out as a flag without its text, so running one
        // script twice on the same worker transfers it once.
        const bool same = m_lastScript && *m_lastScript == *request.script;
        w.U8(static_cast<std::uint8_t>(request.kind)).Bool(request.hexDisplay);
        // A limit of 0 or below goes out as 1; cast directly, -1 would become 4294967295.
        w.U32(std::uint32_t(std::max(request.memoryLimitMb, 1))).Bool(same);
        if (!same)
            w.Text(*request.script);
        if (request.kind == Kind::Receive || request.kind == Kind::Check)
            w.Text(*request.received);
        if (request.kind == Kind::Check)
            w.Bytes(*request.source);
    }
    // Set before the send is known to work: on failure restartAfter() calls spawn(), which clears
    // it.
    m_lastScript = *request.script;
    bool timedOut = false;
    if (!writeAll(frame, deadline, timedOut)) {
        result.end = restartAfter(timedOut ? (stop(true), End::Time) : stop(false));
        return result;
    }
    frame = QByteArray();

    for (;;) {
        Type type{};
        FrameReader fields;
        // One read can bring several frames. The complete ones are taken before waiting, since
        // poll() knows nothing of bytes already in m_in.
        while (TakeFrame(m_in, m_inPos, type, fields)) {
            if (type == Type::Done) {
                result.end = End::Done;
                result.ok = fields.Bool();
                result.text = fields.Text();
                if (fields.Bool())
                    result.bytes = fields.Bytes();
                return result;
            }
            onAction(type, fields);
        }
        // Most runs end within microseconds: look again for a moment before
        // sleeping, which would add a wake-up to each of them.
        if (spinForInput())
            continue;
        if (!waitFor(POLLIN, deadline)) {
            stop(true);
            result.end = restartAfter(End::Time);
            return result;
        }
        if (!readSome()) {
            result.end = restartAfter(stop(false));
            return result;
        }
    }
}
