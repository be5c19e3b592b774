/*
 * Turns growing lists of samples into polylines ready to draw, with the axis ranges, label width
 * and scroll limits that go with them. GraphAddPoint stores a value and widens the automatic Y
 * range, from which CalculateCoordinates derives the axis ranges. The later steps build on each
 * other: SetViewSize gives the plot size, CalculateCoordinates the ranges, SetFatherBorderWidth
 * the content width, SetTranslate the band's position and UpdateBand the geometry. Lines of
 * different lengths are aligned at their newest sample, and the band and the value tip both apply
 * that shift. A pause freezes the drawn lengths while points still arrive.
 */
#include "Velkin/ChartControls/GraphExModel.h"

#include <algorithm>
#include <cmath>

GraphExModel::GraphExModel()
{
    MeasureText = [](const QString &s) { return 7.0 * s.size(); };
}

// The pointer goes into the lines vector, so adding or deleting a line can leave it dangling. With
// duplicate names the first line wins.
LineInfo *GraphExModel::FindLine(const QString &name)
{
    for (LineInfo &l : lines)
        if (l.Name == name)
            return &l;
    return nullptr;
}

bool GraphExModel::GraphAddPoint(const QString &lineName, double point)
{
    // An infinity would widen the Y range to nothing drawable, a NaN has no row.
    if (!std::isfinite(point))
        return false;
    LineInfo *line = FindLine(lineName);
    if (!line)
        return false;
    if (isPauseRefresh && line->Length() >= PausedCap)
        return false;
    std::vector<double> &p = line->Point;
    if (p.size() == p.capacity() && p.size() >= GrowOnceFrom) {
        // Doubling a long line copies all of it within one tick; grow once to the
        // most it can hold, paused included (the system gives memory only to the
        // pages points arrive in).
        p.reserve(size_t(PausedCap));
    }
    p.push_back(point);
    // The range is widened before the trim, and trimming never narrows it again.
    SetMaxMinValue(point);
    CheckIsMoreData(*line);
    return true;
}

// The shown range is wider than the data by a fifth of its span on each side, so that it does not
// change with every new extreme: data from 0 to 10 shows -2 to 12, and nothing changes until a
// value passes one of those.
bool GraphExModel::SetMaxMinValue(double value)
{
    if (value > axis.MaxY)
        axis.MaxY = value;
    if (value < axis.MinY)
        axis.MinY = value;
    if (axis.MaxY <= axis.MaxYShow && axis.MinY >= axis.MinYShow)
        return false;
    const double margin = (axis.MaxY - axis.MinY) * 0.4 * 0.5;
    axis.MaxYShow = axis.MaxY + margin;
    axis.MinYShow = axis.MinY - margin;
    // Constant data has no span and would give top equal to bottom, which CalculateCoordinates
    // rejects. A line constantly at 50 gets a pad of 0.1 and shows 49.9 to 50.1.
    if (std::fabs(axis.MaxYShow - axis.MinYShow) < 1e-6) {
        const double pad = axis.MaxYShow > 99.99 ? 1 : axis.MaxYShow > 9.99 ? 0.1 : 0.01;
        axis.MaxYShow += pad;
        axis.MinYShow -= pad;
    }
    return true;
}

void GraphExModel::CheckIsMoreData(LineInfo &line) const
{
    if (isPauseRefresh || line.Length() <= MaxPoints)
        return;
    // In place: freeing the old storage and taking new from the system stalls the
    // tick for tens of milliseconds, and the line refills it anyway.
    std::copy(line.Point.end() - KeepPoints, line.Point.end(), line.Point.begin());
    // Shrinking a vector keeps its capacity, so the line refills without a new allocation.
    line.Point.resize(KeepPoints);
}

void GraphExModel::AddLine(const LineInfo &line, bool append)
{
    if (append)
        lines.push_back(line);
    else
        lines.insert(lines.begin(), line);
}

bool GraphExModel::DeleteLine(const QString &name)
{
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it->Name == name) {
            lines.erase(it);
            return true;
        }
    }
    return false;
}

// Empties the lines but keeps them in the list, and leaves the Y range as past points widened it.
void GraphExModel::GraphClear()
{
    for (LineInfo &l : lines)
        l.Clear();
}

