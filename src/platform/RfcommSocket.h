#pragma once

#include <QByteArray>

// An open RFCOMM stream (or anything that behaves like one: tests hand in one
// end of a socketpair). Owns the descriptor.
class RfcommSocket
{
public:
    explicit RfcommSocket(int fd) : m_fd(fd) {}
    ~RfcommSocket();
    RfcommSocket(const RfcommSocket &) = delete;
    RfcommSocket &operator=(const RfcommSocket &) = delete;

    int Fd() const { return m_fd; }

    // Writes all of data without raising SIGPIPE on a peer that hung up. Fails
    // when no byte could be written for timeoutMs, and at once when stopFd (if
    // >= 0) becomes readable. True when everything was written; written (when
    // given) gets the count of bytes that left, also after a failure part-way.
    bool WriteAll(const QByteArray &data, int timeoutMs, int stopFd, qsizetype *written = nullptr) const;

private:
    int m_fd = -1;
};
