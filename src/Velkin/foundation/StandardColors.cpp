/*
 * Keeps a constant table of named colours and serves it in two ways: whole, as a view, or one
 * entry at a time by name. A lookup scans the table and turns the packed ARGB value it finds into
 * a QColor. The formatter works on its own, on colours from any source, and writes the same
 * channel order as the table, so a colour looked up here prints as the hexadecimal digits of its
 * entry.
 */
#include "Velkin/foundation/StandardColors.h"

#include <array>

namespace {
// The array size must follow the number of rows: one row too many does not compile, while a
// missing row leaves an entry with an empty name and value 0 at the end. Names are unique but
// values are not: Aqua and Cyan share one value, as do Fuchsia and Magenta, so a value alone does
// not give back a single name.
constexpr std::array<NamedColor, 141> kColors{{
    {u"AliceBlue", 0xFFF0F8FFu},
    {u"AntiqueWhite", 0xFFFAEBD7u},
    {u"Aqua", 0xFF00FFFFu},
    {u"Aquamarine", 0xFF7FFFD4u},
    {u"Azure", 0xFFF0FFFFu},
    {u"Beige", 0xFFF5F5DCu},
    {u"Bisque", 0xFFFFE4C4u},
    {u"Black", 0xFF000000u},
    {u"BlanchedAlmond", 0xFFFFEBCDu},
    {u"Blue", 0xFF0000FFu},
    {u"BlueViolet", 0xFF8A2BE2u},
    {u"Brown", 0xFFA52A2Au},
    {u"BurlyWood", 0xFFDEB887u},
    {u"CadetBlue", 0xFF5F9EA0u},
    {u"Chartreuse", 0xFF7FFF00u},
    {u"Chocolate", 0xFFD2691Eu},
    {u"Coral", 0xFFFF7F50u},
    {u"CornflowerBlue", 0xFF6495EDu},
    {u"Cornsilk", 0xFFFFF8DCu},
    {u"Crimson", 0xFFDC143Cu},
    {u"Cyan", 0xFF00FFFFu},
    {u"DarkBlue", 0xFF00008Bu},
    {u"DarkCyan", 0xFF008B8Bu},
    {u"DarkGoldenrod", 0xFFB8860Bu},
    {u"DarkGray", 0xFFA9A9A9u},
    {u"DarkGreen", 0xFF006400u},
    {u"DarkKhaki", 0xFFBDB76Bu},
    {u"DarkMagenta", 0xFF8B008Bu},
    {u"DarkOliveGreen", 0xFF556B2Fu},
    {u"DarkOrange", 0xFFFF8C00u},
    {u"DarkOrchid", 0xFF9932CCu},
    {u"DarkRed", 0xFF8B0000u},
    {u"DarkSalmon", 0xFFE9967Au},
    {u"DarkSeaGreen", 0xFF8FBC8Fu},
    {u"DarkSlateBlue", 0xFF483D8Bu},
    {u"DarkSlateGray", 0xFF2F4F4Fu},
    {u"DarkTurquoise", 0xFF00CED1u},
    {u"DarkViolet", 0xFF9400D3u},
    {u"DeepPink", 0xFFFF1493u},
    {u"DeepSkyBlue", 0xFF00BFFFu},
    {u"DimGray", 0xFF696969u},
    {u"DodgerBlue", 0xFF1E90FFu},
    {u"Firebrick", 0xFFB22222u},
    {u"FloralWhite", 0xFFFFFAF0u},
    {u"ForestGreen", 0xFF228B22u},
    {u"Fuchsia", 0xFFFF00FFu},
    {u"Gainsboro", 0xFFDCDCDCu},
    {u"GhostWhite", 0xFFF8F8FFu},
    {u"Gold", 0xFFFFD700u},
    {u"Goldenrod", 0xFFDAA520u},
    {u"Gray", 0xFF808080u},
    {u"Green", 0xFF008000u},
    {u"GreenYellow", 0xFFADFF2Fu},
    {u"Honeydew", 0xFFF0FFF0u},
    {u"HotPink", 0xFFFF69B4u},
    {u"IndianRed", 0xFFCD5C5Cu},
    {u"Indigo", 0xFF4B0082u},
    {u"Ivory", 0xFFFFFFF0u},
    {u"Khaki", 0xFFF0E68Cu},
    {u"Lavender", 0xFFE6E6FAu},
    {u"LavenderBlush", 0xFFFFF0F5u},
    {u"LawnGreen", 0xFF7CFC00u},
    {u"LemonChiffon", 0xFFFFFACDu},
    {u"LightBlue", 0xFFADD8E6u},
    {u"LightCoral", 0xFFF08080u},
    {u"LightCyan", 0xFFE0FFFFu},
    {u"LightGoldenrodYellow", 0xFFFAFAD2u},
    {u"LightGray", 0xFFD3D3D3u},
    {u"LightGreen", 0xFF90EE90u},
    {u"LightPink", 0xFFFFB6C1u},
    {u"LightSalmon", 0xFFFFA07Au},
    {u"LightSeaGreen", 0xFF20B2AAu},
    {u"LightSkyBlue", 0xFF87CEFAu},
    {u"LightSlateGray", 0xFF778899u},
    {u"LightSteelBlue", 0xFFB0C4DEu},
    {u"LightYellow", 0xFFFFFFE0u},
    {u"Lime", 0xFF00FF00u},
    {u"LimeGreen", 0xFF32CD32u},
    {u"Linen", 0xFFFAF0E6u},
    {u"Magenta", 0xFFFF00FFu},
    {u"Maroon", 0xFF800000u},
    {u"MediumAquamarine", 0xFF66CDAAu},
    {u"MediumBlue", 0xFF0000CDu},
    {u"MediumOrchid", 0xFFBA55D3u},
    {u"MediumPurple", 0xFF9370DBu},
    {u"MediumSeaGreen", 0xFF3CB371u},
    {u"MediumSlateBlue", 0xFF7B68EEu},
    {u"MediumSpringGreen", 0xFF00FA9Au},
    {u"MediumTurquoise", 0xFF48D1CCu},
    {u"MediumVioletRed", 0xFFC71585u},
    {u"MidnightBlue", 0xFF191970u},
    {u"MintCream", 0xFFF5FFFAu},
    {u"MistyRose", 0xFFFFE4E1u},
    {u"Moccasin", 0xFFFFE4B5u},
    {u"NavajoWhite", 0xFFFFDEADu},
    {u"Navy", 0xFF000080u},
    {u"OldLace", 0xFFFDF5E6u},
    {u"Olive", 0xFF808000u},
    {u"OliveDrab", 0xFF6B8E23u},
    {u"Orange", 0xFFFFA500u},
    {u"OrangeRed", 0xFFFF4500u},
    {u"Orchid", 0xFFDA70D6u},
    {u"PaleGoldenrod", 0xFFEEE8AAu},
    {u"PaleGreen", 0xFF98FB98u},
    {u"PaleTurquoise", 0xFFAFEEEEu},
    {u"PaleVioletRed", 0xFFDB7093u},
    {u"PapayaWhip", 0xFFFFEFD5u},
    {u"PeachPuff", 0xFFFFDAB9u},
    {u"Peru", 0xFFCD853Fu},
    {u"Pink", 0xFFFFC0CBu},
    {u"Plum", 0xFFDDA0DDu},
    {u"PowderBlue", 0xFFB0E0E6u},
    {u"Purple", 0xFF800080u},
    {u"Red", 0xFFFF0000u},
    {u"RosyBrown", 0xFFBC8F8Fu},
    {u"RoyalBlue", 0xFF4169E1u},
    {u"SaddleBrown", 0xFF8B4513u},
    {u"Salmon", 0xFFFA8072u},
    {u"SandyBrown", 0xFFF4A460u},
    {u"SeaGreen", 0xFF2E8B57u},
    {u"SeaShell", 0xFFFFF5EEu},
    {u"Sienna", 0xFFA0522Du},
    {u"Silver", 0xFFC0C0C0u},
    {u"SkyBlue", 0xFF87CEEBu},
    {u"SlateBlue", 0xFF6A5ACDu},
    {u"SlateGray", 0xFF708090u},
    {u"Snow", 0xFFFFFAFAu},
    {u"SpringGreen", 0xFF00FF7Fu},
    {u"SteelBlue", 0xFF4682B4u},
    {u"Tan", 0xFFD2B48Cu},
    {u"Teal", 0xFF008080u},
    {u"Thistle", 0xFFD8BFD8u},
    {u"Tomato", 0xFFFF6347u},
    {u"Transparent", 0x00FFFFFFu},
    {u"Turquoise", 0xFF40E0D0u},
    {u"Violet", 0xFFEE82EEu},
    {u"Wheat", 0xFFF5DEB3u},
    {u"White", 0xFFFFFFFFu},
    {u"WhiteSmoke", 0xFFF5F5F5u},
    {u"Yellow", 0xFFFFFF00u},
    {u"YellowGreen", 0xFF9ACD32u},
}};
} // namespace

