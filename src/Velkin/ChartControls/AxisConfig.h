#pragma once

#include <QColor>
#include <QPointF>

// The geometry and grid of the older chart. K (pixels per X and per Y unit) is
// computed from the plot size before each drawing; a plot too small for one block
// of grid cells, or an unusable axis size, gives K = 0 and nothing is drawn.
struct AxisConfig
{
    double PlaneWidth = 0;
    double PlaneHeight = 0;
    QColor GridColor = QColor(0xE0, 0xFF, 0xFF, 0xA0);
    QColor GridColorDark = QColor(0xE0, 0xFF, 0xFF, 0x40);
    QColor GridColorLight = QColor(0xE0, 0xFF, 0xFF, 0x50);
    QPointF Spacing{10, 10};
    bool GridIsShowX = true;
    bool GridIsShowY = true;
    // X: point positions across the plot; Y: the largest value on the Y axis.
    QPointF AxisSize{500, 500};
    // 0: origin in the middle (-Y to +Y); 1: origin at the bottom (0 to +Y).
    int YAxisMode = 0;
    bool DisplayNameFlag = true;
    QPointF DisplayNameLocation{20, 10};
    QPointF K{0, 0};

    // Takes the plot size and computes K: whole blocks of 10 cells across and of 5
    // cells up (from the middle in mode 0).
    void InitConfigK(double planeWidth, double planeHeight);
    // The Y of the origin in pixels from the top.
    double BaseLine() const { return YAxisMode == 0 ? PlaneHeight / 2 : PlaneHeight; }
    QPointF ConvertPoint(double x, double y) const { return {K.x() * x, BaseLine() - K.y() * y}; }
    // Point positions and values that fit on the plot; 0 while K is 0.
    int MaxX() const;
    int MaxY() const;
    // True when a drawing is possible with the current K.
    bool IsUsable() const { return K.x() > 0 && K.y() > 0; }
};
