#include "Velkin/ports/BackgroundExtendedRunning.h"

#include "platform/LogindSleepInhibitor.h"

#include <QPromise>
#include <optional>

namespace {

// One request on its way to the system, with the holders that joined it.
struct Pending
{
    std::shared_ptr<QPromise<bool>> promise;
    QFuture<bool> future;
    int holders = 1; // requests minus releases made while waiting
    quint64 serial = 0;
};

struct State
{
    std::unique_ptr<SleepInhibitorBackend> backend;
    std::optional<int> session;
    int counter = 0;
    std::optional<Pending> pending;
    quint64 nextSerial = 0;
};

State &state()
{
    static State s;
    return s;
}

SleepInhibitorBackend &backend()
{
    State &s = state();
    if (!s.backend)
        s.backend = std::make_unique<LogindSleepInhibitor>();
    return *s.backend;
}

void release()
{
    State &s = state();
    if (s.session) {
        backend().Release(*s.session);
        s.session.reset();
    }
    s.counter = 0;
}

// Our one window: the view id of the description.
constexpr int ViewId = 1;

} // namespace

QFuture<bool> BackgroundExtendedRunning::CreatAsync(const QString &name)
{
    State &s = state();
    if (s.session) {
        s.counter += 1;
        return QtFuture::makeReadyFuture(true);
    }
    if (s.pending) {
        // A second holder while the first request is still out shares its answer
        // instead of asking for (and leaking) a second block.
        s.pending->holders += 1;
        return s.pending->future;
    }
    Pending p;
    p.promise = std::make_shared<QPromise<bool>>();
    p.future = p.promise->future();
    p.promise->start();
    p.serial = ++s.nextSerial;
    const quint64 serial = p.serial;
    const QFuture<bool> future = p.future;
    s.pending = std::move(p);

    const QString description = name + QStringLiteral("BackgroundRunning") + QString::number(ViewId);
    backend().Acquire(description, [serial](int handle) {
        State &st = state();
        if (!st.pending || st.pending->serial != serial)
            return; // the backend was replaced meanwhile; this answer is not ours
        Pending done = std::move(*st.pending);
        st.pending.reset();
        const bool granted = handle >= 0;
        if (granted && done.holders <= 0) {
            // Every holder let go before the grant came: do not keep the machine
            // from sleeping with no link open.
            backend().Release(handle);
        } else if (granted) {
            st.session = handle;
            st.counter = done.holders - 1;
        }
        done.promise->addResult(granted);
        done.promise->finish();
    });
    return future;
}

void BackgroundExtendedRunning::Clear()
{
    State &s = state();
    if (s.session) {
        if (s.counter < 1)
            release();
        else
            s.counter -= 1;
        return;
    }
    if (s.pending)
        s.pending->holders -= 1;
}

void BackgroundExtendedRunning::Closed()
{
    State &s = state();
    release();
    if (s.pending)
        s.pending->holders = 0;
}

void BackgroundExtendedRunning::SessionRevoked(int reason)
{
    if (reason == 1)
        release();
}

int BackgroundExtendedRunning::Counter()
{
    return state().counter;
}

bool BackgroundExtendedRunning::HasSession()
{
    return state().session.has_value();
}

void BackgroundExtendedRunning::SetBackend(std::unique_ptr<SleepInhibitorBackend> backend)
{
    State &s = state();
    release();
    if (s.pending) {
        Pending p = std::move(*s.pending);
        s.pending.reset();
        p.promise->addResult(false);
        p.promise->finish();
    }
    s.backend = std::move(backend);
}
