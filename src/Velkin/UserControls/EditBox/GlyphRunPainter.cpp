#include "Velkin/UserControls/EditBox/GlyphRunPainter.h"

#include "Velkin/UserControls/EditBox/CheckIsEmoji.h"
#include "Velkin/UserControls/EditBox/GlyphMeasurer.h"
#include "Velkin/UserControls/EditBox/TextServices.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// QPainter places glyphs in 1/64 pixel (truncating), and picks the glyph's
// bitmap by the fraction of that.
constexpr int Fractions = 64;
// Room around a glyph's outline when its tile is rendered: ink that reaches the
// edge of the rendering means the box was too small, and the glyph is not tiled.
constexpr int Pad = 6;
// Colours on backgrounds kept per glyph shape, the least recently used dropped.
constexpr std::size_t MaxTilesPerShape = 8;
// Shapes kept before the cache starts over (text in many scripts has thousands
// of glyphs, each with a few offsets).
constexpr std::size_t MaxShapes = 2048;

// Puts src into the box where the mask is set, keeping the old pixels in saved,
// and returns the bits in which the old pixels under the mask differed from
// colour c (0: they were all c). Rows are `stride` pixels, a multiple of 4, the
// mask 0 past the box. One pass: the image is read and written once.
quint32 copyUnder(uchar *bits, qsizetype bpl, const quint32 *m, const quint32 *src, quint32 *saved, int stride,
                  int h, quint32 c)
{
#ifdef __SSE2__
    const __m128i cc = _mm_set1_epi32(int(c));
    __m128i v = _mm_setzero_si128();
    for (int r = 0; r < h; ++r, m += stride, src += stride, saved += stride) {
        auto *d = reinterpret_cast<quint32 *>(bits + bpl * r);
        for (int i = 0; i < stride; i += 4) {
            const __m128i dd = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
            const __m128i mm = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + i));
            const __m128i ss = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            v = _mm_or_si128(v, _mm_and_si128(_mm_xor_si128(dd, cc), mm));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(saved + i), dd);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_or_si128(_mm_andnot_si128(mm, dd), _mm_and_si128(ss, mm)));
        }
    }
    v = _mm_or_si128(v, _mm_srli_si128(v, 8));
    v = _mm_or_si128(v, _mm_srli_si128(v, 4));
    return quint32(_mm_cvtsi128_si32(v));
#else
    quint32 acc = 0;
    for (int r = 0; r < h; ++r, m += stride, src += stride, saved += stride) {
        auto *d = reinterpret_cast<quint32 *>(bits + bpl * r);
        for (int i = 0; i < stride; ++i) {
            acc |= (d[i] ^ c) & m[i];
            saved[i] = d[i];
            d[i] = (d[i] & ~m[i]) | (src[i] & m[i]);
        }
    }
    return acc;
#endif
}

void restore(uchar *bits, qsizetype bpl, const quint32 *saved, int stride, int h)
{
    for (int r = 0; r < h; ++r, saved += stride)
        std::copy(saved, saved + stride, reinterpret_cast<quint32 *>(bits + bpl * r));
}
} // namespace

GlyphRunPainter::GlyphRunPainter(const QFont &font) : m_font(font) {}

void GlyphRunPainter::SetFont(const QFont &font)
{
    m_font = font;
    m_glyphs.clear();
    m_fonts.clear();
    m_slots = 0;
    m_shapeIndex.clear();
    m_shapes.clear();
}

const GlyphRunPainter::GlyphInfo &GlyphRunPainter::glyphOf(char32_t cp)
{
    auto it = m_glyphs.constFind(cp);
    if (it != m_glyphs.constEnd())
        return *it;
    GlyphInfo info;
    if (cp == '\n' || cp == '\t' || cp == ' ' || IsInvisibleCodePoint(cp)) {
        info.kind = Kind::Nothing;
    } else if (CheckIsEmoji::IsEmoji(int(cp))) {
        info.kind = Kind::Text;
    } else {
        QTextLayout layout(TextServices::IntToString(int(cp)), m_font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.isEmpty()) {
            info.kind = Kind::Nothing;
        } else if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1) {
            const QRawFont raw = runs[0].rawFont();
            qsizetype k = 0;
            while (k < qsizetype(m_fonts.size()) && !(m_fonts[std::size_t(k)] == raw))
                ++k;
            if (k == qsizetype(m_fonts.size()))
                m_fonts.push_back(raw);
            info.kind = Kind::Glyph;
            info.font = qint16(k);
            info.glyph = runs[0].glyphIndexes().front();
            info.slot = m_slots++;
            m_shapeIndex.resize(std::size_t(m_slots) * Fractions, -1);
        } else {
            info.kind = Kind::Text;
        }
    }
    return *m_glyphs.insert(cp, info);
}

