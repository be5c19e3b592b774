#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Paces work driven by incoming data (painting, relayout, counters) to display
// frames rather than reads. Request() may be called any number of times; the
// step runs once for all of them: on the next pass of the event loop when the
// last step was at least one interval ago, otherwise when the interval is over.
// While requests keep coming frame after frame for a while (a stream), the
// interval stretches to the stream interval; a quiet spell brings it back.
// GUI thread only.
class FrameClock : public QObject
{
public:
    static constexpr int FrameIntervalMs = 16;
    static constexpr int StreamIntervalMs = 250;
    // How long requests must keep coming before the interval stretches.
    static constexpr int StreamAfterMs = 200;

    // streamIntervalMs = FrameIntervalMs: never stretches.
    explicit FrameClock(std::function<void()> step, int streamIntervalMs = StreamIntervalMs,
                        QObject *parent = nullptr);

    // busy: a lot of work waits; the step runs after one frame even in a stream,
    // also when it was requested before and waits for the stream interval.
    void Request(bool busy = false);
    // Runs a requested step now (nothing when none is waiting).
    void Flush();
    bool IsPending() const { return m_pending; }
    // How long a requested step still waits, in ms (-1: none requested).
    int RemainingMs() const { return m_pending ? m_timer.remainingTime() : -1; }
    // The interval the next step waits for.
    int IntervalMs() const;
    // Steps run so far.
    quint64 Steps() const { return m_steps; }

private:
    void run();

    std::function<void()> m_step;
    const int m_streamIntervalMs;
    QTimer m_timer;
    QElapsedTimer m_last;
    QElapsedTimer m_streamStart;
    bool m_pending = false;
    bool m_running = false;
    quint64 m_steps = 0;
};
