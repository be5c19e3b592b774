#include "Velkin/ChartControls/GraphEx/GraphExDenseTrace.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include <QRgba64>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A borrowed view of the image memory, valid only while the image lives and is not detached. bpl
// is a qsizetype, so y * bpl is computed in its width and not in int.
struct Pixels
{
    uchar *bits;
    qsizetype bpl;
    int w, h;
};

struct Colour
{
    uint32_t src; // premultiplied ARGB
    uint32_t inv; // 255 - alpha

    explicit Colour(const QColor &color)
    {
        // As the painter takes a solid colour: premultiplied in 16 bits a channel,
        // then rounded to 8, so that a run is the colour of a filled rectangle.
        src = qPremultiply(color.rgba64()).toArgb32();
        inv = uint32_t(255 - qAlpha(src));
    }

    // Source-over for one premultiplied pixel. A channel of d scaled by inv / 255 is at most inv,
    // and the source channel at most alpha, so the sum stays within 255 and cannot spill into the
    // next channel. An opaque pixel keeps alpha 255.
    uint32_t over(uint32_t d) const
    {
        // Each channel times inv / 255, two channels at a time.
        uint32_t rb = (d & 0x00FF00FF) * inv;
        uint32_t ag = ((d >> 8) & 0x00FF00FF) * inv;
        // Divides by 255 with rounding, without a division: 200 * 127 = 25400, plus 25400 >> 8 =
        // 99, plus 128 is 25627, and >> 8 gives 100. The largest sum, 65025 + 254 + 128, still
        // fits the 16 bits each channel has here.
        rb = ((rb + ((rb >> 8) & 0x00FF00FF) + 0x00800080) >> 8) & 0x00FF00FF;
        // Alpha and green were moved down before the product, so their results already lie in the
        // high bytes and only need masking.
        ag = (ag + ((ag >> 8) & 0x00FF00FF) + 0x00800080) & 0xFF00FF00;
        return src + (rb | ag);
    }
};

// Calls flush(column, y0, y1) once per pixel column the trace crosses, with the
// union of every segment's part in that column, left to right.
template<typename Flush>
void walkColumns(const QPolygonF &points, double dx, double dy, double W, Flush flush)
{
    long column = 0;
    double lo = 0, hi = 0;
    bool open = false;
    // Widens the open run while the column stays the same and flushes it when the column changes.
    // A column is therefore complete only if x never decreases along the points.
    auto add = [&](long c, double y0, double y1) {
        if (open && c != column)
            flush(column, lo, hi);
        if (!open || c != column) {
            column = c;
            lo = std::min(y0, y1);
            hi = std::max(y0, y1);
            open = true;
            return;
        }
        lo = std::min({lo, y0, y1});
        hi = std::max({hi, y0, y1});
    };
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF p(points[i].x() + dx, points[i].y() + dy);
        // The last point starts no segment, so it is added by itself; this also draws a trace of a
        // single point.
        if (i + 1 == points.size()) {
            if (p.x() >= 0 && p.x() < W)
                add(long(std::floor(p.x())), p.y(), p.y());
            break;
        }
        const QPointF q(points[i + 1].x() + dx, points[i + 1].y() + dy);
        if ((p.x() < 0 && q.x() < 0) || (p.x() >= W && q.x() >= W))
            continue;
        // Clamping to -1 and W bounds the loop for segments reaching far outside. Columns -1 and W
        // can thus be reported, and the flush callbacks must cope with them.
        const long c0 = long(std::floor(std::max(p.x(), -1.0)));
        const long c1 = long(std::floor(std::min(q.x(), W)));
        // A vertical segment gets slope 0 and adds only its start; its end comes in as the start
        // of the next segment or as the last point.
        const double slope = q.x() != p.x() ? (q.y() - p.y()) / (q.x() - p.x()) : 0;
        for (long c = c0; c <= c1; ++c) {
            // The part of the segment inside column c. From (1.5, 0) to (3.5, 4) the slope is 2,
            // and columns 1, 2 and 3 get y 0 to 1, 1 to 3 and 3 to 4.
            const double xa = std::max(p.x(), double(c)), xb = std::min(q.x(), double(c + 1));
            add(c, p.y() + (xa - p.x()) * slope, p.y() + (xb - p.x()) * slope);
        }
    }
    if (open)
        flush(column, lo, hi);
}

int rowOf(double y)
{
    // Halves go up for negative values too (2.5 gives 3, -0.5 gives 0), so the rounding does not
    // change direction at the top edge.
    return int(std::floor(y + 0.5));
}

