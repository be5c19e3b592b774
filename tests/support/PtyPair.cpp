/*
 * Opens a pseudo-terminal pair in raw mode and moves bytes through its master end, using poll to
 * wait and a timer to bound the loops. The descriptors are stored only after openpty succeeds, so
 * a failed constructor leaves both at -1.
 */
#include "PtyPair.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    char name[256] = {};
    int master = -1, slave = -1;
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    // Raw on both sides, so bytes cross unchanged.
    termios t{};
    if (tcgetattr(slave, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
    }
    // Close-on-exec keeps programs started by the test from inheriting an end; an inherited master
    // would hold off the hang-up that closeMaster() causes.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_master = master;
    m_slave = slave;
    m_slavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair()
{
    closeMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PtyPair::linkInto(const QString &folder, const QString &name)
{
    const QString link = folder + QLatin1Char('/') + name;
    // symlink() fails when the name exists, so an earlier link goes first.
    QFile::remove(link);
    return ::symlink(m_slavePath.toLocal8Bit().constData(), link.toLocal8Bit().constData()) == 0;
}

bool PtyPair::writeMaster(const QByteArray &data)
{
    qsizetype done = 0;
    QElapsedTimer timer;
    timer.start();
    while (done < data.size() && timer.elapsed() < 10000) {
        const ssize_t n = ::write(m_master, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{m_master, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
    return done == data.size();
}

QByteArray PtyPair::readMaster(int want, int timeoutMs)
{
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (out.size() < want) {
        // The timeout covers the whole call: with 1000 ms given and 300 spent, poll gets 700.
        // Running out returns what has arrived, possibly fewer than want bytes.
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0)
            break;
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            break;
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

void PtyPair::closeMaster()
{
    if (m_master >= 0) {
        ::close(m_master);
        // Makes the destructor's later call do nothing.
        m_master = -1;
    }
}
