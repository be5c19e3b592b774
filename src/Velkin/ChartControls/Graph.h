#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <vector>

#include "Velkin/ChartControls/AxisConfig.h"
#include "Velkin/ChartControls/ChartEnums.h"
#include "Velkin/ChartControls/LineData.h"
#include "Velkin/ChartControls/PlaybackType.h"

class GraphCanvas;
class QPainter;
class QScrollBar;

// The older, simpler chart: named series plotted against their point index over a
// grid, with X and Y labels, a centred or bottom Y origin, and a playback mode in
// which a scroll bar picks the stretch of recorded points shown. Lines of the XY
// kind are kept but not drawn. GUI thread only.
class Graph : public QWidget
{
    Q_OBJECT
public:
    explicit Graph(QWidget *parent = nullptr);
    ~Graph() override;

    AxisConfig Config;
    PlaybackType PlayBack;

    const std::vector<LineData> &Lines() const { return m_lines; }
    const QFont &Font() const { return m_font; }
    void SetFont(const QFont &font);

    void GraphAddLine(const QString &name, LineViewMode mode, LineStyle style, const QColor &color, float width);
    void GraphDeleteLine(const QString &name);
    void GraphDeleteAll();
    void GraphClear();
    // Points of a name without a line are ignored; points with a non-finite
    // coordinate are skipped. Nothing is redrawn until GraphRefresh.
    void GraphAddPoint(const QString &name, QPointF point);
    void GraphAddPoint(const QString &name, const QList<QPointF> &points);
    // Redraw the curves; nothing happens during playback.
    void GraphRefresh();
    void GraphRefreshYT();
    void GraphRefreshXY();
    void GraphYAxisMode(int mode);
    // False (and nothing changes) unless both sizes are finite and above 0.
    bool GraphSetAxisSize(double x, double y);
    double GraphGetXAxisSize() const { return Config.AxisSize.x(); }
    double GraphGetYAxisSize() const { return Config.AxisSize.y(); }
    int GraphLinesCount() const { return int(m_lines.size()); }
    int GraphGetMaxLineCounter() const;

    bool IsPlayback() const { return isPlayback; }
    void SetIsPlayback(bool on);

    void AllRepaint();
    // Takes the background and axis layers down; the chart then draws only curves.
    void Dispose();

    // The layers, for tests and for owners that place the chart.
    GraphCanvas *YTPanel() const { return m_ytPanel; }
    GraphCanvas *XYPanel() const { return m_xyPanel; }
    QWidget *GraphPanel() const { return m_graphPanel; }
    QScrollBar *ScrollViewerPlayback() const { return m_scrollPlayback; }
    // The scrolled length in pixels during playback.
    double BorderPlaybackWidth() const { return m_borderPlaybackWidth; }

signals:
    void LinesChanged();

protected:
    void showEvent(QShowEvent *) override;

private:
    LineData *find(const QString &name);
    void linesChanged();
    void PlayBackInit();
    void updatePlaybackRange();
    int startAt(int offset) const;
    void ScrollViewerPlayback_ViewChanged(int value);

    void _DrawBgGrid(QPainter &p, const QSize &size) const;
    void _DrawXPanel(QPainter &p, const QSize &size) const;
    void _DrawYPanel(QPainter &p, const QSize &size) const;
    void _DrawLineNames(QPainter &p, const QSize &size) const;
    void YTPanel_Draw(QPainter &p, const QSize &size);
    void _DrawYT(QPainter &p, const LineData &line) const;
    int yPanelWidth() const;

    std::vector<LineData> m_lines;
    QFont m_font;
    bool isPlayback = false;
    double m_borderPlaybackWidth = 0;

    QPointer<GraphCanvas> m_yAxisPanel;
    QPointer<GraphCanvas> m_xAxisPanel;
    QPointer<GraphCanvas> m_backgroundPanel;
    GraphCanvas *m_xyPanel = nullptr;
    GraphCanvas *m_ytPanel = nullptr;
    GraphCanvas *m_lineName = nullptr;
    QWidget *m_graphPanel = nullptr;
    QScrollBar *m_scrollPlayback = nullptr;
};