// A trace wider than a pixel: each column's run is a block of width columns,
// blended as it comes.
void drawWide(const Pixels &px, const DenseTrace &t)
{
    const Colour colour(t.color);
    const int w = std::max(1, int(std::lround(t.width)));
    // An even width puts its extra pixel on the right and below: width 4 gives 1 before and 2
    // after, width 3 gives 1 and 1.
    const int below = (w - 1) / 2, above = w / 2;
    walkColumns(*t.points, t.dx, t.dy, px.w, [&](long column, double y0, double y1) {
        const int top = std::max(rowOf(std::min(y0, y1)) - below, 0);
        const int bottom = std::min(rowOf(std::max(y0, y1)) + above, px.h - 1);
        if (top > bottom)
            return;
        // A column just outside the image still inks the part of its block that reaches in: at
        // width 3, column -1 covers column 0.
        const int c0 = std::max(int(column) - below, 0), c1 = std::min(int(column) + above, px.w - 1);
        for (int c = c0; c <= c1; ++c)
            for (int y = top; y <= bottom; ++y) {
                auto *p = reinterpret_cast<uint32_t *>(px.bits + y * px.bpl) + c;
                *p = colour.over(*p);
            }
    });
}

// One-pixel traces: the run of each column, kept for all traces of a group.
struct Runs
{
    // Rows are inclusive and already clipped to the image. A column without ink holds INT_MAX and
    // INT_MIN, so top > bottom marks it empty.
    std::vector<int> top, bottom;
    Colour colour{QColor()};
};

#if defined(__SSE2__)
// The arithmetic of Colour::over, per channel in 16-bit lanes, four pixels at once.
__m128i over4(__m128i d, __m128i inv, __m128i src)
{
    // Products reach 65025, so the lanes are unsigned: the low half of the product is all of it,
    // and the shifts must be logical.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i l = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv);
    __m128i h = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv);
    l = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(l, _mm_srli_epi16(l, 8)), half), 8);
    h = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(h, _mm_srli_epi16(h, 8)), half), 8);
    return _mm_add_epi8(_mm_packus_epi16(l, h), src);
}

// Swaps rows and columns of a 4 by 4 block of pixels. It is its own inverse, so the same call
// takes a block into the strip and back out.
void transpose4(__m128i &a, __m128i &b, __m128i &c, __m128i &d)
{
    const __m128i ab0 = _mm_unpacklo_epi32(a, b), ab1 = _mm_unpackhi_epi32(a, b);
    const __m128i cd0 = _mm_unpacklo_epi32(c, d), cd1 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(ab0, cd0);
    b = _mm_unpackhi_epi64(ab0, cd0);
    c = _mm_unpacklo_epi64(ab1, cd1);
    d = _mm_unpackhi_epi64(ab1, cd1);
}
#endif

// Blends the runs of several traces, in their order, strip by strip of four
// columns, so that all traces pass over a strip while it is in the cache. A pixel
// column is no row of memory: short runs are blended where they are, four
// columns of a row at once, keeping the pixels outside the runs. Where the runs
// ink much of the strip (noisy traces), it is turned into four columns of memory,
// every run blended there four pixels at a time, and the strip put back.
void blendRuns(const Pixels &px, const Runs *group, size_t count)
{
    const std::span<const Runs> runs(group, count);
    int c = 0;
#if defined(__SSE2__)
    // Column height rounded up to a multiple of four, such as 604 for 601 rows. The strip is not
    // cleared: only rows copied in from the image are read.
    const qsizetype stride = (px.h + 3) & ~3;
    thread_local std::vector<uint32_t> strip;
    strip.resize(size_t(4 * stride));
    uint32_t *cols = strip.data();
    for (; c + 4 <= px.w; c += 4) {
        uchar *at = px.bits + qsizetype(c) * 4;
        auto row = [&](int y) { return reinterpret_cast<__m128i *>(at + y * px.bpl); };
        // Rows a row-wise pass goes through, and pixels the runs hold.
        long rowWise = 0, inked = 0;
        int lo = INT_MAX, hi = INT_MIN;
        for (const Runs &r : runs) {
            int l = INT_MAX, h = INT_MIN;
            for (int k = 0; k < 4; ++k) {
                const int t = r.top[size_t(c + k)], b = r.bottom[size_t(c + k)];
                l = std::min(l, t);
                h = std::max(h, b);
                if (t <= b)
                    inked += b - t + 1;
            }
            if (l <= h)
                rowWise += h - l + 1;
            lo = std::min(lo, l);
            hi = std::max(hi, h);
        }
        if (lo > hi)
            continue;
        // Compares the rows touched in place with the cost of copying the strip both ways plus
        // blending four pixels at a time. Ten traces spanning 400 rows, each column inking its own
        // 100, give 4000 against 800 + 1000, so the strip is used. A single trace always stays in
        // place.
        if (rowWise <= 2L * (hi - lo + 1) + inked / 4) {
            for (const Runs &r : runs) {
                const int *tops = r.top.data() + c, *bottoms = r.bottom.data() + c;
                const int l = std::min(std::min(tops[0], tops[1]), std::min(tops[2], tops[3]));
                const int h = std::max(std::max(bottoms[0], bottoms[1]), std::max(bottoms[2], bottoms[3]));
                const __m128i inv = _mm_set1_epi16(short(r.colour.inv));
                const __m128i src = _mm_set1_epi32(int(r.colour.src));
                const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tops));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bottoms));
                for (int y = l; y <= h; ++y) {
                    const __m128i d = _mm_loadu_si128(row(y));
                    const __m128i here = _mm_set1_epi32(y);
                    // Columns outside their run get all ones and keep d. An empty column is
                    // outside at every row, since its INT_MAX top exceeds any y.
                    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(t, here), _mm_cmpgt_epi32(here, b));
                    const __m128i blended = over4(d, inv, src);
                    _mm_storeu_si128(row(y), _mm_or_si128(_mm_and_si128(outside, d), _mm_andnot_si128(outside, blended)));
                }
            }
            continue;
        }

        // Whole blocks of four rows, starting at or above lo. For lo 5 and hi 14, first is 4 and
        // blocks is 12, so rows 12 to 14 are copied singly and nothing below hi is read. Row 4
        // goes back unchanged.
        const int first = lo & ~3, blocks = first + (hi + 1 - first) / 4 * 4;
        for (int y = first; y < blocks; y += 4) {
            __m128i a = _mm_loadu_si128(row(y)), b = _mm_loadu_si128(row(y + 1));
            __m128i e = _mm_loadu_si128(row(y + 2)), d = _mm_loadu_si128(row(y + 3));
            transpose4(a, b, e, d);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(cols + y), a);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(cols + stride + y), b);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(cols + 2 * stride + y), e);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(cols + 3 * stride + y), d);
        }
        for (int y = blocks; y <= hi; ++y)
            for (int k = 0; k < 4; ++k)
                cols[k * stride + y] = reinterpret_cast<const uint32_t *>(row(y))[k];

        for (const Runs &r : runs) {
            const __m128i inv = _mm_set1_epi16(short(r.colour.inv));
            const __m128i src = _mm_set1_epi32(int(r.colour.src));
            for (int k = 0; k < 4; ++k) {
                uint32_t *col = cols + k * stride;
                int y = r.top[size_t(c + k)];
                const int end = r.bottom[size_t(c + k)] + 1;
                for (; y + 4 <= end; y += 4) {
                    auto *p = reinterpret_cast<__m128i *>(col + y);
                    _mm_storeu_si128(p, over4(_mm_loadu_si128(p), inv, src));
                }
                for (; y < end; ++y)
                    col[y] = r.colour.over(col[y]);
            }
        }

        for (int y = first; y < blocks; y += 4) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cols + y));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cols + stride + y));
            __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cols + 2 * stride + y));
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cols + 3 * stride + y));
            transpose4(a, b, e, d);
            _mm_storeu_si128(row(y), a);
            _mm_storeu_si128(row(y + 1), b);
            _mm_storeu_si128(row(y + 2), e);
            _mm_storeu_si128(row(y + 3), d);
        }
        for (int y = blocks; y <= hi; ++y)
            for (int k = 0; k < 4; ++k)
                reinterpret_cast<uint32_t *>(row(y))[k] = cols[k * stride + y];
    }
