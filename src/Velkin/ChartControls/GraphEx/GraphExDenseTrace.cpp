#include "Velkin/ChartControls/GraphEx/GraphExDenseTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Blender
{
    uchar *bits;
    qsizetype bpl;
    int w, h;
    uint32_t src; // premultiplied ARGB
    uint32_t inv; // 255 - alpha
    int halfBelow, halfAbove;

    void run(int column, double y0, double y1)
    {
        int top = int(std::floor(std::min(y0, y1) + 0.5)) - halfBelow;
        int bottom = int(std::floor(std::max(y0, y1) + 0.5)) + halfAbove;
        top = std::max(top, 0);
        bottom = std::min(bottom, h - 1);
        if (top > bottom)
            return;
        const int c0 = std::max(column - halfBelow, 0), c1 = std::min(column + halfAbove, w - 1);
        for (int c = c0; c <= c1; ++c) {
            for (int y = top; y <= bottom; ++y) {
                auto *px = reinterpret_cast<uint32_t *>(bits + y * bpl) + c;
                *px = src + scale(*px);
            }
        }
    }

    uint32_t scale(uint32_t d) const
    {
        // Each channel times inv / 255, two channels at a time.
        uint32_t rb = (d & 0x00FF00FF) * inv;
        uint32_t ag = ((d >> 8) & 0x00FF00FF) * inv;
        rb = ((rb + ((rb >> 8) & 0x00FF00FF) + 0x00800080) >> 8) & 0x00FF00FF;
        ag = (ag + ((ag >> 8) & 0x00FF00FF) + 0x00800080) & 0xFF00FF00;
        return rb | ag;
    }
};

} // namespace

void DrawDenseTrace(QImage &image, const QPolygonF &points, double dx, double dy, const QColor &color, float width)
{
    if (points.isEmpty() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const int a = color.alpha();
    const uint32_t src = (uint32_t(a) << 24) | (uint32_t(color.red() * a / 255) << 16)
                         | (uint32_t(color.green() * a / 255) << 8) | uint32_t(color.blue() * a / 255);
    const int w = std::max(1, int(std::lround(width)));
    Blender b{image.bits(), image.bytesPerLine(), image.width(), image.height(), src, uint32_t(255 - a), (w - 1) / 2,
              w / 2};

    // The union of every segment's part in the current column, flushed when the
    // trace moves on to the next column.
    long column = 0;
    double lo = 0, hi = 0;
    bool open = false;
    auto add = [&](long c, double y0, double y1) {
        if (open && c != column)
            b.run(int(column), lo, hi);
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
    const double W = image.width();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF p(points[i].x() + dx, points[i].y() + dy);
        if (i + 1 == points.size()) {
            if (p.x() >= 0 && p.x() < W)
                add(long(std::floor(p.x())), p.y(), p.y());
            break;
        }
        const QPointF q(points[i + 1].x() + dx, points[i + 1].y() + dy);
        if ((p.x() < 0 && q.x() < 0) || (p.x() >= W && q.x() >= W))
            continue;
        const long c0 = long(std::floor(std::max(p.x(), -1.0)));
        const long c1 = long(std::floor(std::min(q.x(), W)));
        const double slope = q.x() != p.x() ? (q.y() - p.y()) / (q.x() - p.x()) : 0;
        for (long c = c0; c <= c1; ++c) {
            const double xa = std::max(p.x(), double(c)), xb = std::min(q.x(), double(c + 1));
            add(c, p.y() + (xa - p.x()) * slope, p.y() + (xb - p.x()) * slope);
        }
    }
    if (open)
        b.run(int(column), lo, hi);
}
