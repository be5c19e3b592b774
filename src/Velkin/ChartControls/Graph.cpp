/*
 * Stores named lines of points and paints them through stacked and neighbouring canvas layers,
 * whose draw handlers call back into this class. Adding points changes only m_lines; a refresh
 * schedules a repaint, and YTPanel_Draw then computes the scale, the playback range and the span
 * of each YT line before _DrawYT strokes it. In playback the refresh calls do nothing and the
 * scroll bar picks PlayBack.Start instead. Config is shared by the layers, so a change to it needs
 * the layers that read it repainted.
 */
#include "Velkin/ChartControls/Graph.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Velkin/ChartControls/GraphCanvas.h"
#include "Velkin/ChartControls/GraphGeometry.h"

namespace {

// The plot and the name strip are dark so the pale grid and the line colours show.
const QColor plotBackground(0x1E, 0x1E, 0x1E);
constexpr int xPanelHeight = 20;

// Both GraphAddPoint overloads filter with this, so _DrawYT can map stored points without testing
// them again.
bool finitePoint(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

// Builds the layers, places them in a grid with the name strip on top, the Y labels on the left
// and the X labels and playback bar below, and then attaches the draw handlers. The font is set
// first because the strip height and the Y panel width are measured with it.
Graph::Graph(QWidget *parent) : QWidget(parent)
{
    m_font = QWidget::font();
    m_font.setPixelSize(12);

    m_graphPanel = new QWidget(this);
    auto *stack = new QStackedLayout(m_graphPanel);
    // StackAll keeps the three layers visible together; the current widget is just the one raised
    // to the front, here the YT curves above the grid.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_backgroundPanel = new GraphCanvas(m_graphPanel);
    m_xyPanel = new GraphCanvas(m_graphPanel);
    m_ytPanel = new GraphCanvas(m_graphPanel);
    stack->addWidget(m_backgroundPanel);
    stack->addWidget(m_xyPanel);
    stack->addWidget(m_ytPanel);
    stack->setCurrentWidget(m_ytPanel);

    m_yAxisPanel = new GraphCanvas(this);
    m_xAxisPanel = new GraphCanvas(this);
    m_xAxisPanel->setFixedHeight(xPanelHeight);
    m_lineName = new GraphCanvas(this);
    m_lineName->setFixedHeight(int(QFontMetricsF(m_font).height()) + 8);
    m_scrollPlayback = new QScrollBar(Qt::Horizontal, this);
    m_scrollPlayback->setVisible(false);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_lineName, 0, 1);
    grid->addWidget(m_yAxisPanel, 1, 0);
    grid->addWidget(m_graphPanel, 1, 1);
    grid->addWidget(m_xAxisPanel, 2, 1);
    grid->addWidget(m_scrollPlayback, 3, 1);
    // The stretch goes to the cell of the plot, so extra room enlarges the curves and not the
    // label panels.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    m_yAxisPanel->setFixedWidth(yPanelWidth());

    m_backgroundPanel->SetDraw([this](QPainter &p, const QSize &s) { _DrawBgGrid(p, s); });
    m_xAxisPanel->SetDraw([this](QPainter &p, const QSize &s) { _DrawXPanel(p, s); });
    m_yAxisPanel->SetDraw([this](QPainter &p, const QSize &s) { _DrawYPanel(p, s); });
    m_ytPanel->SetDraw([this](QPainter &p, const QSize &s) { YTPanel_Draw(p, s); });
    m_lineName->SetDraw([this](QPainter &p, const QSize &s) { _DrawLineNames(p, s); });
    // No drawing is attached to the XY layer.

    connect(m_scrollPlayback, &QScrollBar::valueChanged, this, &Graph::ScrollViewerPlayback_ViewChanged);
}

Graph::~Graph() = default;

void Graph::SetFont(const QFont &font)
{
    m_font = font;
    m_lineName->setFixedHeight(int(QFontMetricsF(m_font).height()) + 8);
    // Dispose may have deleted the Y panel, in which case the QPointer is null.
    if (m_yAxisPanel)
        m_yAxisPanel->setFixedWidth(yPanelWidth());
    AllRepaint();
}

// Returns the first line with this name, or null. The pointer goes into m_lines, so adding or
// deleting a line makes it invalid. GraphAddLine does not test for duplicates: of two lines with
// one name, the first gets the points.
LineData *Graph::find(const QString &name)
{
    for (LineData &line : m_lines)
        if (line.Name == name)
            return &line;
    return nullptr;
}

// Repaints the name strip and tells listeners that the set of lines changed; the curve layers are
// left to the caller.
void Graph::linesChanged()
{
    m_lineName->update();
    emit LinesChanged();
}

void Graph::GraphAddLine(const QString &name, LineViewMode mode, LineStyle style, const QColor &color, float width)
{
    LineData line;
    line.Name = name;
    line.ViewMode = mode;
    line.Style = style;
    line.SetColor(color);
    line.Width = width;
    m_lines.push_back(std::move(line));
    linesChanged();
}

// Removes the first line of that name. An unknown name gives no LinesChanged signal, though the
// curve layers are still repainted.
void Graph::GraphDeleteLine(const QString &name)
{
    const auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const LineData &l) { return l.Name == name; });
    if (it != m_lines.end()) {
        m_lines.erase(it);
        linesChanged();
    }
    m_ytPanel->update();
    m_xyPanel->update();
}