// The span points straight at the constant table, so nothing is copied and the view stays valid
// for the whole run of the program.
std::span<const NamedColor> StandardColors()
{
    return kColors;
}

// The comparison is case-sensitive and trims nothing: "Red" is found, "red" and "Red " are not.
QColor StandardColor(QStringView name)
{
    // A linear scan that does not rely on the order of the rows. fromRgba keeps the alpha byte;
    // the QColor constructor taking a QRgb ignores it and would turn Transparent into opaque
    // white.
    for (const NamedColor &c : kColors) {
        if (c.name == name)
            return QColor::fromRgba(c.argb);
    }
    // An invalid QColor still reports black components, so callers need isValid() to tell a miss
    // from Black.
    return {};
}

QString ColorText(const QColor &color)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // rgba() brings the colour to 8 bits per channel, whatever its colour model, so each channel
    // fits exactly two digits.
    const QRgb v = color.rgba();
    // All nine characters start as '#'; the loop overwrites positions 1 to 8 and leaves the first
    // as the prefix.
    QString text(9, QLatin1Char('#'));
    const int channels[4] = {qAlpha(v), qRed(v), qGreen(v), qBlue(v)};
    for (int i = 0; i < 4; ++i) {
        // The high four bits come first. For DodgerBlue, red is 30 (0x1E): at i = 1 the digits '1'
        // and 'E' go to positions 3 and 4, and the whole text becomes "#FF1E90FF".
        text[1 + 2 * i] = QLatin1Char(digits[channels[i] >> 4]);
        text[2 + 2 * i] = QLatin1Char(digits[channels[i] & 0xF]);
    }
    return text;
}
