#pragma once

#include "Velkin/UserControls/EditBox/LineType.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <vector>

class QPainter;
class TextServices;

// Draws lines of the text model with batched glyph runs: each code point is
// shaped once (on the GUI thread, on first sight) into a font and glyph index,
// and consecutive glyphs of one font and colour go out in one drawGlyphRun.
// Emoji and code points that do not shape to a single glyph are drawn as text.
class GlyphRunPainter
{
public:
    explicit GlyphRunPainter(const QFont &font);

    // Forgets every shaped glyph.
    void SetFont(const QFont &font);
    QFont Font() const { return m_font; }

    // Draws the characters of line l with the top of the line at y; characters
    // that start right of maxX are skipped.
    void DrawLine(QPainter &p, TextServices &text, const LineType &l, double y, double maxX,
                  const QColor &foreground);

private:
    enum class Kind : quint8 { Glyph, Text, Nothing };
    struct GlyphInfo
    {
        Kind kind = Kind::Nothing;
        qint16 font = -1;
        quint32 glyph = 0;
    };
    const GlyphInfo &glyphOf(char32_t cp);
    void flush(QPainter &p);

    QFont m_font;
    QHash<char32_t, GlyphInfo> m_glyphs;
    std::vector<QRawFont> m_fonts;
    std::vector<quint32> m_runGlyphs;
    std::vector<QPointF> m_runPositions;
    int m_runFont = -1;
    QRgb m_runColor = 0;
};
