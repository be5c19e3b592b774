/*
 * Holds a non-blocking inotify watch on a folder; matching events queue in the kernel until
 * count() drains them and adds them to a running total.
 */
#include "FileReplaceWatch.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

FileReplaceWatch::FileReplaceWatch(const QString &folder, const QString &name) : m_name(name)
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0)
        m_wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
}

FileReplaceWatch::~FileReplaceWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileReplaceWatch::count()
{
    alignas(inotify_event) char buffer[4096];
    const QByteArray wanted = QFile::encodeName(m_name);
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->len > 0 && wanted == event->name)
                ++m_count;
            // Records vary in length: len bytes of name, padding included, follow the header, so a
            // 16-byte header with len 16 moves at on by 32.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return m_count;
}
