#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// One of the text encodings the terminal offers, by the names the user sees:
// "ASCII", "GB2312", "UNICODE", "UTF-8", "BIG5" and "shift_jis". The legacy names
// mean the Windows code pages (936, 950, 932) and are converted as those, so that
// for example 81 40 decodes as in GBK. "UNICODE" is UTF-16 little-endian without a
// byte-order mark added or removed. A default-constructed Encoding is none of
// them: it encodes and decodes to nothing.
//
// A value type, cheap to copy and safe to share between threads: every conversion
// uses a converter private to the calling thread.
class Encoding
{
public:
    enum class Kind { None, ASCII, GB2312, Unicode, UTF8, BIG5, ShiftJIS };

    Encoding() = default;
    explicit Encoding(Kind kind) : m_kind(kind) {}

    static Encoding ASCII() { return Encoding(Kind::ASCII); }
    static Encoding GB2312() { return Encoding(Kind::GB2312); }
    static Encoding Unicode() { return Encoding(Kind::Unicode); }
    static Encoding UTF8() { return Encoding(Kind::UTF8); }
    static Encoding BIG5() { return Encoding(Kind::BIG5); }
    static Encoding ShiftJIS() { return Encoding(Kind::ShiftJIS); }

    // By the user-visible name, ignoring case; an unknown name gives the invalid
    // Encoding.
    static Encoding FromName(QStringView name);

    Kind GetKind() const { return m_kind; }
    bool IsValid() const { return m_kind != Kind::None; }
    // The user-visible name ("" for the invalid Encoding).
    QString Name() const;

    // Text to bytes. Characters the encoding cannot hold become "?" (ASCII and the
    // legacy pages); lone surrogates become U+FFFD in the Unicode forms.
    QByteArray GetBytes(QStringView text) const;
    // Bytes to text. Bytes that form no character become "?" (ASCII and the legacy
    // pages) or U+FFFD (UTF-8, UTF-16). A UTF-8 byte-order mark is kept as U+FEFF.
    QString GetString(const char *data, qsizetype length) const;
    QString GetString(const QByteArray &data) const { return GetString(data.constData(), data.size()); }
    // The same text appended to out, in out's own memory when it has room (a
    // text reused read after read then allocates nothing).
    void AppendString(QString &out, const char *data, qsizetype length) const;

    friend bool operator==(const Encoding &a, const Encoding &b) { return a.m_kind == b.m_kind; }
    friend bool operator!=(const Encoding &a, const Encoding &b) { return a.m_kind != b.m_kind; }

private:
    Kind m_kind = Kind::None;
};
