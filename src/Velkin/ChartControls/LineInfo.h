#pragma once

#include <QBrush>
#include <QColor>
#include <QString>
#include <vector>

#include "Velkin/ChartControls/ChartEnums.h"

// One line of the chart: its look and its values, oldest first. The index of a
// value is its X (sample number).
class LineInfo
{
public:
    LineInfo() { SetColor(QColor(Qt::yellow)); }

    QString Name;
    std::vector<double> Point;
    float Width = 1.0f;
    LineViewMode ViewMode = LineViewMode::YT;
    LineStyle Style = LineStyle::Line;
    int XYDrawCount = 0;
    // The band of points of the last drawing pass.
    int DrawStart = 0;
    int DrawEnd = 0;
    double ZeroOffset = 0;
    // The number of points when the chart was paused.
    int PlaybackLength = 0;

    const QColor &color() const { return m_color; }
    const QBrush &ColorBrush() const { return m_brush; }
    // The alpha is always 240 so that crossing lines stay visible.
    void SetColor(QColor c)
    {
        c.setAlpha(240);
        m_color = c;
        m_brush = QBrush(c);
    }

    int Length() const { return int(Point.size()); }
    void Clear()
    {
        std::vector<double>().swap(Point);
        XYDrawCount = 0;
        DrawStart = 0;
        DrawEnd = 0;
        PlaybackLength = 0;
    }

private:
    QColor m_color;
    QBrush m_brush;
};
