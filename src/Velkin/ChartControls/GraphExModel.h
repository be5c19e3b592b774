#pragma once

#include <QColor>
#include <QPolygonF>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "Velkin/ChartControls/CoordinatesType.h"
#include "Velkin/ChartControls/LineInfo.h"

// The chart without its widgets: the lines and their points, the Y range that
// follows the data, the coordinate ranges, the scrollable width, and the band of
// 1.4 plot widths around the visible window that is turned into geometry.
//
// Units: "content pixels" are plot pixels at zoom factor 1; the scroll offsets
// (HorizontalOffset, VerticalOffset) are screen pixels of the zoomed content.
class GraphExModel
{
public:
    // More points than this trims a running line down to the newest KeepPoints.
    static constexpr int MaxPoints = 5'020'000;
    static constexpr int KeepPoints = 20'000;
    // While paused nothing trims; past this a line stores nothing until resumed.
    static constexpr int PausedCap = 10'000'000;
    // A line this long grows its storage once to PausedCap instead of doubling.
    static constexpr int GrowOnceFrom = 65'536;
    // The largest X range (points across the plot) the chart accepts.
    static constexpr double MaxXRange = 1'000'000;
    // Smaller plots are not drawn: their grid cells would be empty.
    static constexpr double MinPlotSize = 100;
    static constexpr double planeMultiple = 1.4;
    static constexpr double MinZoomFactor = 1.0;
    static constexpr double MaxZoomFactor = 10.0;

    struct AxisInput
    {
        std::optional<double> RightX;
        std::optional<double> BottomY;
        std::optional<double> TopY;
        bool IsYAxisAuto = true;
    };

    // A stretch of a line's band from x on (to the next stretch), drawn as
    // solid column runs when steep, else stroked antialiased.
    struct Stretch
    {
        double x;
        bool steep;
    };
    // Samples per stretch, and the vertical travel per pixel column (plot pixels)
    // from which a stretch turns steep, and back to smooth.
    static constexpr int StretchSamples = 64;
    static constexpr double SteepFrom = 4.5;
    static constexpr double SmoothFrom = 3.0;
    // How far back along the line a stretch between the two looks for one that
    // decides its look.
    static constexpr int StretchLookBack = 64;

    struct TipEntry
    {
        QString Text;
        QColor Color;
    };

    std::vector<LineInfo> lines;
    CoordinatesType axis;
    bool isPauseRefresh = false;

    // Inputs from the view.
    double ShowWidth = 0;
    double ShowHeitht = 0;
    double HorizontalOffset = 0;
    double VerticalOffset = 0;
    double ZoomFactor = 1.0;
    // Outputs for the view.
    double FatherBorderWidth = 0;
    double TranslateX = 0;
    int lostNb = 0;
    // How many times the band was built (once per frame that needs it).
    long BandBuilds = 0;

    // Measures a label in the axis font; the default guesses 7 px a character.
    std::function<double(const QString &)> MeasureText;

    GraphExModel();

    LineInfo *FindLine(const QString &name);
    // Appends a value to the first line of that name; false when no line took it
    // or the value is not finite.
    bool GraphAddPoint(const QString &lineName, double point);
    // Widens the automatic Y range; true when it changed.
    bool SetMaxMinValue(double value);
    void CheckIsMoreData(LineInfo &line) const;
    void AddLine(const LineInfo &line, bool append);
    bool DeleteLine(const QString &name);
    void GraphClear();
    int GraphGetMaxLineCounter() const;
    // The number of points a line shows: its length, or the paused length.
    int DrawnLength(const LineInfo &line) const;

    void SetPause(bool paused);

    // Plot size from the widget: the width includes the Y label panel.
    void SetViewSize(double totalWidth, double plotHeight);
    // Computes the ranges. False, keeping the last good ranges, for a plot smaller
    // than MinPlotSize, an X range that is not above 0, or top not above bottom.
    bool CalculateCoordinates(const AxisInput &in);
    bool IsValid() const { return m_valid; }

    // X range in points and points per content pixel.
    double Range() const { return axis.CurrentXRight - axis.CurrentXLeft; }
    double K() const { return Range() / ShowWidth; }

    // Fits the scrollable content to the data; returns its width.
    double SetFatherBorderWidth();
    // The horizontal offset that shows the newest data.
    double EndOffset() const;
    // Moves the band when the visible window left it; true when it moved.
    bool SetTranslate();

    // Recomputes DrawStart, DrawEnd and ZeroOffset of every line and its geometry
    // in band coordinates (x from the band's left edge, in content pixels).
    void UpdateBand();
    const std::vector<QPolygonF> &Band() const { return m_band; }
    // Per line, its band's stretches in x order (none when the band is empty or
    // holds more than two points per pixel column, which is drawn as runs).
    const std::vector<std::vector<Stretch>> &BandStretches() const { return m_stretches; }
    // Whether a line's stretch (samples from stretch * StretchSamples) is steep,
    // from the line's own data at the present scales alone: a full stretch that
    // travels at least SteepFrom pixels a column is steep, one of at most
    // SmoothFrom smooth, and one between (or the newest, still filling) looks as
    // the stretch before it, so that neither following nor scrolling changes it.
    bool IsSteepStretch(const LineInfo &line, int stretch) const;
    // The band was built for the ranges, plot, content width and pause in force:
    // drawn with the axes they give, it shows each point where they put it.
    bool BandFitsView() const { return m_bandView == viewKey(); }
    // The view showed the newest data when the band was last built.
    bool BandFollowedEnd() const;
    double ConvertPointY(double iny) const;

    // The value tip at content x (pixels from the visible left edge).
    std::vector<TipEntry> LineTipAt(double x) const;
    // The difference of two ruler positions, formatted as the tip values.
    QString RulerDX(double x1, double x2) const;
    QString RulerDY(double y1, double y2) const;

    // Wheel zoom of the X and Y ranges; in = towards larger values.
    void WheelZoom(bool x, bool y, bool in);

    static QString FormatCut(double value);
    static QString FormatAxis(double value);
    double GetYPlaneWidth(double value) const;

private:
    QPolygonF ConvertToPointList(const LineInfo &line, int &lost) const;
    std::vector<Stretch> stretchesOf(const LineInfo &line) const;
    std::array<double, 9> viewKey() const
    {
        return {axis.CurrentXLeft, axis.CurrentXRight, axis.CurrentYTop, axis.CurrentYBottom, ShowWidth,
                ShowHeitht,        FatherBorderWidth,  TranslateX,       double(isPauseRefresh)};
    }

    bool m_valid = false;
    double m_totalWidth = 0;
    std::vector<QPolygonF> m_band;
    std::vector<std::vector<Stretch>> m_stretches;
    std::array<double, 9> m_bandView{};
};
