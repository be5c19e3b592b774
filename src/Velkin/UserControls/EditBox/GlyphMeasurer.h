#pragma once

#include <QFont>
#include <atomic>

// Measures the advance of one code point. Called from pool threads: every
// implementation must be safe to call from several threads at once.
class GlyphMeasurer
{
public:
    virtual ~GlyphMeasurer() = default;
    virtual float Advance(char32_t codePoint) const = 0;
    // Height of the glyph box (ascent + descent) and the ascent above the baseline.
    virtual float Height() const = 0;
    virtual float Ascent() const = 0;
    // The font the painter draws with.
    virtual QFont Font() const = 0;
};

// Advances from QFontMetricsF. Each thread keeps its own metrics object, since
// QFontMetricsF is reentrant, not thread-safe.
class FontMeasurer final : public GlyphMeasurer
{
public:
    explicit FontMeasurer(const QFont &font);

    float Advance(char32_t codePoint) const override;
    float Height() const override { return m_height; }
    float Ascent() const override { return m_ascent; }
    QFont Font() const override { return m_font; }

    // Tab is laid out as this many spaces.
    static constexpr int TabSpaces = 4;

private:
    const QFont m_font;
    const quint64 m_id;
    float m_height = 0;
    float m_ascent = 0;
    float m_tab = 0;
};

// True for code points that are kept in the text but take no room and draw
// nothing: C0 and C1 controls (but tab and line break), lone surrogates, and the
// bidirectional formatting controls (so received bytes cannot reorder the view).
bool IsInvisibleCodePoint(char32_t codePoint);
