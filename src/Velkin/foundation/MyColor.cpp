#include "Velkin/foundation/MyColor.h"

#include "Velkin/foundation/StandardColors.h"

QColor PaletteFallbackColor()
{
    return QColor::fromRgba(0xFFFFFF00u);
}

QColor PaletteGetColor(const QList<MyColor> &list, const QString &text)
{
    QColor found = PaletteFallbackColor();
    for (const MyColor &entry : list) {
        if (ColorText(entry.color) == text)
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