#endif
    // The columns left over from the strips, such as 8 and 9 of a width of 10, or all of them
    // without SSE2.
    for (; c < px.w; ++c)
        for (const Runs &r : runs)
            for (int y = r.top[size_t(c)]; y <= r.bottom[size_t(c)]; ++y) {
                auto *p = reinterpret_cast<uint32_t *>(px.bits + y * px.bpl) + c;
                *p = r.colour.over(*p);
            }
}

} // namespace

void DrawDenseTraces(QImage &image, const std::vector<DenseTrace> &traces)
{
    // Opaque pixels blend the same in both formats.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        return;
    // bits() detaches a shared image, so the pointer is taken once, before any drawing.
    const Pixels px{image.bits(), image.bytesPerLine(), image.width(), image.height()};
    // Kept from frame to frame.
    thread_local std::vector<Runs> group;
    size_t used = 0;
    auto blendGroup = [&] {
        if (used == 0)
            return;
        blendRuns(px, group.data(), used);
        used = 0;
    };
    for (const DenseTrace &t : traces) {
        if (t.points->isEmpty())
            continue;
        // The rounded width decides: 1.4 is drawn as one pixel, 1.5 as two.
        if (std::lround(t.width) > 1) {
            // Drawn in order: what the group holds goes first.
            blendGroup();
            drawWide(px, t);
            continue;
        }
        // The group only grows, and used counts the entries in play, so the vectors of earlier
        // frames are reused. The reference is taken after the resize, which may move the entries.
        if (group.size() <= used)
            group.resize(used + 1);
        Runs &r = group[used++];
        r.colour = Colour(t.color);
        r.top.assign(size_t(px.w), INT_MAX);
        r.bottom.assign(size_t(px.w), INT_MIN);
        walkColumns(*t.points, t.dx, t.dy, px.w, [&](long column, double y0, double y1) {
            if (column < 0 || column >= px.w)
                return;
            const int top = std::max(rowOf(std::min(y0, y1)), 0);
            const int bottom = std::min(rowOf(std::max(y0, y1)), px.h - 1);
            if (top > bottom)
                return;
            r.top[size_t(column)] = std::min(r.top[size_t(column)], top);
            r.bottom[size_t(column)] = std::max(r.bottom[size_t(column)], bottom);
        });
    }
    blendGroup();
}

void DrawDenseTrace(QImage &image, const QPolygonF &points, double dx, double dy, const QColor &color, float width)
{
    DrawDenseTraces(image, {DenseTrace{&points, dx, dy, color, width}});
}
