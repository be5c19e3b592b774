#pragma once

#include <QMutex>
#include <QString>
#include <cstdint>

// Received (and echoed) text streamed to a file: text is collected in memory by
// any thread and written in one append per tick from the GUI thread.
class UartSaveFile
{
public:
    // Empties the file (creating it) and makes it the stream file. False when it
    // cannot be written; nothing changes then.
    bool Start(const QString &path);
    // Appends the pending text to the file and forgets the file. False when the
    // append failed (the file is still forgotten).
    bool Stop();
    // Appends the pending text to the file. False on a failure (the text taken
    // out of the buffer is put back in front, so nothing is lost).
    bool Flush();

    // Any thread: queues text while a file is set.
    void AddStringToSaveFile(const QString &text);

    bool IsSet() const;
    QString Path() const;
    // The file's size on disk plus the characters waiting to be written.
    uint64_t GetFileLength() const;
    qsizetype PendingLength() const;

private:
    bool append(const QString &path, const QString &text);

    mutable QMutex _fileLock;
    QString m_path; // "" while no stream file is set
    QString tempStringBuffer;
    uint64_t m_fileSize = 0; // written from the GUI thread, read under the lock
};
