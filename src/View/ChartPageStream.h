#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <atomic>

#include "Velkin/foundation/ByteStreamDecoder.h"
#include "Velkin/foundation/Encoding.h"

// What a chart page shares with the link's read thread: the bytes received
// since the page last took them, under one lock. The read thread only copies
// them; the page decodes them on its own thread once per tick, not once per
// read. Held by shared pointer so that a read in progress never outlives it
// when the page closes.
struct ChartPageStream
{
    QMutex _readFlagLock;
    QByteArray Bytes;
    // False while the chart has no line: received bytes are then not kept.
    std::atomic<bool> hasLines{false};

    // GUI thread only: the decoded text not yet parsed, the carry of a split
    // character and the encoding the bytes are decoded with.
    QString Buffer;
    ByteStreamDecoder remainingBytes;
    Encoding encoding;

    // On the read thread.
    void Append(const QByteArray &bytes)
    {
        if (!hasLines.load(std::memory_order_acquire))
            return;
        QMutexLocker lock(&_readFlagLock);
        Bytes.append(bytes);
    }

    // GUI thread: decodes what came since the last call onto Buffer. The
    // arrays are swapped, so the read thread appends into memory it had
    // before and a stream allocates nothing.
    void DecodeReceived()
    {
        m_taken.resize(0);
        {
            QMutexLocker lock(&_readFlagLock);
            Bytes.swap(m_taken);
        }
        if (!m_taken.isEmpty())
            Buffer += remainingBytes.Decode(m_taken, encoding);
    }

private:
    QByteArray m_taken;
};
