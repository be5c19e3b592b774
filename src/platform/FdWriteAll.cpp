/*
 * Alternates between writing and polling: writeSome is tried first, and only when it takes nothing
 * does poll wait for room or the stop signal. The count goes by reference, so it is right on each
 * way out.
 */
#include "platform/FdWriteAll.h"

#include <QElapsedTimer>
#include <cerrno>
#include <poll.h>

namespace {

bool writeAll(int fd, const QByteArray &data, int timeoutMs, int stopFd,
              ssize_t (*writeSome)(int fd, const char *bytes, size_t size), qsizetype &done)
{
    QElapsedTimer timer;
    timer.start();
    while (done < data.size()) {
        const ssize_t n = writeSome(fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            // Progress renews the whole allowance, so a slow but steady reader may take far longer
            // than timeoutMs in total.
            timer.restart();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // poll gets only what is left, so interruptions don't stretch the wait.
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        pollfd fds[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
        const int r = ::poll(fds, stopFd >= 0 ? 2 : 1, int(left));
        if (r < 0 && errno != EINTR)
            return false;
        if (stopFd >= 0 && (fds[1].revents & POLLIN))
            return false;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
    }
    return true;
}

} // namespace

bool FdWriteAll(int fd, const QByteArray &data, int timeoutMs, int stopFd,
                ssize_t (*writeSome)(int fd, const char *bytes, size_t size), qsizetype *written)
{
    qsizetype done = 0;
    const bool ok = writeAll(fd, data, timeoutMs, stopFd, writeSome, done);
    if (written)
        *written = done;
    return ok;
}
