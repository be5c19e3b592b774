// Interaction of the chart: pause, clear, zoom, scrolling by drag, rulers and the
// value tip.
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <cmath>

#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/ChartControls/GraphEx/GraphExConfigView.h"
#include "Velkin/ChartControls/GraphEx/GraphExPlot.h"

namespace {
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

bool GraphEx::IsZoomButtonVisible() const
{
    return !m_zoomBtn->isHidden();
}

bool GraphEx::IsResumeButtonVisible() const
{
    return !m_pauseBtnAuto->isHidden();
}

void GraphEx::PauseBtn_Click(bool paused)
{
    m_pauseBtn->setChecked(paused);
    m_model.SetPause(paused);
    if (paused) {
        m_pauseBtn->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    } else {
        m_pauseBtnAuto->hide();
        m_pauseBtn->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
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
    const double centre = (m_model.axis.ShowXLeft + m_model.axis.ShowXRight) / 2;
    m_model.axis.ZoomX = 1;
    m_model.axis.ZoomY = 1;
    m_model.ZoomFactor = 1;
    m_model.VerticalOffset = 0;
    if (CalculateCoordinates()) {
        m_model.SetFatherBorderWidth();
        m_model.HorizontalOffset = std::clamp(centre / m_model.K() - m_model.ShowWidth / 2, 0.0, m_model.EndOffset());
    }
    m_model.TranslateX = -1e9;
    RedrawGraph(false);
    CheckIsShowZoomBtn();
    SetRulerRange();
}

void GraphEx::CheckIsShowZoomBtn()
{
    const bool zoomed = std::fabs(m_model.ZoomFactor - 1) > 0.001 || std::fabs(m_model.axis.ZoomX - 1) > 0.001
                        || std::fabs(m_model.axis.ZoomY - 1) > 0.001;
    m_zoomBtn->setVisible(zoomed);
}

void GraphEx::SetZoomFactor(double z)
{
    z = std::clamp(z, GraphExModel::MinZoomFactor, GraphExModel::MaxZoomFactor);
    const double old = m_model.ZoomFactor;
    if (std::fabs(z - old) < 1e-9)
        return;
    const double W = m_model.ShowWidth, H = m_model.ShowHeitht;
    const double h = (m_model.HorizontalOffset + W / 2) * z / old - W / 2;
    const double v = (m_model.VerticalOffset + H / 2) * z / old - H / 2;
    m_model.ZoomFactor = z;
    m_model.TranslateX = -1e9; // the band covers a different window now
    ScrollTo(h, v);
    CheckIsShowZoomBtn();
    SetRulerRange();
}

void GraphEx::PlotPressed(QPointF pos, Qt::MouseButtons buttons)
{
    m_plot->setFocus(Qt::MouseFocusReason);
    pressedInfo.Point = pos;
    pressedInfo.hPressedoffset = m_model.HorizontalOffset;
    pressedInfo.vPressedoffset = m_model.VerticalOffset;
    pressedInfo.IsPressed = buttons & Qt::LeftButton;
    pressedInfo.drag = 0;
    if (IsTipVisible() && m_plot->TipRect().translated(-m_plot->PlotLeft(), 0).contains(pos)) {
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

bool GraphEx::PlotWheel(QPointF pos, QPoint angleDelta)
{
    if (!m_keyX && !m_keyY) {
        const int d = angleDelta.x() != 0 ? angleDelta.x() : angleDelta.y();
        ScrollTo(m_model.HorizontalOffset - d, m_model.VerticalOffset);
        return true;
    }
    // One zoom step per 120 units: fine wheels and touchpads send small deltas, and
    // a sideways scroll is no step at all.
    m_wheelRemainder += angleDelta.y();
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder -= steps * 120;
    if (steps == 0 || !m_model.IsValid())
        return true;
    const double z = m_model.ZoomFactor;
    const double rangeBefore = m_model.Range();
    const double X = rangeBefore / m_model.ShowWidth * ((m_model.HorizontalOffset + pos.x()) / z);
    for (int i = 0; i < std::abs(steps); ++i)
        m_model.WheelZoom(m_keyX, m_keyY, steps > 0);
    if (!CalculateCoordinates())
        return true;
    m_model.SetFatherBorderWidth();
    const double range = m_model.Range();
    const double offset = (X - (range / z) / m_model.ShowWidth * pos.x()) * m_model.ShowWidth / range * z;
    m_model.HorizontalOffset = std::clamp(offset, 0.0, m_model.EndOffset());
    m_model.TranslateX = -1e9;
    RedrawGraph(false);
    CheckIsShowZoomBtn();
    SetRulerRange();
    return true;
}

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

void GraphEx::SetLineInfoRang(QPointF pos)
{
    m_tip = m_model.LineTipAt(pos.x());
}

void GraphEx::CheckLineInfoRange()
{
    const QSizeF tip = m_plot->TipRect().size();
    m_tipPos.setX(std::clamp(m_tipPos.x(), 0.0, std::max(0.0, m_model.ShowWidth - tip.width())));
    m_tipPos.setY(std::clamp(m_tipPos.y(), 0.0, std::max(0.0, m_model.ShowHeitht - tip.height())));
}

void GraphEx::InitRulerRange()
{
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

void GraphEx::SetRulerRange()
{
    if (!m_model.IsValid())
        return;
    m_txtX = QStringLiteral("△X=") + m_model.RulerDX(m_x1, m_x2);
    m_txtY = QStringLiteral("△Y=") + m_model.RulerDY(m_y1, m_y2);
}
