/*
 * Measures code point advances for one font, in pixels as floats. The constructor works out
 * height, ascent and tab width once; Advance answers line breaks, invisible code points and tabs
 * without font metrics, and measures the rest with the calling thread's own metrics object.
 */
#include "Velkin/UserControls/EditBox/GlyphMeasurer.h"

#include <QFontMetricsF>
#include <optional>

namespace {
std::atomic<quint64> s_nextId{1};

QString codePointString(char32_t cp)
{
    // Above U+FFFF one QChar is not enough: U+1F600 becomes the pair D83D DE00.
    if (cp > 0xFFFF) {
        const QChar pair[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
        return QString(pair, 2);
    }
    return QString(QChar(char16_t(cp)));
}
} // namespace

bool IsInvisibleCodePoint(char32_t cp)
{
    if (cp < 0x20)
        return cp != '\t' && cp != '\n';
    if (cp >= 0x7F && cp <= 0x9F)
        return true;
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return true;
    if (cp == 0x061C || cp == 0x200E || cp == 0x200F)
        return true;
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069))
        return true;
    return false;
}

FontMeasurer::FontMeasurer(const QFont &font) : m_font(font), m_id(s_nextId.fetch_add(1))
{
    QFontMetricsF fm(m_font);
    m_height = float(fm.height());
    m_ascent = float(fm.ascent());
    m_tab = float(fm.horizontalAdvance(QLatin1Char(' ')) * TabSpaces);
}

float FontMeasurer::Advance(char32_t cp) const
{
    if (cp == '\n' || IsInvisibleCodePoint(cp))
        return 0;
    if (cp == '\t')
        return m_tab;
    thread_local quint64 tlId = 0;
    thread_local std::optional<QFontMetricsF> tlMetrics;
    // Ids start at 1, so a new thread's 0 never matches and the metrics are built before first
    // use.
    if (tlId != m_id) {
        tlMetrics.emplace(m_font);
        tlId = m_id;
    }
    return float(tlMetrics->horizontalAdvance(codePointString(cp)));
}
