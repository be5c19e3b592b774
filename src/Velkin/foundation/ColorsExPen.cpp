/*
 * Fills a palette of 30 opaque colours from a constant table in the constructor. The table order
 * becomes the list order, so it also fixes the index by which ColorAt finds a colour.
 */
#include "Velkin/foundation/ColorsExPen.h"

namespace {
QList<MyColor> build()
{
    // Each value is 0xAARRGGBB, and fromRgba keeps the alpha byte that QColor would otherwise set
    // to opaque by itself.
    static constexpr QRgb pens[] = {
        0xFF000000, 0xFFFFFFFF, 0xFFD1D3D4, 0xFFA7A9AC, 0xFF808285, 0xFF58595B,
        0xFFB31564, 0xFFE61B1B, 0xFFFF5500, 0xFFFFAA00, 0xFFFFCE00, 0xFFFFE600,
        0xFFA2E61B, 0xFF26E600, 0xFF008055, 0xFF00AACC, 0xFF004DE6, 0xFF3D00B8,
        0xFF6600CC, 0xFF660080, 0xFFF7D7C4, 0xFFBB9167, 0xFF8E562E, 0xFF613D30,
        0xFFFF80FF, 0xFFFFC680, 0xFFFFFF80, 0xFF80FF9E, 0xFF80D6FF, 0xFFBCB3FF,
    };
    static_assert(std::size(pens) == 30);
    QList<MyColor> list;
    list.reserve(30);
    for (QRgb argb : pens)
        list.append({QString(), QColor::fromRgba(argb)});
    return list;
}
} // namespace

ColorsExPen::ColorsExPen() : ColorsList(build()) {}

QColor ColorsExPen::GetColor(const QString &color) const
{
    return PaletteGetColor(ColorsList, color);
}

QColor ColorsExPen::GetColorName(const QString &name) const
{
    return PaletteGetColorName(ColorsList, name);
}

std::optional<QColor> ColorsExPen::ColorAt(int index) const
{
    // The valid range is 0 to 29; 30 gives an empty result.
    if (index < 0 || index >= ColorsList.size())
        return std::nullopt;
    return ColorsList[index].color;
}
