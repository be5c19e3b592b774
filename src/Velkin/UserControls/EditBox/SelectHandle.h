#pragma once

#include <QWidget>

// One touch selection handle: a stem as tall as a line and a round grip below it.
// Presses pass through to the view, which hit-tests the grip itself.
class SelectHandle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int GripSize = 22;

    explicit SelectHandle(QWidget *parent);
    // Places the stem's top at point (viewport coordinates), lineHeight tall.
    void Place(QPointF point, double lineHeight);
    QRectF Grid() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_lineHeight = 0;
};
