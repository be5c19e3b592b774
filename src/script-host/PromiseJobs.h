#pragma once

#include <QObject>
#include <QPointer>

class QJSEngine;

// Runs an engine's promise continuations when the host asks for them.
//
// QJSEngine has no call that runs its pending jobs: it posts every continuation
// as an event to an internal handler object of its own, so they would run on a
// later pass of the event loop, outside any watchdog armed around the run. This
// finds that handler once per engine and sends its posted events on demand.
class PromiseJobs : public QObject
{
public:
    // Call on the engine's thread, before any script runs in the engine.
    explicit PromiseJobs(QJSEngine &engine);

    // False when the handler could not be found (continuations then run on the
    // event loop as the engine posts them).
    bool IsReady() const { return !m_handler.isNull(); }

    // Runs the continuations queued so far, in order, and returns whether there
    // were any; those they queue are left for the next call.
    bool RunQueued();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_handler;
    bool m_finding = false;
    int m_delivered = 0;
};
