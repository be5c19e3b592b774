#pragma once

#include <QList>
#include <QString>

#include "Velkin/ChartControls/AxisConfig.h"
#include "Velkin/ChartControls/LineData.h"
#include "Velkin/ChartControls/PlaybackType.h"

// The numbers behind the older chart's drawing, kept apart from the painting so
// they can be checked without a screen.
namespace GraphGeometry {

// One axis label: its text and the pixel position of its grid line.
struct Label
{
    QString text;
    double pos = 0;

    friend bool operator==(const Label &, const Label &) = default;
};

// The points of one line to draw: indexes [first, end) at X positions from shift.
struct Span
{
    int first = 0;
    int end = 0;
    int shift = 0;

    bool IsEmpty() const { return end <= first; }
};

// A label value: one decimal while the axis is below 100, else none.
QString AxisNumber(double value, double axisSize);
// "0" at the left edge, then one label every 10 grid columns.
QList<Label> XLabels(double width, const AxisConfig &config);
// One label every 5 grid rows; in mode 0 from +Y at the top to -Y at the bottom.
QList<Label> YLabels(double height, const AxisConfig &config);

// Sets DrawStart and DrawEnd of a line for the current scale: the newest MaxX
// points, or during playback the stretch chosen with the scroll bar, with every
// line ending where the longest one ends.
void SetDrawRange(LineData &line, const AxisConfig &config, const PlaybackType &playback, bool isPlayback);
// The part of the line's draw range that exists.
Span DrawSpan(const LineData &line);

} // namespace GraphGeometry
