/*
 * Plays queued segments into a file descriptor from a thread of its own, timed in character times
 * on a steady clock. run() walks the queue without a lock, so adding must end before Start().
 * Wait() joins the thread, as does the destructor.
 */
#include "UartPacedWriter.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

UartPacedWriter::UartPacedWriter(int masterFd, double bytesPerSecond) : m_fd(masterFd), m_rate(bytesPerSecond) {}

UartPacedWriter::~UartPacedWriter()
{
    Wait();
}

void UartPacedWriter::Add(const QByteArray &data, int idleChars)
{
    m_segments.push_back({data, idleChars});
}

void UartPacedWriter::Start()
{
    m_done.store(false);
    m_thread = std::thread([this] { run(); });
}

void UartPacedWriter::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void UartPacedWriter::run()
{
    using Clock = std::chrono::steady_clock;
    // With O_NONBLOCK a full pty refuses bytes instead of stalling the loop; the old flags return
    // at the end.
    const int flags = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    const Clock::time_point start = Clock::now();
    // Character times since the start at which each segment's first byte goes.
    double at = 0;
    for (const Segment &segment : m_segments) {
        qsizetype sent = 0;
        while (sent < segment.data.size()) {
            const double now = std::chrono::duration<double>(Clock::now() - start).count() * m_rate;
            // A byte is due as its character time begins, hence the + 1: at 11520 bytes per
            // second, 500 µs is 5.76 character times, so 6 bytes are due.
            const qsizetype due = std::min(segment.data.size(), qsizetype(now - at) + 1);
            if (due > sent) {
                const ssize_t n = ::write(m_fd, segment.data.constData() + sent, size_t(due - sent));
                const qsizetype took = n > 0 ? qsizetype(n) : 0;
                m_written.append(segment.data.constData() + sent, took);
                // The rest of what was due is gone: the line does not wait.
                m_refused.fetch_add(due - sent - took);
                sent = due;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Adds the planned length, not the time measured: 10 bytes and 5 idle characters move it
        // by 15.
        at += double(segment.data.size()) + segment.idleChars;
        // The idle time passes before the next segment's first byte is due.
        for (;;) {
            const double now = std::chrono::duration<double>(Clock::now() - start).count() * m_rate;
            if (now >= at)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    ::fcntl(m_fd, F_SETFL, flags);
    // Stored last, so whoever sees IsDone() true also sees m_written complete.
    m_done.store(true);
}
