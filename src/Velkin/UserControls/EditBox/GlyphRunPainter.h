#pragma once

#include "Velkin/UserControls/EditBox/LineType.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <vector>

class QImage;
class QPainter;
class TextServices;

// Draws lines of the text model with batched glyph runs: each code point is
// shaped once (on the GUI thread, on first sight) into a font and glyph index,
// and consecutive glyphs of one font and colour go out in one drawGlyphRun.
// Emoji and code points that do not shape to a single glyph are drawn as text.
//
// Painting into an image (the window's backing store, grab()), a glyph whose
// ink lands on pixels of one colour is copied from a tile instead: the pixels
// QPainter produced for that glyph, colour, background and sub-pixel offset the
// first time. QPainter's per-glyph cache lookups and coverage blending then run
// once per tile rather than once per glyph and frame; a glyph whose ink meets
// other ink, or the clip, goes through QPainter as before.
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

    // Glyphs drawn so far: copied from tiles, and handed to QPainter.
    struct Counts
    {
        qint64 tiled = 0;
        qint64 painted = 0;
    };
    Counts DrawnGlyphs() const { return m_counts; }
    // Off: every glyph goes through QPainter (the reference the tiles must equal).
    void SetTilesEnabled(bool on) { m_tilesEnabled = on; }

private:
    enum class Kind : quint8 { Glyph, Text, Nothing };
    struct GlyphInfo
    {
        Kind kind = Kind::Nothing;
        qint16 font = -1;
        quint32 glyph = 0;
        int slot = -1; // index of the glyph's shapes
    };
    // Where the ink of one glyph at one sub-pixel offset lands, relative to the
    // integer part of its position.
    struct Tile
    {
        QRgb color;
        QRgb background;
        std::vector<quint32> pixels; // the shape's box as QPainter left it
    };
    struct Shape
    {
        bool usable = false;
        int dx = 0, dy = 0, w = 0, h = 0;
        int stride = 0;            // w rounded up to 4 pixels
        std::vector<quint32> mask; // ~0 where the glyph has ink, stride pixels a row
        QPoint firstInk;           // in the box
        std::vector<quint32> coverage; // white on black and black on white, pixel by pixel
        std::vector<Tile> tiles;
    };
    // The image a frame paints into, with the painter's offset and the rectangle
    // a tile may cover; img is null when tiles cannot be used.
    struct Target
    {
        QImage *img = nullptr;
        int dx = 0, dy = 0;
        QRect allowed;
    };

    const GlyphInfo &glyphOf(char32_t cp);
    void flush(QPainter &p);
    Target targetOf(QPainter &p) const;
    // Copies the glyph's tile into the target; false when QPainter must draw it.
    bool blit(const Target &t, const GlyphInfo &g, double x, double y, QRgb color);
    // The index of the glyph's shape at that offset, made on first use.
    int shapeOf(const GlyphInfo &g, int fraction, int format);
    const std::vector<quint32> &tileOf(const GlyphInfo &g, int fraction, int shape, QRgb color, QRgb background,
                                       int format);
    QRect renderBox(const GlyphInfo &g) const;
    QImage renderGlyph(const GlyphInfo &g, int fraction, QRgb color, QRgb background, int format) const;

    QFont m_font;
    QHash<char32_t, GlyphInfo> m_glyphs;
    std::vector<QRawFont> m_fonts;
    std::vector<quint32> m_runGlyphs;
    std::vector<QPointF> m_runPositions;
    int m_runFont = -1;
    QRgb m_runColor = 0;

    bool m_tilesEnabled = true;
    int m_slots = 0;
    std::vector<int> m_shapeIndex; // slot * 64 + fraction -> m_shapes index (-1: not yet)
    std::vector<Shape> m_shapes;
    int m_tileFormat = -1;
    std::vector<quint32> m_saved; // the pixels under a tile, while it is being put in
    Counts m_counts;
};
