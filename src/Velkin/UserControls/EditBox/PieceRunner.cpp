/*
 * Shares numbered pieces of work between the calling thread and idle pool threads through one
 * atomic counter, and returns when all of them are done.
 */
#include "Velkin/UserControls/EditBox/PieceRunner.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

QThreadPool *EditBoxThreadPool()
{
    static QThreadPool pool;
    return &pool;
}

void RunPieces(std::size_t n, const std::function<void(std::size_t)> &f)
{
    if (n <= 1) {
        for (std::size_t i = 0; i < n; ++i)
            f(i);
        return;
    }
    struct State
    {
        std::size_t count = 0;
        const std::function<void(std::size_t)> *work = nullptr;
        std::atomic<std::size_t> next{0};
        std::size_t done = 0; // under lock
        std::mutex lock;
        std::condition_variable finished;
    };
    // Helpers hold the state by shared_ptr because a queued one may first run after this call has
    // returned. The work function is only pointed to and lives in the caller.
    auto state = std::make_shared<State>();
    state->count = n;
    state->work = &f;
    // A helper that starts after the caller has returned finds no piece left and
    // never touches the work function.
    auto take = [state] {
        for (;;) {
            const std::size_t i = state->next.fetch_add(1);
            if (i >= state->count)
                return;
            (*state->work)(i);
            std::lock_guard g(state->lock);
            if (++state->done == state->count)
                state->finished.notify_all();
        }
    };
    QThreadPool *pool = EditBoxThreadPool();
    // One is taken off for the caller: 8 pieces on a pool of 4 threads give 3 helpers.
    const int helpers = int(std::min<std::size_t>(n, std::size_t(std::max(1, pool->maxThreadCount())))) - 1;
    for (int k = 0; k < helpers; ++k) {
        if (!pool->tryStart(take))
            break;
    }
    take();
    std::unique_lock g(state->lock);
    // Waiting for done rather than next matters, since a piece that was handed out may still be
    // running.
    state->finished.wait(g, [&] { return state->done == state->count; });
}
