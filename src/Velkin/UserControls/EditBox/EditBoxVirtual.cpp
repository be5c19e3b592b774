/*
 * Draws the text into an off-screen image, a band up to m_canvasScal view heights tall, and
 * answers paint events by copying from it, so that scrolling inside the band lays out nothing.
 * DrawTextUI only marks a recording as pending; paintEvent moves the band if the view has left it,
 * records again if needed and then replays. The image is swapped and read under
 * _readerWriterLockSlim. Recording needs m_isVirtualControInit, which showing the widget sets and
 * hiding it clears. The caret is kept in document coordinates and shifted when the view scrolls.
 */
#include "Velkin/UserControls/EditBox/EditBoxVirtual.h"

#include "Velkin/UserControls/EditBox/GlyphRunPainter.h"
#include "Velkin/UserControls/NotificationDialog.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <cmath>
#include <exception>

namespace {
// A duration as hh:mm:ss with the fraction in 100 ns ticks when there is one.
QString spanText(std::chrono::nanoseconds ns)
{
    const qint64 ticks = ns.count() / 100;
    const qint64 secs = ticks / 10'000'000;
    const qint64 frac = ticks % 10'000'000;
    QString s = QStringLiteral("%1:%2:%3")
                    .arg(secs / 3600 % 24, 2, 10, QChar('0'))
                    .arg(secs / 60 % 60, 2, 10, QChar('0'))
                    .arg(secs % 60, 2, 10, QChar('0'));
    // The hours above wrap at 24, so whole days go in front: 90061.5 seconds reads
    // 1.01:01:01.5000000.
    if (secs >= 86400)
        s.prepend(QString::number(secs / 86400) + QChar('.'));
    // Padded to seven digits, because 5 ticks must read .0000005 and not .5.
    if (frac != 0)
        s += QChar('.') + QStringLiteral("%1").arg(frac, 7, 10, QChar('0'));
    return s;
}

// Whole numbers without a fraction or an exponent, others in their shortest form.
QString numberText(double v)
{
    // Below 1e15 a whole double is exact and fits qint64, so the cast loses nothing: 120.0 reads
    // 120. Infinities and NaN must not reach the cast.
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}
} // namespace

EditBoxVirtual::EditBoxVirtual(QWidget *parent) : EditBox(parent)
{
    initVirtual();
}

EditBoxVirtual::EditBoxVirtual(std::shared_ptr<const GlyphMeasurer> measurer, QWidget *parent)
    : EditBox(std::move(measurer), parent)
{
    initVirtual();
}

EditBoxVirtual::~EditBoxVirtual() = default;

void EditBoxVirtual::initVirtual()
{
    // RwDrawTime is only prepared here and starts with the surface; DebugTime runs from
    // construction on.
    RwDrawTime.setSingleShot(true);
    RwDrawTime.setInterval(100);
    connect(&RwDrawTime, &QTimer::timeout, this, &EditBoxVirtual::RwDrawTime_Tick);
    DebugTime.setInterval(1000);
    connect(&DebugTime, &QTimer::timeout, this, &EditBoxVirtual::DebugTime_Tick);
    DebugTime.start();

    TxtDebug = new QLabel(viewport());
    TxtDebug->setObjectName(QStringLiteral("TxtDebug"));
    TxtDebug->setTextFormat(Qt::PlainText);
    // Clicks and drags over the label must still reach the text under it.
    TxtDebug->setAttribute(Qt::WA_TransparentForMouseEvents);
    TxtDebug->setAutoFillBackground(true);
    TxtDebug->setVisible(false);
}

void EditBoxVirtual::SetIsShowDebugInfo(bool v)
{
    // The flag goes first because ShowDebugInfo returns at once while it is off; the label may
    // hold old values and is filled again on showing.
    m_isShowDebugInfo = v;
    TxtDebug->setVisible(v);
    if (v)
        ShowDebugInfo();
}

QString EditBoxVirtual::DebugInfoText() const
{
    return TxtDebug->text();
}

void EditBoxVirtual::SetVisualStateManager(bool, const QString &state)
{
    // While the widget has focus the requested state is ignored.
    if (!hasFocus())
        goToState(state);
}

