#include "platform/SerialReadLoop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <linux/futex.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <thread>
#include <utility>
#include <unistd.h>

struct SerialReadLoop::State
{
    int fd = -1;
    int stopFd = -1;
    // 1 once stopped. A hold sleeps on this word (a futex), which costs less per
    // wake-up than polling the stop descriptor.
    std::atomic<int> stop{0};
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
    std::atomic<quint64> reads{0};
    std::atomic<quint64> polls{0};
    std::atomic<std::int64_t> holdLimitNs{0};
    std::atomic<quint64> holds{0};
    DataHandler onData;
    HangUpHandler onHangUp;
    std::thread thread;
    std::thread::id threadId;

    // Runs when the last owner lets go, so the eventfd stays valid for a thread still finishing
    // after a detach. The device's fd is left open for its owner.
    ~State()
    {
        if (stopFd >= 0)
            ::close(stopFd);
    }
};

namespace {

void runLoop(const std::shared_ptr<SerialReadLoop::State> &sp);

} // namespace

SerialReadLoop::SerialReadLoop(int fd, DataHandler onData, HangUpHandler onHangUp)
    : m_state(std::make_shared<State>())
{
    m_state->fd = fd;
    m_state->onData = std::move(onData);
    m_state->onHangUp = std::move(onHangUp);
}

SerialReadLoop::~SerialReadLoop()
{
    Stop();
}

int SerialReadLoop::StopFd() const
{
    return m_state->stopFd;
}

bool SerialReadLoop::IsLoopThread() const
{
    return m_state->thread.joinable() && std::this_thread::get_id() == m_state->threadId;
}

quint64 SerialReadLoop::Reads() const
{
    return m_state->reads.load(std::memory_order_relaxed);
}

void SerialReadLoop::SetHoldLimit(std::chrono::nanoseconds limit)
{
    m_state->holdLimitNs.store(std::max<std::int64_t>(0, limit.count()), std::memory_order_relaxed);
}

quint64 SerialReadLoop::Polls() const
{
    return m_state->polls.load(std::memory_order_relaxed);
}

quint64 SerialReadLoop::Holds() const
{
    return m_state->holds.load(std::memory_order_relaxed);
}

std::chrono::nanoseconds SerialReadLoop::HoldPace::After(Clock::time_point lastRead, qint64 bytes, bool filled,
                                                         std::chrono::nanoseconds limit)
{
    using std::chrono::nanoseconds;
    // A line idle for longer than the limit tells nothing of its rate.
    const nanoseconds seen = m_previous ? std::min(nanoseconds(lastRead - *m_previous), limit) : limit;
    m_previous = lastRead;
    if (filled)
        m_filledAt = lastRead;
    if (limit < MinHold || bytes <= 0 || (m_filledAt && lastRead - *m_filledAt < FloodSpell))
        return nanoseconds(0);
    const nanoseconds hold = std::min(limit, seen * HoldBytes / nanoseconds::rep(bytes));
    return hold >= MinHold ? hold : nanoseconds(0);
}

