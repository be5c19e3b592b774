/*
 * Builds a fixed sequence of 107 colours in the constructor and answers lookups from it. The order
 * is written out by hand by colour name, and each name is turned into a colour while the list is
 * built. An entry's position is its index, so the sequence matters as much as the colours in it.
 */
#include "Velkin/foundation/ColorsExLine.h"

#include "Velkin/foundation/StandardColors.h"

namespace {
QList<MyColor> build()
{
    // Stored indexes point into this order: 0 is WhiteSmoke and 106 is Black. Moving, inserting or
    // removing a name would give saved settings another colour.
    static constexpr QStringView order[] = {
        u"WhiteSmoke", u"MintCream", u"LightGray", u"Gainsboro", u"Ivory", u"FloralWhite",
        u"AntiqueWhite", u"LavenderBlush", u"Lavender", u"LightGoldenrodYellow", u"Cornsilk",
        u"Wheat", u"NavajoWhite", u"PeachPuff", u"PaleGoldenrod", u"Khaki",
        u"MediumSpringGreen", u"SpringGreen", u"PaleGreen", u"LimeGreen", u"Lime",
        u"LawnGreen", u"GreenYellow", u"YellowGreen", u"MediumSeaGreen", u"SeaGreen",
        u"ForestGreen", u"Green", u"DarkGreen", u"DarkOliveGreen", u"OliveDrab", u"Olive",
        u"Yellow", u"Gold", u"Goldenrod", u"DarkGoldenrod", u"Orange", u"DarkOrange", u"Sienna",
        u"SaddleBrown", u"Chocolate", u"Peru", u"SandyBrown", u"LightSalmon", u"DarkSalmon",
        u"Coral", u"Salmon", u"IndianRed", u"Maroon", u"DarkRed", u"Firebrick", u"Brown",
        u"Crimson", u"Tomato", u"OrangeRed", u"Red", u"Thistle", u"Plum", u"LightPink", u"Pink",
        u"HotPink", u"Magenta", u"DeepPink", u"MediumVioletRed", u"MediumPurple", u"Violet",
        u"Orchid", u"MediumOrchid", u"DarkOrchid", u"DarkViolet", u"DarkMagenta", u"Purple",
        u"SkyBlue", u"Cyan", u"Aquamarine", u"Aqua", u"MediumTurquoise", u"Teal", u"DarkCyan",
        u"MediumAquamarine", u"DarkTurquoise", u"Turquoise", u"CadetBlue", u"LightSeaGreen",
        u"CornflowerBlue", u"LightSkyBlue", u"PaleTurquoise", u"PowderBlue", u"LightSteelBlue",
        u"LightBlue", u"DarkKhaki", u"Tan", u"RosyBrown", u"LightSlateGray", u"SteelBlue",
        u"DarkSeaGreen", u"Silver", u"DarkGray", u"DarkSlateGray", u"SlateGray", u"DimGray",
        u"Gray", u"DeepSkyBlue", u"Blue", u"MediumBlue", u"MidnightBlue", u"Black",
    };
    // Stops the build when an edit changes the number of names, which would also change the range
    // of valid indexes.
    static_assert(std::size(order) == 107);
    QList<MyColor> list;
    list.reserve(107);
    // The name only serves to find the colour; the entry itself is stored without it.
    for (QStringView name : order)
        list.append({QString(), StandardColor(name)});
    return list;
}
} // namespace

ColorsExLine::ColorsExLine() : ColorsList(build()) {}

QColor ColorsExLine::GetColor(const QString &color) const
{
    return PaletteGetColor(ColorsList, color);
}

QColor ColorsExLine::GetColorName(const QString &name) const
{
    return PaletteGetColorName(ColorsList, name);
}

std::optional<QColor> ColorsExLine::ColorAt(int index) const
{
    // Index 106 still gives Black, while 107 and -1 give an empty result, so the caller chooses
    // its own fallback.
    if (index < 0 || index >= ColorsList.size())
        return std::nullopt;
    return ColorsList[index].color;
}
