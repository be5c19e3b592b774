#pragma once

#include "Velkin/foundation/MyColor.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// The 107 line colours of the chart and of ColorsControl; the index is what the chart
// and its settings store.
// Immutable after construction: safe to read from any thread.
class ColorsExLine
{
public:
    ColorsExLine();

    const QList<MyColor> ColorsList;

    // The palette colour with this "#AARRGGBB" text (exact, upper case), else Yellow.
    QColor GetColor(const QString &color) const;
    // The colour of the entry with this exact name, else Yellow.
    QColor GetColorName(const QString &name) const;
    // The colour at a stored index; empty when the index is outside the palette
    // (indexes come from settings and files that may have been edited by hand).
    std::optional<QColor> ColorAt(int index) const;
};
