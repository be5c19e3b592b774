#include "Velkin/foundation/Encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

// Lets unique_ptr close a converter with ICU's own function, which happens when its thread ends.
struct ConverterCloser
{
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Must equal the number of slots converterSlot hands out, because the slot indexes an array of
// this size unchecked.
constexpr int kConverterCount = 5; // GB2312, Unicode, UTF8, BIG5, ShiftJIS

int converterSlot(Encoding::Kind kind)
{
    switch (kind) {
    case Encoding::Kind::GB2312: return 0;
    case Encoding::Kind::Unicode: return 1;
    case Encoding::Kind::UTF8: return 2;
    case Encoding::Kind::BIG5: return 3;
    case Encoding::Kind::ShiftJIS: return 4;
    // ASCII and None have no converter; -1 makes converterFor return null for them.
    default: return -1;
    }
}

const char *icuName(Encoding::Kind kind)
{
    switch (kind) {
    case Encoding::Kind::GB2312: return "windows-936";
    case Encoding::Kind::Unicode: return "UTF-16LE";
    case Encoding::Kind::UTF8: return "UTF-8";
    case Encoding::Kind::BIG5: return "windows-950";
    case Encoding::Kind::ShiftJIS: return "windows-31j";
    default: return nullptr;
    }
}

// These pages replace what they cannot convert with "?", while the Unicode forms keep ICU's
// default replacement.
bool isLegacy(Encoding::Kind kind)
{
    return kind == Encoding::Kind::GB2312 || kind == Encoding::Kind::BIG5
        || kind == Encoding::Kind::ShiftJIS;
}

// The legacy pages decode bytes that form no character to "?", like their
// encoders do, instead of ICU's U+001A / U+FFFD.
void questionMarkToUnicode(const void *, UConverterToUnicodeArgs *args, const char *,
                           int32_t, UConverterCallbackReason reason, UErrorCode *err)
{
    // ICU's reasons are ordered: unassigned, illegal and irregular input come first, and the later
    // ones only announce a change in the converter's life.
    if (reason > UCNV_IRREGULAR)
        return; // reset, close or clone: nothing to write
    *err = U_ZERO_ERROR;
    // ICU enters the callback with the error already set; clearing it above is what lets the
    // conversion go on after the bad bytes.
    static const UChar question = u'?';
    ucnv_cbToUWriteUChars(args, &question, 1, 0, err);
}

// ICU converters keep conversion state and must not be shared between threads:
// each thread opens its own, once per encoding, and keeps it for its lifetime.
UConverter *converterFor(Encoding::Kind kind)
{
    thread_local std::array<ConverterPtr, kConverterCount> converters;
    const int slot = converterSlot(kind);
    if (slot < 0)
        return nullptr;
    ConverterPtr &c = converters[size_t(slot)];
    if (!c) {
        UErrorCode err = U_ZERO_ERROR;
        c.reset(ucnv_open(icuName(kind), &err));
        // The slot is left empty on failure, so the next call for this kind tries to open it
        // again.
        if (U_FAILURE(err)) {
            c.reset();
            return nullptr;
        }
        if (isLegacy(kind)) {
            err = U_ZERO_ERROR;
            // Sets the replacement for text to bytes; the callback below covers the other
            // direction.
            ucnv_setSubstChars(c.get(), "?", 1, &err);
            err = U_ZERO_ERROR;
            ucnv_setToUCallBack(c.get(), questionMarkToUnicode, nullptr, nullptr, nullptr, &err);
        }
    }
    return c.get();
}

// UTF-8 by hand, as ICU's converter decodes it: each maximal part of an
// ill-formed sequence (a lead byte and the continuation bytes that may still
// follow it) becomes one U+FFFD, and the byte that broke it starts afresh. Runs
// of ASCII, most of what a device sends, go eight bytes at a time. out has room
// for one unit per byte: no sequence gives more units than it has bytes.
char16_t *decodeUtf8(const uint8_t *s, qsizetype n, char16_t *d)
{
    constexpr char16_t Replacement = 0xFFFD;
    qsizetype i = 0;
    while (i < n) {
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            for (int k = 0; k < 8; ++k)
                d[k] = char16_t(s[i + k]);
            d += 8;
            i += 8;
        }
        if (i >= n)
            break;
        const uint8_t b = s[i];
        if (b < 0x80) {
            *d++ = char16_t(b);
            ++i;
            continue;
        }
        // How many continuation bytes follow the lead, and the range of the
        // first of them (which excludes overlong forms, surrogates and code
        // points past U+10FFFF).
        int follow;
        uint8_t low = 0x80, high = 0xBF;
        char32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            follow = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            follow = 2;
            cp = b & 0x0F;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            follow = 3;
            cp = b & 0x07;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            *d++ = Replacement; // a stray continuation or a byte that never leads
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool whole = true;
        for (int k = 0; k < follow; ++k, ++j, low = 0x80, high = 0xBF) {
            if (j >= n || s[j] < low || s[j] > high) {
                whole = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        i = j;
        if (!whole) {
            *d++ = Replacement;
        } else if (cp >= 0x10000) {
            *d++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *d++ = char16_t(cp);
        }
    }
    return d;
}

} // namespace

Encoding Encoding::FromName(QStringView name)
{
    static const std::array<std::pair<const char *, Kind>, 6> names{{
        {"ASCII", Kind::ASCII},
        {"GB2312", Kind::GB2312},
        {"UNICODE", Kind::Unicode},
        {"UTF-8", Kind::UTF8},
        {"BIG5", Kind::BIG5},
        {"shift_jis", Kind::ShiftJIS},
    }};
    for (const auto &[text, kind] : names)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return Encoding(kind);
    return Encoding();
}

QString Encoding::Name() const
{
    switch (m_kind) {
    case Kind::ASCII: return QStringLiteral("ASCII");
    case Kind::GB2312: return QStringLiteral("GB2312");
    case Kind::Unicode: return QStringLiteral("UNICODE");
    case Kind::UTF8: return QStringLiteral("UTF-8");
    case Kind::BIG5: return QStringLiteral("BIG5");
    case Kind::ShiftJIS: return QStringLiteral("shift_jis");
    case Kind::None: break;
    }
    return QString();
}

QByteArray Encoding::GetBytes(QStringView text) const
{
    if (text.isEmpty() || m_kind == Kind::None)
        return QByteArray();
    if (m_kind == Kind::ASCII) {
        QByteArray out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // A character below 0x80 is its own byte. "a", U+1F600, "b" is four UTF-16 units but
            // gives the three bytes "a?b".
            if (c.unicode() < 0x80) {
                out.append(char(c.unicode()));
                continue;
            }
            // One "?" per character: a surrogate pair is one character.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            out.append('?');
        }
        return out;
    }
    UConverter *conv = converterFor(m_kind);
    if (!conv)
        return QByteArray();
    ucnv_resetFromUnicode(conv);
    const auto *src = reinterpret_cast<const UChar *>(text.utf16());
    const int32_t srcLength = int32_t(text.size());
    // At most four bytes per UTF-16 unit in every offered encoding.
    QByteArray out(qsizetype(srcLength) * 4, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv, out.data(), int32_t(out.size()), src, srcLength, &err);
    // A failed conversion returns nothing at all, not the part converted so far.
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING)
        return QByteArray();
    out.truncate(n);
    return out;
}

