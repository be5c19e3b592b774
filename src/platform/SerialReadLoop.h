#pragma once

#include <QByteArray>
#include <chrono>
#include <functional>
#include <memory>

// The receive loop of an open device on a thread of its own: poll on the device
// and on an eventfd (no timeouts), reads of at most ChunkSize bytes, the time
// between wake-ups from a monotonic clock. A hang-up (POLLHUP/POLLERR, or a
// zero-byte read after POLLIN) is reported once and ends the loop, it never spins.
// The loop does not own the device's descriptor.
class SerialReadLoop
{
public:
    static constexpr int ChunkSize = 256;

    using DataHandler = std::function<void(const QByteArray &bytes, std::chrono::nanoseconds interval)>;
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

    struct State; // shared with the thread, which may outlive a detaching Stop

private:
    std::shared_ptr<State> m_state;
};
