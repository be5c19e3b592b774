#pragma once

#include <QByteArray>
#include <QMetaType>
#include <chrono>

// One read of the link: at most 256 bytes and the time since the previous read
// completed (monotonic clock).
class ReadBytesEventArgs
{
public:
    ReadBytesEventArgs() = default;
    ReadBytesEventArgs(const QByteArray &bytes, std::chrono::nanoseconds timeInterva)
        : Bytes(bytes), TimeInterval(timeInterva)
    {
    }

    QByteArray Bytes;
    std::chrono::nanoseconds TimeInterval{0};

    double TimeIntervalSeconds() const { return std::chrono::duration<double>(TimeInterval).count(); }
};

Q_DECLARE_METATYPE(ReadBytesEventArgs)
