#include "Velkin/ChartControls/GraphEx/GraphExPlot.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/ChartControls/GraphEx/GraphExConfigView.h"
#include "Velkin/ChartControls/GraphEx/GraphExDenseTrace.h"
#include "Velkin/UserControls/NotificationDialog.h"

GraphExPlot::GraphExPlot(GraphEx &owner, QWidget *parent) : QWidget(parent), m_owner(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 140);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
}

double GraphExPlot::PlotLeft() const
{
    return m_owner.Model().axis.YPanelWidth;
}

QPointF GraphExPlot::toPlot(QPointF widgetPos) const
{
    return widgetPos - QPointF(PlotLeft(), 0);
}

void GraphExPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    try {
        Render(p);
    } catch (const std::exception &e) {
        NotificationDialog(this).Show(QStringLiteral("Drawing -> ") + QString::fromLocal8Bit(e.what()));
    }
}

void GraphExPlot::Render(QPainter &p)
{
    if (m_owner.PrepareFrame())
        m_curvesValid = false;
    const GraphExModel &m = m_owner.Model();
    const GraphExTheme theme = m_owner.ConfigView()->Theme();
    const double left = PlotLeft();
    const QRectF plot(left, 0, width() - left, height() - XPanelHeight);

    const qreal dpr = devicePixelRatioF();
    const QSize gridSize = plot.size().toSize();
    // The grid starts at the plot's left edge and its middle: drawn as wide as the
    // widget, it serves every width the Y labels leave to the plot.
    const QSize fullGrid(width(), gridSize.height());
    if (!m_gridValid || m_gridStore.size() != fullGrid * dpr || m_gridStore.devicePixelRatio() != dpr) {
        if (m_gridStore.size() != fullGrid * dpr)
            m_gridStore = QImage(fullGrid * dpr, QImage::Format_RGB32);
        m_gridStore.setDevicePixelRatio(dpr);
        QPainter g(&m_gridStore);
        drawGrid(g, fullGrid);
        ++GridBuilds;
        m_gridValid = true;
        m_grid = QImage();
    }
    if (m_grid.size() != gridSize * dpr || m_grid.devicePixelRatio() != dpr) {
        m_grid = viewInto(m_gridStore, gridSize * dpr, dpr);
        m_curves = viewInto(m_curvesStore, gridSize * dpr, dpr);
        m_curvesValid = false;
    }
    // The painter puts an image given at a fractional position on the nearest pixel.
    const QPoint plotAt(qRound(left), 0);
    if (!m.IsValid()) {
        p.fillRect(rect(), theme.GridAxisColor);
        p.drawImage(plotAt, m_grid);
        return;
    }

    const std::array<double, 8> axesKey{m.axis.ShowXLeft, m.axis.ShowXRight, m.axis.ShowYTop, m.axis.ShowYBottom,
                                        left, double(width()), double(height()),
                                        double(m_owner.ConfigView()->IsLightTheme())};
    const std::array<QRect, 3> panels = panelRects(plotAt.x(), gridSize);
    if (m_axes.isNull() || axesKey != m_axesKey || m_axes.devicePixelRatio() != dpr) {
        drawPanels(panels, dpr);
        m_axesKey = axesKey;
    }
    for (const QRect &r : panels)
        if (!r.isEmpty())
            p.drawPixmap(r, m_axes, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));

    const std::array<double, 5> curvesKey{m.HorizontalOffset, m.VerticalOffset, m.ZoomFactor, plot.width(),
                                          plot.height()};
    if (!m_curvesValid || curvesKey != m_curvesKey) {
        // The grid is copied, not shared: the image keeps its memory from frame to frame.
        const size_t rowBytes = size_t(m_grid.width()) * 4;
        for (int y = 0; y < m_grid.height(); ++y)
            std::memcpy(m_curves.scanLine(y), m_grid.constScanLine(y), rowBytes);
        drawCurves(m_curves);
        m_curvesKey = curvesKey;
        m_curvesValid = true;
    }
    p.drawImage(plotAt, m_curves);

    p.save();
    p.setClipRect(plot);
    p.translate(plot.topLeft());
    if (m_owner.IsRulerVisible())
        drawRulers(p);
    if (m_owner.IsTipVisible())
        drawTip(p);
    else
        m_tipRect = QRectF();
    p.restore();
}

