#pragma once

#include <QColor>
#include <QRgb>
#include <QString>
#include <QStringView>
#include <span>

// One standard named colour: its name as the palettes spell it and its 0xAARRGGBB value.
struct NamedColor
{
    QStringView name;
    QRgb argb;
};

// The 141 standard named colours (140 opaque web colours and Transparent, #00FFFFFF),
// in alphabetical order. Every palette and the name lookup are built from this table.
std::span<const NamedColor> StandardColors();

// The standard colour of an exact name; an invalid QColor when there is none.
QColor StandardColor(QStringView name);

// "#AARRGGBB" with upper-case digits (QColor::name() would give lower case and no alpha).
QString ColorText(const QColor &color);
