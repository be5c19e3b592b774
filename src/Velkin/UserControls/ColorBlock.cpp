/*
 * Draws a small coloured tile that acts as a button for mouse and keyboard. The event handlers
 * track hovering and a pending left press, the setters change the colour and the check mark, and
 * paintEvent draws from these fields whenever a change calls update. A tap just emits Tapped; the
 * check mark is switched separately through SetIsChecked.
 */
#include "Velkin/UserControls/ColorBlock.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ColorBlock::ColorBlock(QWidget *parent) : ColorBlock(Qt::transparent, parent) {}

ColorBlock::ColorBlock(const QColor &foreground, QWidget *parent)
    : QWidget(parent), m_foreground(foreground)
{
    setObjectName(QStringLiteral("RootGrid"));
    // The Tab key can focus the tile but a click cannot, so clicking does not leave the focus
    // frame behind.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // Fixed in both directions, so a layout keeps the tile at the 28 by 28 of sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorBlock::SetForeground(const QColor &color)
{
    m_foreground = color;
    update();
}

void ColorBlock::SetIsChecked(bool checked)
{
    if (m_acceptShown == checked)
        return;
    m_acceptShown = checked;
    update();
}

QSize ColorBlock::sizeHint() const
{
    return QSize(28, 28);
}

void ColorBlock::goToState(CommonStates state)
{
    if (m_state == state)
        return;
    m_state = state;
    update();
}

void ColorBlock::enterEvent(QEnterEvent *event)
{
    goToState(CommonStates::PointerOver);
    QWidget::enterEvent(event);
}

void ColorBlock::leaveEvent(QEvent *event)
{
    goToState(CommonStates::Normal);
    QWidget::leaveEvent(event);
}

void ColorBlock::hideEvent(QHideEvent *event)
{
    // A hidden tile gets no leave event: do not come back highlighted.
    m_pressed = false;
    goToState(CommonStates::Normal);
    QWidget::hideEvent(event);
}

void ColorBlock::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ColorBlock::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release that follows a left press on this tile counts. Qt keeps sending mouse events
    // here while the button is held, so dragging off before letting go arrives as a release
    // outside rect() and cancels the tap.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit Tapped();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ColorBlock::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        emit Tapped();
        return;
    }
    // Other keys go to the base class, which by default ignores them so that the parent can handle
    // them.
    QWidget::keyPressEvent(event);
}

void ColorBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 28 pixel tile is filled from 1 to 27. The frames below are inset one pixel more, so their
    // 2 pixel pen covers 1 to 3 and stays on the fill.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.fillRect(r, m_foreground);

    if (m_state == CommonStates::PointerOver || hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    // The border: black when checked, none otherwise.
    if (m_acceptShown) {
        // Uses the same rectangle as the highlight frame, so on a checked tile black covers the
        // hover or focus colour.
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(r.adjusted(1, 1, -1, -1));
        // The check mark ("accept") in a colour that stands out on the tile.
        const bool light = qGray(m_foreground.rgb()) > 140 || m_foreground.alpha() < 128;
        // Pure blue has a grey value of 39 and gets a white tick, yellow has 215 and gets a black
        // one. A tile less than half opaque counts as light whatever its colour.
        p.setPen(QPen(light ? Qt::black : Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        // The corners are fractions of the fill, so the tick scales with the tile; at 28 pixels it
        // starts near (7.5, 14.5).
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.52);
        tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
        tick.lineTo(r.left() + r.width() * 0.76, r.top() + r.height() * 0.32);
        p.drawPath(tick);
    }
}