void Graph::GraphDeleteAll()
{
    m_lines.clear();
    linesChanged();
    m_ytPanel->update();
    m_xyPanel->update();
}

// Empties the lines but keeps them with their names and styles, so LinesChanged is not emitted.
void Graph::GraphClear()
{
    for (LineData &line : m_lines)
        line.Clear();
    m_ytPanel->update();
    m_xyPanel->update();
}

void Graph::GraphAddPoint(const QString &name, QPointF point)
{
    LineData *line = find(name);
    if (line && finitePoint(point))
        line->Point.push_back(point);
}

void Graph::GraphAddPoint(const QString &name, const QList<QPointF> &points)
{
    LineData *line = find(name);
    if (!line)
        return;
    line->Point.reserve(line->Point.size() + size_t(points.size()));
    for (QPointF p : points)
        if (finitePoint(p))
            line->Point.push_back(p);
}

// During playback the repaints come from the scroll bar, so new data arriving in the meantime does
// not disturb the stretch being viewed.
void Graph::GraphRefresh()
{
    if (isPlayback)
        return;
    m_xyPanel->update();
    m_ytPanel->update();
}

void Graph::GraphRefreshYT()
{
    if (!isPlayback)
        m_ytPanel->update();
}

void Graph::GraphRefreshXY()
{
    if (!isPlayback)
        m_xyPanel->update();
}

void Graph::GraphYAxisMode(int mode)
{
    Config.YAxisMode = mode;
    AllRepaint();
}

// Measures the label of the negative end in both axis modes, so GraphYAxisMode can switch the mode
// without a new panel width. The result is rounded up and given 8 spare pixels, 3 of which
// _DrawYPanel leaves free on the right.
int Graph::yPanelWidth() const
{
    const double y = Config.AxisSize.y();
    return int(std::ceil(QFontMetricsF(m_font).horizontalAdvance(GraphGeometry::AxisNumber(-y, y)))) + 8;
}

bool Graph::GraphSetAxisSize(double x, double y)
{
    // Above the float range the label and pixel arithmetic stops meaning anything.
    const auto usable = [](double v) { return std::isfinite(v) && v > 0 && v <= 3.0e38; };
    if (!usable(x) || !usable(y))
        return false;
    // The sizes are kept at float precision: 0.1 is stored as 0.10000000149. The grid layer is not
    // repainted below, as its lines depend on the spacing and the mode but not on the axis size.
    Config.AxisSize = QPointF(float(x), float(y));
    if (m_yAxisPanel) {
        m_yAxisPanel->setFixedWidth(yPanelWidth());
        m_yAxisPanel->update();
    }
    if (m_xAxisPanel)
        m_xAxisPanel->update();
    // Let the new Y panel width reach the layout before the curves are scaled.
    QTimer::singleShot(50, this, [this] {
        // The chart is the timer's context object, so this call is dropped if the chart is
        // destroyed within the 50 ms.
        m_ytPanel->update();
        m_xyPanel->update();
    });
    return true;
}

// Counts lines of the XY kind too, although they are not drawn; 0 without lines.
int Graph::GraphGetMaxLineCounter() const
{
    int most = 0;
    for (const LineData &line : m_lines)
        most = std::max(most, line.Count());
    return most;
}

// The flag is set before PlayBackInit, because ScrollViewerPlayback_ViewChanged returns early
// while it is false. Passing true again during playback records the lengths anew and jumps back to
// the end.
void Graph::SetIsPlayback(bool on)
{
    if (on) {
        isPlayback = true;
        PlayBackInit();
    } else {
        isPlayback = false;
        m_scrollPlayback->setVisible(false);
        m_ytPanel->update();
        m_xyPanel->update();
    }
}

