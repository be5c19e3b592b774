#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <array>

class GraphEx;
class QPainter;

// The drawing surface of a chart: the Y labels at the left, the X labels below,
// the grid, the curves, the rulers and the value tip. The grid, the labels and
// the curves are each kept in a pixmap and redrawn only when their inputs change,
// so a paint for a ruler or the tip is a few blits.
class GraphExPlot : public QWidget
{
    Q_OBJECT
public:
    static constexpr int XPanelHeight = 22;

    explicit GraphExPlot(GraphEx &owner, QWidget *parent = nullptr);

    // The band geometry changed: the curves pixmap is stale.
    void InvalidateCurves() { m_curvesValid = false; update(); }
    // The theme or the grid density changed.
    void InvalidateGrid() { m_gridValid = false; update(); }
    // Where the plot area (right of the Y labels) starts.
    double PlotLeft() const;
    QRectF TipRect() const { return m_tipRect; }

    // Draws everything into p (the widget's own paint and the benchmark).
    void Render(QPainter &p);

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
    void drawRulers(QPainter &p) const;
    void drawTip(QPainter &p);
    QPointF toPlot(QPointF widgetPos) const;

    GraphEx &m_owner;
    QPixmap m_grid;
    bool m_gridValid = false;
    QSize m_gridSize;
    QPixmap m_axes;
    std::array<double, 8> m_axesKey{};
    QImage m_curves;
    bool m_curvesValid = false;
    std::array<double, 5> m_curvesKey{};
    QRectF m_tipRect;
};
