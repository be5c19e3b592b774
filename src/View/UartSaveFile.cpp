/*
 * Collects text in memory and appends it to a file in batches. Adding text touches just the
 * buffer, while flushing and stopping swap the buffer out under the lock and write with the lock
 * released, so a slow disk does not hold up the threads that add text. An empty path means that no
 * file is set, and text added then is dropped.
 */
#include "View/UartSaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

bool UartSaveFile::Start(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    QMutexLocker lock(&_fileLock);
    // Text still waiting for an earlier file is dropped here, so call Stop first if it must be
    // kept.
    tempStringBuffer.clear();
    m_path = path;
    m_fileSize = 0;
    return true;
}

bool UartSaveFile::Stop()
{
    QString path;
    QString text;
    {
        QMutexLocker lock(&_fileLock);
        path = m_path;
        text.swap(tempStringBuffer);
        m_path.clear();
    }
    if (path.isEmpty() || text.isEmpty())
        return true;
    return append(path, text);
}

bool UartSaveFile::Flush()
{
    QString path;
    QString text;
    {
        QMutexLocker lock(&_fileLock);
        if (m_path.isEmpty() || tempStringBuffer.isEmpty())
            return true;
        path = m_path;
        text.swap(tempStringBuffer);
    }
    if (append(path, text))
        return true;
    QMutexLocker lock(&_fileLock);
    // Goes in front because more text may have been queued during the write: "AB" put back before
    // "C" gives "ABC".
    tempStringBuffer.prepend(text);
    return false;
}

void UartSaveFile::AddStringToSaveFile(const QString &text)
{
    QMutexLocker lock(&_fileLock);
    if (m_path.isEmpty())
        return;
    tempStringBuffer += text;
}

bool UartSaveFile::IsSet() const
{
    QMutexLocker lock(&_fileLock);
    return !m_path.isEmpty();
}

QString UartSaveFile::Path() const
{
    QMutexLocker lock(&_fileLock);
    return m_path;
}

uint64_t UartSaveFile::GetFileLength() const
{
    QMutexLocker lock(&_fileLock);
    return m_fileSize + uint64_t(tempStringBuffer.size());
}

qsizetype UartSaveFile::PendingLength() const
{
    QMutexLocker lock(&_fileLock);
    return tempStringBuffer.size();
}

// Takes _fileLock itself, so it must be called without it.
bool UartSaveFile::append(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = text.toUtf8();
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    const uint64_t size = uint64_t(QFileInfo(path).size());
    QMutexLocker lock(&_fileLock);
    // The stream file may have changed during the write, and the old file's size must not
    // overwrite the new one's.
    if (m_path == path)
        m_fileSize = size;
    return ok;
}
