#pragma once

#include <QByteArray>
#include <atomic>
#include <thread>
#include <vector>

// Writes into a pty master as a UART line brings bytes in: each byte at its
// place on the line's own clock (a late wake-up sends what is due at once, the
// lateness does not add up), and never waiting for the reader. What the pty
// refuses because its buffer is full is lost, as on a line without flow
// control, and counted.
class UartPacedWriter
{
public:
    // bytesPerSecond: the line rate in characters a second (baud / 10 for 8N1).
    UartPacedWriter(int masterFd, double bytesPerSecond);
    ~UartPacedWriter(); // Wait()
    UartPacedWriter(const UartPacedWriter &) = delete;
    UartPacedWriter &operator=(const UartPacedWriter &) = delete;

    // Before Start: data, then the line idle for idleChars character times.
    void Add(const QByteArray &data, int idleChars = 0);
    void Start();
    void Wait();
    bool IsDone() const { return m_done.load(); }

    // What the pty took, in order (only valid once done).
    const QByteArray &Written() const { return m_written; }
    qint64 Refused() const { return m_refused.load(); }

private:
    void run();

    struct Segment
    {
        QByteArray data;
        int idleChars = 0;
    };
    int m_fd;
    double m_rate;
    std::vector<Segment> m_segments;
    QByteArray m_written;
    std::atomic<qint64> m_refused{0};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
