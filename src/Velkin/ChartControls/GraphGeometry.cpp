/*
 * Turns plot sizes, axis settings and point counts into label positions and index ranges. XLabels
 * and YLabels count the whole label blocks that fit and divide the axis size evenly among them.
 * SetDrawRange stores a range in the line that may start below 0, and DrawSpan later cuts it to
 * existing points, so SetDrawRange has to run first.
 */
#include "Velkin/ChartControls/GraphGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace GraphGeometry {

namespace {

int clampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

int cells(double length, double spacing, int block)
{
    // The negated test also rejects a NaN spacing, which a plain spacing <= 0 would let through.
    if (!(spacing > 0) || !std::isfinite(length) || length <= 0)
        return 0;
    const double n = length / spacing / block;
    // Capped before the conversion, because a double too large for int has no defined result. A
    // length of 430 with spacing 10 and block 5 gives 8.6, so 8 blocks.
    return n >= 1e6 ? 1000000 : int(n);
}

} // namespace

QString AxisNumber(double value, double axisSize)
{
    return QString::number(value, 'f', axisSize < 100 ? 1 : 0);
}

QList<Label> XLabels(double width, const AxisConfig &config)
{
    QList<Label> labels{{QStringLiteral("0"), 0}};
    const int n = cells(width, config.Spacing.x(), 10);
    // With n at 0 the body never runs, so the division by n is never reached.
    for (int i = 1; i <= n; ++i)
        labels.append({AxisNumber(config.AxisSize.x() / n * i, config.AxisSize.x()), i * config.Spacing.x() * 10});
    return labels;
}

QList<Label> YLabels(double height, const AxisConfig &config)
{
    QList<Label> labels;
    const double step = config.Spacing.y() * 5;
    const double axis = config.AxisSize.y();
    if (config.YAxisMode == 0) {
        const int m = cells(height / 2, config.Spacing.y(), 5);
        const double mid = height / 2;
        // Without room for a whole block only the zero line is labelled, which also keeps m out of
        // the divisions below.
        if (m == 0) {
            labels.append({AxisNumber(0, axis), mid});
            return labels;
        }
        // Height 400, spacing 20 and axis 50 give m = 2 and step 100: 50.0 at 0, 25.0 at 100, 0.0
        // at 200, then -25.0 at 300 and -50.0 at 400.
        for (int k = m; k >= 0; --k)
            labels.append({AxisNumber(axis / m * k, axis), mid - k * step});
        for (int k = 1; k <= m; ++k)
            labels.append({AxisNumber(-axis / m * k, axis), mid + k * step});
    } else {
        const int n = cells(height, config.Spacing.y(), 5);
        for (int i = 1; i <= n; ++i)
            labels.append({AxisNumber(axis / n * i, axis), height - i * step});
    }
    return labels;
}

void SetDrawRange(LineData &line, const AxisConfig &config, const PlaybackType &playback, bool isPlayback)
{
    const qint64 maxX = config.MaxX();
    const qint64 count = line.Count();
    if (!isPlayback) {
        line.DrawStart = clampInt(count > maxX ? count - maxX : 0);
        line.DrawEnd = clampInt(count);
        return;
    }
    // A line shorter than the longest one gets a negative start. With Start 300, MaxCounter 1000,
    // PlaybackLength 400 and MaxX 500 the range is -300 to 200, which DrawSpan turns into points 0
    // to 199 drawn from X 300.
    const qint64 start = qint64(playback.Start) - playback.MaxCounter + line.PlaybackLength;
    qint64 end = start + maxX;
    // The newest point of the stretch is drawn too.
    if (end >= line.PlaybackLength)
        end = line.PlaybackLength;
    line.DrawStart = clampInt(start);
    line.DrawEnd = clampInt(end);
}

Span DrawSpan(const LineData &line)
{
    Span span;
    // Widened to 64 bits because the ends may sit at opposite int limits after clamping.
    if (line.DrawEnd - qint64(line.DrawStart) <= 0 || line.DrawEnd < 0)
        return span;
    int first = line.DrawStart;
    if (first < 0) {
        span.shift = -first;
        first = 0;
    }
    if (first >= line.Count())
        return span;
    span.first = first;
    span.end = std::min(line.DrawEnd, line.Count());
    return span;
}

} // namespace GraphGeometry