int GraphExModel::GraphGetMaxLineCounter() const
{
    int m = 0;
    for (const LineInfo &l : lines)
        m = std::max(m, l.Length());
    return m;
}

// The minimum keeps sample indices inside the stored points when a line has become shorter than
// its length at the pause.
int GraphExModel::DrawnLength(const LineInfo &line) const
{
    return isPauseRefresh ? std::min(line.PlaybackLength, line.Length()) : line.Length();
}

void GraphExModel::SetPause(bool paused)
{
    isPauseRefresh = paused;
    if (paused)
        for (LineInfo &l : lines)
            l.PlaybackLength = l.Length();
}

// Uses the label width of the last calculation; CalculateCoordinates corrects ShowWidth from the
// stored total if the labels need another width.
void GraphExModel::SetViewSize(double totalWidth, double plotHeight)
{
    m_totalWidth = totalWidth;
    ShowWidth = totalWidth - axis.YPanelWidth;
    ShowHeitht = plotHeight;
}

bool GraphExModel::CalculateCoordinates(const AxisInput &in)
{
    // The label width depends on the Y range and the plot width on the label width, hence a second
    // pass. The Y range does not depend on ShowWidth, so that pass finds the same label width and
    // ends the loop.
    for (int pass = 0; pass < 2; ++pass) {
        if (ShowWidth < MinPlotSize || ShowHeitht < MinPlotSize)
            return m_valid = false;
        if (!in.RightX || !(*in.RightX > 0))
            return m_valid = false;
        double top, bottom;
        if (!in.IsYAxisAuto) {
            if (!in.TopY || !in.BottomY)
                return m_valid = false;
            top = *in.TopY;
            // MaxY still at the lowest double means that no value has arrived yet, so a
            // placeholder range is shown.
            bottom = *in.BottomY;
        } else if (axis.MaxY == std::numeric_limits<double>::lowest()) {
            top = 1000;
            bottom = -1000;
        } else {
            top = axis.MaxYShow;
            bottom = axis.MinYShow;
        }
        // Written as a negation so that a NaN limit is rejected too.
        if (!(top > bottom) || !std::isfinite(top - bottom))
            return m_valid = false;

        // Worked out on a copy, so a failed check below leaves the ranges in axis as they were.
        CoordinatesType a = axis;
        a.BaseXLeft = 0 / a.ZoomX;
        a.BaseXRight = std::min(*in.RightX, MaxXRange) / a.ZoomX;
        // Zooming Y keeps the centre: 0 to 100 at ZoomY 2 shrinks by 25 at each end, to 25 to 75.
        const double shrink = ((top - bottom) - (top - bottom) / a.ZoomY) * 0.5;
        a.BaseYTop = top - shrink;
        a.BaseYBottom = bottom + shrink;

        // The base range spans whole 100 pixel cells, and the current range extends it over the
        // remainder. At width 650 and a right X of 600, n is 6 and CurrentXRight becomes 650. Y
        // does the same from the middle in 50 pixel cells. MinPlotSize keeps n and m at 1 or more,
        // so neither division is by zero.
        const double n = std::floor(ShowWidth / 100);
        a.CurrentXLeft = a.BaseXLeft;
        a.CurrentXRight = a.BaseXRight + (ShowWidth - n * 100) * (a.BaseXRight - a.BaseXLeft) / (n * 100);
        const double m = std::floor((ShowHeitht * 0.5) / 50);
        const double extra = ((a.BaseYTop - a.BaseYBottom) * 0.5 / (m * 50)) * (ShowHeitht * 0.5 - m * 50);
        a.CurrentYTop = a.BaseYTop + extra;
        a.CurrentYBottom = a.BaseYBottom - extra;

        // The visible window is the part of the current range that zoom and scrolling leave in
        // view. At width 600, zoom 2 and offset 600 it is the right half. Y is subtracted from the
        // top because scrolling down leads to smaller values.
        const double h = HorizontalOffset, v = VerticalOffset, z = ZoomFactor;
        const double xr = a.CurrentXRight - a.CurrentXLeft;
        const double yr = a.CurrentYTop - a.CurrentYBottom;
        a.ShowXLeft = a.CurrentXLeft + h / (z * ShowWidth) * xr;
        a.ShowXRight = a.CurrentXLeft + (h + ShowWidth) / (z * ShowWidth) * xr;
        a.ShowYTop = a.CurrentYTop - v / (ShowHeitht * z) * yr;
        a.ShowYBottom = a.CurrentYTop - (ShowHeitht + v) / (ShowHeitht * z) * yr;
        if (!(xr > 0) || !(yr > 0))
            return m_valid = false;
        axis = a;
        m_valid = true;

        const double w = std::max({GetYPlaneWidth(a.ShowYTop), GetYPlaneWidth(a.ShowYBottom), 40.0});
        if (std::fabs(w - axis.YPanelWidth) <= 0.2)
            break;
        axis.YPanelWidth = w;
        ShowWidth = m_totalWidth - w;
    }
    return m_valid;
}