void GlyphRunPainter::flush(QPainter &p)
{
    if (m_runGlyphs.empty())
        return;
    QGlyphRun run;
    run.setRawFont(m_fonts[std::size_t(m_runFont)]);
    run.setRawData(m_runGlyphs.data(), m_runPositions.data(), int(m_runGlyphs.size()));
    p.setPen(QColor::fromRgba(m_runColor));
    p.drawGlyphRun(QPointF(0, 0), run);
    m_counts.painted += qint64(m_runGlyphs.size());
    m_runGlyphs.clear();
    m_runPositions.clear();
}

void GlyphRunPainter::DrawLine(QPainter &p, TextServices &text, const LineType &l, double y, double maxX,
                               const QColor &foreground)
{
    const float cs = text.CharacterSpacing();
    const double baseline = y + 0.5 * text.LineSpacing() + text.Ascent();
    const ColorRuns &runs = text.Colors();
    const qint64 base = text.Base();
    qsizetype run = runs.Find(base + l.Start);
    qint64 nextRunStart = run + 1 < runs.Count() ? runs.RunAt(run + 1).Start - base : l.End();
    auto colorOf = [&](qsizetype k) {
        if (k < 0 || !runs.RunAt(k).HasColor)
            return foreground.rgba();
        return runs.RunAt(k).Color;
    };
    QRgb color = colorOf(run);
    UnicodeSize &sizes = text.Sizes();
    m_runFont = -1;
    const Target target = targetOf(p);
    double x = 0;
    for (qint64 i = l.Start; i < l.End(); ++i) {
        if (x > maxX)
            break;
        while (i >= nextRunStart && run + 1 < runs.Count()) {
            ++run;
            color = colorOf(run);
            nextRunStart = run + 1 < runs.Count() ? runs.RunAt(run + 1).Start - base : l.End();
        }
        const char32_t c = text.CodeAt(int(i));
        const double adv = sizes.Width(c) + cs;
        const GlyphInfo &g = glyphOf(c);
        if (g.kind == Kind::Glyph && target.img) {
            // What QPainter still holds must be in the image before a tile
            // looks at the pixels under it.
            flush(p);
            if (blit(target, g, x + 0.5 * cs, baseline, color)) {
                x += adv;
                continue;
            }
        }
        if (g.kind == Kind::Glyph) {
            if (g.font != m_runFont || color != m_runColor) {
                flush(p);
                m_runFont = g.font;
                m_runColor = color;
            }
            m_runGlyphs.push_back(g.glyph);
            m_runPositions.emplace_back(x + 0.5 * cs, baseline);
        } else if (g.kind == Kind::Text) {
            flush(p);
            m_runFont = -1;
            p.setPen(QColor::fromRgba(color));
            p.setFont(m_font);
            p.drawText(QPointF(x + 0.5 * cs, baseline), TextServices::IntToString(int(c)));
        }
        x += adv;
    }
    flush(p);
}