QImage GraphExPlot::viewInto(QImage &store, QSize size, qreal dpr) const
{
    if (store.width() < size.width() || store.height() < size.height() || store.devicePixelRatio() != dpr) {
        store = QImage(size.expandedTo(this->size() * dpr), QImage::Format_RGB32);
        store.setDevicePixelRatio(dpr);
    }
    QImage view(store.bits(), size.width(), size.height(), store.bytesPerLine(), QImage::Format_RGB32);
    view.setDevicePixelRatio(dpr);
    return view;
}

std::array<QRect, 3> GraphExPlot::panelRects(int plotX, QSize plotSize) const
{
    // The Y labels, the X labels, and what the rounded plot leaves at the right.
    return {QRect(0, 0, plotX, height()), QRect(plotX, plotSize.height(), width() - plotX, height() - plotSize.height()),
            QRect(plotX + plotSize.width(), 0, width() - plotX - plotSize.width(), plotSize.height())};
}

void GraphExPlot::drawPanels(const std::array<QRect, 3> &panels, qreal dpr)
{
    // Opaque, reused while the size holds: a fresh or a transparent pixmap per frame
    // costs more than the labels.
    if (m_axes.size() != size() * dpr || m_axes.devicePixelRatio() != dpr) {
        m_axes = QPixmap(size() * dpr);
        m_axes.setDevicePixelRatio(dpr);
    }
    QPainter a(&m_axes);
    const GraphExTheme theme = m_owner.ConfigView()->Theme();
    for (const QRect &r : panels)
        a.fillRect(r, theme.GridAxisColor);
    a.setFont(font());
    drawAxes(a);
}

void GraphExPlot::drawGrid(QPainter &p, const QSizeF &size) const
{
    const GraphExTheme theme = m_owner.ConfigView()->Theme();
    const bool less = m_owner.ConfigView()->IsLessGrid();
    const double W = size.width(), H = size.height();
    // At one device pixel per pixel everything is filled as whole-pixel rectangles:
    // the painter sends a rectangle with a fractional edge, and each half-pixel
    // line, through span fills that it hands to threads. Its half-pixel lines are
    // one pixel wide at half the alpha; the rectangles give the same pixels.
    const bool plain = p.device()->devicePixelRatioF() == 1 && p.transform().isIdentity();
    if (plain)
        p.fillRect(QRect(QPoint(0, 0), size.toSize()), theme.GridBackground);
    else
        p.fillRect(QRectF(QPointF(0, 0), size), theme.GridBackground);
    if (!m_owner.ConfigView()->IsShowGrid())
        return;
    auto half = [](QColor c) {
        c.setAlpha(c.alpha() / 2);
        return c;
    };
    const QColor majorFill = half(theme.GridColorLight), minorFill = half(theme.GridColorDark);
    const int columns = int(std::ceil(W)), rows = int(std::ceil(H));
    QPen major(theme.GridColorLight, 0.5), minor(theme.GridColorDark, 0.5);
    auto vertical = [&](int i, bool isMajor) {
        if (plain) {
            p.fillRect(QRect(10 * i, 0, 1, rows), isMajor ? majorFill : minorFill);
            return;
        }
        p.setPen(isMajor ? major : minor);
        p.drawLine(QPointF(10.0 * i, 0), QPointF(10.0 * i, H));
    };
    auto horizontal = [&](double y, bool isMajor) {
        if (plain) {
            // A line at a half pixel lands on the pixel above.
            p.fillRect(QRect(0, int(std::ceil(y - 0.5)), columns, 1), isMajor ? majorFill : minorFill);
            return;
        }
        p.setPen(isMajor ? major : minor);
        p.drawLine(QPointF(0, y), QPointF(W, y));
    };
    for (int i = 1; i < W / 10; ++i) {
        const bool isMajor = i % 10 == 0;
        if (!isMajor && less)
            continue;
        vertical(i, isMajor);
    }
    const double h = H / 2;
    for (int j = 0; j < h / 10; ++j) {
        const bool isMajor = j % 5 == 0;
        if (!isMajor && less)
            continue;
        horizontal(h - 10.0 * j, isMajor);
        if (j > 0)
            horizontal(h + 10.0 * j, isMajor);
    }
}

