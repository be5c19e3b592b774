#include "Velkin/UserControls/EditBox/LineLayout.h"

#include "Velkin/UserControls/EditBox/UnicodeSize.h"

#include "Velkin/UserControls/EditBox/PieceRunner.h"

namespace LineLayout {

float Advances(const TextView &text, qint64 from, qint64 to, UnicodeSize &sizes, float spacing)
{
    float w = 0;
    for (qint64 i = from; i < to; ++i)
        w += sizes.Width(text.At(i)) + spacing;
    return w;
}

void LayoutFrom(const TextView &text, qint64 from, qint64 to, std::vector<LineType> &lines,
                UnicodeSize &sizes, const Params &p, bool openAfterLastBreak,
                std::atomic<qint64> *progress)
{
    if (lines.empty())
        lines.push_back(LineType{from, 0, 0});
    const double area = p.AreaWidth;
    const float sp = p.CharacterSpacing;
    // The last blank of the current line a word break may follow (from its third
    // character on; -1: none) and the line's width through it, kept as the line
    // grows so that a break does not measure the line again.
    qint64 blankAt = -1;
    float blankWidth = 0;
    if (p.IsIntelligentbreak) {
        const LineType &L = lines.back();
        for (qint64 j = L.End() - 1; j >= L.Start + 2; --j) {
            if (text.At(j) == ' ') {
                blankAt = j;
                blankWidth = Advances(text, L.Start, j + 1, sizes, sp);
                break;
            }
        }
    }
    qint64 reported = from;
    for (qint64 i = from; i < to; ++i) {
        if (progress && i - reported >= 65536) {
            progress->fetch_add(i - reported, std::memory_order_relaxed);
            reported = i;
        }
        LineType &L = lines.back();
        const char32_t c = text.At(i);
        if (c == '\n') {
            ++L.Length;
            if (i + 1 < to || openAfterLastBreak)
                lines.push_back(LineType{i + 1, 0, 0});
            blankAt = -1;
            continue;
        }
        const float adv = sizes.Width(c) + sp;
        // An empty line takes its first character whatever its width, so an
        // over-wide character never leaves an empty line behind.
        if (L.Length == 0 || (L.Width + adv < area && L.Length < MaxLineChars)) {
            ++L.Length;
            L.Width += adv;
            if (c == ' ' && i >= L.Start + 2) {
                blankAt = i;
                blankWidth = L.Width;
            }
            continue;
        }
        if (p.IsIntelligentbreak) {
            const char32_t last = text.At(L.End() - 1);
            if (last < 255 && last != ' ' && blankAt >= 0) {
                const qint64 j = blankAt;
                L.Length = int(j + 1 - L.Start);
                L.Width = blankWidth;
                i = j + 1;
                lines.push_back(LineType{i, 1, sizes.Width(text.At(i)) + sp});
                blankAt = -1;
                continue;
            }
        }
        lines.push_back(LineType{i, 1, adv});
        blankAt = -1;
    }
    if (progress && to > reported)
        progress->fetch_add(to - reported, std::memory_order_relaxed);
}

std::vector<qint64> PieceBounds(const TextView &text, qint64 from, qint64 to, int pieces)
{
    std::vector<qint64> bounds{from};
    const qint64 count = to - from;
    const qint64 size = (count > 4096 && pieces > 1) ? count / pieces : count;
    qint64 start = from;
    qint64 search = from + size;
    while (search < to) {
        qint64 brk = search;
        while (brk < to && text.At(brk) != '\n')
            ++brk;
        if (brk >= to)
            break;
        start = brk + 1;
        bounds.push_back(start);
        search = start + size;
    }
    if (bounds.back() != to)
        bounds.push_back(to);
    return bounds;
}

std::vector<LineType> LayoutPieces(const TextView &text, qint64 from, qint64 to, LineType first,
                                   UnicodeSize &sizes, const Params &p, int pieces,
                                   std::atomic<qint64> *progress)
{
    const std::vector<qint64> bounds = PieceBounds(text, from, to, pieces);
    const std::size_t n = bounds.size() - 1;
    std::vector<std::vector<LineType>> parts(std::max<std::size_t>(n, 1));
    if (n == 0) {
        parts[0].push_back(first);
    } else {
        auto run = [&](std::size_t k) {
            std::vector<LineType> &out = parts[k];
            out.push_back(k == 0 ? first : LineType{bounds[k], 0, 0});
            LayoutFrom(text, bounds[k], bounds[k + 1], out, sizes, p, k + 1 == n, progress);
        };
        RunPieces(n, run);
    }
    std::size_t total = 0;
    for (const auto &part : parts)
        total += part.size();
    std::vector<LineType> lines;
    lines.reserve(total);
    for (auto &part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

} // namespace LineLayout
