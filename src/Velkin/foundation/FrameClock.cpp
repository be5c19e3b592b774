/*
 * Runs the step from a single-shot timer and stretches the gap between runs while requests stream
 * in. Request arms the timer, run notes the time of each step, and the next Request measures its
 * wait from there.
 */
#include "Velkin/foundation/FrameClock.h"

FrameClock::FrameClock(std::function<void()> step, int streamIntervalMs, QObject *parent)
    : QObject(parent), m_step(std::move(step)), m_streamIntervalMs(std::max(streamIntervalMs, FrameIntervalMs))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::run);
}

int FrameClock::IntervalMs() const
{
    const bool streaming = m_streamStart.isValid() && m_streamStart.elapsed() >= StreamAfterMs;
    return streaming ? m_streamIntervalMs : FrameIntervalMs;
}

void FrameClock::Request(bool busy)
{
    if (m_pending) {
        // Work piled up while the step waits for a stream's interval.
        if (busy && m_last.isValid() && m_timer.isActive()) {
            // The timer is restarted only for an earlier finish, so busy requests never postpone
            // the step.
            const qint64 wait = std::max<qint64>(0, FrameIntervalMs - m_last.elapsed());
            if (wait < m_timer.remainingTime())
                m_timer.start(int(wait));
        }
        return;
    }
    m_pending = true;
    qint64 wait = 0;
    if (m_last.isValid()) {
        const qint64 since = m_last.elapsed();
        // A request soon after a step continues a stream; two quiet intervals end it.
        if (since > 2 * m_streamIntervalMs)
            m_streamStart.invalidate();
        else if (!m_streamStart.isValid())
            m_streamStart.start();
        // At 10 ms after a step the wait is 6 ms, or 240 ms in a 250 ms stream unless busy.
        wait = std::max<qint64>(0, (busy ? FrameIntervalMs : IntervalMs()) - since);
    }
    m_timer.start(int(wait));
}

void FrameClock::Flush()
{
    // m_running keeps a step that calls Flush from entering itself.
    if (m_pending && !m_running) {
        m_timer.stop();
        run();
    }
}

void FrameClock::run()
{
    // Cleared before the step, so a Request made inside it arms the timer again.
    m_pending = false;
    m_last.start();
    ++m_steps;
    m_running = true;
    m_step();
    m_running = false;
}
