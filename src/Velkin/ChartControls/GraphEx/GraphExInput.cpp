// Interaction of the chart: pause, clear, zoom, scrolling by drag, rulers and the
// value tip.
#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
#include <QToolButton>
#include <cmath>

#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/ChartControls/GraphEx/GraphExConfigView.h"
#include "Velkin/ChartControls/GraphEx/GraphExPlot.h"

namespace {
// A press up to 4 pixels to either side of a ruler takes hold of it.
constexpr double RulerGrip = 4;
}

bool GraphEx::IsTipVisible() const
{
    return m_configView->IsShowLineInfo();
}

bool GraphEx::IsRulerVisible() const
{
    return m_configView->IsShowRuler();
}

// isHidden() reports the button's own flag, so the answer holds even while the chart itself is not
// on screen.
bool GraphEx::IsZoomButtonVisible() const
{
    return !m_zoomBtn->isHidden();
}

bool GraphEx::IsResumeButtonVisible() const
{
    return !m_pauseBtnAuto->isHidden();
}

// Also called from code, hence setChecked to keep the button in step. Pausing leaves
// m_pauseBtnAuto as it is, since PlotMoved shows it just before; resuming hides it and redraws.
void GraphEx::PauseBtn_Click(bool paused)
{
    m_pauseBtn->setChecked(paused);
    m_model.SetPause(paused);
    applyIcons();
    if (!paused) {
        m_pauseBtnAuto->hide();
        RedrawGraph(true);
    }
}

void GraphEx::PauseBtnAuto_Click()
{
    PauseBtn_Click(false);
}

void GraphEx::ClearBtn_Click()
{
    GraphClear();
    m_model.axis.ResetYRange();
    RedrawGraph();
}

void GraphEx::ZoomBtn_Click()
{
    // Read before the zooms are reset, so that the middle of the old view can be restored.
    const double centre = (m_model.axis.ShowXLeft + m_model.axis.ShowXRight) / 2;
    m_model.axis.ZoomX = 1;
    m_model.axis.ZoomY = 1;
    m_model.ZoomFactor = 1;
    m_model.VerticalOffset = 0;
    if (CalculateCoordinates()) {
        m_model.SetFatherBorderWidth();
        // Turns the data position into content pixels and puts it in mid-plot: with centre 400,
        // K() 0.5 and ShowWidth 600 the offset is 800 - 300 = 500. std::clamp needs EndOffset() to
        // be no less than 0.
        m_model.HorizontalOffset = std::clamp(centre / m_model.K() - m_model.ShowWidth / 2, 0.0, m_model.EndOffset());
    }
    m_model.TranslateX = -1e9;
    RedrawGraph(false);
    CheckIsShowZoomBtn();
    SetRulerRange();
}

void GraphEx::CheckIsShowZoomBtn()
{
    // The tolerance absorbs rounding: zooming in and back out by 0.9 need not give exactly 1.
    const bool zoomed = std::fabs(m_model.ZoomFactor - 1) > 0.001 || std::fabs(m_model.axis.ZoomX - 1) > 0.001
                        || std::fabs(m_model.axis.ZoomY - 1) > 0.001;
    m_zoomBtn->setVisible(zoomed);
}

void GraphEx::SetZoomFactor(double z)
{
    SetZoomFactor(z, QPointF(m_model.ShowWidth / 2, m_model.ShowHeitht / 2));
}

void GraphEx::SetZoomFactor(double z, QPointF anchor)
{
    z = std::clamp(z, GraphExModel::MinZoomFactor, GraphExModel::MaxZoomFactor);
    // Example for the offsets below: going from 1 to 2 with offset 100 and anchor 200, content
    // pixel 300 moves to 600, and the new offset 300 * 2 - 200 = 400 shows it at 200 again.
    const double old = m_model.ZoomFactor;
    if (std::fabs(z - old) < 1e-9)
        return;
    // The content under the anchor stays under it.
    const double h = (m_model.HorizontalOffset + anchor.x()) * z / old - anchor.x();
    const double v = (m_model.VerticalOffset + anchor.y()) * z / old - anchor.y();
    m_model.ZoomFactor = z;
    m_model.TranslateX = -1e9; // the band covers a different window now
    // h and v are measured at the new zoom, so ZoomFactor has to be stored first.
    ScrollTo(h, v);
    CheckIsShowZoomBtn();
    SetRulerRange();
}