// Records how many points each line has now, then opens the view at the newest ones. The order
// matters: the scroll range needs both MaxCounter and K, and the value can go to the maximum only
// once the range is set.
void Graph::PlayBackInit()
{
    PlayBack.MaxCounter = GraphGetMaxLineCounter();
    for (LineData &line : m_lines)
        line.PlaybackLength = line.Count();
    m_scrollPlayback->setVisible(true);
    Config.InitConfigK(m_graphPanel->width(), m_graphPanel->height());
    updatePlaybackRange();
    m_scrollPlayback->setValue(m_scrollPlayback->maximum());
    // setValue emits nothing when the value does not change, for example when the recording fits
    // the plot and both are 0, so the handler is called directly.
    ScrollViewerPlayback_ViewChanged(m_scrollPlayback->value());
}

// Fits the scroll bar to the recording: 2000 points at K.x = 1 on a 520 pixel plot are 2000 pixels
// long, giving a range of 0 to 1480 and a page of 520. The upper clamp keeps the extent within
// int.
void Graph::updatePlaybackRange()
{
    m_borderPlaybackWidth = PlayBack.MaxCounter * Config.K.x();
    const int page = std::max(1, int(Config.PlaneWidth));
    const double extent = std::clamp(m_borderPlaybackWidth - Config.PlaneWidth, 0.0, 2.0e9);
    // This also runs while the curves are being painted. An unblocked valueChanged would schedule
    // another repaint from inside the paint.
    const QSignalBlocker block(m_scrollPlayback);
    m_scrollPlayback->setPageStep(page);
    m_scrollPlayback->setSingleStep(std::max(1, int(Config.K.x())));
    m_scrollPlayback->setRange(0, int(extent));
    // setRange may have moved the value without a signal, so Start is derived again from the value
    // that is left.
    PlayBack.Start = startAt(m_scrollPlayback->value());
}

// Turns a scroll offset in pixels into the index of the first point shown. With 1000 points, K.x =
// 0.6 and a 320 pixel plot, the bar ends at 280, where plain division gives 466; 533 points fit,
// so the view would stop before point 999. The branch for the right end returns 1000 - 533 = 467
// instead.
int Graph::startAt(int offset) const
{
    if (Config.K.x() <= 0)
        return 0;
    // Whole pixels lose a fraction of a point: at the right end the newest point
    // must still be in view.
    if (offset >= m_scrollPlayback->maximum())
        return std::max(0, PlayBack.MaxCounter - Config.MaxX());
    return int(offset / Config.K.x());
}

void Graph::ScrollViewerPlayback_ViewChanged(int value)
{
    if (!isPlayback)
        return;
    PlayBack.Start = startAt(value);
    m_ytPanel->update();
    m_xyPanel->update();
}

void Graph::AllRepaint()
{
    for (QWidget *w : {static_cast<QWidget *>(m_xAxisPanel), static_cast<QWidget *>(m_yAxisPanel),
                       static_cast<QWidget *>(m_backgroundPanel), static_cast<QWidget *>(m_ytPanel),
                       static_cast<QWidget *>(m_xyPanel), static_cast<QWidget *>(m_lineName)})
        if (w)
            w->update();
}

// The QPointers turn null on deletion, which is what the tests in SetFont, GraphSetAxisSize and
// AllRepaint rely on. A second call deletes null pointers and does nothing.
void Graph::Dispose()
{
    delete m_backgroundPanel;
    delete m_yAxisPanel;
    delete m_xAxisPanel;
}

void Graph::showEvent(QShowEvent *)
{
    AllRepaint();
}

// Draws a dark line per cell and a light one over each fifth line going up and each tenth going
// across, the same blocks that AxisConfig::InitConfigK scales by. In mode 0 the horizontal lines
// start at the middle and go both ways: height 400 and spacing 10 give 200, then 190 and 210, with
// light lines at 150 and 250.
void Graph::_DrawBgGrid(QPainter &p, const QSize &size) const
{
    const double w = size.width(), h = size.height();
    p.fillRect(QRectF(0, 0, w, h), plotBackground);
    const double sx = Config.Spacing.x(), sy = Config.Spacing.y();
    const auto line = [&p](const QColor &c, QPointF a, QPointF b) {
        p.setPen(QPen(c, 0.5));
        p.drawLine(a, b);
    };
    const auto gridLine = [&](int i, int major, QPointF a, QPointF b) {
        line(Config.GridColorDark, a, b);
        if (i % major == 0)
            line(Config.GridColorLight, a, b);
    };
    // A spacing below one pixel would draw millions of lines (or loop forever at 0).
    if (Config.GridIsShowY && sy >= 1 && std::isfinite(sy)) {
        if (Config.YAxisMode == 0) {
            for (int i = 0; h / 2 - i * sy >= 0; ++i) {
                gridLine(i, 5, {0, h / 2 - i * sy}, {w, h / 2 - i * sy});
                gridLine(i, 5, {0, h / 2 + i * sy}, {w, h / 2 + i * sy});
            }
        } else {
            for (int i = 0; h - i * sy >= 0; ++i)
                gridLine(i, 5, {0, h - i * sy}, {w, h - i * sy});
        }
    }
    if (Config.GridIsShowX && sx >= 1 && std::isfinite(sx))
        for (int i = 0; i * sx <= w; ++i)
            gridLine(i, 10, {i * sx, 0}, {i * sx, h});
}