bool SerialReadLoop::Start()
{
    if (m_state->thread.joinable())
        return true;
    m_state->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_state->stopFd < 0)
        return false;
    try {
        // The lambda holds its own reference, so the State outlives the SerialReadLoop if Stop has
        // to detach.
        std::shared_ptr<State> state = m_state;
        m_state->thread = std::thread([state] { runLoop(state); });
        m_state->threadId = m_state->thread.get_id();
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void SerialReadLoop::Stop()
{
    State &s = *m_state;
    s.stop.store(1);
    ::syscall(SYS_futex, reinterpret_cast<int *>(&s.stop), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    if (s.stopFd >= 0) {
        const eventfd_t one = 1;
        (void)::eventfd_write(s.stopFd, one);
    }
    if (!s.thread.joinable())
        return;
    if (std::this_thread::get_id() == s.threadId)
        s.thread.detach(); // the thread keeps the state alive until it returns
    else
        s.thread.join();
}

namespace {

void runLoop(const std::shared_ptr<SerialReadLoop::State> &sp)
{
    SerialReadLoop::State &s = *sp;
    using Clock = std::chrono::steady_clock;
    Clock::time_point previous = Clock::now();
    char buffer[SerialReadLoop::ReadSize];
    // A descriptor that does not block can be read on after a full read without
    // a poll: half the system calls while data floods in.
    const int flags = ::fcntl(s.fd, F_GETFL);
    const bool readAhead = flags >= 0 && (flags & O_NONBLOCK);
    const auto readSome = [&] {
        const ssize_t n = ::read(s.fd, buffer, sizeof buffer);
        s.reads.fetch_add(1, std::memory_order_relaxed);
        return n;
    };
    // One array for every piece: a handler that keeps the bytes shares it, and
    // the next piece then goes into a fresh copy (data() detaches).
    QByteArray piece;
    // What the reads since the last wait brought: with the time since the reads
    // before, the rate the line runs at, which bounds the next hold.
    qint64 cycleBytes = 0;
    bool cycleFull = false;
    SerialReadLoop::HoldPace pace;
    // Sleeps until the hold is over or Stop wakes it: false once the loop is to end.
    const auto holdFor = [&](std::chrono::nanoseconds hold) {
        s.holds.fetch_add(1, std::memory_order_relaxed);
        const timespec ts{time_t(hold.count() / 1000000000), long(hold.count() % 1000000000)};
        // Returns at the timeout, at Stop's wake-up, at once when Stop came
        // first (the word is no longer 0), or early on a signal: a shorter hold.
        ::syscall(SYS_futex, reinterpret_cast<int *>(&s.stop), FUTEX_WAIT_PRIVATE, 0, &ts, nullptr, 0);
        return !s.stop.load();
    };
    // The time since the read before belongs to the whole read: the first piece
    // carries it with the read's size, the rest of the read none.
    const auto handOn = [&](ssize_t n, Clock::time_point readAt) {
        const auto interval = std::chrono::duration_cast<std::chrono::nanoseconds>(readAt - previous);
        previous = readAt;
        cycleBytes += n;
        cycleFull = cycleFull || n == ssize_t(SerialReadLoop::ReadSize);
        for (ssize_t off = 0; off < n && !s.stop.load(); off += SerialReadLoop::ChunkSize) {
            piece.resize(qsizetype(std::min<ssize_t>(SerialReadLoop::ChunkSize, n - off)));
            std::memcpy(piece.data(), buffer + off, size_t(piece.size()));
            if (off == 0)
                s.onData(piece, interval, qsizetype(n));
            else
                s.onData(piece, std::chrono::nanoseconds(0), 0);
        }
    };
    // After a hold the line has most likely brought something: a descriptor
    // that does not block is then read at once, and polled only when that read
    // finds nothing. One system call less per wake-up while a line streams.
    bool readFirst = false;
    while (!s.stop.load()) {
        Clock::time_point now;
        ssize_t n;
        if (std::exchange(readFirst, false)) {
            now = Clock::now();
            n = readSome();
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue; // nothing yet; the time since the last read keeps running
        } else {
            pollfd fds[2] = {{s.fd, POLLIN, 0}, {s.stopFd, POLLIN, 0}};
            s.polls.fetch_add(1, std::memory_order_relaxed);
            const int r = ::poll(fds, 2, -1);
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (s.stop.load() || (fds[1].revents & POLLIN))
                return;
            now = Clock::now();
            if (!(fds[0].revents & POLLIN)) {
                previous = now;
                if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
                    break;
                continue;
            }
            n = readSome();
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                previous = now;
                continue;
            }
        }
        if (n <= 0)
            break; // a hang-up
        handOn(n, now);
        while (readAhead && n == ssize_t(sizeof buffer) && !s.stop.load()) {
            n = readSome();
            if (n <= 0)
                break; // nothing more, or a hang-up the next poll reports
            handOn(n, Clock::now());
        }
        const auto hold = pace.After(previous, cycleBytes, cycleFull,
                                     std::chrono::nanoseconds(s.holdLimitNs.load(std::memory_order_relaxed)));
        cycleFull = false;
        cycleBytes = 0;
        if (hold.count() > 0) {
            if (!holdFor(hold))
                return;
            readFirst = readAhead;
        }
    }
    if (!s.stop.load() && s.onHangUp)
        s.onHangUp();
}

} // namespace
