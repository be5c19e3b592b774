#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <array>

class GraphEx;
class QPainter;

// The drawing surface of a chart: the Y labels at the left, the X labels below,
// the grid, the curves, the rulers and the value tip. The grid, the label panels
// and the plot (the grid with the curves drawn over it) are each kept in an opaque
// image and redrawn only when their inputs change, so a paint is three copies
// plus the rulers and the tip, and nothing is blended twice.
class GraphExPlot : public QWidget
{
    Q_OBJECT
public:
    static constexpr int XPanelHeight = 22;

    explicit GraphExPlot(GraphEx &owner, QWidget *parent = nullptr);

    // The band geometry changed: the curves pixmap is stale.
    void InvalidateCurves() { m_curvesValid = false; update(); }
    // The theme or the grid density changed: everything is drawn afresh.
    void InvalidateGrid()
    {
        m_gridValid = false;
        m_curvesValid = false;
        m_axes = QPixmap();
        update();
    }
    // Where the plot area (right of the Y labels) starts.
    double PlotLeft() const;
    QRectF TipRect() const { return m_tipRect; }

    // Draws everything into p (the widget's own paint and the benchmark).
    void Render(QPainter &p);

    // How many times the grid was drawn (for a new height, theme or density).
    long GridBuilds = 0;

protected:
    bool event(QEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void keyReleaseEvent(QKeyEvent *) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    void drawGrid(QPainter &p, const QSizeF &size) const;
    void drawAxes(QPainter &p) const;
    void drawCurves(QImage &image) const;
    // An image of size over the memory of store, which grows only with the widget:
    // the plot's width changes with the width of the Y labels, and fresh memory
    // for a plot costs milliseconds of page faults in the frame that first fills it.
    QImage viewInto(QImage &store, QSize size, qreal dpr) const;
    // The parts of the widget the plot image does not cover, and their labels.
    std::array<QRect, 3> panelRects(int plotX, QSize plotSize) const;
    void drawPanels(const std::array<QRect, 3> &panels, qreal dpr);
    void drawRulers(QPainter &p) const;
    void drawTip(QPainter &p);
    QPointF toPlot(QPointF widgetPos) const;

    GraphEx &m_owner;
    QImage m_gridStore, m_curvesStore;
    QImage m_grid;
    bool m_gridValid = false;
    // Both label panels; the part under the plot is not used.
    QPixmap m_axes;
    std::array<double, 8> m_axesKey{};
    // The grid with the curves over it.
    QImage m_curves;
    bool m_curvesValid = false;
    std::array<double, 5> m_curvesKey{};
    QRectF m_tipRect;
};