void Graph::_DrawXPanel(QPainter &p, const QSize &size) const
{
    p.setFont(m_font);
    p.setPen(Qt::black);
    const QFontMetricsF fm(m_font);
    const double baseline = 2 + fm.ascent();
    for (const GraphGeometry::Label &label : GraphGeometry::XLabels(size.width(), Config)) {
        // A label is centred on its grid line, except the one at 0, whose left half would fall
        // outside the panel.
        const double x = label.pos == 0 ? 0 : label.pos - fm.horizontalAdvance(label.text) / 2;
        p.drawText(QPointF(x, baseline), label.text);
    }
}

void Graph::_DrawYPanel(QPainter &p, const QSize &size) const
{
    p.setFont(m_font);
    p.setPen(Qt::black);
    const QFontMetricsF fm(m_font);
    const double h = size.height();
    const double right = size.width() - 3;
    for (const GraphGeometry::Label &label : GraphGeometry::YLabels(h, Config)) {
        // Labels at the ends are pushed inside: with height 100 and a 15 pixel text, position 0
        // gives top 0 instead of -7.5, and position 100 gives 85 instead of 92.5. The inner max
        // keeps the upper bound from going below the lower one, which std::clamp does not allow.
        const double top = std::clamp(label.pos - fm.height() / 2, 0.0, std::max(0.0, h - fm.height()));
        p.drawText(QPointF(right - fm.horizontalAdvance(label.text), top + fm.ascent()), label.text);
    }
}

void Graph::_DrawLineNames(QPainter &p, const QSize &size) const
{
    p.fillRect(QRect(QPoint(0, 0), size), plotBackground);
    p.setFont(m_font);
    const QFontMetricsF fm(m_font);
    double x = 8;
    for (const LineData &line : m_lines) {
        p.setPen(line.Color());
        p.drawText(QPointF(x, (size.height() - fm.height()) / 2 + fm.ascent()), line.Name);
        x += fm.horizontalAdvance(line.Name) + 16;
        // Names further right would start outside the strip, so the loop ends here.
        if (x > size.width())
            break;
    }
}

// Recomputes the scale from the current panel size on each paint, so a resize needs no handler of
// its own. K comes first, since the playback range divides by it and the line ranges are chosen
// with it.
void Graph::YTPanel_Draw(QPainter &p, const QSize &size)
{
    Config.InitConfigK(m_graphPanel->width(), m_graphPanel->height());
    if (isPlayback)
        updatePlaybackRange();
    if (!Config.IsUsable() || size.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    for (LineData &line : m_lines) {
        if (line.ViewMode != LineViewMode::YT)
            continue;
        // The range is stored in the line itself, and DrawSpan reads it back in _DrawYT; this is
        // why the loop and the method are not const.
        GraphGeometry::SetDrawRange(line, Config, PlayBack, isPlayback);
        _DrawYT(p, line);
    }
}

// Draws the points from span.first up to but not including span.end. X is the position within the
// span plus its shift: with first 100 and shift 0, point 130 lies at 30 * K.x pixels.
void Graph::_DrawYT(QPainter &p, const LineData &line) const
{
    const GraphGeometry::Span span = GraphGeometry::DrawSpan(line);
    if (span.IsEmpty())
        return;
    const auto at = [&](int i) { return Config.ConvertPoint(i - span.first + span.shift, line.Point[size_t(i)].y()); };
    if (line.Style == LineStyle::Dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(line.Color());
        // The width serves as the radius here, so a dot is twice as wide as a line of the same
        // Width.
        for (int i = span.first; i < span.end; ++i)
            p.drawEllipse(at(i), line.Width, line.Width);
        return;
    }
    QPainterPath path(at(span.first));
    for (int i = span.first + 1; i < span.end; ++i)
        path.lineTo(at(i));
    if (line.Style == LineStyle::Bar) {
        // The area starts and ends on the origin line, so values below the origin are filled
        // upwards to it. It is painted before the stroke to keep the curve on top of its
        // translucent fill.
        QPainterPath area(Config.ConvertPoint(span.shift, 0));
        for (int i = span.first; i < span.end; ++i)
            area.lineTo(at(i));
        area.lineTo(Config.ConvertPoint(span.end - 1 - span.first + span.shift, 0));
        area.closeSubpath();
        QColor fill = line.Color();
        fill.setAlpha(0x50);
        p.fillPath(area, fill);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(line.Color(), line.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}
