#include "Velkin/UserControls/EditBox/LineLayout.h"

#include "Velkin/UserControls/EditBox/UnicodeSize.h"

#include "Velkin/UserControls/EditBox/CharStore.h"
#include "Velkin/UserControls/EditBox/PieceRunner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LineLayout {

float Advances(const TextView &text, qint64 from, qint64 to, UnicodeSize &sizes, float spacing)
{
    float w = 0;
    for (qint64 i = from; i < to; ++i)
        w += sizes.Width(text.At(i)) + spacing;
    return w;
}

namespace {

// The advances of the Latin-1 characters (all of a hexadecimal display), looked up
// in the cache once per layout: the cache's entries are atomics, and a load of
// one per character kept the open line's figures out of registers.
class Latin1Widths
{
public:
    Latin1Widths(UnicodeSize &sizes, float spacing) : m_sizes(sizes), m_spacing(spacing)
    {
        m_widths.fill(Unknown);
        m_steps.fill(Unknown);
    }
    float operator()(char32_t c)
    {
        if (c >= 256)
            return m_sizes.Width(c);
        float &w = m_widths[c];
        if (w != w) {
            w = m_sizes.Width(c);
            const float step = w + m_spacing;
            if (IsExactStep(step))
                m_steps[c] = step;
        }
        return w;
    }
    // NaN for a character not looked up yet (and for a line break, never looked up).
    float Known(char32_t c) const { return c < 256 ? m_widths[c] : Unknown; }
    // The advance with the spacing, where it is a whole number of 64ths (font
    // advances are) of modest size; NaN otherwise.
    const std::array<float, 256> &Steps() const { return m_steps; }

    // Sums of such numbers below 2^17 are exact in a float, so they come out the
    // same in any order.
    static bool IsExactStep(float v) { return std::fabs(v) < 16384 && isSixtyFourths(v); }
    static bool IsExactSum(float v) { return std::fabs(v) < 65536 && isSixtyFourths(v); }

private:
    // For |v| below 65536 (NaN is not).
    static bool isSixtyFourths(float v)
    {
        const float s = v * 64;
        return s == float(int(s));
    }
    static constexpr float Unknown = std::numeric_limits<float>::quiet_NaN();
    UnicodeSize &m_sizes;
    float m_spacing;
    std::array<float, 256> m_widths;
    std::array<float, 256> m_steps;
};

// The characters of a run as code points: a run of one-byte characters is
// widened into a buffer of the thread's, kept while the layout goes back within
// it (a word break), so that each is widened once.
class RunSource
{
public:
    explicit RunSource(const TextView &text) : m_text(text) {}
    const char32_t *Get(qint64 i, qint64 runEnd)
    {
        if (m_text.IsWide(i))
            return m_text.Ptr(i);
        if (m_from <= i && runEnd <= m_to)
            return buffer() + (i - m_from);
        CharStore::Widen(m_text.Bytes(i), runEnd - i, buffer());
        m_from = i;
        m_to = runEnd;
        return buffer();
    }

private:
    static char32_t *buffer()
    {
        // A run never spans two chunks.
        thread_local const std::unique_ptr<char32_t[]> b =
            std::make_unique_for_overwrite<char32_t[]>(std::size_t(CharStore::ChunkSize));
        return b.get();
    }
    const TextView &m_text;
    qint64 m_from = 0;
    qint64 m_to = 0;
};

// For a float x, x < area exactly when x < the smallest float not below area.
float floatBound(double area)
{
    float f = float(area);
    if (double(f) < area)
        f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

} // namespace

void LayoutFrom(const TextView &text, qint64 from, qint64 to, std::vector<LineType> &lines,
                UnicodeSize &sizes, const Params &p, bool openAfterLastBreak,
                std::atomic<qint64> *progress)
{
    if (lines.empty())
        lines.push_back(LineType{from, 0, 0});
    const double area = p.AreaWidth;
    const float sp = p.CharacterSpacing;
    Latin1Widths width(sizes, sp);
#if defined(__SSE2__)
    const __m128 areaBound = _mm_set1_ps(floatBound(area));
    const __m128i space = _mm_set1_epi32(' ');
#endif
    // The open line is worked on here and stored when it closes (and at the end).
    LineType line = lines.back();
    // The last blank of the current line a word break may follow (from its third
    // character on; -1: none) and the line's width through it, kept as the line
    // grows so that a break does not measure the line again.
    qint64 blankAt = -1;
    float blankWidth = 0;
    if (p.IsIntelligentbreak) {
        for (qint64 j = line.End() - 1; j >= line.Start + 2; --j) {
            if (text.At(j) == ' ') {
                blankAt = j;
                blankWidth = Advances(text, line.Start, j + 1, sizes, sp);
                break;
            }
        }
    }
    auto open = [&](LineType next) {
        lines.back() = line;
        line = next;
        lines.push_back(line);
    };
    qint64 reported = from;
    qint64 i = from;
    RunSource runs(text);
    while (i < to) {
        // One stretch of contiguous characters; a word break that goes back starts
        // a new one.
        const qint64 runEnd = std::min(to, text.RunEnd(i));
        const qint64 runStart = i;
        const char32_t *const run = runs.Get(i, runEnd);
        bool back = false;
        for (; i < runEnd && !back; ++i) {
            if (progress && i - reported >= 65536) {
                progress->fetch_add(i - reported, std::memory_order_relaxed);
                reported = i;
            }
            if (line.Length > 0) {
                // The common case in a tight loop: characters of known width that
                // fit on the open line. Anything else goes the full way below.
                const qint64 stop = std::min({runEnd, i + (MaxLineChars - line.Length),
                                              progress ? reported + 65536 : runEnd});
                float w = line.Width;
                int length = line.Length;
                const qint64 blankFrom = line.Start + 2;
#if defined(__SSE2__)
                // Four characters a step while their advances are whole 64ths: the
                // line's width through each of them is then exact whichever way it
                // is summed, so a prefix sum gives the very figures of the loop below.
                if (i + 4 <= stop && run[i - runStart] < 256 && Latin1Widths::IsExactSum(w)) {
                    const std::array<float, 256> &steps = width.Steps();
                    // The width so far in every lane: it goes from step to step in
                    // a register.
                    __m128 wv = _mm_set1_ps(w);
                    for (; i + 4 <= stop; i += 4) {
                        const char32_t *p = run + (i - runStart);
                        const __m128i cs = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(cs, 8), _mm_setzero_si128())) != 0xFFFF)
                            break;
                        const __m128 a = _mm_setr_ps(steps[p[0]], steps[p[1]], steps[p[2]], steps[p[3]]);
                        __m128 sum = _mm_add_ps(a, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(a), 4)));
                        sum = _mm_add_ps(sum, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(sum), 8)));
                        sum = _mm_add_ps(sum, wv);
                        // Also false for NaN: a step that is not exact or not known yet.
                        if (_mm_movemask_ps(_mm_cmplt_ps(sum, areaBound)) != 0xF)
                            break;
                        if (const int blanks = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(cs, space)))) {
                            const int j = 31 - __builtin_clz(unsigned(blanks));
                            if (i + j >= blankFrom) {
                                alignas(16) float widths[4];
                                _mm_store_ps(widths, sum);
                                blankAt = i + j;
                                blankWidth = widths[j];
                            }
                        }
                        wv = _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(3, 3, 3, 3));
                        length += 4;
                    }
                    w = _mm_cvtss_f32(wv);
                }