// The longest drawn line sets the width, at least one plot wide: 1300 points at a range of 650 on
// 650 pixels need 1300. Changes up to 0.001 are dropped because the width is part of the band's
// key, and rounding noise would make the band look stale.
double GraphExModel::SetFatherBorderWidth()
{
    if (!m_valid)
        return FatherBorderWidth;
    int points = 0;
    for (const LineInfo &l : lines)
        points = std::max(points, DrawnLength(l));
    const double width = std::max(points / Range() * ShowWidth, ShowWidth);
    if (std::fabs(width - FatherBorderWidth) > 0.001)
        FatherBorderWidth = width;
    return FatherBorderWidth;
}

double GraphExModel::EndOffset() const
{
    return std::max(0.0, ZoomFactor * FatherBorderWidth - ShowWidth);
}

bool GraphExModel::SetTranslate()
{
    if (!m_valid)
        return false;
    const double range = Range();
    const double x0 = K() * TranslateX;
    if (axis.ShowXLeft >= x0 && axis.ShowXRight <= x0 + range * planeMultiple)
        return false;
    // Centres the window in the band, with 0.2 plot widths spare on each side. With range and
    // width both 600 and ShowXLeft 1000, t is 880: the band covers 880 to 1720, the window 1000 to
    // 1600.
    const double t = std::max(0.0, axis.ShowXLeft * ShowWidth / range - ShowWidth * (planeMultiple - 1) * 0.5);
    if (std::fabs(t - TranslateX) <= 0.01)
        return false;
    TranslateX = std::floor(t);
    return true;
}

double GraphExModel::ConvertPointY(double iny) const
{
    return ShowHeitht - (iny - axis.CurrentYBottom) * ShowHeitht / (axis.CurrentYTop - axis.CurrentYBottom);
}

// Compares with the sizes in the band's key rather than EndOffset(), since content that has grown
// since would make a view that was at the end look scrolled back.
bool GraphExModel::BandFollowedEnd() const
{
    // The view width and content width the band was built for.
    return HorizontalOffset >= std::max(0.0, ZoomFactor * m_bandView[6] - m_bandView[4]) - 0.5;
}

void GraphExModel::UpdateBand()
{
    ++BandBuilds;
    m_bandView = viewKey();
    m_band.assign(lines.size(), QPolygonF());
    m_stretches.assign(lines.size(), {});
    lostNb = 0;
    if (!m_valid)
        return;
    const double range = Range();
    const double k = K();
    const double totalLength = k * FatherBorderWidth;
    const double leftNotShowCount = k * (HorizontalOffset / ZoomFactor - TranslateX);
    for (size_t i = 0; i < lines.size(); ++i) {
        LineInfo &line = lines[i];
        const double count = DrawnLength(line);
        // The shift that lines up a shorter line's end with the longest. With k 1, range 600, 1000
        // points in the longest line and 700 in this one, m is 300. At TranslateX 200 DrawStart is
        // then -100, which puts sample 0 at x 100.
        const double m = totalLength - std::max(count, range);
        const double left = axis.ShowXLeft - leftNotShowCount;
        const double start = std::trunc(left - m);
        // Clamped first, because converting a double outside the range of int is undefined.
        line.DrawStart = int(std::clamp(start, -1e9, 1e9));
        // The fraction of a sample that truncation dropped, in content pixels; without it the line
        // would jump by whole samples as the band moves.
        line.ZeroOffset = ((left - m) - start) / k;
        line.DrawEnd = int(std::trunc(range * planeMultiple)) + line.DrawStart;
        if (isPauseRefresh)
            line.DrawEnd = std::min(line.DrawEnd, line.PlaybackLength);
        int lost = 0;
        m_band[i] = ConvertToPointList(line, lost);
        lostNb += lost;
        if (!m_band[i].isEmpty() && k <= 2)
            m_stretches[i] = stretchesOf(line);
    }
}

