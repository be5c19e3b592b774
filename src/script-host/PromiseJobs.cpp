#include "script-host/PromiseJobs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSEngine>
#include <QThread>

#include <memory>

namespace {

// No "var": the property can be deleted again, so scripts never see it.
const char *const kProbe = "promiseProbe = false; Promise.resolve().then(function () { promiseProbe = true; });";

// The event type the engine posts continuations as; 0 when none could be found.
// It is registered by the engine library, so it is looked for on a thread of
// our own: sending that thread's events of one type after another can deliver
// nothing but the probe's continuation.
int continuationEventType()
{
    static const int type = [] {
        int found = 0;
        std::unique_ptr<QThread> thread(QThread::create([&found] {
            QJSEngine probe;
            probe.evaluate(QString::fromLatin1(kProbe));
            for (int t = QEvent::MaxUser; t >= QEvent::User; --t) {
                QCoreApplication::sendPostedEvents(nullptr, t);
                if (probe.globalObject().property(QStringLiteral("promiseProbe")).toBool()) {
                    found = t;
                    break;
                }
            }
        }));
        thread->start();
        thread->wait();
        return found;
    }();
    return type;
}

} // namespace

PromiseJobs::PromiseJobs(QJSEngine &engine)
{
    QCoreApplication *app = QCoreApplication::instance();
    const int type = continuationEventType();
    if (!app || type == 0)
        return;
    // The handler is made with the engine's first continuation: queue one, and
    // see who receives it when only events of that type are sent.
    engine.evaluate(QString::fromLatin1(kProbe));
    m_finding = true;
    app->installEventFilter(this);
    QCoreApplication::sendPostedEvents(nullptr, type);
    app->removeEventFilter(this);
    m_finding = false;
    engine.globalObject().deleteProperty(QStringLiteral("promiseProbe"));
    if (m_handler)
        m_handler->installEventFilter(this);
}

bool PromiseJobs::RunQueued()
{
    if (!m_handler)
        return false;
    const int before = m_delivered;
    // Only the events posted before this call are sent; continuations queued by
    // these wait for the next call, so the caller can stop in between.
    QCoreApplication::sendPostedEvents(m_handler, 0);
    return m_delivered != before;
}

bool PromiseJobs::eventFilter(QObject *watched, QEvent *event)
{
    if (m_finding) {
        if (!m_handler && event->type() == continuationEventType())
            m_handler = watched;
    } else if (watched == m_handler) {
        ++m_delivered;
    }
    return false;
}
