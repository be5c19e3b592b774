/*
 * Converts UTF-16 text into code points and back. One template loop decodes for both Append, which
 * pushes onto a vector, and AppendReceived, which runs it on several pieces of a large text at
 * once. PieceBounds picks the cuts so that no piece has to look at its neighbour. The caller keeps
 * the carry unit between calls of AppendReceived, so a line break split over two strings counts
 * once.
 */
#include "Velkin/UserControls/EditBox/CharConvert.h"

#include "Velkin/UserControls/EditBox/UnicodeSize.h"

#include <QString>
#include <cstring>
#include "Velkin/UserControls/EditBox/PieceRunner.h"

namespace CharConvert {

namespace {

// The conversion itself: hands each code point to put, returns how many.
template<typename Out>
qsizetype convert(const char16_t *s, qsizetype n, bool rewriteBreaks, Out put)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = s[i];
        if (u < 0x20 && rewriteBreaks) {
            if (u == '\r') {
                // Skips the line feed of a pair, so "a\r\nb" gives three code points; a lone
                // carriage return still becomes a break.
                if (i + 1 < n && s[i + 1] == '\n')
                    ++i;
                u = '\n';
            } else if (u == '\v') {
                u = '\n';
            } else if (u == '\f') {
                continue;
            }
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            u = QChar::surrogateToUcs4(char16_t(u), s[i + 1]);
            ++i;
            // Both units are consumed by now, so a code point without an entry vanishes whole and
            // is not counted.
            if (!UnicodeSize::HasEntry(u))
                continue;
        }
        put(u);
        ++count;
    }
    return count;
}

} // namespace

qsizetype Append(QStringView str, std::vector<char32_t> &out, bool rewriteBreaks)
{
    return convert(str.utf16(), str.size(), rewriteBreaks, [&out](char32_t u) { out.push_back(u); });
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

qsizetype AppendReceived(QStringView str, char16_t &carry, std::vector<char32_t> &out, bool parallel)
{
    if (str.isEmpty())
        return 0;
    const char16_t prev = carry;
    // Stored before the leading line feed is dropped, so after a string of just that line feed the
    // next one counts as a new break.
    carry = str.utf16()[str.size() - 1];
    if (prev == u'\r' && str.front() == u'\n')
        str = str.mid(1);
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
    // Each piece writes its own range of out and its own entry of counts, so the pieces need no
    // lock.
    RunPieces(n, [&](std::size_t k) {
        char32_t *dst = base + bounds[k];
        counts[k] = convert(str.utf16() + bounds[k], bounds[k + 1] - bounds[k], true,
                            [&dst](char32_t u) { *dst++ = u; });
    });
    char32_t *end = base;
    for (std::size_t k = 0; k < n; ++k) {
        // The ranges can overlap, hence memmove. If piece 0 spans 1250 units but yields 1249,
        // piece 1 moves from offset 1250 to 1249.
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
