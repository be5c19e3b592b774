#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QString>

// One palette entry. Entries of the line and pen palettes have no name (a null QString).
struct MyColor
{
    QString name;
    QColor color;

    // A new solid brush of the colour.
    QBrush brush() const { return QBrush(color); }
};

// The colour every palette lookup falls back to: Yellow, #FFFFFF00.
QColor PaletteFallbackColor();

// The palette colour whose colour text ("#AARRGGBB", upper case) equals text exactly;
// the fallback for any other text.
QColor PaletteGetColor(const QList<MyColor> &list, const QString &text);

// The colour of the entry named exactly name; a null name matches unnamed entries.
QColor PaletteGetColorName(const QList<MyColor> &list, const QString &name);