// The text's height, at least one view and at most m_canvasScal views. For a view of 400 and a
// scale of 3, a text of 5000 gives 1200, one of 900 gives 900 and one of 100 gives 400.
double EditBoxVirtual::CanvasHeight() const
{
    const double h = Text.TextUISize.height();
    const double extent = std::max(Text.LinesLength() * Text.LineHeight(), h);
    return extent > m_canvasScal * h ? m_canvasScal * h : extent;
}

// --- the surface's life ---

void EditBoxVirtual::showEvent(QShowEvent *event)
{
    EditBox::showEvent(event);
    // A minimised window keeps its surface; only being taken off screen drops it.
    if (!event->spontaneous() && !m_isVirtualControInit)
        UICanvas_CreateResources();
}

void EditBoxVirtual::hideEvent(QHideEvent *event)
{
    EditBox::hideEvent(event);
    if (event->spontaneous())
        return;
    // Cleared first, so that later redraw requests and paint events record nothing while the
    // widget is hidden.
    m_isVirtualControInit = false;
    m_recordPending = false;
    RwDrawTime.stop();
    // Waits at most 100 ms, so hiding cannot hang on a reader; if the lock is not had, the image
    // stays until a later recording replaces it.
    if (_readerWriterLockSlim.tryLockForWrite(100)) {
        m_drawCmdList.reset();
        _readerWriterLockSlim.unlock();
    }
}

// Nothing is drawn here. The timer's tick queues a Redraw, and by the time that reaches DrawTextUI
// the flag below is set.
void EditBoxVirtual::UICanvas_CreateResources()
{
    RwDrawTime.start();
    m_isVirtualControInit = true;
}

void EditBoxVirtual::RwDrawTime_Tick()
{
    RwDrawTime.stop();
    // Sent as a command, so the redraw takes its turn in the loop that changes the text.
    cmd.SetCmd(Cmd::Redraw{});
}

void EditBoxVirtual::DebugTime_Tick()
{
    // fps counts replays since the last tick; with the one second interval that is the rate shown.
    Fps = fps;
    fps = 0;
}

// --- recording ---

void EditBoxVirtual::DrawTextUI()
{
    // Without a surface the request is dropped; the timer started on showing asks again.
    if (!m_isVirtualControInit)
        return;
    // Recorded at the next frame, so a burst of redraw requests records once.
    m_recordPending = true;
    viewport()->update();
}

// What paintEvent compares to notice that the image is out of date without a redraw request. It
// holds counts and positions, not characters, so an edit that leaves them all equal still needs
// DrawTextUI. A new setting that affects the picture belongs here too. The scroll offset is left
// out because moving the band asks for its own recording.
EditBoxVirtual::Look EditBoxVirtual::currentLook() const
{
    Look l;
    l.textLength = Text.TextLength();
    l.lines = Text.LinesLength();
    l.caret = Text.EditingCursorIndex();
    l.isSelect = Text.IsSelect;
    // Zero without a selection, so leftover bounds cannot cause a recording.
    l.selStart = Text.IsSelect ? Text.SelectRangeStart() : 0;
    l.selEnd = Text.IsSelect ? Text.SelectRangeEnd() : 0;
    l.ime = Ime.IsInput;
    l.imeChars = int(Ime.Chars.size());
    l.focus = hasFocus();
    l.readOnly = IsReadOnly();
    l.caretInReadOnly = IsShowCursorInReadOnly();
    l.lineHeight = Text.LineHeight();
    l.charSpacing = Text.CharacterSpacing();
    l.width = Text.TextUISize.width();
    l.height = Text.TextUISize.height();
    l.dpr = viewport()->devicePixelRatioF();
    l.text = palette().color(QPalette::Text).rgba();
    l.highlight = palette().color(QPalette::Highlight).rgba();
    return l;
}

// A recording that throws leaves the previous image in place, since record swaps the new one in as
// its last step.
void EditBoxVirtual::UpdataCmdList()
{
    if (!m_isVirtualControInit)
        return;
    try {
        record();
        m_recordFaultShown = false;
    } catch (const std::exception &e) {
        showFault(m_recordFaultShown, QStringLiteral("UpdataCmdList -> "), QString::fromUtf8(e.what()));
    } catch (...) {
        showFault(m_recordFaultShown, QStringLiteral("UpdataCmdList -> "), QString());
    }
}