// Stores where the drag began and what it holds: 0 the view, 1 and 2 the vertical rulers, 3 and 4
// the horizontal ones, 5 the tip. PlotMoved acts on this until PlotReleased clears it.
void GraphEx::PlotPressed(QPointF pos, Qt::MouseButtons buttons)
{
    m_plot->setFocus(Qt::MouseFocusReason);
    pressedInfo.Point = pos;
    pressedInfo.hPressedoffset = m_model.HorizontalOffset;
    pressedInfo.vPressedoffset = m_model.VerticalOffset;
    pressedInfo.IsPressed = buttons & Qt::LeftButton;
    pressedInfo.drag = 0;
    // The tip is painted over the rulers, so it is tested first. Among rulers the first match
    // wins, so where two cross the vertical one moves.
    if (IsTipVisible() && m_plot->TipRect().contains(pos)) {
        pressedInfo.drag = 5;
    } else if (IsRulerVisible()) {
        if (std::fabs(pos.x() - m_x1) <= RulerGrip)
            pressedInfo.drag = 1;
        else if (std::fabs(pos.x() - m_x2) <= RulerGrip)
            pressedInfo.drag = 2;
        else if (std::fabs(pos.y() - m_y1) <= RulerGrip)
            pressedInfo.drag = 3;
        else if (std::fabs(pos.y() - m_y2) <= RulerGrip)
            pressedInfo.drag = 4;
    }
}

void GraphEx::PlotMoved(QPointF pos, Qt::MouseButtons buttons)
{
    // Runs without a button too, so the values follow the hovering pointer. They stay put while
    // the tip itself is dragged.
    if (IsTipVisible() && pressedInfo.drag != 5) {
        SetLineInfoRang(pos);
        m_plot->update();
    }
    if (!pressedInfo.IsPressed)
        return;
    const QPointF d = pos - pressedInfo.Point;
    switch (pressedInfo.drag) {
    case 1:
    case 2:
        (pressedInfo.drag == 1 ? m_x1 : m_x2) = pos.x();
        // Clamp first: the texts made by SetRulerRange must match the positions drawn.
        CheckRulerRange();
        SetRulerRange();
        m_plot->update();
        return;
    case 3:
    case 4:
        (pressedInfo.drag == 3 ? m_y1 : m_y2) = pos.y();
        CheckRulerRange();
        SetRulerRange();
        m_plot->update();
        return;
    case 5:
        m_tipPos += d;
        // The tip moves by increments, so the start point has to follow. From 100 to 110 to 115
        // adds 10 and 5; with a fixed start it would add 10 and 15.
        pressedInfo.Point = pos;
        CheckLineInfoRange();
        m_plot->update();
        return;
    default:
        break;
    }
    // Dragging towards older data pauses, so that the view stays where the user is.
    if (d.x() > 50 && m_configView->IsAutoPause() && m_model.HorizontalOffset > 0.001 && !m_model.isPauseRefresh) {
        m_pauseBtnAuto->show();
        PauseBtn_Click(true);
    }
    // Scrolls from the offsets at the press, not the current ones, so repeated moves do not add
    // up: pressed at offset 300, a drag of 40 to the right asks for 260.
    if (buttons & Qt::LeftButton)
        ScrollTo(pressedInfo.hPressedoffset - d.x(), pressedInfo.vPressedoffset - d.y());
}

void GraphEx::PlotReleased()
{
    pressedInfo.IsPressed = false;
    pressedInfo.drag = 0;
}

void GraphEx::PlotDoubleClicked(QPointF pos)
{
    if (IsTipVisible()) {
        m_configView->SetIsShowLineInfo(false);
        return;
    }
    m_tipPos = pos;
    CheckLineInfoRange();
    SetLineInfoRang(pos);
    m_configView->SetIsShowLineInfo(true);
}

