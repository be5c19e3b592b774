#pragma once

#include <QMutex>
#include <QWaitCondition>

// A stop signal that one waiter consumes: Set wakes the next Wait (or is kept
// until one comes), and the wait that sees it clears it. Safe from any thread.
class AutoResetEvent
{
public:
    explicit AutoResetEvent(bool signalled = false) : m_signalled(signalled) {}

    void Set();
    void Reset();
    // True when the event was (or became) set within ms milliseconds; the event
    // is then cleared. A wait of 0 only tests.
    bool Wait(int ms);

private:
    QMutex m_lock;
    QWaitCondition m_cond;
    bool m_signalled;
};
