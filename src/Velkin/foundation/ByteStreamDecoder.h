#pragma once

#include <QByteArray>
#include <QString>

#include "Velkin/foundation/BytesBuffer.h"
#include "Velkin/foundation/Encoding.h"

// Decodes a stream of received bytes read by read: a character split between two
// reads is held back and decoded whole with the next read. Keep one per stream and
// call Reset when the stream restarts (the port reopens, the encoding changes);
// a change of encoding between two calls also drops the carry, since its bytes
// mean nothing in the new encoding. Not locked: use it from one thread at a time.
class ByteStreamDecoder
{
public:
    QString Decode(const char *data, qsizetype length, const Encoding &encoding);
    QString Decode(const QByteArray &data, const Encoding &encoding)
    {
        return Decode(data.constData(), data.size(), encoding);
    }

    void Reset() { m_carry.Clear(); }

    // The bytes held back for the next call.
    QByteArray Pending() const
    {
        return QByteArray(reinterpret_cast<const char *>(m_carry.Buffer.data()), m_carry.Length);
    }

private:
    BytesBuffer m_carry;
    Encoding m_encoding;
    QByteArray m_joined;
};
