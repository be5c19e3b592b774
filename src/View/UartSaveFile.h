#pragma once

#include <QMutex>
#include <QString>
#include <QStringEncoder>
#include <cstdint>
#include <functional>

// Received (and echoed) text streamed to a file: text is collected in memory by
// any thread and written in one append per tick from the GUI thread, or sooner
// once a flood has filled the buffer.
class UartSaveFile
{
public:
    // Bytes waiting in memory past which a write is asked for before the tick: a
    // flood would otherwise keep seconds of it (5 s of hexadecimal at 30 MiB/s
    // is 450 MB).
    static constexpr qsizetype EarlyWriteLength = 4 << 20;
    // Called (on the adding thread, without the lock held) once the waiting bytes
    // pass EarlyWriteLength; once more only after a Flush or Stop took them.
    void SetWriteWanted(std::function<void()> wanted) { m_writeWanted = std::move(wanted); }

    // Empties the file (creating it) and makes it the stream file. False when it
    // cannot be written; nothing changes then.
    bool Start(const QString &path);
    // Appends the pending text to the file and forgets the file. False when the
    // append failed (the file is still forgotten).
    bool Stop();
    // Appends the pending text to the file. False on a failure: what reached the
    // file stays there and only the rest waits for the next try, so no byte is
    // written twice or dropped.
    bool Flush();

    // Any thread: queues text while a file is set.
    void AddStringToSaveFile(const QString &text);

    bool IsSet() const;
    QString Path() const;
    // The bytes written to the file plus the bytes waiting to be written.
    uint64_t GetFileLength() const;
    // Bytes waiting.
    qsizetype PendingLength() const;

private:
    // Writes bytes at the file's end; the number that reached it, all of them
    // unless a write failed.
    static qint64 append(const QString &path, const QByteArray &bytes);

    mutable QMutex _fileLock;
    QString m_path; // "" while no stream file is set
    // The waiting text as the UTF-8 it is written as, so that its length is the
    // file's growth.
    QByteArray tempStringBuffer;
    // As QString::toUtf8 encodes, each text on its own.
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    uint64_t m_fileSize = 0; // written from the GUI thread, read under the lock
    std::function<void()> m_writeWanted;
    bool m_writeAsked = false; // under the lock
};
