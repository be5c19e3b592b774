#pragma once

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

// The chart's scroll bars. Following the newest data sets the range and the value
// every tick, and each change would repaint the bar through the style's threaded
// fills; once the thumb is at its smallest and at the end nothing on screen moves.
// These repaint only when the thumb or the arrows look different.
class FollowingScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

    // Range 0 .. maximum, steps and value at once: the states in between (a new
    // range with the old value) are never drawn.
    void SetState(int maximum, int pageStep, int singleStep, int value)
    {
        m_setting = true;
        setRange(0, maximum);
        setPageStep(pageStep);
        setSingleStep(singleStep);
        setValue(value);
        m_setting = false;
        if (look() != m_painted)
            update();
    }

protected:
    void sliderChange(SliderChange change) override
    {
        if (m_setting || look() == m_painted)
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent *e) override
    {
        m_painted = look();
        QScrollBar::paintEvent(e);
    }

private:
    struct Look
    {
        QRect thumb;
        bool atMinimum = false;
        bool atMaximum = false;

        friend bool operator==(const Look &, const Look &) = default;
    };
    Look look() const
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this),
                value() <= minimum(), value() >= maximum()};
    }

    bool m_setting = false;
    // Nothing painted yet: the first change repaints.
    Look m_painted{QRect(-1, -1, 0, 0)};
};
