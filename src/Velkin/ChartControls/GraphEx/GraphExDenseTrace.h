#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <vector>

// A trace with two or more points per pixel column, drawn straight into an ARGB32
// premultiplied or an RGB32 image as one vertical run per column (the union of the
// segments crossing it), blended once per pixel. Stroking the same zig-zag with
// QPainter blends every pixel run on its own and costs ten to thirty times more.
// The points are offset by (dx, dy) into image pixels; width is the stroke width.
struct DenseTrace
{
    const QPolygonF *points;
    double dx = 0;
    double dy = 0;
    QColor color;
    float width = 1;
};

// Draws the traces in their order, as one DrawDenseTrace each would.
void DrawDenseTraces(QImage &image, const std::vector<DenseTrace> &traces);
void DrawDenseTrace(QImage &image, const QPolygonF &points, double dx, double dy, const QColor &color, float width);
