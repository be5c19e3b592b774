/*
 * Paints text lines by turning each code point into a cached glyph and batching neighbours.
 * DrawLine walks a line's characters, asks glyphOf how each is drawn, and gathers glyph indexes
 * and positions in the run vectors. A change of font or colour, a character drawn as text, or the
 * end of the line makes flush send the gathered run to the painter.
 */
#include "Velkin/UserControls/EditBox/GlyphRunPainter.h"

#include "Velkin/UserControls/EditBox/CheckIsEmoji.h"
#include "Velkin/UserControls/EditBox/GlyphMeasurer.h"
#include "Velkin/UserControls/EditBox/TextServices.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

GlyphRunPainter::GlyphRunPainter(const QFont &font) : m_font(font) {}

void GlyphRunPainter::SetFont(const QFont &font)
{
    m_font = font;
    // Cached glyphs hold indexes into m_fonts, so both must be emptied together.
    m_glyphs.clear();
    m_fonts.clear();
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
            // Shaping may pick a fallback font, so each distinct raw font gets one slot, and its
            // index is what DrawLine compares.
            while (k < qsizetype(m_fonts.size()) && !(m_fonts[std::size_t(k)] == raw))
                ++k;
            if (k == qsizetype(m_fonts.size()))
                m_fonts.push_back(raw);
            info.kind = Kind::Glyph;
            info.font = qint16(k);
            info.glyph = runs[0].glyphIndexes().front();
        } else {
            info.kind = Kind::Text;
        }
    }
    // The reference points into the hash and holds only until the next insertion; DrawLine is done
    // with it before asking for another.
    return *m_glyphs.insert(cp, info);
}

void GlyphRunPainter::flush(QPainter &p)
{
    // This return also keeps a m_runFont of -1 from being used as an index.
    if (m_runGlyphs.empty())
        return;
    QGlyphRun run;
    run.setRawFont(m_fonts[std::size_t(m_runFont)]);
    // setRawData does not copy, so the vectors may be cleared only after drawGlyphRun.
    run.setRawData(m_runGlyphs.data(), m_runPositions.data(), int(m_runGlyphs.size()));
    p.setPen(QColor::fromRgba(m_runColor));
    p.drawGlyphRun(QPointF(0, 0), run);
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
    // Colour runs are stored in positions offset by base: with base 1000, a line starting at 50 is
    // looked up at 1050.
    qsizetype run = runs.Find(base + l.Start);
    qint64 nextRunStart = run + 1 < runs.Count() ? runs.RunAt(run + 1).Start - base : l.End();
    auto colorOf = [&](qsizetype k) {
        if (k < 0 || !runs.RunAt(k).HasColor)
            return foreground.rgba();
        return runs.RunAt(k).Color;
    };
    QRgb color = colorOf(run);
    UnicodeSize &sizes = text.Sizes();
    // No font matches -1, so the line's first glyph sets both run font and colour.
    m_runFont = -1;
    double x = 0;
    for (qint64 i = l.Start; i < l.End(); ++i) {
        if (x > maxX)
            break;
        // Loops because several runs may start at or before i.
        while (i >= nextRunStart && run + 1 < runs.Count()) {
            ++run;
            color = colorOf(run);
            nextRunStart = run + 1 < runs.Count() ? runs.RunAt(run + 1).Start - base : l.End();
        }
        const char32_t c = text.CodeAt(int(i));
        const double adv = sizes.Width(c) + cs;
        const GlyphInfo &g = glyphOf(c);
        if (g.kind == Kind::Glyph) {
            if (g.font != m_runFont || color != m_runColor) {
                flush(p);
                m_runFont = g.font;
                m_runColor = color;
            }
            m_runGlyphs.push_back(g.glyph);
            // Half the spacing goes on each side: with width 8 and spacing 2, glyphs land at 1,
            // 11, 21.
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
