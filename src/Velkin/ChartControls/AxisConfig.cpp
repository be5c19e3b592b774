/*
 * Works out how many pixels one point position and one value take, in whole blocks of grid cells,
 * and from that how many fit on the plot. InitConfigK must run after a size or axis change, since
 * MaxX and MaxY read the plane size and K it leaves behind. Unusable input ends as K = 0, which
 * both answer with 0.
 */
#include "Velkin/ChartControls/AxisConfig.h"

#include <climits>
#include <cmath>

namespace {

bool positive(double v)
{
    return std::isfinite(v) && v > 0;
}

// The integer part of v, saturated instead of overflowing.
int truncated(double v)
{
    if (!std::isfinite(v) || v <= 0)
        return 0;
    return v >= double(INT_MAX) ? INT_MAX : int(v);
}

} // namespace

void AxisConfig::InitConfigK(double planeWidth, double planeHeight)
{
    PlaneWidth = std::isfinite(planeWidth) ? planeWidth : 0;
    PlaneHeight = std::isfinite(planeHeight) ? planeHeight : 0;
    K = QPointF(0, 0);
    if (!positive(Spacing.x()) || !positive(Spacing.y()) || !positive(AxisSize.x()) || !positive(AxisSize.y()))
        return;
    // With a 520 by 430 plot, spacing 10 and axis size 500 in mode 0, 5.2 blocks across become 5
    // and K.x is 500 / 500 = 1; half the height gives 4.3, so 4 blocks, and K.y is 200 / 500 =
    // 0.4.
    const int cellsX = truncated(PlaneWidth / Spacing.x() / 10);
    const double height = YAxisMode == 0 ? PlaneHeight / 2 : PlaneHeight;
    const int cellsY = truncated(height / Spacing.y() / 5);
    K = QPointF(cellsX * Spacing.x() * 10 / AxisSize.x(), cellsY * Spacing.y() * 5 / AxisSize.y());
}

int AxisConfig::MaxX() const
{
    return K.x() > 0 ? truncated(PlaneWidth / K.x()) : 0;
}

int AxisConfig::MaxY() const
{
    if (K.y() <= 0)
        return 0;
    if (YAxisMode == 0)
        return truncated(PlaneHeight / 2 / K.y());
    if (YAxisMode == 1)
        return truncated(PlaneHeight / K.y());
    // InitConfigK sizes a mode other than 0 and 1 like mode 1, but no value count is given for it
    // here.
    return 0;
}
