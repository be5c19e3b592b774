#pragma once
#include <QString>

enum class LineMode { Add = 0, Delete = 1, Change = 2 };
enum class LineViewMode { XY = 0, YT = 1 };
enum class LineStyle { Line = 0, Dot = 1, Bar = 2 };

// "dot" and "bar" exactly as the line file writes them; anything else is a line.
inline LineStyle GetLineStyle(const QString &text)
{
    if (text == QLatin1String("dot"))
        return LineStyle::Dot;
    if (text == QLatin1String("bar"))
        return LineStyle::Bar;
    return LineStyle::Line;
}
