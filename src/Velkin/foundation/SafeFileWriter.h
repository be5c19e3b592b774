#pragma once

#include <QByteArray>
#include <QString>

// The one way the program replaces a file: the new content is written beside
// the file and renamed over it only when every byte reached the disk, so that a
// failed write (a full disk, no permission, a folder in the way) leaves the old
// file byte for byte as it was, or no file when there was none.
//
// Why not QSaveFile alone: with Qt 6.4.2, QSaveFile::commit() returns true when
// the final flush of data still in its buffer (writes up to about 16 KB) fails
// with ENOSPC, and renames the empty or cut-off temporary file over the target.
// Every write() and the flush must be checked before commit(), and the save
// cancelled on any failure. Use this writer instead of QSaveFile directly.
class SafeFileWriter
{
public:
    struct Result
    {
        bool written = false;
        QString error; // the system's reason when not written
        explicit operator bool() const { return written; }
    };

    // Replaces path's whole content with data. Any thread.
    static Result Write(const QString &path, const QByteArray &data);

private:
    SafeFileWriter() = default;
};
