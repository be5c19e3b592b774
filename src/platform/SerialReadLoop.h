#pragma once

#include <QByteArray>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The receive loop of an open device on a thread of its own: poll on the device
// and on an eventfd (no timeout), data handed on in pieces of at most ChunkSize
// bytes with the time between reads from a monotonic clock. The device is read
// ReadSize bytes at a time (a tty's whole buffer): one system call for what a
// line brings in at once, where reads of ChunkSize would take four or more. A hang-up (POLLHUP/POLLERR, or a
// zero-byte or failed read) is reported once and ends the loop, it never spins.
// The loop does not own the device's descriptor.
//
// While a line streams, the loop may sleep a little before the next read (the
// hold, which Stop cuts short), so that one wake-up takes what several of the
// line's deliveries bring. A hold never lets more than HoldBytes gather at the rate the line was
// seen to run, never comes while reads fill the buffer (the line floods), and
// is off unless SetHoldLimit gives it a limit (HoldPace).
class SerialReadLoop
{
public:
    static constexpr int ChunkSize = 256;
    static constexpr int ReadSize = 4096;
    // Half a tty's buffer: what a line may bring in while the loop holds.
    static constexpr int HoldBytes = 2048;
    // Shorter holds are not worth the timer's wake-up.
    static constexpr std::chrono::nanoseconds MinHold = std::chrono::milliseconds(1);

    // The first piece of a read carries the time since the read before and the
    // size of the whole read (the line brought all of it in that time); the
    // other pieces of that read carry neither.
    using DataHandler =
        std::function<void(const QByteArray &bytes, std::chrono::nanoseconds interval, qsizetype readSize)>;
    using HangUpHandler = std::function<void()>;

    SerialReadLoop(int fd, DataHandler onData, HangUpHandler onHangUp);
    ~SerialReadLoop(); // Stop()
    SerialReadLoop(const SerialReadLoop &) = delete;
    SerialReadLoop &operator=(const SerialReadLoop &) = delete;

    // Starts the thread; false when the eventfd or the thread could not be made.
    bool Start();
    // Wakes the loop and waits until it has ended. Called from a handler on the
    // loop's own thread it cannot wait: the loop then ends as soon as the handler
    // returns and touches the device no more. No handler runs after Stop returns
    // (except the one Stop was called from).
    void Stop();
    // Readable once Stop was asked for; writers poll it to give up at once.
    int StopFd() const;
    bool IsLoopThread() const;
    // Reads of the device so far.
    quint64 Reads() const;
    // Polls of descriptors so far. A hold sleeps without one, and after a hold
    // the loop reads first: it polls only when a read finds nothing.
    quint64 Polls() const;
    // The longest hold after a read; zero (the default) reads each delivery as
    // it comes, as a listener that times the line's pauses needs. Any thread.
    void SetHoldLimit(std::chrono::nanoseconds limit);
    // Holds taken so far.
    quint64 Holds() const;
    // How long the loop holds after the reads that followed a wait: as long as
    // HoldBytes take at the rate those reads show (the bytes they brought since
    // the last read before the wait), within the limit; none shorter than
    // MinHold, and none while the line floods: a read filled the buffer in the
    // last FloodSpell.
    class HoldPace
    {
    public:
        using Clock = std::chrono::steady_clock;
        static constexpr std::chrono::nanoseconds FloodSpell = std::chrono::milliseconds(100);
        // lastRead: when the last of the reads was; filled: one of them filled
        // the buffer.
        std::chrono::nanoseconds After(Clock::time_point lastRead, qint64 bytes, bool filled,
                                       std::chrono::nanoseconds limit);

    private:
        std::optional<Clock::time_point> m_previous;
        std::optional<Clock::time_point> m_filledAt;
    };

    struct State; // shared with the thread, which may outlive a detaching Stop

private:
    std::shared_ptr<State> m_state;
};
