#pragma once

#include <cstddef>
#include <functional>

class QThreadPool;

// The thread pool of the text views' heavy work. A pool of its own, so that a big
// layout never holds up Qt's users of the global pool, which the GUI thread may wait
// on while painting.
QThreadPool *EditBoxThreadPool();

// Runs f(0) .. f(n - 1) on the calling thread and on free threads of the view pool.
// The caller takes pieces itself and waits only for pieces already running
// elsewhere, so this cannot deadlock when called from a pool thread of a full pool.
void RunPieces(std::size_t n, const std::function<void(std::size_t)> &f);
