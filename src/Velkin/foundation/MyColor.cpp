#include "Velkin/foundation/MyColor.h"

#include <optional>

QColor PaletteFallbackColor()
{
    return QColor::fromRgba(0xFFFFFF00u);
}

namespace {
// The value of a colour text exactly as ColorText writes it ("#AARRGGBB", upper case).
std::optional<QRgb> parseColorText(const QString &text)
{
    if (text.size() != 9 || text[0] != QLatin1Char('#'))
        return std::nullopt;
    QRgb v = 0;
    for (int i = 1; i < 9; ++i) {
        const char16_t c = text[i].unicode();
        const int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
        if (d < 0)
            return std::nullopt;
        v = v << 4 | QRgb(d);
    }
    return v;
}
} // namespace

QColor PaletteGetColor(const QList<MyColor> &list, const QString &text)
{
    // Parsed once and compared as values: lines are looked up by thousands when a
    // chart opens, and writing every entry's text for each was most of the time.
    QColor found = PaletteFallbackColor();
    const std::optional<QRgb> v = parseColorText(text);
    if (!v)
        return found;
    for (const MyColor &entry : list) {
        if (entry.color.rgba() == *v)
            found = entry.color;
    }
    return found;
}

QColor PaletteGetColorName(const QList<MyColor> &list, const QString &name)
{
    QColor found = PaletteFallbackColor();
    for (const MyColor &entry : list) {
        const bool match = entry.name.isNull() ? name.isNull() : (!name.isNull() && entry.name == name);
        if (match)
            found = entry.color;
    }
    return found;
}
