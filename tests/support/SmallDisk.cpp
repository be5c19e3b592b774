/*
 * Mounts a size-limited tmpfs on a temporary folder and uses up or gives back its space through
 * one filler file. The constructor leaves either a mount or an error text, and Fill() and the
 * destructor check which.
 */
#include "SmallDisk.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
const char *const kFiller = "/.filler";
}

SmallDisk::SmallDisk(int kilobytes)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no folder to mount on");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_error = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // This body runs before m_dir is destroyed, so the mount is gone when QTemporaryDir removes
    // the folder. MNT_DETACH works even while files there are open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallDisk::Fill()
{
    // Without the mount the filler would eat up the disk holding the temporary folder.
    if (!m_mounted)
        return false;
    const int fd = ::open(QFile::encodeName(path() + QLatin1String(kFiller)).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Whole pages first, then single bytes for whatever a short write left.
    char page[4096] = {};
    bool full = false;
    for (size_t chunk : {sizeof page, size_t(1)}) {
        for (;;) {
            const ssize_t n = ::write(fd, page, chunk);
            if (n > 0)
                continue;
            // The single-byte pass comes last and decides the result.
            full = n < 0 && errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return full;
}

bool SmallDisk::Free()
{
    return QFile::remove(path() + QLatin1String(kFiller));
}