// Without X, Y or Ctrl the wheel scrolls sideways. With X or Y held it zooms the axes, and those
// keys take precedence over Ctrl, which zooms the whole view.
bool GraphEx::PlotWheel(QPointF pos, QPoint angleDelta, Qt::KeyboardModifiers modifiers)
{
    const bool viewZoom = !m_keyX && !m_keyY && (modifiers & Qt::ControlModifier);
    if (!m_keyX && !m_keyY && !viewZoom) {
        const int d = angleDelta.x() != 0 ? angleDelta.x() : angleDelta.y();
        ScrollTo(m_model.HorizontalOffset - d, m_model.VerticalOffset);
        return true;
    }
    // One zoom step per 120 units: fine wheels and touchpads send small deltas, and
    // a sideways scroll is no step at all.
    m_wheelRemainder += angleDelta.y();
    // Three deltas of 50 give no step, no step, then one with 30 left over. Division truncates
    // towards zero, so -150 likewise gives -1 and leaves -30.
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder -= steps * 120;
    if (steps == 0 || !m_model.IsValid())
        return true;
    if (viewZoom) {
        // Ctrl+wheel zooms the view as the A and Z keys do, around the pointer.
        SetZoomFactor(m_model.ZoomFactor / std::pow(0.9, steps), pos);
        return true;
    }
    const double z = m_model.ZoomFactor;
    const double rangeBefore = m_model.Range();
    // The data position under the pointer, taken before WheelZoom changes the range.
    const double X = rangeBefore / m_model.ShowWidth * ((m_model.HorizontalOffset + pos.x()) / z);
    for (int i = 0; i < std::abs(steps); ++i)
        m_model.WheelZoom(m_keyX, m_keyY, steps > 0);
    if (!CalculateCoordinates())
        return true;
    m_model.SetFatherBorderWidth();
    const double range = m_model.Range();
    // Solves the formula for X for the offset. With width 500, zoom 1, pointer at 50 and offset
    // 100, a range of 1000 gives X = 300; once the range is 500 the offset becomes 250, and 250 +
    // 50 is again 300.
    const double offset = (X - (range / z) / m_model.ShowWidth * pos.x()) * m_model.ShowWidth / range * z;
    m_model.HorizontalOffset = std::clamp(offset, 0.0, m_model.EndOffset());
    m_model.TranslateX = -1e9;
    RedrawGraph(false);
    CheckIsShowZoomBtn();
    SetRulerRange();
    return true;
}

// X and Y only set flags that PlotWheel reads, so auto-repeat does no harm; A and Z zoom again on
// each repeat. False lets the widget handle the key.
bool GraphEx::PlotKeyPressed(int key, bool autoRepeat)
{
    switch (key) {
    case Qt::Key_X:
        m_keyX = true;
        return true;
    case Qt::Key_Y:
        m_keyY = true;
        return true;
    case Qt::Key_A:
        SetZoomFactor(m_model.ZoomFactor / 0.9);
        return true;
    case Qt::Key_Z:
        SetZoomFactor(m_model.ZoomFactor * 0.9);
        return true;
    default:
        Q_UNUSED(autoRepeat);
        return false;
    }
}

void GraphEx::PlotKeyReleased(int key, bool autoRepeat)
{
    // A held key may send repeated releases, which must not end the axis zoom.
    if (autoRepeat)
        return;
    if (key == Qt::Key_X)
        m_keyX = false;
    else if (key == Qt::Key_Y)
        m_keyY = false;
}

void GraphEx::PlotFocusLost()
{
    // A key released while another window had the focus never reaches us.
    m_keyX = false;
    m_keyY = false;
    m_wheelRemainder = 0;
}