GlyphRunPainter::Target GlyphRunPainter::targetOf(QPainter &p) const
{
    Target t;
    QPaintEngine *engine = p.paintEngine();
    if (!m_tilesEnabled || !engine || engine->type() != QPaintEngine::Raster)
        return t;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return t;
    auto *img = static_cast<QImage *>(device);
    // bits() of a shared image would detach it from the painter.
    if ((img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied)
        || img->devicePixelRatio() != 1 || !img->isDetached())
        return t;
    const QTransform m = p.deviceTransform();
    if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy())
        || p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1
        || p.renderHints() != QPainter::TextAntialiasing) // the hints the tiles are rendered with
        return t;
    QRect allowed = img->rect();
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1)
            return t;
        allowed &= system.boundingRect();
    }
    if (p.hasClipping()) {
        const QRegion clip = p.clipRegion();
        if (clip.rectCount() != 1)
            return t;
        allowed &= clip.boundingRect().translated(int(m.dx()), int(m.dy()));
    }
    // A glyph at the clip's edge is left to QPainter, which clips it.
    t.allowed = allowed.adjusted(1, 1, -1, -1);
    if (t.allowed.isEmpty())
        return t;
    t.img = img;
    t.dx = int(m.dx());
    t.dy = int(m.dy());
    return t;
}

bool GlyphRunPainter::blit(const Target &t, const GlyphInfo &g, double x, double y, QRgb color)
{
    const double dx = x + t.dx;
    const double dy = y + t.dy;
    if (!(dx >= 0 && dy >= 0 && dx < 1 << 24 && dy < 1 << 24))
        return false;
    const int fx = int(dx * Fractions);
    const int fy = int(dy * Fractions);
    const int fraction = fx % Fractions;
    const int format = int(t.img->format());
    if (format != m_tileFormat || m_shapes.size() >= MaxShapes) {
        // The pixels depend on the image format; a new one starts the cache over.
        m_tileFormat = format;
        std::fill(m_shapeIndex.begin(), m_shapeIndex.end(), -1);
        m_shapes.clear();
    }
    const int shapeAt = [&] {
        int &i = m_shapeIndex[std::size_t(g.slot) * Fractions + std::size_t(fraction)];
        if (i < 0)
            i = shapeOf(g, fraction, format);
        return i;
    }();
    const Shape &s = m_shapes[std::size_t(shapeAt)];
    if (!s.usable)
        return false;
    if (s.w == 0) {
        ++m_counts.tiled;
        return true; // no ink: QPainter would not touch a pixel either
    }
    // Whole pixels as QPainter places them: x truncated, y rounded.
    const QRect box(fx / Fractions + s.dx, (fy + Fractions / 2) / Fractions + s.dy, s.stride, s.h);
    if (!t.allowed.contains(box))
        return false;
    uchar *const bits = t.img->bits() + t.img->bytesPerLine() * box.y() + sizeof(quint32) * std::size_t(box.x());
    const qsizetype bpl = t.img->bytesPerLine();
    const int w = s.stride;
    const int h = s.h;
    const quint32 *mask = s.mask.data();
    // The colour under the ink must be one colour: the tile holds the glyph
    // blended over exactly that.
    const QRgb background = reinterpret_cast<const quint32 *>(bits + bpl * s.firstInk.y())[s.firstInk.x()];
    const quint32 *tile = tileOf(g, fraction, shapeAt, color, background, format).data();
    m_saved.resize(s.mask.size());
    if (copyUnder(bits, bpl, mask, tile, m_saved.data(), w, h, background)) {
        // The ink met other ink: QPainter blends it over what is there.
        restore(bits, bpl, m_saved.data(), w, h);
        return false;
    }
    ++m_counts.tiled;
    return true;
}

QRect GlyphRunPainter::renderBox(const GlyphInfo &g) const
{
    // The glyph's outline in whole pixels with Pad around it, relative to the
    // glyph's origin: where every rendering of it for a tile is made.
    const QRectF br = m_fonts[std::size_t(g.font)].boundingRect(g.glyph);
    const int left = int(std::floor(br.left())) - Pad;
    const int top = int(std::floor(br.top())) - Pad;
    return QRect(left, top, int(std::ceil(br.right())) - left + Pad, int(std::ceil(br.bottom())) - top + Pad);
}

QImage GlyphRunPainter::renderGlyph(const GlyphInfo &g, int fraction, QRgb color, QRgb background, int format) const
{
    const QRawFont &font = m_fonts[std::size_t(g.font)];
    const QRect box = renderBox(g);
    const int left = box.left();
    const int top = box.top();
    QImage img(box.size(), QImage::Format(format));
    img.fill(background);
    QPainter p(&img);
    p.setPen(QColor::fromRgba(color));
    const QPointF at(-left + double(fraction) / Fractions, -top);
    QGlyphRun run;
    run.setRawFont(font);
    run.setRawData(&g.glyph, &at, 1);
    p.drawGlyphRun(QPointF(0, 0), run);
    return img;
}

