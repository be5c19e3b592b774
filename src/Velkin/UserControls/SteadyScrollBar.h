#pragma once

#include <QRect>
#include <QScrollBar>

// A scroll bar that repaints only when its look changes. A view that keeps
// growing at its end moves the range and the value every frame, while the
// handle, at its smallest and at the end, stays where it is; the style's
// gradients over the whole groove (through its threaded fills, with the parents
// painted behind it) then cost more than the content itself.
class SteadyScrollBar : public QScrollBar
{
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Range 0 .. maximum, steps and value at once: the states in between (a new
    // range with the old value) are never looked at.
    void SetState(int maximum, int pageStep, int singleStep, int value);

protected:
    void initStyleOption(QStyleOptionSlider *option) const override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look
    {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look &) const = default;
    };
    Look currentLook() const;

    Look m_shown;
    bool m_known = false; // nothing painted yet: every change repaints
    bool m_setting = false;
    bool m_lookPending = false;
};
