#pragma once

#include <QMutex>
#include <QString>
#include <atomic>

#include "Velkin/foundation/ByteStreamDecoder.h"
#include "Velkin/foundation/Encoding.h"

// What a chart page shares with the link's read thread: the decoded text not yet
// parsed and the carry of a split character, under one lock. Held by shared
// pointer so that a read in progress never outlives it when the page closes.
struct ChartPageStream
{
    QMutex _readFlagLock;
    QString Buffer;
    ByteStreamDecoder remainingBytes;
    Encoding encoding;
    // False while the chart has no line: received bytes are then not kept.
    std::atomic<bool> hasLines{false};

    // On the read thread.
    void Append(const QByteArray &bytes)
    {
        if (!hasLines.load(std::memory_order_acquire))
            return;
        QMutexLocker lock(&_readFlagLock);
        Buffer += remainingBytes.Decode(bytes, encoding);
    }
};