// Averages the vertical travel per pixel column. At one sample per column and 10 pixels per unit,
// 32 units of travel over 64 samples give 5, which is steep. Values between the two limits defer
// to the stretch before, and if none within the look-back decides, the result is smooth.
bool GraphExModel::IsSteepStretch(const LineInfo &line, int stretch) const
{
    const int count = DrawnLength(line);
    const double *p = line.Point.data();
    // Vertical pixels per pixel column over a whole stretch.
    const double perColumn = ShowHeitht / (axis.CurrentYTop - axis.CurrentYBottom) / (StretchSamples * ShowWidth / Range());
    int j = stretch;
    // The newest stretch is still filling: it takes the look of the one before.
    if (j >= 0 && (j + 1) * StretchSamples > count)
        --j;
    for (const int last = std::max(0, stretch - StretchLookBack); j >= last; --j) {
        // Sample 0 has no predecessor, so the first stretch starts at sample 1.
        const int from = std::max(1, j * StretchSamples), to = (j + 1) * StretchSamples;
        double travel = 0;
        for (int n = from; n < to; ++n)
            travel += std::fabs(p[n] - p[n - 1]);
        travel *= perColumn;
        if (travel >= SteepFrom)
            return true;
        if (travel <= SmoothFrom)
            return false;
    }
    return false;
}

std::vector<GraphExModel::Stretch> GraphExModel::stretchesOf(const LineInfo &line) const
{
    std::vector<Stretch> out;
    const int count = DrawnLength(line);
    const int n0 = std::max(line.DrawStart, 0), n1 = std::min(line.DrawEnd, count);
    if (n1 <= n0)
        return out;
    const double sx = ShowWidth / Range();
    for (int b = n0 / StretchSamples; b * StretchSamples < n1; ++b) {
        const bool steep = IsSteepStretch(line, b);
        // Neighbours of the same look merge, so an entry marks only a change of look.
        if (!out.empty() && out.back().steep == steep)
            continue;
        // Where the stretch's first sample lies in the band; the first starts at
        // the band's left.
        const double x = out.empty() ? -1e300 : (b * StretchSamples - line.DrawStart) * sx - line.ZeroOffset;
        out.push_back({x, steep});
    }
    return out;
}

QPolygonF GraphExModel::ConvertToPointList(const LineInfo &line, int &lost) const
{
    QPolygonF out;
    const int count = DrawnLength(line);
    if (count == 0 || count < line.DrawStart)
        return out;
    const double sx = ShowWidth / Range();
    const double sy = ShowHeitht / (axis.CurrentYTop - axis.CurrentYBottom);
    const int n0 = std::max(line.DrawStart, 0);
    const int n1 = std::min(line.DrawEnd, count);
    if (n1 <= n0)
        return out;
    const double *p = line.Point.data();
    auto X = [&](int n) { return (n - line.DrawStart) * sx - line.ZeroOffset; };
    // Far off-screen values would overflow the rasteriser; a million pixels away
    // the clamp cannot be seen.
    auto Y = [&](double v) { return std::clamp(ShowHeitht - (v - axis.CurrentYBottom) * sy, -1e6, 1e6); };
    // Drops a point within 0.1 pixel of the last kept one on both axes, once two points are in, so
    // even a flat, crowded line keeps two points to draw.
    auto push = [&](QPointF q) {
        if (out.size() >= 2) {
            const QPointF &last = out.constLast();
            if (std::fabs(q.x() - last.x()) < 0.1 && std::fabs(q.y() - last.y()) < 0.1) {
                ++lost;
                return;
            }
        }
        out.append(q);
    };
    if (K() <= 2) {
        out.reserve(n1 - n0);
        for (int n = n0; n < n1; ++n)
            push(QPointF(X(n), Y(p[n])));
        return out;
    }
    // Dense data: the smallest and largest value of each pixel column, in the order
    // they came, draw the same picture as every point.
    out.reserve(int(2 * ShowWidth * planeMultiple) + 4);
    int n = n0;
    while (n < n1) {
        const double col = std::floor(X(n));
        int lo = n, hi = n;
        int e = n + 1;
        while (e < n1 && std::floor(X(e)) == col) {
            if (p[e] < p[lo])
                lo = e;
            if (p[e] > p[hi])
                hi = e;
            ++e;
        }
        // A column of 50 samples keeps two and counts 48 as lost; one whose values are all equal
        // keeps one.
        lost += (e - n) - (lo == hi ? 1 : 2);
        const int a = std::min(lo, hi), b = std::max(lo, hi);
        push(QPointF(X(a), Y(p[a])));
        if (b != a)
            push(QPointF(X(b), Y(p[b])));
        n = e;
    }
    return out;
}