int GlyphRunPainter::shapeOf(const GlyphInfo &g, int fraction, int format)
{
    Shape s;
    // White on black: every pixel QPainter touches, however faint, turns non-black.
    const QImage ink = renderGlyph(g, fraction, 0xffffffff, 0xff000000, format);
    const QPoint origin = renderBox(g).topLeft();
    const int left = origin.x();
    const int top = origin.y();
    int x0 = ink.width(), y0 = ink.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < ink.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(ink.constScanLine(y));
        for (int x = 0; x < ink.width(); ++x) {
            if ((line[x] & 0xffffff) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        s.usable = true;
    } else if (x0 > 0 && y0 > 0 && x1 < ink.width() - 1 && y1 < ink.height() - 1) {
        s.usable = true;
        s.dx = x0 + left;
        s.dy = y0 + top;
        s.w = x1 - x0 + 1;
        s.h = y1 - y0 + 1;
        s.stride = (s.w + 3) & ~3;
        s.mask.assign(std::size_t(s.stride) * std::size_t(s.h), 0);
        s.firstInk = QPoint(-1, -1);
        // Black on white as well: the two renderings together tell the glyph's
        // coverage apart at both ends of the scale.
        const QImage dark = renderGlyph(g, fraction, 0xff000000, 0xffffffff, format);
        for (int y = 0; y < s.h; ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(ink.constScanLine(y0 + y)) + x0;
            const auto *darkLine = reinterpret_cast<const quint32 *>(dark.constScanLine(y0 + y)) + x0;
            for (int x = 0; x < s.w; ++x) {
                const bool inked = (line[x] & 0xffffff) != 0;
                s.mask[std::size_t(y * s.stride + x)] = inked ? ~0u : 0u;
                if (inked && s.firstInk.x() < 0)
                    s.firstInk = QPoint(x, y);
                s.coverage.push_back(line[x]);
                s.coverage.push_back(darkLine[x]);
            }
        }
    }
    // QPainter keeps a few bitmaps per glyph, one for each range of offsets:
    // offsets that render alike share one shape and its tiles.
    for (int k = 0; k < Fractions; ++k) {
        const int j = m_shapeIndex[std::size_t(g.slot) * Fractions + std::size_t(k)];
        if (j < 0)
            continue;
        const Shape &o = m_shapes[std::size_t(j)];
        if (o.usable == s.usable && o.dx == s.dx && o.dy == s.dy && o.w == s.w && o.h == s.h
            && o.coverage == s.coverage)
            return j;
    }
    m_shapes.push_back(std::move(s));
    return int(m_shapes.size()) - 1;
}

const std::vector<quint32> &GlyphRunPainter::tileOf(const GlyphInfo &g, int fraction, int shape, QRgb color,
                                                    QRgb background, int format)
{
    Shape &s = m_shapes[std::size_t(shape)];
    // Nearly always one colour on one background: the last one used comes first.
    for (std::size_t i = 0; i < s.tiles.size(); ++i) {
        if (s.tiles[i].color == color && s.tiles[i].background == background) {
            if (i != 0)
                std::swap(s.tiles[i], s.tiles[0]);
            return s.tiles[0].pixels;
        }
    }
    if (s.tiles.size() >= MaxTilesPerShape)
        s.tiles.pop_back();
    const QImage img = renderGlyph(g, fraction, color, background, format);
    const QPoint origin = renderBox(g).topLeft();
    const int left = origin.x();
    const int top = origin.y();
    std::vector<quint32> tile(std::size_t(s.stride) * std::size_t(s.h), 0);
    for (int y = 0; y < s.h; ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(img.constScanLine(s.dy - top + y)) + (s.dx - left);
        std::copy(line, line + s.w, tile.begin() + std::ptrdiff_t(y) * s.stride);
    }
    s.tiles.insert(s.tiles.begin(), Tile{color, background, std::move(tile)});
    return s.tiles.front().pixels;
}
