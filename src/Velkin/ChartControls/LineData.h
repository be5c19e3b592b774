#pragma once

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QString>
#include <vector>

#include "Velkin/ChartControls/ChartEnums.h"

// One series of the older chart: its look and its recorded points. Time-mode
// drawing uses only the Y of each point; its X on screen is its index.
class LineData
{
public:
    LineData() { SetColor(QColor(Qt::yellow)); }

    QString Name;
    std::vector<QPointF> Point;
    float Width = 1.0f;
    LineViewMode ViewMode = LineViewMode::YT;
    LineStyle Style = LineStyle::Line;
    int XYDrawCount = 0;
    // The index range of the last drawing, end exclusive.
    int DrawStart = 0;
    int DrawEnd = 0;
    // The number of points when playback started.
    int PlaybackLength = 0;

    const QColor &Color() const { return m_color; }
    const QBrush &ColorBrush() const { return m_brush; }
    // The alpha is always 240 so that crossing lines stay visible.
    void SetColor(QColor c)
    {
        c.setAlpha(240);
        m_color = c;
        m_brush = QBrush(c);
    }
    QString WidthString() const { return QString::number(Width); }
    int Count() const { return int(Point.size()); }

    void Clear()
    {
        std::vector<QPointF>().swap(Point);
        XYDrawCount = 0;
        DrawStart = 0;
        DrawEnd = 0;
        PlaybackLength = 0;
    }

private:
    QColor m_color;
    QBrush m_brush;
};
