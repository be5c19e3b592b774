#include "Velkin/UserControls/SteadyScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <cmath>
#include <limits>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

void SteadyScrollBar::SetState(int maximum, int pageStep, int singleStep, int value)
{
    m_setting = true;
    setRange(0, maximum);
    setPageStep(pageStep);
    setSingleStep(singleStep);
    setValue(value);
    m_setting = false;
    if (!m_known || currentLook() != m_shown)
        update();
}

void SteadyScrollBar::initStyleOption(QStyleOptionSlider *option) const
{
    QScrollBar::initStyleOption(option);
    // Over this range the style places the handle in floating point and
    // truncates: at the end of a growing range it flips between two pixels. Scaled
    // into the range the style computes exactly, the handle keeps its place.
    constexpr qint64 Exact = std::numeric_limits<int>::max() / 4096;
    const qint64 range = qint64(option->maximum) - option->minimum;
    if (range <= Exact)
        return;
    const double k = double(Exact) / double(range);
    const auto scaled = [&](int v) { return int(std::lround(double(qint64(v) - option->minimum) * k)); };
    option->sliderPosition = scaled(option->sliderPosition);
    option->sliderValue = scaled(option->sliderValue);
    option->pageStep = std::max(1, int(std::lround(option->pageStep * k)));
    option->singleStep = std::max(1, int(std::lround(option->singleStep * k)));
    option->minimum = 0;
    option->maximum = int(Exact);
}

SteadyScrollBar::Look SteadyScrollBar::currentLook() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    Look look;
    look.handle = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    // Styles grey out the arrow at an end.
    look.atMinimum = value() == minimum();
    look.atMaximum = value() == maximum();
    return look;
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    if (m_setting)
        return; // SetState looks once at the end
    if (!m_known || !isVisible()) {
        QScrollBar::sliderChange(change);
        return;
    }
    // The range and the value change one after the other (a longer range, then
    // the value at its new end): the look is compared once they both have.
    if (m_lookPending)
        return;
    m_lookPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_lookPending = false;
            if (currentLook() != m_shown)
                update();
        },
        Qt::QueuedConnection);
}

void SteadyScrollBar::paintEvent(QPaintEvent *event)
{
    m_shown = currentLook();
    m_known = true;
    QScrollBar::paintEvent(event);
}
