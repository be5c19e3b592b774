#include "Velkin/UserControls/EditBox/SteadyScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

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
