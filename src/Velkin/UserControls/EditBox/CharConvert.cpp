#include "Velkin/UserControls/EditBox/CharConvert.h"

#include "Velkin/UserControls/EditBox/UnicodeSize.h"

#include <QString>
#include "Velkin/UserControls/EditBox/PieceRunner.h"

namespace CharConvert {

qsizetype Append(QStringView str, std::vector<char32_t> &out, bool rewriteBreaks)
{
    const qsizetype before = qsizetype(out.size());
    const char16_t *s = str.utf16();
    const qsizetype n = str.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = s[i];
        if (u < 0x20 && rewriteBreaks) {
            if (u == '\r') {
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
            if (!UnicodeSize::HasEntry(u))
                continue;
        }
        out.push_back(u);
    }
    return qsizetype(out.size()) - before;
}

std::vector<qsizetype> PieceBounds(QStringView str, int pieces)
{
    const qsizetype n = str.size();
    std::vector<qsizetype> bounds{0};
    if (n > 4096 && pieces > 1) {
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
    carry = str.utf16()[str.size() - 1];
    if (prev == u'\r' && str.front() == u'\n')
        str = str.mid(1);
    if (str.isEmpty())
        return 0;
    if (!parallel || str.size() <= 4096)
        return Append(str, out, true);

    const std::vector<qsizetype> bounds = PieceBounds(str);
    const std::size_t n = bounds.size() - 1;
    std::vector<std::vector<char32_t>> parts(n);
    RunPieces(n, [&](std::size_t k) {
        parts[k].reserve(std::size_t(bounds[k + 1] - bounds[k]));
        Append(str.sliced(bounds[k], bounds[k + 1] - bounds[k]), parts[k], true);
    });
    const qsizetype before = qsizetype(out.size());
    std::size_t total = out.size();
    for (const auto &p : parts)
        total += p.size();
    out.reserve(total);
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return qsizetype(out.size()) - before;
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
