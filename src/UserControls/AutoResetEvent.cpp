/*
 * Keeps a flag under a mutex, with a wait condition for the sleeper; several Set calls before one
 * Wait count as one.
 */
#include "UserControls/AutoResetEvent.h"

#include <QDeadlineTimer>

void AutoResetEvent::Set()
{
    QMutexLocker locker(&m_lock);
    m_signalled = true;
    m_cond.wakeOne();
}

void AutoResetEvent::Reset()
{
    QMutexLocker locker(&m_lock);
    m_signalled = false;
}

bool AutoResetEvent::Wait(int ms)
{
    QMutexLocker locker(&m_lock);
    const QDeadlineTimer deadline(ms < 0 ? 0 : ms);
    // A wakeup without the flag goes back to waiting for the same deadline, so the total time does
    // not grow.
    while (!m_signalled) {
        if (deadline.hasExpired() || !m_cond.wait(&m_lock, deadline))
            break;
    }
    const bool was = m_signalled;
    m_signalled = false;
    return was;
}
