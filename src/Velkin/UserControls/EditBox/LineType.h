#pragma once

#include <QtGlobal>

// One display line: Length characters from Start (a line break that ends the line
// included), Width the sum of their advances.
struct LineType
{
    qint64 Start = 0;
    int Length = 0;
    float Width = 0;

    qint64 End() const { return Start + Length; }
    friend bool operator==(const LineType &, const LineType &) = default;
};