QString Encoding::GetString(const char *data, qsizetype length) const
{
    QString out;
    AppendString(out, data, length);
    return out;
}

void Encoding::AppendString(QString &out, const char *data, qsizetype length) const
{
    if (length <= 0 || !data || m_kind == Kind::None)
        return;
    const qsizetype at = out.size();
    if (m_kind == Kind::ASCII) {
        out.resize(at + length);
        QChar *dst = out.data() + at;
        for (qsizetype i = 0; i < length; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            dst[i] = b < 0x80 ? QChar(b) : QChar(u'?');
        }
        return;
    }
    if (m_kind == Kind::UTF8) {
        out.resize(at + length);
        auto *dst = reinterpret_cast<char16_t *>(out.data()) + at;
        const char16_t *end = decodeUtf8(reinterpret_cast<const uint8_t *>(data), length, dst);
        out.truncate(at + (end - dst));
        return;
    }
    UConverter *conv = converterFor(m_kind);
    if (!conv)
        return;
    ucnv_resetToUnicode(conv);
    // Each byte gives at most one UTF-16 unit in every offered encoding; twice that
    // leaves room should a mapping ever differ.
    out.resize(at + length * 2 + 2);
    auto *dst = reinterpret_cast<UChar *>(out.data()) + at;
    UChar *const dstStart = dst;
    const char *src = data;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(conv, &dst, dstStart + (out.size() - at), &src, data + length, nullptr, true, &err);
    out.truncate(U_FAILURE(err) ? at : at + (dst - dstStart));
}