// Takes the fingers still down and plays a single one as the left mouse button. m_touch.fingers is
// the count at the previous call, which tells a new contact from a move.
void GraphEx::PlotTouch(const QList<QPointF> &points, ulong timestamp)
{
    if (points.isEmpty()) {
        if (m_touch.fingers == 1)
            PlotReleased();
        m_touch.fingers = 0;
        return;
    }
    if (points.size() == 1) {
        // After a pinch the remaining finger does not pan: the view would jump.
        if (m_touch.pinched)
            return;
        if (m_touch.fingers == 0) {
            m_touch.fingers = 1;
            const QPointF d = points[0] - m_touch.lastTap;
            const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
            const double near = 2.0 * QGuiApplication::styleHints()->startDragDistance();
            const bool second = m_touch.tapped && timestamp - m_touch.lastTapTime <= ulong(interval)
                                && std::hypot(d.x(), d.y()) <= near;
            // A second tap clears the flag, so a third one starts a new pair instead of toggling
            // the tip again.
            m_touch.tapped = !second;
            m_touch.lastTap = points[0];
            m_touch.lastTapTime = timestamp;
            PlotPressed(points[0], Qt::LeftButton);
            if (second)
                PlotDoubleClicked(points[0]);
        } else {
            if (std::hypot(points[0].x() - m_touch.lastTap.x(), points[0].y() - m_touch.lastTap.y())
                > QGuiApplication::styleHints()->startDragDistance())
                m_touch.tapped = false; // a drag is no tap
            PlotMoved(points[0], Qt::LeftButton);
        }
        return;
    }
    // Two fingers: zoom by their spread around their middle, and pan as the
    // middle moves.
    const QPointF centre = (points[0] + points[1]) / 2;
    const double spread = std::hypot(points[0].x() - points[1].x(), points[0].y() - points[1].y());
    if (m_touch.fingers < 2) {
        if (m_touch.fingers == 1)
            PlotReleased();
        m_touch.fingers = 2;
        m_touch.pinched = true;
        m_touch.tapped = false;
    } else if (m_touch.spread > 1 && spread > 1) {
        // Zooms around the previous middle, then pans by its movement, so the content stays
        // between the fingers. A spread going from 100 to 150 multiplies the zoom by 1.5.
        SetZoomFactor(m_model.ZoomFactor * spread / m_touch.spread, m_touch.centre);
        const QPointF move = centre - m_touch.centre;
        ScrollTo(m_model.HorizontalOffset - move.x(), m_model.VerticalOffset - move.y());
    }
    // Updated on every two-finger call, so each change is relative to the last; the first call
    // only records.
    m_touch.centre = centre;
    m_touch.spread = spread;
}

void GraphEx::PlotTouchEnded()
{
    PlotTouch({}, 0);
    // Cleared only here, so a finger left over from a pinch stays ignored until the whole touch
    // ends.
    m_touch.pinched = false;
}

void GraphEx::PlotZoomGesture(QPointF pos, double delta)
{
    SetZoomFactor(m_model.ZoomFactor * (1 + delta), pos);
}

void GraphEx::SetLineInfoRang(QPointF pos)
{
    m_tip = m_model.LineTipAt(pos.x());
}

void GraphEx::CheckLineInfoRange()
{
    const QSizeF tip = m_plot->TipRect().size();
    // The inner max keeps the bounds in order when the tip is wider than the plot; it then sits at
    // 0.
    m_tipPos.setX(std::clamp(m_tipPos.x(), 0.0, std::max(0.0, m_model.ShowWidth - tip.width())));
    m_tipPos.setY(std::clamp(m_tipPos.y(), 0.0, std::max(0.0, m_model.ShowHeitht - tip.height())));
}

void GraphEx::InitRulerRange()
{
    // Both positions near 0 count as not yet placed. A plot 800 wide gets rulers at 200 and 600.
    if (std::fabs(m_x1) < 0.1 && std::fabs(m_x2) < 0.1) {
        m_x1 = m_model.ShowWidth * 0.25;
        m_x2 = m_model.ShowWidth * 0.75;
    }
    if (std::fabs(m_y1) < 0.1 && std::fabs(m_y2) < 0.1) {
        m_y1 = m_model.ShowHeitht * 0.25;
        m_y2 = m_model.ShowHeitht * 0.75;
    }
}

void GraphEx::CheckRulerRange()
{
    const double w = std::max(0.0, m_model.ShowWidth - 1), h = std::max(0.0, m_model.ShowHeitht - 1);
    m_x1 = std::clamp(m_x1, 0.0, w);
    m_x2 = std::clamp(m_x2, 0.0, w);
    m_y1 = std::clamp(m_y1, 0.0, h);
    m_y2 = std::clamp(m_y2, 0.0, h);
}

// Needed after each zoom as well as each ruler move, since the same pixel distance then spans a
// different amount of data.
void GraphEx::SetRulerRange()
{
    if (!m_model.IsValid())
        return;
    m_txtX = QStringLiteral("△X=") + m_model.RulerDX(m_x1, m_x2);
    m_txtY = QStringLiteral("△Y=") + m_model.RulerDY(m_y1, m_y2);
}