#endif
                for (; i < stop; ++i) {
                    const char32_t c = run[i - runStart];
                    const float adv = width.Known(c) + sp;
                    if (!(w + adv < area)) // also for NaN: not known yet, or a line break
                        break;
                    w += adv;
                    ++length;
                    if (c == ' ' && i >= blankFrom) {
                        blankAt = i;
                        blankWidth = w;
                    }
                }
                line.Width = w;
                line.Length = length;
                if (i >= runEnd)
                    break;
                if (progress && i - reported >= 65536) {
                    progress->fetch_add(i - reported, std::memory_order_relaxed);
                    reported = i;
                }
            }
            const char32_t c = run[i - runStart];
            if (c == '\n') {
                ++line.Length;
                if (i + 1 < to || openAfterLastBreak)
                    open(LineType{i + 1, 0, 0});
                blankAt = -1;
                continue;
            }
            const float adv = width(c) + sp;
            // An empty line takes its first character whatever its width, so an
            // over-wide character never leaves an empty line behind.
            if (line.Length == 0 || (line.Width + adv < area && line.Length < MaxLineChars)) {
                ++line.Length;
                line.Width += adv;
                if (c == ' ' && i >= line.Start + 2) {
                    blankAt = i;
                    blankWidth = line.Width;
                }
                continue;
            }
            if (p.IsIntelligentbreak) {
                const char32_t last = text.At(line.End() - 1);
                if (last < 255 && last != ' ' && blankAt >= 0) {
                    const qint64 j = blankAt;
                    line.Length = int(j + 1 - line.Start);
                    line.Width = blankWidth;
                    i = j + 1;
                    open(LineType{i, 1, width(text.At(i)) + sp});
                    blankAt = -1;
                    back = true;
                    continue;
                }
            }
            open(LineType{i, 1, adv});
            blankAt = -1;
        }
    }
    lines.back() = line;
    if (progress && to > reported)
        progress->fetch_add(to - reported, std::memory_order_relaxed);
}