void EditBoxVirtual::record()
{
    QElapsedTimer started;
    started.start();
    const qreal dpr = viewport()->devicePixelRatioF();
    // Rounded up so that a fractional last row is not cut off.
    const QSize bandSize(viewport()->width(), int(std::ceil(std::max(0.0, CanvasHeight()))));
    // Sized in device pixels but drawn in logical ones: an 800 by 1200 band at ratio 1.5 is 1200
    // by 1800 pixels. It is left transparent because the replay paints the background beneath it.
    auto list = std::make_unique<QImage>((QSizeF(bandSize) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    list->setDevicePixelRatio(dpr);
    list->fill(Qt::transparent);
    const double lh = Text.LineHeight();
    const QSizeF area = Text.TextUISize;
    const double b = m_canvasOffsetY;
    const double bandHeight = CanvasHeight();
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor foreground = palette().color(QPalette::Text);
    const int lineCount = Text.LinesLength();
    const int caretIndex = Text.EditingCursorIndex();
    std::optional<QPointF> caret; // document coordinates
    std::optional<QPointF> imeEnd; // band coordinates
    int hadChars = 0;
    {
        // Band coordinates: y 0 is document y b, x 0 the left edge of the view.
        QPainter p(list.get());
        // A null image, from an empty size or a failed allocation, cannot be painted on.
        if (lh > 0 && area.width() > 0 && !list->isNull()) {
            const float cs = Text.CharacterSpacing();
            p.translate(PaddingLeft, 0);
            int index = int(b / lh);
            double y = index * lh - b;
            UnicodeSize &sizes = Text.Sizes();
            const LineLayout::TextView view = Text.View();
            for (; y < bandHeight && index < lineCount; ++index, y += lh) {
                const LineType l = Text.LineAt(index);
                if (l.Length > 0)
                    hadChars = 1;
                // Stored with b added, so the caret's place stays true when the view or the band
                // moves.
                if (l.Start <= caretIndex && caretIndex <= l.End())
                    caret = QPointF(LineLayout::Advances(view, l.Start, caretIndex, sizes, cs), y + b);
                drawLineWithSelection(p, l, y, area.width(), highlight, foreground);
            }
            // The caret's line may lie outside the band; its position is then asked of the text,
            // so that the caret and the composition still have a place.
            if (!caret)
                caret = lineCount == 0 ? QPointF(0, 0) : Text.GetCursorPoint();
            if (Ime.IsInput) {
                // The composition at the caret, on the inverted text colour.
                const QColor back(255 - foreground.red(), 255 - foreground.green(), 255 - foreground.blue(), 224);
                double x = caret->x();
                double cy = caret->y() - b;
                p.setPen(foreground);
                p.setFont(Text.Font());
                for (const CharType &c : Ime.Chars) {
                    // A character without a measured size takes up the character spacing alone.
                    const double w = (c.Size ? c.Size->Width : 0) + cs;
                    p.fillRect(QRectF(x, cy, w, lh), back);
                    const char32_t cp = char32_t(c.Code);
                    p.drawText(QPointF(x + 0.5 * cs, cy + 0.5 * Text.LineSpacing() + Text.Ascent()),
                               QString::fromUcs4(&cp, 1));
                    x += w;
                    // The wrap comes after the character that crosses the edge, so that one stays
                    // on its row and the next starts at the left.
                    if (x > area.width()) {
                        x = 0;
                        cy += lh;
                    }
                }
                imeEnd = QPointF(x, cy);
            }
        }
    }
    // The painter ended with the block above, so the image is finished before it is handed over.
    timm = std::chrono::nanoseconds(started.nsecsElapsed());
    ++m_recordCount;
    if (imeEnd)
        UpdataIemCursor(imeEnd->x(), imeEnd->y() + b);
    else if (caret)
        UpdataCursor(caret->x(), caret->y());
    else
        placeCaretInDocument(0, 0, false, foreground);
    // Set before ShowDebugInfo, like timm, so the label describes this recording.
    ccc = hadChars;
    ShowDebugInfo();
    UpdataIndexInfo();
    // Taken after drawing, so the next paint event finds no difference and replays without
    // recording.
    m_recordedLook = currentLook();
    // The drawing is done without the lock, which covers only the swap; a replay sees either the
    // old image or the new one, never a half-drawn one.
    if (_readerWriterLockSlim.tryLockForWrite(100)) {
        m_drawCmdList = std::move(list);
        _readerWriterLockSlim.unlock();
    }
}

// Takes a document position and keeps the previous one as the old point. followScroll comes last
// because it works out the input method's rectangle from the position just stored.
void EditBoxVirtual::UpdataCursor(double x, double docY)
{
    cursorInfo.SetOldX0(cursorInfo.NewX1());
    cursorInfo.SetOldY0(cursorInfo.NewY1());
    const double ty = 0.5 * Text.LineSpacing() + docY;
    cursorInfo.SetNewX1(x);
    cursorInfo.SetNewY1(ty);
    const bool shown = hasFocus() && (!IsReadOnly() || IsShowCursorInReadOnly());
    placeCaretInDocument(x, ty, shown, palette().color(QPalette::Text));
    followScroll();
}

void EditBoxVirtual::UpdataIemCursor(double imex, double imey)
{
    m_caretSlide.stop();
    // Puts the caret at its last stored x, so that the coming move starts there and not from the
    // middle of a slide.
    if (const auto x = cursorInfo.NewX1())
        m_caret->move(int(std::lround(*x + PaddingLeft)), m_caret->y());
    UpdataCursor(imex, imey);
    // Must follow UpdataCursor, which refreshes m_imeRect; the rectangle is relative to this
    // widget and is turned into screen coordinates here.
    cursorInfo.IemPoint = mapToGlobal(m_imeRect.topLeft().toPoint());
}

void EditBoxVirtual::placeCaretInDocument(double x, double docY, bool shown, const QColor &color)
{
    placeCaret(x, docY, shown, color, PaddingLeft, PaddingTop - VerticalOffset());
}

// The caret and the input method's anchor sit in the text; the view moves over them.
void EditBoxVirtual::followScroll()
{
    const auto x = cursorInfo.NewX1();
    const auto y = cursorInfo.NewY1();
    // No position has been stored yet, so there is nothing to move.
    if (!x || !y)
        return;
    // From document to viewport: y 1000 at offset 900 with padding 4 gives 104. Only the vertical
    // place changes, so the caret keeps its x.
    const double vy = *y - VerticalOffset() + PaddingTop;
    if (m_caretShown)
        m_caret->move(m_caret->x(), int(std::lround(vy)));
    m_imeRect = QRectF(viewport()->mapTo(this, QPoint(int(*x + PaddingLeft), int(vy))), QSizeF(2, Text.CursorHeight()));
    if (m_imeRect != m_imeRectTold && hasFocus() && !IsReadOnly()) {
        m_imeRectTold = m_imeRect;
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
}

void EditBoxVirtual::ShowDebugInfo()
{
    if (!m_isShowDebugInfo)
        return;
    TxtDebug->setText(QStringLiteral("State: Fps=%1  timm=%2 offset=%3  ccc=%4 uiHeight=%5  lins=%6 height=%7")
                          .arg(Fps)
                          .arg(spanText(timm), numberText(m_canvasOffsetY))
                          .arg(ccc)
                          .arg(numberText(CanvasHeight()))
                          .arg(Text.LinesLength())
                          .arg(numberText(std::max(Text.LinesLength() * Text.LineHeight(), Text.TextUISize.height()))));
    TxtDebug->adjustSize();
}

// --- the band and the scroll position ---

bool EditBoxVirtual::ScrollViewer_ViewChanging(double c)
{
    const double b = m_canvasOffsetY;
    const double H = Text.TextUISize.height();
    const double S = m_canvasScal;
    if (H <= 0)
        return false;
    // The band still covers the whole view. With S 3, H 400 and b 0 it reaches 1200, so any c from
    // 0 to just under 800 needs no new recording.
    if (b <= c && c < b + (S - 1) * H)
        return false;
    // The spare height is split evenly above and below the view, except near the ends of the text.
    // With H 400, S 3 and an extent of 5000, g is 400: c 800 starts the band at 400, c 300 at 0,
    // and c 4300 at 3800, so that the band ends with the text.
    const double g = (S - 1) * H * 0.5;
    const double extent = std::max(Text.LinesLength() * Text.LineHeight(), H);
    double start;
    if (c < g)
        start = 0;
    else if (g >= extent - (H + c))
        start = extent - H * S;
    else
        start = c - g;
    // A text shorter than the band starts it at the top, never above the text.
    start = std::max(0.0, start);
    // At the very end of that text c is 4600, which fails the first check, yet the start comes out
    // as 3800 again. Without this return each paint there would record anew.
    if (std::abs(start - b) <= 0.001)
        return false;
    m_canvasOffsetY = start;
    UpdataIndexInfo();
    // Only marks the recording; the caller has to see to the repaint.
    m_recordPending = true;
    return true;
}

void EditBoxVirtual::ScrollViewer_ViewChanged()
{
    if (isTouchSelectCursorShow)
        SetSelectCursorXY();
}

void EditBoxVirtual::scrollContentsBy(int, int)
{
    // The deltas are ignored and the offset is read afresh. The band moves first, then the caret,
    // and the whole viewport is replayed instead of having its pixels shifted.
    ScrollViewer_ViewChanging(VerticalOffset());
    followScroll();
    ScrollViewer_ViewChanged();
    viewport()->update();
}

// --- replay ---

void EditBoxVirtual::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    if (m_isVirtualControInit) {
        // Checked again here because the view's height or the text's length can change without a
        // scroll.
        ScrollViewer_ViewChanging(VerticalOffset());
        // With no image yet, the first recording waits for a redraw request.
        if (m_drawCmdList && !(currentLook() == m_recordedLook))
            m_recordPending = true;
        if (m_recordPending) {
            // Cleared before recording, so a request made meanwhile is kept and a failed recording
            // is not retried by every frame.
            m_recordPending = false;
            UpdataCmdList();
            // The rest of the view shows the old band: repaint it after this frame.
            if (!event->region().contains(viewport()->rect()))
                QMetaObject::invokeMethod(viewport(), qOverload<>(&QWidget::update), Qt::QueuedConnection);
        }
    }
    UICanvas_RegionsInvalidated(p, event->region());
    if (VisualState() == QLatin1String("Focused")) {
        const QColor highlight = palette().color(QPalette::Highlight);
        const QColor base = palette().color(QPalette::Base);
        p.setClipping(false);
        p.setPen(QColor((highlight.red() + base.red()) / 2, (highlight.green() + base.green()) / 2,
                        (highlight.blue() + base.blue()) / 2));
        // The half pixel inset centres the one pixel line on the outermost pixels, so it is not
        // cut at the edge.
        p.drawRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void EditBoxVirtual::UICanvas_RegionsInvalidated(QPainter &p, const QRegion &region)
{
    const QColor background = palette().color(QPalette::Base);
    // A replay that cannot have the list in time draws nothing for this request.
    if (!_readerWriterLockSlim.tryLockForRead(100)) {
        for (const QRect &r : region)
            p.fillRect(r, background);
        return;
    }
    // Releases the read lock on every way out, exceptions included; a lock left held would block
    // later recordings from being swapped in.
    const auto unlock = qScopeGuard([this] { _readerWriterLockSlim.unlock(); });
    try {
        const QRect textArea(0, PaddingTop, viewport()->width(), int(std::ceil(Text.TextUISize.height())));
        // Places the band so that the document row at the scroll offset lands at PaddingTop: a
        // band starting at 400 with offset 500 and padding 4 is drawn at y -96.
        const QPointF origin(0, PaddingTop + m_canvasOffsetY - VerticalOffset());
        for (const QRect &r : region) {
            p.setClipping(false);
            p.fillRect(r, background);
            if (!m_drawCmdList)
                continue;
            // The band is usually taller than the view, so it is cut to the text area to keep text
            // out of the padding rows.
            const QRect inside = r & textArea;
            if (inside.isEmpty())
                continue;
            p.save();
            p.setClipRect(inside);
            p.drawImage(origin, *m_drawCmdList);
            p.restore();
        }
        // Counted once per replay, however many rectangles the region has.
        if (m_drawCmdList)
            ++fps, ++m_replayCount;
        m_faultShown = false;
    } catch (const std::exception &e) {
        showFault(m_faultShown, QStringLiteral("Drawing -> "), QString::fromUtf8(e.what()));
    } catch (...) {
        showFault(m_faultShown, QStringLiteral("Drawing -> "), QString());
    }
}

// The caller passes its own flag and clears it on success, so recording and replaying each report
// their own run of failures.
void EditBoxVirtual::showFault(bool &shown, const QString &prefix, const QString &message)
{
    // Once per run of failures, and out of the paint event: a message there
    // would be asked for again by every frame.
    if (shown)
        return;
    shown = true;
    QTimer::singleShot(0, this, [this, text = prefix + message] { NotificationDialog(this).Show(text); });
}
