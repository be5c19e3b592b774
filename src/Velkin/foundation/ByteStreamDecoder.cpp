#include "Velkin/foundation/ByteStreamDecoder.h"

#include "Velkin/foundation/TypeExtension.h"

QString ByteStreamDecoder::Decode(const char *data, qsizetype length, const Encoding &encoding)
{
    if (encoding != m_encoding) {
        m_carry.Clear();
        m_encoding = encoding;
    }
    if (length < 0 || (length > 0 && !data))
        length = 0;
    if (m_carry.Length == 0) {
        return TypeExtension::ToString(data, encoding, length, m_carry);
    }
    // The carry goes in front of the new bytes; the buffer keeps its capacity
    // between reads.
    m_joined.resize(0);
    m_joined.append(reinterpret_cast<const char *>(m_carry.Buffer.data()), m_carry.Length);
    m_joined.append(data, length);
    m_carry.Clear();
    return TypeExtension::ToString(m_joined.constData(), encoding, m_joined.size(), m_carry);
}