namespace {

// The first line break in [from, to), or to.
qint64 findBreak(const TextView &text, qint64 from, qint64 to)
{
    while (from < to) {
        const qint64 runEnd = std::min(to, text.RunEnd(from));
        if (text.IsWide(from)) {
            const char32_t *run = text.Ptr(from);
            const char32_t *hit = std::find(run, run + (runEnd - from), U'\n');
            if (hit != run + (runEnd - from))
                return from + (hit - run);
        } else if (const void *hit = std::memchr(text.Bytes(from), '\n', std::size_t(runEnd - from))) {
            return from + (static_cast<const quint8 *>(hit) - text.Bytes(from));
        }
        from = runEnd;
    }
    return to;
}

// Lays out lines.back() on from `from` (where it ends) until the layout opens a
// line where one of `guess` starts, and replaces the rest with guess from there;
// or, when it never does, to `to`. A layout that opens a line at a position goes
// on the same way whatever came before, so the result is the one of a layout
// over the whole range.
void continueUntilSync(const TextView &text, qint64 from, qint64 to, std::vector<LineType> &lines,
                       const std::vector<LineType> &guess, UnicodeSize &sizes, const Params &p)
{
    std::size_t checked = lines.size() - 1; // the open line's start is already final
    std::size_t m = 0;
    qint64 pos = from;
    // A line opens when a character after its start does not fit: a little way
    // past a guessed start shows whether the layout opens one there.
    qint64 step = 16;
    for (;;) {
        for (; checked < lines.size(); ++checked) {
            const qint64 t = lines[checked].Start;
            while (m < guess.size() && guess[m].Start < t)
                ++m;
            if (m < guess.size() && guess[m].Start == t) {
                lines.resize(checked);
                lines.insert(lines.end(), guess.begin() + std::ptrdiff_t(m), guess.end());
                return;
            }
        }
        if (pos >= to)
            return;
        const qint64 next = m < guess.size() ? std::min(to, std::max(pos, guess[m].Start) + step) : to;
        LayoutFrom(text, pos, next, lines, sizes, p);
        pos = next;
        step = std::min<qint64>(step * 2, 65536);
    }
}

} // namespace

std::vector<LineType> LayoutPieces(const TextView &text, qint64 from, qint64 to, LineType first,
                                   UnicodeSize &sizes, const Params &p, int pieces,
                                   std::atomic<qint64> *progress)
{
    std::vector<LineType> lines{first};
    // A first stretch on this thread gives the line length, from which the pieces
    // of text without line breaks guess where their lines start.
    const qint64 head = std::min(to, from + 8192);
    LayoutFrom(text, from, head, lines, sizes, p, true, progress);
    const qint64 count = to - head;
    if (count <= 4096 || pieces <= 1) {
        LayoutFrom(text, head, to, lines, sizes, p, true, progress);
        return lines;
    }
    // Lines of one length (a monospaced font, or characters of one width): the
    // pieces' guesses hold. Otherwise a piece without a line break has no guess.
    const qint64 base = lines.back().Start;
    qint64 period = 0;
    if (lines.size() >= 5) {
        const std::size_t last = lines.size() - 2;
        period = lines[last].Length;
        for (std::size_t i = last - 2; i < last; ++i) {
            if (lines[i].Length != period)
                period = 0;
        }
    }
    const std::size_t n = std::size_t(pieces);
    std::vector<qint64> cuts(n + 1);
    for (std::size_t k = 0; k <= n; ++k)
        cuts[k] = head + count * qint64(k) / qint64(n);
    // Each piece starts its lines after its first line break, or where the
    // period says a line starts; the merge below checks the guess.
    std::vector<std::vector<LineType>> guesses(n);
    RunPieces(n, [&](std::size_t k) {
        const qint64 end = cuts[k + 1];
        qint64 start = findBreak(text, cuts[k], end);
        if (start < end)
            ++start;
        else if (period > 0)
            start = base + (cuts[k] - base + period - 1) / period * period;
        if (start > end)
            return;
        std::vector<LineType> &g = guesses[k];
        g.push_back(LineType{start, 0, 0});
        LayoutFrom(text, start, end, g, sizes, p, true, progress);
    });
    std::size_t total = lines.size();
    for (const auto &g : guesses)
        total += g.size();
    lines.reserve(total);
    for (std::size_t k = 0; k < n; ++k)
        continueUntilSync(text, cuts[k], cuts[k + 1], lines, guesses[k], sizes, p);
    return lines;
}

} // namespace LineLayout