void GraphExPlot::drawAxes(QPainter &p) const
{
    const GraphExModel &m = m_owner.Model();
    const GraphExTheme theme = m_owner.ConfigView()->Theme();
    const QFontMetricsF fm(p.font());
    const double left = PlotLeft();
    p.setPen(theme.AxisText);

    const double W = m.ShowWidth, H = m.ShowHeitht;
    const double xstep = (m.axis.ShowXRight - m.axis.ShowXLeft) / W * 100;
    for (int i = 0; i < W / 100; ++i) {
        const QString s = GraphExModel::FormatAxis(m.axis.ShowXLeft + i * xstep);
        const double tw = fm.horizontalAdvance(s);
        // The last label ends at the right edge rather than being cut by it.
        const double x = std::min(i == 0 ? 0 : 100.0 * i - tw / 2, W - tw - 2);
        p.drawText(QPointF(left + x, H + 1 + fm.ascent()), s);
    }
    const double ystep = (m.axis.ShowYTop - m.axis.ShowYBottom) / H * 50;
    const double mid = m.axis.ShowYTop - (m.axis.ShowYTop - m.axis.ShowYBottom) / 2;
    const double h = H / 2;
    auto label = [&](double value, double row) {
        const QString s = GraphExModel::FormatAxis(value);
        const double tw = fm.horizontalAdvance(s);
        // Labels near the top or bottom edge move inside instead of being cut.
        const double top = std::clamp(row - fm.height() / 2 - 1, 1.0, std::max(1.0, height() - fm.height()));
        p.drawText(QPointF(left - tw - 3, top + fm.ascent()), s);
    };
    for (int j = 0; j < h / 50; ++j) {
        label(mid + j * ystep, h - 50.0 * j);
        if (j > 0)
            label(mid - j * ystep, h + 50.0 * j);
    }
}


