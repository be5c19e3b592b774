#include "Velkin/UserControls/EditBox/CharConvert.h"

#include "Velkin/UserControls/EditBox/CharStore.h"
#include "Velkin/UserControls/EditBox/PieceRunner.h"
#include "Velkin/UserControls/EditBox/UnicodeSize.h"

#include <QString>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CharConvert {

namespace {

// The conversion itself: writes the code points of s[0, n) to dst (never more
// than n) and returns how many.
qsizetype convert(const char16_t *s, qsizetype n, bool rewriteBreaks, char32_t *dst)
{
    char32_t *const start = dst;
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Nearly every received unit stands for itself (no control character, no
        // surrogate: U+0020-U+D7FF): eight of them a step. A step writes all eight
        // and moves on by those that are plain; the rest go the full way below.
        // Writes stay within dst[0, n): the output never runs ahead of the input.
        const __m128i zero = _mm_setzero_si128();
        const __m128i first = _mm_set1_epi16(0x20);
        const __m128i sign = _mm_set1_epi16(short(0x8000));
        // (u - 0x20) < 0xD7E0 unsigned, as a signed compare.
        const __m128i limit = _mm_set1_epi16(short(0xD7E0 ^ 0x8000));
        while (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            const __m128i plain = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(v, first), sign), limit);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_unpacklo_epi16(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 4), _mm_unpackhi_epi16(v, zero));
            const unsigned special = ~unsigned(_mm_movemask_epi8(plain)) & 0xFFFFu;
            if (special) {
                const int k = __builtin_ctz(special) / 2;
                i += k;
                dst += k;
                break;
            }
            i += 8;
            dst += 8;
        }
        if (i >= n)
            break;
#endif
        char32_t u = s[i];
        if (u < 0x20 && rewriteBreaks) {
            if (u == '\r') {
                if (i + 1 < n && s[i + 1] == '\n')
                    ++i;
                u = '\n';
            } else if (u == '\v') {
                u = '\n';
            } else if (u == '\f') {
                ++i;
                continue;
            }
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            u = QChar::surrogateToUcs4(char16_t(u), s[i + 1]);
            ++i;
            if (!UnicodeSize::HasEntry(u)) {
                ++i;
                continue;
            }
        }
        *dst++ = u;
        ++i;
    }
    return dst - start;
}

} // namespace

qsizetype Append(QStringView str, std::vector<char32_t> &out, bool rewriteBreaks)
{
    const std::size_t before = out.size();
    out.resize(before + std::size_t(str.size()));
    const qsizetype count = convert(str.utf16(), str.size(), rewriteBreaks, out.data() + before);
    out.resize(before + std::size_t(count));
    return count;
}

std::vector<qsizetype> PieceBounds(QStringView str, int pieces)
{
    const qsizetype n = str.size();
    std::vector<qsizetype> bounds{0};
    if (n > 4096 && pieces > 1) {
        // With 10000 units and 8 pieces the cuts fall at 1250, 2500 and so on up to 8750. With
        // 10001 a ninth piece of one unit follows, so rely on the size of the result, not on
        // pieces.
        const qsizetype size = n / pieces;
        qsizetype cut = size;
        while (n - bounds.back() > size && cut < n) {
            // Keep a surrogate pair and a CR LF pair whole.
            if (QChar::isHighSurrogate(str[cut - 1].unicode()) && QChar::isLowSurrogate(str[cut].unicode()))
                ++cut;
            else if (str[cut - 1] == u'\r' && str[cut] == u'\n')
                ++cut;
            if (cut >= n)
                break;
            bounds.push_back(cut);
            cut += size;
        }
    }
    if (bounds.back() != n)
        bounds.push_back(n);
    return bounds;
}

namespace {

// A "\n" that starts str after a "\r" that ended the previous string belongs to
// that line break: str without it. The carry becomes str's last unit.
QStringView afterCarry(QStringView str, char16_t &carry)
{
    if (str.isEmpty())
        return str;
    const char16_t prev = carry;
    carry = str.utf16()[str.size() - 1];
    if (prev == u'\r' && str.front() == u'\n')
        str = str.mid(1);
    return str;
}

// Units that convert together: a surrogate pair, "\r\n".
bool isPair(char16_t a, char16_t b)
{
    return (QChar::isHighSurrogate(a) && QChar::isLowSurrogate(b)) || (a == u'\r' && b == u'\n');
}

} // namespace

qsizetype AppendReceived(QStringView str, char16_t &carry, CharStore &out)
{
    str = afterCarry(str, carry);
    const char16_t *s = str.utf16();
    qsizetype n = str.size();
    qsizetype total = 0;
    // Converted a block at a time through a buffer that stays in the cache: the
    // store packs what fits in a byte.
    constexpr qsizetype Block = 4096;
    char32_t buffer[Block];
    while (n > 0) {
        // Never between two units that convert together.
        qsizetype take = std::min(n, Block);
        if (take < n && isPair(s[take - 1], s[take]))
            --take;
        const qsizetype count = convert(s, take, true, buffer);
        out.append(buffer, count);
        total += count;
        s += take;
        n -= take;
    }
    return total;
}

qsizetype AppendReceived(QStringView str, char16_t &carry, std::vector<char32_t> &out, bool parallel)
{
    str = afterCarry(str, carry);
    if (str.isEmpty())
        return 0;
    if (!parallel || str.size() <= 4096)
        return Append(str, out, true);

    // Each piece is converted in place at its own offset (a piece never grows);
    // the gaps that line break and surrogate pairs leave are closed after.
    const std::vector<qsizetype> bounds = PieceBounds(str);
    const std::size_t n = bounds.size() - 1;
    const std::size_t before = out.size();
    out.resize(before + std::size_t(str.size()));
    char32_t *const base = out.data() + before;
    std::vector<qsizetype> counts(n);
    RunPieces(n, [&](std::size_t k) {
        counts[k] = convert(str.utf16() + bounds[k], bounds[k + 1] - bounds[k], true, base + bounds[k]);
    });
    char32_t *end = base;
    for (std::size_t k = 0; k < n; ++k) {
        if (end != base + bounds[k])
            std::memmove(end, base + bounds[k], std::size_t(counts[k]) * sizeof(char32_t));
        end += counts[k];
    }
    out.resize(before + std::size_t(end - base));
    return end - base;
}

void ToUtf16(const char32_t *data, qsizetype count, const QString &lineBreak, QString &out)
{
    out.reserve(out.size() + count + count / 16);
    for (qsizetype i = 0; i < count; ++i) {
        const char32_t c = data[i];
        if (c == '\n') {
            out += lineBreak;
        } else if (c > 0xFFFF) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
}

} // namespace CharConvert
