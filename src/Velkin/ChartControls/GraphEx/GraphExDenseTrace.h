#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>

// Draws a trace with two or more points per pixel column straight into an ARGB32
// premultiplied image as one vertical run per column (the union of the segments
// crossing it), blended once per pixel. Stroking the same zig-zag with QPainter
// blends every pixel run on its own and costs ten to thirty times more.
// The points are offset by (dx, dy) into image pixels; width is the stroke width.
void DrawDenseTrace(QImage &image, const QPolygonF &points, double dx, double dy, const QColor &color, float width);
