/*
 * Builds its palette once, in the constructor, from the standard colours, leaving six out and then
 * putting Black back at the end. The lookups by text, name and index all read that one list, so
 * the build order decides which index a colour has.
 */
#include "Velkin/foundation/ColorsEx.h"

#include "Velkin/foundation/StandardColors.h"

#include <algorithm>

namespace {
QList<MyColor> build()
{
    static constexpr QStringView left_out[] = {u"LightCoral", u"LightCyan", u"PaleVioletRed",
                                               u"PapayaWhip", u"Transparent", u"Black"};
    QList<MyColor> list;
    list.reserve(136);
    for (const NamedColor &c : StandardColors()) {
        if (std::find(std::begin(left_out), std::end(left_out), c.name) != std::end(left_out))
            continue;
        list.append({c.name.toString(), QColor::fromRgba(c.argb)});
    }
    // Black is skipped in the loop so that it takes the last index, wherever it stands in the
    // standard table.
    list.append({QStringLiteral("Black"), StandardColor(u"Black")});
    return list;
}
} // namespace

ColorsEx::ColorsEx() : ColorsList(build()) {}

QColor ColorsEx::GetColor(const QString &color) const
{
    return PaletteGetColor(ColorsList, color);
}

QColor ColorsEx::GetColorName(const QString &name) const
{
    return PaletteGetColorName(ColorsList, name);
}

std::optional<QColor> ColorsEx::ColorAt(int index) const
{
    // Tested before the list is read, since indexing a QList out of range is not allowed.
    if (index < 0 || index >= ColorsList.size())
        return std::nullopt;
    return ColorsList[index].color;
}
