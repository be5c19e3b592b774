#pragma once

#include <QObject>

// The application's "suspending" step. A Linux desktop has no suspension, so the
// shell raises this once when the program is about to end (quit, logout, SIGTERM,
// SIGINT, SIGHUP) while every widget still exists; owners of settings save them here.
class AppLifecycle : public QObject
{
    Q_OBJECT
public:
    static AppLifecycle *Instance();

    // Emits Suspending once; later calls do nothing until Reset.
    void RaiseSuspending();
    bool HasSuspended() const { return m_suspended; }
    // For tests that run the step more than once in one process.
    void Reset() { m_suspended = false; }

signals:
    void Suspending();

private:
    AppLifecycle() = default;
    bool m_suspended = false;
};
