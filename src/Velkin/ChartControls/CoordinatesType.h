#pragma once

#include <limits>

// The chart's coordinate ranges: the data range, the configured ranges after zoom,
// the ranges stretched over whole grid cells, and the part of them in view.
class CoordinatesType
{
public:
    double MaxY = std::numeric_limits<double>::lowest();
    double MinY = std::numeric_limits<double>::max();
    double MaxYShow = std::numeric_limits<double>::lowest();
    double MinYShow = std::numeric_limits<double>::max();
    double ZoomX = 1.0;
    double ZoomY = 1.0;
    double BaseXLeft = 0, BaseXRight = 0, BaseYBottom = 0, BaseYTop = 0;
    double CurrentXLeft = 0, CurrentXRight = 0, CurrentYBottom = 0, CurrentYTop = 0;
    double ShowXLeft = 0, ShowXRight = 0, ShowYBottom = 0, ShowYTop = 0;
    double YPanelWidth = 40.0;

    double ShowHeithg() const { return ShowYTop - ShowYBottom; }

    void ResetYRange()
    {
        MaxY = std::numeric_limits<double>::lowest();
        MinY = std::numeric_limits<double>::max();
        MaxYShow = MaxY;
        MinYShow = MinY;
    }
};
