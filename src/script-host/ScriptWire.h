#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Frames between the script host and its worker process: a 32-bit length of
// what follows, a type byte, then the fields in order. Both ends are the same
// build on the same machine, so numbers and UTF-16 text go in native order.
namespace ScriptWire {

enum class Type : std::uint8_t {
    Ready = 1, // worker -> host: the engine is up, requests are read from now on
    Install,   // host -> worker: install "receive", "send" and "chart"
    Run,       // host -> worker: one run (see ScriptWorker.cpp for the fields)
    Write,     // worker -> host: receive.write(text, hasColour, colour)
    Send,      // worker -> host: send.write(text, isHex)
    Done,      // worker -> host: the run ended (ok, text, hasBytes[, bytes])
};

enum class Kind : std::uint8_t { Plain, Receive, Check };

// Appends one frame to a buffer.
class FrameWriter
{
public:
    FrameWriter(QByteArray &out, Type type);
    FrameWriter(const FrameWriter &) = delete;
    FrameWriter &operator=(const FrameWriter &) = delete;
    // Writes the frame's length.
    ~FrameWriter();

    FrameWriter &U8(std::uint8_t v);
    FrameWriter &Bool(bool v) { return U8(v ? 1 : 0); }
    FrameWriter &U32(std::uint32_t v);
    FrameWriter &Text(const QString &text);
    FrameWriter &Bytes(const QByteArray &bytes);

private:
    QByteArray &m_out;
    qsizetype m_start;
};

// Reads the fields of one frame; a field past the frame's end reads as empty
// and makes Ok() false.
class FrameReader
{
public:
    FrameReader() = default;
    FrameReader(const char *data, qsizetype size) : m_data(data), m_size(size) {}

    std::uint8_t U8();
    bool Bool() { return U8() != 0; }
    std::uint32_t U32();
    QString Text();
    QByteArray Bytes();
    bool Ok() const { return m_ok; }

private:
    const char *take(qsizetype n);

    const char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Takes the whole frame that starts at pos in buf, if there is one: its type and
// a reader over its fields (valid while buf is not changed); pos moves past it.
bool TakeFrame(const QByteArray &buf, qsizetype &pos, Type &type, FrameReader &fields);

} // namespace ScriptWire
