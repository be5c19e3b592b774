#pragma once

#include <QByteArray>
#include <QMetaType>
#include <chrono>

// A piece of a read of the link: at most 256 bytes. A read's first piece carries
// the time since the previous read completed (monotonic clock) and the size of
// the whole read; the later pieces of that read carry 0 for both.
class ReadBytesEventArgs
{
public:
    ReadBytesEventArgs() = default;
    // A read of its own.
    ReadBytesEventArgs(const QByteArray &bytes, std::chrono::nanoseconds timeInterva)
        : Bytes(bytes), TimeInterval(timeInterva), ReadSize(bytes.size())
    {
    }
    ReadBytesEventArgs(const QByteArray &bytes, std::chrono::nanoseconds timeInterva, qsizetype readSize)
        : Bytes(bytes), TimeInterval(timeInterva), ReadSize(readSize)
    {
    }

    QByteArray Bytes;
    std::chrono::nanoseconds TimeInterval{0};
    // Bytes the line brought in TimeInterval.
    qsizetype ReadSize = 0;

    double TimeIntervalSeconds() const { return std::chrono::duration<double>(TimeInterval).count(); }
};

Q_DECLARE_METATYPE(ReadBytesEventArgs)
