/*
 * Draws a selection handle as a child widget that ignores the mouse, starts hidden and is
 * positioned by Place.
 */
#include "Velkin/UserControls/EditBox/SelectHandle.h"

#include <QPainter>
#include <cmath>

SelectHandle::SelectHandle(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setVisible(false);
}

void SelectHandle::Place(QPointF point, double lineHeight)
{
    m_lineHeight = lineHeight;
    // Half the grip is taken off x to centre the stem on the point: x = 100 gives a left edge of
    // 89.
    setGeometry(int(std::lround(point.x())) - GripSize / 2, int(std::lround(point.y())), GripSize,
                int(std::ceil(lineHeight)) + GripSize);
    update();
}

QRectF SelectHandle::Grid() const
{
    // The result is in the parent's coordinates, as x() and y() are.
    return QRectF(x(), y() + m_lineHeight, GripSize, GripSize);
}

void SelectHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = palette().color(QPalette::Highlight);
    p.fillRect(QRectF(GripSize / 2.0 - 1, 0, 2, m_lineHeight), c);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(2, m_lineHeight + 2, GripSize - 4, GripSize - 4));
}