void GraphExPlot::drawCurves(QImage &image) const
{
    const GraphExModel &m = m_owner.Model();
    const double z = m.ZoomFactor;
    // Dense data at scale 1 goes straight into the image as vertical runs.
    const bool unscaled = std::fabs(z - 1) < 1e-9 && image.devicePixelRatio() == 1;
    const bool dense = m.K() > 2 && unscaled;
    // Make sure the image is detached before the painter holds it.
    image.bits();
    QPainter p(&image);
    // Band coordinates are content pixels from the band's left edge; the content
    // is shown at scale z and scrolled by the offsets.
    p.translate(-m.HorizontalOffset, -m.VerticalOffset);
    p.scale(z, z);
    p.translate(m.TranslateX, 0);
    // The band is 1.4 plot widths wide: only the part inside the image is drawn,
    // with a point beyond each edge so that segments across the edges are kept.
    // Band points run left to right.
    const double bandLeft = m.HorizontalOffset / z - m.TranslateX;
    const double bandRight = (m.HorizontalOffset + image.width() / image.devicePixelRatio()) / z - m.TranslateX;
    const auto &band = m.Band();
    // Column-run traces that follow one another are drawn together, before
    // anything the painter draws over them.
    std::vector<DenseTrace> runs;
    // The steep stretches the runs are drawn from; a deque keeps them in place.
    std::deque<QPolygonF> pieces;
    auto drawRuns = [&] {
        DrawDenseTraces(image, runs);
        runs.clear();
    };
    for (size_t i = 0; i < band.size() && i < m.lines.size(); ++i) {
        const QPolygonF &all = band[i];
        if (all.isEmpty())
            continue;
        const LineInfo &line = m.lines[i];
        const double w = line.Width / z;
        const double reach = 2 * w + 1;
        auto byX = [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); };
        auto first = std::lower_bound(all.cbegin(), all.cend(), QPointF(bandLeft - reach, 0), byX);
        auto last = std::upper_bound(first, all.cend(), QPointF(bandRight + reach, 0), byX);
        if (first != all.cbegin())
            --first;
        if (last != all.cend())
            ++last;
        const QPointF *pts = &*first;
        const int count = int(last - first);
        // Dense runs are vertical strokes: antialiasing only blurs them.
        p.setRenderHint(QPainter::Antialiasing, m.K() <= 2);
        switch (line.Style) {
        case LineStyle::Dot:
            drawRuns();
            p.setPen(Qt::NoPen);
            p.setBrush(line.color());
            p.setRenderHint(QPainter::Antialiasing, true);
            for (int k = 0; k < count; ++k)
                p.drawEllipse(pts[k], w, w);
            break;
        case LineStyle::Bar: {
            const double zero = m.ConvertPointY(0);
            QPolygonF area;
            area.reserve(count + 2);
            area << QPointF(pts[0].x(), zero);
            for (int k = 0; k < count; ++k)
                area << pts[k];
            area << QPointF(pts[count - 1].x(), zero);
            QColor fill = line.color();
            fill.setAlpha(0x50);
            drawRuns();
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPolygon(area);
            [[fallthrough]];
        }
        case LineStyle::Line: {
            // Width / zoom in content units is Width on screen: a cosmetic pen of
            // Width draws the same and takes the rasteriser's fast path.
            QPen pen(line.color(), line.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            pen.setCosmetic(true);
            auto stroke = [&](const QPointF *from, int n) {
                drawRuns();
                p.setBrush(Qt::NoBrush);
                p.setPen(pen);
                if (n == 1)
                    p.drawPoint(from[0]);
                else
                    p.drawPolyline(from, n);
            };
            auto asRuns = [&](const QPolygonF *points) {
                runs.push_back({points, m.TranslateX - m.HorizontalOffset, -m.VerticalOffset, line.color(), line.Width});
            };
            if (dense) {
                asRuns(&all);
                break;
            }
            if (!unscaled) {
                stroke(pts, count);
                break;
            }
            // Steep, noisy stretches ink most of the plot: the painter's stroker
            // costs a core there (its span fills are handed to threads), the runs
            // do not, and antialiasing near-vertical strokes shows nothing. The
            // look is the stretch's own (see IsSteepStretch), so it stays put
            // while the trace scrolls. Each stretch draws on to the first point of
            // the next, so the segment between them is drawn once.
            const auto &stretches = m.BandStretches()[i];
            if (stretches.size() == 1) {
                if (stretches[0].steep)
                    asRuns(&all);
                else
                    stroke(pts, count);
                break;
            }
            const QPointF *end = pts + count;
            for (size_t s = 0; s < stretches.size(); ++s) {
                const double to = s + 1 < stretches.size() ? stretches[s + 1].x : 1e300;
                const QPointF *a = std::lower_bound(pts, end, QPointF(stretches[s].x, 0), byX);
                const QPointF *b = std::lower_bound(a, end, QPointF(to, 0), byX);
                if (a == end || a == b)
                    continue;
                const int n = int(b - a) + (b != end ? 1 : 0);
                if (!stretches[s].steep) {
                    stroke(a, n);
                    continue;
                }
                pieces.emplace_back(a, a + n);
                asRuns(&pieces.back());
            }
            break;
        }
        }
    }
    drawRuns();
}

