#pragma once

#include <QWidget>
#include <functional>

class QPainter;

// One drawing layer of the older chart. It is transparent where nothing is drawn,
// so layers stacked over each other show through; update() redraws one layer only.
class GraphCanvas : public QWidget
{
    Q_OBJECT
public:
    using DrawHandler = std::function<void(QPainter &, const QSize &)>;

    explicit GraphCanvas(QWidget *parent = nullptr);

    void SetDraw(DrawHandler draw) { m_draw = std::move(draw); }
    // Draws the layer into any painter (paint events, tests).
    void Render(QPainter &p) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    DrawHandler m_draw;
};
