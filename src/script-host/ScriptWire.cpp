/*
 * Packs values into length-prefixed frames and unpacks them again from a growing receive buffer. A
 * writer appends straight to the caller's buffer and fills in the length only when it is
 * destroyed, so a frame must not be sent while its writer still lives. On the reading side,
 * TakeFrame leaves pos alone until a whole frame has arrived, so the caller can add bytes and call
 * it again.
 */
#include "script-host/ScriptWire.h"

#include <cstring>

namespace ScriptWire {

FrameWriter::FrameWriter(QByteArray &out, Type type) : m_out(out), m_start(out.size())
{
    U32(0);
    U8(static_cast<std::uint8_t>(type));
}

FrameWriter::~FrameWriter()
{
    // The length leaves out its own 4 bytes. Text("A") and Bool(true) after the type give 1 + 4 +
    // 2 + 1 = 8, in a frame of 12 bytes.
    const std::uint32_t length = std::uint32_t(m_out.size() - m_start - 4);
    std::memcpy(m_out.data() + m_start, &length, 4);
}

FrameWriter &FrameWriter::U8(std::uint8_t v)
{
    m_out.append(char(v));
    return *this;
}

FrameWriter &FrameWriter::U32(std::uint32_t v)
{
    m_out.append(reinterpret_cast<const char *>(&v), 4);
    return *this;
}

FrameWriter &FrameWriter::Text(const QString &text)
{
    U32(std::uint32_t(text.size()));
    m_out.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
    return *this;
}

FrameWriter &FrameWriter::Bytes(const QByteArray &bytes)
{
    U32(std::uint32_t(bytes.size()));
    m_out.append(bytes);
    return *this;
}

const char *FrameReader::take(qsizetype n)
{
    // A failure sticks: m_ok stays false, so later fields also read as empty instead of starting
    // at a wrong offset.
    if (!m_ok || n < 0 || m_size - m_pos < n) {
        m_ok = false;
        return nullptr;
    }
    const char *p = m_data + m_pos;
    m_pos += n;
    return p;
}

std::uint8_t FrameReader::U8()
{
    const char *p = take(1);
    return p ? std::uint8_t(*p) : 0;
}

std::uint32_t FrameReader::U32()
{
    std::uint32_t v = 0;
    if (const char *p = take(4))
        std::memcpy(&v, p, 4);
    return v;
}

QString FrameReader::Text()
{
    const std::uint32_t n = U32();
    const char *p = take(qsizetype(n) * qsizetype(sizeof(QChar)));
    if (!p)
        return QString();
    QString text(qsizetype(n), Qt::Uninitialized);
    std::memcpy(text.data(), p, size_t(n) * sizeof(QChar));
    return text;
}

QByteArray FrameReader::Bytes()
{
    const std::uint32_t n = U32();
    const char *p = take(qsizetype(n));
    return p ? QByteArray(p, qsizetype(n)) : QByteArray();
}

bool TakeFrame(const QByteArray &buf, qsizetype &pos, Type &type, FrameReader &fields)
{
    if (buf.size() - pos < 5)
        return false;
    std::uint32_t length = 0;
    std::memcpy(&length, buf.constData() + pos, 4);
    if (length < 1 || buf.size() - pos - 4 < qsizetype(length))
        return false;
    type = static_cast<Type>(std::uint8_t(buf.at(pos + 4)));
    fields = FrameReader(buf.constData() + pos + 5, qsizetype(length) - 1);
    pos += 4 + qsizetype(length);
    return true;
}

} // namespace ScriptWire
