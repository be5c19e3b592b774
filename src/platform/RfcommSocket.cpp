#include "platform/RfcommSocket.h"

#include "platform/FdWriteAll.h"

#include <sys/socket.h>
#include <unistd.h>

RfcommSocket::~RfcommSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RfcommSocket::WriteAll(const QByteArray &data, int timeoutMs, int stopFd, qsizetype *written) const
{
    // MSG_NOSIGNAL: a peer that hangs up must not raise SIGPIPE.
    return FdWriteAll(
        m_fd, data, timeoutMs, stopFd,
        [](int fd, const char *bytes, size_t size) { return ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT); },
        written);
}
