#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>
#include <vector>

#include "Velkin/ChartControls/GraphExModel.h"
#include "Velkin/ChartControls/LineChangeEventArgs.h"
#include "Velkin/ChartControls/NameString.h"
#include "Velkin/ChartControls/GraphEx/GraphExVm.h"

class SteadyScrollBar;
class GraphExConfigView;
class GraphExPlot;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

// The waveform chart: named lines of values plotted against the sample number,
// with its settings panel, pause, clear, zoom, rulers, value tip and screenshot.
// Only the band of 1.4 plot widths around the visible window is turned into
// geometry, once per data batch or view change; painting replays it.
class GraphEx : public QWidget
{
    Q_OBJECT
public:
    explicit GraphEx(QWidget *parent = nullptr);
    ~GraphEx() override;

    // Appends a value to the first line of that name (dropped when there is none,
    // and when it is not finite).
    // Does not draw: call RedrawGraph once per batch.
    void GraphAddPoint(const QString &lineName, double point);
    void GraphAddPoint(const QString &lineName, const QList<double> &list);
    // While a batch is read in several passes of the event loop, its points ask
    // for no frame of their own: the batch ends with one.
    void HoldFrames(bool hold);
    void GraphAddLine(const QString &name, LineViewMode mode, LineStyle style, const QColor &color, float width);
    void GraphDeleteLine(const QString &name);
    void GraphDeleteAll();
    void GraphClear();
    void GraphRefresh();
    void GraphSetAxisSize(double x, double yBottom, double yTop);
    void GraphYAxisMode(bool iaAuto);
    double GraphGetYAxisSize() const { return 0; }
    int GraphLinesCount() const { return int(m_model.lines.size()); }
    int GraphGetMaxLineCounter() const { return m_model.GraphGetMaxLineCounter(); }
    void SetIsShowNewView(bool show);

    // Fits the scroll width, scrolls to the newest data when isToEnd, and rebuilds
    // the curves.
    void RedrawGraph(bool isToEnd = false);

    bool isPauseRefresh() const { return m_model.isPauseRefresh; }
    // Before painting: follows a range that points widened since the last
    // redraw; true when that rebuilt the band.
    bool PrepareFrame();
    NameString *NameStrings() const;
    GraphExConfigView *ConfigView() const { return m_configView; }
    GraphExVm *Vm() const { return m_vm; }
    const GraphExModel &Model() const { return m_model; }
    GraphExPlot *Plot() const { return m_plot; }

    // Buttons of the chart.
    void PauseBtn_Click(bool paused);
    void PauseBtnAuto_Click();
    void ClearBtn_Click();
    void ZoomBtn_Click();
    // Saves a picture of the chart where the user picks; false when cancelled.
    bool SaveScreenshot();

    // Pointer and keys on the plot; positions are relative to the plot area.
    void PlotPressed(QPointF pos, Qt::MouseButtons buttons);
    void PlotMoved(QPointF pos, Qt::MouseButtons buttons);
    void PlotReleased();
    void PlotDoubleClicked(QPointF pos);
    // X or Y held: zooms that range; Ctrl: zooms the view around pos; else scrolls.
    bool PlotWheel(QPointF pos, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The touch points still down (none: all lifted). One finger pans, drags a
    // ruler or the tip, and taps twice to show or hide the tip; two pinch-zoom.
    void PlotTouch(const QList<QPointF> &points, ulong timestamp);
    void PlotTouchEnded();
    // A touchpad pinch: delta is the change of scale (0.1 = 10 % larger).
    void PlotZoomGesture(QPointF pos, double delta);
    bool PlotKeyPressed(int key, bool autoRepeat);
    void PlotKeyReleased(int key, bool autoRepeat);
    void PlotFocusLost();
    void PlotResized();

    // Ruler positions (pixels in the plot) and their difference texts.
    double RulerX1() const { return m_x1; }
    double RulerX2() const { return m_x2; }
    double RulerY1() const { return m_y1; }
    double RulerY2() const { return m_y2; }
    QString TxtX() const { return m_txtX; }
    QString TxtY() const { return m_txtY; }
    QPointF TipPosition() const { return m_tipPos; }
    const std::vector<GraphExModel::TipEntry> &TipEntries() const { return m_tip; }
    bool IsTipVisible() const;
    bool IsRulerVisible() const;
    bool IsZoomButtonVisible() const;
    bool IsResumeButtonVisible() const;

    // Scroll offsets of the zoomed content, in screen pixels, and its zoom factor.
    void ScrollTo(double h, double v);
    void SetZoomFactor(double z);
    // The same, keeping the content under anchor (plot pixels) in place.
    void SetZoomFactor(double z, QPointF anchor);

signals:
    void NewViewClick();
    // A line was added or removed.
    void LinesChanged();

protected:
    void changeEvent(QEvent *) override;

private:
    void applyIcons();
    void ConfigView_LineChanged(const LineChangeEventArgs &e);
    void ConfigView_LinesLoaded(const QList<WaveInfo> &lines);
    // Gives a line the look a line record describes.
    void applyWave(LineInfo &l, const WaveInfo &w) const;
    void ConfigView_AxisChanged();
    void ConfigView_ThemeChanged();
    void ConfigView_FunctionButton(const QString &name);

    // Recomputes the ranges from the plot size and the panel's boxes.
    bool CalculateCoordinates();
    void ScrollViewer_ViewChanged();
    void UpdateCmdList();
    void rebuildBand();
    // The scroll width, offsets, band position and curves for the ranges in
    // force, as a redraw does; isToEnd scrolls to the newest data.
    void fitBand(bool isToEnd);
    void updateScrollBars();
    void CheckIsShowZoomBtn();
    void SetLineInfoRang(QPointF pos);
    void CheckLineInfoRange();
    void InitRulerRange();
    void SetRulerRange();
    void CheckRulerRange();
    void refreshLineNames();
    void notify(const QString &text);

    GraphExModel m_model;
    GraphExConfigView *m_configView;
    GraphExVm *m_vm;
    GraphExPlot *m_plot;
    SteadyScrollBar *m_hScroll;
    SteadyScrollBar *m_vScroll;
    QScrollArea *m_setPanel;
    QLabel *m_lineNames;
    QToolButton *m_pauseBtn;
    QPushButton *m_pauseBtnAuto;
    QPushButton *m_clearBtn;
    QPushButton *m_zoomBtn;
    QToolButton *m_setBtn;
    double m_hScale = 1.0;
    bool m_settingScroll = false;
    // Points widened the Y range after the coordinates were last computed.
    bool m_coordsStale = false;
    bool m_holdFrames = false;
    bool m_framePending = false;

    struct PressedInfo
    {
        QPointF Point;
        double hPressedoffset = 0;
        double vPressedoffset = 0;
        bool IsPressed = false;
        // 0 = scrolling, 1-4 = dragging ruler X1, X2, Y1, Y2, 5 = dragging the tip.
        int drag = 0;
    } pressedInfo;
    struct TouchInfo
    {
        int fingers = 0;
        bool pinched = false;
        QPointF centre;
        double spread = 0;
        // The last single-finger touch that may become a double tap.
        bool tapped = false;
        QPointF lastTap;
        ulong lastTapTime = 0;
    } m_touch;
    bool m_keyX = false;
    bool m_keyY = false;
    int m_wheelRemainder = 0;
    bool m_isPhoto = false;

    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
    QString m_txtX, m_txtY;
    QPointF m_tipPos;
    std::vector<GraphExModel::TipEntry> m_tip;
};
