// One frame of EditBox: the visible lines, the selection, the caret.
#include "Velkin/UserControls/EditBox/EditBox.h"

#include "Velkin/UserControls/EditBox/GlyphRunPainter.h"
#include "Velkin/UserControls/NotificationDialog.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <exception>

// Exceptions stop here instead of passing into Qt's event dispatch. The fault flag is cleared only
// after a frame that drew to its end, so a run of failing frames reports once and a later fault is
// reported again. The measured time includes failed frames.
void EditBox::paintEvent(QPaintEvent *event)
{
    QElapsedTimer started;
    started.start();
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().color(QPalette::Base));
    try {
        drawFrame(p, event->rect().top(), event->rect().bottom());
        m_drawFaultShown = false;
    } catch (const std::exception &e) {
        showDrawFault(QString::fromUtf8(e.what()));
    } catch (...) {
        showDrawFault(QString());
    }
    usetime = std::chrono::nanoseconds(started.nsecsElapsed());
}

std::pair<qint64, qint64> EditBox::DrawnGlyphs() const
{
    const GlyphRunPainter::Counts c = m_painter->DrawnGlyphs();
    return {c.tiled, c.painted};
}

void EditBox::SetGlyphTiles(bool on)
{
    m_painter->SetTilesEnabled(on);
    // Pixels already on screen came from the previous setting, so the whole viewport is drawn
    // again.
    viewport()->update();
}

void EditBox::showDrawFault(const QString &message)
{
    // Once per run of failing frames, and never from inside the paint event: a
    // message box there would be asked for again by every frame.
    if (m_drawFaultShown)
        return;
    m_drawFaultShown = true;
    // The zero timer fires from the event loop, after this paint has returned. With this as its
    // context it is dropped if the box is destroyed first.
    QTimer::singleShot(0, this, [this, message] {
        NotificationDialog(this).Show(QStringLiteral("UI_Draw -> ") + message);
    });
}

void EditBox::drawLineWithSelection(QPainter &p, const LineType &l, double y, double width,
                                    const QColor &highlight, const QColor &foreground)
{
    if (Text.IsSelect) {
        const TextRange sel = Text.SelectRange;
        const qint64 a = std::clamp<qint64>(sel.StartCaretPosition, l.Start, l.End());
        const qint64 b = std::clamp<qint64>(sel.EndCaretPosition, l.Start, l.End());
        if (b > a) {
            const LineLayout::TextView view = Text.View();
            UnicodeSize &sizes = Text.Sizes();
            const float cs = Text.CharacterSpacing();
            const double x0 = LineLayout::Advances(view, l.Start, a, sizes, cs);
            const double w = LineLayout::Advances(view, a, b, sizes, cs);
            if (w != 0)
                p.fillRect(QRectF(x0, y, w, Text.LineHeight()), highlight);
        }
    }
    // The text goes over the highlight, so the fill has to come first.
    m_painter->DrawLine(p, Text, l, y, width, foreground);
}

void EditBox::drawFrame(QPainter &p, int top, int bottom)
{
    const double lh = Text.LineHeight();
    const QSizeF area = Text.TextUISize;
    // An early return leaves -1 here, which repaintChanged() takes as having no line to scroll
    // from, so it updates the whole viewport.
    m_paintedTopAbs = -1;
    if (lh <= 0 || area.width() <= 0)
        return;
    const double offset = VerticalOffset();
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor foreground = palette().color(QPalette::Text);
    const float cs = Text.CharacterSpacing();
    p.save();
    p.translate(PaddingLeft, PaddingTop);
    p.setClipRect(QRectF(-PaddingLeft, 0, area.width() + PaddingLeft + PaddingRight, area.height()));

    const int lineCount = Text.LinesLength();
    int index = int(offset / lh);
    double y = index * lh - offset;
    if (index < lineCount) {
        // Stored with Base() added, so that repaintChanged() can subtract the Base() of its own
        // time and find the same line again.
        m_paintedTopAbs = Text.Base() + Text.LineAt(index).Start;
        m_paintedTopY = y;
    }
    // Rows outside the damaged ones keep their pixels.
    const double drawTop = top - PaddingTop - lh;
    const double drawBottom = bottom - PaddingTop;
    const int caretIndex = Text.EditingCursorIndex();
    std::optional<QPointF> caret;
    if (lineCount == 0)
        caret = QPointF(0, 0);
    UnicodeSize &sizes = Text.Sizes();
    const LineLayout::TextView view = Text.View();
    // The walk covers every visible line, not just the damaged ones, because the caret may be on a
    // line that needs no drawing.
    for (; y <= area.height() && index < lineCount; ++index, y += lh) {
        const LineType l = Text.LineAt(index);
        // Both ends count. Where one line ends at 10 and the next starts at 10, a caret at 10
        // matches both and the later visible line wins.
        if (l.Start <= caretIndex && caretIndex <= l.End())
            caret = QPointF(LineLayout::Advances(view, l.Start, caretIndex, sizes, cs), y);
        if (y >= drawTop && y <= drawBottom)
            drawLineWithSelection(p, l, y, area.width(), highlight, foreground);
    }
    // This ends the translation and the clip; from here on positions are the viewport's and the
    // paddings are added by hand.
    p.restore();

    m_imeRect = QRectF();
    if (Ime.IsInput)
        drawComposition(p, caret, foreground);
    if (m_viewFrame.IsPending()) {
        // The caret follows the text's frame; moving it now would paint again at once.
    } else if (caret) {
        const double cx = caret->x() + PaddingLeft;
        const double cy = caret->y() + 0.5 * Text.LineSpacing() + PaddingTop;
        // The old position is taken from the new one before that is overwritten, so these two
        // calls must stay first.
        cursorInfo.SetOldX0(cursorInfo.NewX1());
        cursorInfo.SetOldY0(cursorInfo.NewY1());
        cursorInfo.SetNewX1(cx);
        cursorInfo.SetNewY1(cy);
        const bool caretShown = hasFocus() && (!_isReadOnle || m_isShowCursorInReadOnly);
        placeCaret(cx, cy, caretShown && !Ime.IsInput, foreground);
        // Used only while no valid rectangle has been set in this frame. The caret is in viewport
        // coordinates and is mapped to those of the box.
        if (!m_imeRect.isValid())
            m_imeRect = QRectF(viewport()->mapTo(this, QPoint(int(cx), int(cy))), QSizeF(2, Text.CursorHeight()));
    } else {
        // The caret's line is not among the visible ones, so the caret is hidden.
        placeCaret(0, 0, false, foreground);
    }
    if (m_imeRect != m_imeRectTold && hasFocus() && !_isReadOnle) {
        // The candidate window follows the caret.
        m_imeRectTold = m_imeRect;
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
    if (m_visualState == QLatin1String("Focused")) {
        // A light tint of the accent, so the frame never competes with the text.
        const QColor base = palette().color(QPalette::Base);
        p.setPen(QColor((highlight.red() + base.red()) / 2, (highlight.green() + base.green()) / 2,
                        (highlight.blue() + base.blue()) / 2));
        // The half pixel inset puts the one pixel line on pixel centres, inside the viewport's
        // edge.
        p.drawRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // Not reached when the frame returned early for want of a line height or width.
    UpdataStausBar();
    UpdataIndexInfo();
}