std::vector<GraphExModel::TipEntry> GraphExModel::LineTipAt(double x) const
{
    std::vector<TipEntry> out;
    if (!m_valid)
        return out;
    const double X = axis.ShowXLeft + (axis.ShowXRight - axis.ShowXLeft) / ShowWidth * x;
    const double range = Range();
    double top = range;
    for (const LineInfo &l : lines)
        top = std::max(top, double(DrawnLength(l)));
    for (const LineInfo &l : lines) {
        const int count = DrawnLength(l);
        // The same end alignment as in UpdateBand, so the tip reads the sample drawn under the
        // cursor. If the longest line has 1000 points and this one 700, s is 300 and X 450.7 reads
        // sample 150.
        const double s = top - std::max(double(count), range);
        const double fn = std::trunc(X - s);
        QString text = l.Name + QStringLiteral("  x = #  y = #");
        if (fn >= 0 && fn < count) {
            const int n = int(fn);
            text = l.Name + QStringLiteral("  x = ") + QString::number(n) + QStringLiteral("  y = ")
                   + FormatCut(l.Point[size_t(n)]);
        }
        out.push_back({text, l.color()});
    }
    return out;
}

QString GraphExModel::RulerDX(double x1, double x2) const
{
    return FormatCut(std::fabs(x1 - x2) * (axis.ShowXRight - axis.ShowXLeft) / ShowWidth);
}

QString GraphExModel::RulerDY(double y1, double y2) const
{
    return FormatCut(std::fabs(y1 - y2) * (axis.ShowYTop - axis.ShowYBottom) / ShowHeitht);
}

// Changes the zoom factors only; the ranges follow at the next CalculateCoordinates. A larger
// factor means a smaller range, and a step in followed by a step out cancel unless a limit was
// hit.
void GraphExModel::WheelZoom(bool x, bool y, bool in)
{
    auto step = [in](double zoom) { return std::clamp(in ? zoom / 0.95 : zoom * 0.95, 0.1, 100.0); };
    if (x)
        axis.ZoomX = step(axis.ZoomX);
    if (y)
        axis.ZoomY = step(axis.ZoomY);
}

// Cuts to five characters without rounding: 12.3456 gives 12.34. From four characters before the
// point the fraction goes entirely, so 1234.5 gives 1234 and not a trailing point.
QString GraphExModel::FormatCut(double value)
{
    const QString s = QString::number(value, 'f', 4);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    if (point >= 4)
        return s.left(point);
    return s.left(5);
}

QString GraphExModel::FormatAxis(double value)
{
    const double a = std::fabs(value);
    return QString::number(value, 'f', a > 100 ? 0 : a > 10 ? 1 : 2);
}

// Measures with a minus sign whatever the value's sign, so the panel keeps its width when a limit
// crosses zero. With the default measure, 5 becomes -5.00 and needs 5 * 7 + 8 = 43 pixels.
double GraphExModel::GetYPlaneWidth(double value) const
{
    return MeasureText(FormatAxis(-std::fabs(value))) + 8;
}
