#include "View/UartSaveFile.h"

#include <QFile>
#include <QMutexLocker>

bool UartSaveFile::Start(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    QMutexLocker lock(&_fileLock);
    tempStringBuffer.clear();
    m_writeAsked = false;
    m_path = path;
    m_fileSize = 0;
    return true;
}

bool UartSaveFile::Stop()
{
    QString path;
    QByteArray bytes;
    {
        QMutexLocker lock(&_fileLock);
        path.swap(m_path);
        bytes.swap(tempStringBuffer);
        m_writeAsked = false;
    }
    return path.isEmpty() || append(path, bytes) == bytes.size();
}

bool UartSaveFile::Flush()
{
    QString path;
    QByteArray bytes;
    {
        QMutexLocker lock(&_fileLock);
        if (m_path.isEmpty() || tempStringBuffer.isEmpty())
            return true;
        path = m_path;
        bytes.swap(tempStringBuffer);
        m_writeAsked = false;
    }
    const qint64 written = append(path, bytes);
    QMutexLocker lock(&_fileLock);
    m_fileSize += uint64_t(written);
    if (written == bytes.size())
        return true;
    // What reached the file stays there: only the rest is tried again, ahead of
    // what came meanwhile.
    tempStringBuffer.prepend(bytes.constData() + written, bytes.size() - written);
    return false;
}

void UartSaveFile::AddStringToSaveFile(const QString &text)
{
    QMutexLocker lock(&_fileLock);
    if (m_path.isEmpty())
        return;
    // Encoded straight into the waiting bytes (which grow by doubling): no
    // array of its own per read.
    const qsizetype at = tempStringBuffer.size();
    tempStringBuffer.resize(at + m_utf8.requiredSpace(text.size()));
    char *const start = tempStringBuffer.data();
    tempStringBuffer.truncate(m_utf8.appendToBuffer(start + at, text) - start);
    if (m_writeAsked || tempStringBuffer.size() < EarlyWriteLength || !m_writeWanted)
        return;
    m_writeAsked = true;
    lock.unlock();
    m_writeWanted();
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

qint64 UartSaveFile::append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Unbuffered: each write says how much reached the file, so a write that
    // fails part-way (a full disk) leaves no doubt about which bytes are in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return 0;
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}