void GraphExPlot::drawRulers(QPainter &p) const
{
    const GraphExModel &m = m_owner.Model();
    const QColor xc = m_owner.Vm()->XRulerBrush().color();
    const QColor yc = m_owner.Vm()->YRulerBrush().color();
    p.setPen(QPen(xc, 1, Qt::DashLine));
    p.drawLine(QPointF(m_owner.RulerX1(), 0), QPointF(m_owner.RulerX1(), m.ShowHeitht));
    p.drawLine(QPointF(m_owner.RulerX2(), 0), QPointF(m_owner.RulerX2(), m.ShowHeitht));
    p.drawText(QPointF(8, 16), m_owner.TxtX());
    p.setPen(QPen(yc, 1, Qt::DashLine));
    p.drawLine(QPointF(0, m_owner.RulerY1()), QPointF(m.ShowWidth, m_owner.RulerY1()));
    p.drawLine(QPointF(0, m_owner.RulerY2()), QPointF(m.ShowWidth, m_owner.RulerY2()));
    p.drawText(QPointF(8, 32), m_owner.TxtY());
}

void GraphExPlot::drawTip(QPainter &p)
{
    const QFontMetricsF fm(p.font());
    const auto &entries = m_owner.TipEntries();
    QStringList texts;
    QList<QColor> colors;
    if (entries.empty()) {
        texts << QStringLiteral("No Line");
        colors << QColor("gold");
    }
    for (const auto &e : entries) {
        texts << e.Text;
        colors << e.Color;
    }
    double w = 0;
    for (const QString &t : texts)
        w = std::max(w, fm.horizontalAdvance(t));
    const QRectF box(m_owner.TipPosition(), QSizeF(w + 12, fm.height() * texts.size() + 8));
    // Opaque: curves under the tip must not show through its text.
    const GraphExTheme theme = m_owner.ConfigView()->Theme();
    p.fillRect(box, theme.TipBackground);
    p.setPen(theme.GridColorLight);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    for (int i = 0; i < texts.size(); ++i) {
        p.setPen(colors[i]);
        p.drawText(QPointF(box.left() + 6, box.top() + 4 + fm.ascent() + i * fm.height()), texts[i]);
    }
    m_tipRect = box;
}

void GraphExPlot::resizeEvent(QResizeEvent *)
{
    m_owner.PlotResized();
}

void GraphExPlot::mousePressEvent(QMouseEvent *e)
{
    m_owner.PlotPressed(toPlot(e->position()), e->buttons());
}

void GraphExPlot::mouseMoveEvent(QMouseEvent *e)
{
    m_owner.PlotMoved(toPlot(e->position()), e->buttons());
}

void GraphExPlot::mouseReleaseEvent(QMouseEvent *)
{
    m_owner.PlotReleased();
}

void GraphExPlot::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_owner.PlotDoubleClicked(toPlot(e->position()));
}

void GraphExPlot::wheelEvent(QWheelEvent *e)
{
    if (m_owner.PlotWheel(toPlot(e->position()), e->angleDelta(), e->modifiers()))
        e->accept();
    else
        e->ignore();
}

bool GraphExPlot::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *t = static_cast<QTouchEvent *>(e);
        if (e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel) {
            m_owner.PlotTouchEnded();
        } else {
            QList<QPointF> down;
            for (const QEventPoint &pt : t->points())
                if (pt.state() != QEventPoint::Released)
                    down << toPlot(pt.position());
            m_owner.PlotTouch(down, t->timestamp());
        }
        e->accept();
        return true;
    }
    case QEvent::NativeGesture: {
        auto *g = static_cast<QNativeGestureEvent *>(e);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            m_owner.PlotZoomGesture(toPlot(g->position()), g->value());
            e->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(e);
}

void GraphExPlot::keyPressEvent(QKeyEvent *e)
{
    if (!m_owner.PlotKeyPressed(e->key(), e->isAutoRepeat()))
        QWidget::keyPressEvent(e);
}

void GraphExPlot::keyReleaseEvent(QKeyEvent *e)
{
    m_owner.PlotKeyReleased(e->key(), e->isAutoRepeat());
    QWidget::keyReleaseEvent(e);
}

void GraphExPlot::focusOutEvent(QFocusEvent *e)
{
    m_owner.PlotFocusLost();
    QWidget::focusOutEvent(e);
}
