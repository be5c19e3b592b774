/*
 * Draws a pencil glyph that appears and shifts with the row's focus, and reports a tap on it.
 * Focus and pointer events only set m_opacity and m_translateX; paintEvent turns these into the
 * picture.
 */
#include "UserControls/NotesButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int GlyphWidth = 26;
// The width hint includes this distance, so the shifted glyph stays inside the widget.
constexpr int Shift = 20;
} // namespace

NotesButton::NotesButton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotesButton"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize NotesButton::sizeHint() const { return QSize(GlyphWidth + Shift, GlyphWidth); }

void NotesButton::SetIsFocusShow(bool value)
{
    m_isFocusShow = value;
    m_translateX = value ? -Shift : 0;
    setOpacity(value ? 1 : 0);
    // Needed besides setOpacity, which returns early if the glyph already shows under the pointer;
    // the new offset would then not be painted.
    update();
}

void NotesButton::setOpacity(double value)
{
    if (m_opacity == value)
        return;
    m_opacity = value;
    update();
}

void NotesButton::Grid_PointerEntered() { setOpacity(1); }

void NotesButton::Grid_PointerExited() { setOpacity(m_isFocusShow ? 1 : 0); }

void NotesButton::enterEvent(QEnterEvent *) { Grid_PointerEntered(); }

void NotesButton::leaveEvent(QEvent *) { Grid_PointerExited(); }

void NotesButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void NotesButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs press and release of the left button, with the release inside the widget;
    // dragging off cancels it.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        emit Tapped();
}

void NotesButton::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter p(this);
    p.setOpacity(m_opacity);
    // At the hinted width of 46 the glyph starts at x = 20, and at x = 0 when shifted.
    const QRect glyph(width() - GlyphWidth + m_translateX, (height() - GlyphWidth) / 2, GlyphWidth, GlyphWidth);
    p.setPen(palette().color(QPalette::WindowText));
    // A pencil: the note of the row.
    p.drawText(glyph, Qt::AlignCenter, QString(QChar(0x270E)));
}
