/*
 * Runs the layer's draw handler on each paint event, unless there is none or the layer has no
 * area.
 */
#include "Velkin/ChartControls/GraphCanvas.h"

#include <QPainter>

GraphCanvas::GraphCanvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GraphCanvas::Render(QPainter &p) const
{
    if (m_draw && width() > 0 && height() > 0)
        m_draw(p, size());
}

void GraphCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Render(p);
}
