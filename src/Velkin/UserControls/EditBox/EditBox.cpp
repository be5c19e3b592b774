/*
 * Runs the text view as a scroll area around the model in Text. Most public operations only put a
 * command into cmd, while geometry, scrolling, focus and status rows are handled directly here. A
 * size change updates the text area first and then queues a layout command, at once or after a
 * short delay. Pool threads work on snapshots or on jobs that m_jobWatcher follows. Calls from
 * other threads that need the model or the edit history are posted to the thread of the box.
 */
#include "Velkin/UserControls/EditBox/EditBox.h"

#include "Velkin/UserControls/EditBox/CharConvert.h"
#include "Velkin/UserControls/EditBox/EditBoxStatus.h"
#include "Velkin/UserControls/EditBox/GlyphRunPainter.h"
#include "Velkin/UserControls/EditBox/PieceRunner.h"
#include "Velkin/UserControls/SteadyScrollBar.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QProgressBar>
#include <QPromise>
#include <QResizeEvent>
#include <QScrollBar>
#include <QThread>
#include <QThreadPool>
#include <QTouchEvent>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

EditBox::EditBox(QWidget *parent) : EditBox(nullptr, parent) {}

EditBox::EditBox(std::shared_ptr<const GlyphMeasurer> measurer, QWidget *parent)
    : QAbstractScrollArea(parent), Text(measurer)
{
    // Without a measurer the sizes come from the widget font. This has to precede init, which
    // builds the painter from Text.Font() and the scroll step from the line height.
    if (!measurer)
        Text.SetSizes(TextServices::MakeSizes(font()));
    init();
}

EditBox::~EditBox()
{
    // Pool work may be reading the model; it must end before the model does.
    m_jobWatcher.waitForFinished();
}

void EditBox::init()
{
    m_painter = std::make_unique<GlyphRunPainter>(Text.Font());
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);

    StausBar = new QLabel(this);
    StausBar->setTextFormat(Qt::PlainText);
    StausBar->setVisible(false);
    StausIndex = new QLabel(this);
    StausIndex->setTextFormat(Qt::PlainText);
    StausIndex->setVisible(false);
    // A child of the viewport, not of the box, so it lies over the top edge of the text and takes
    // no room from it.
    ProgressBar = new QProgressBar(viewport());
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(4);
    ProgressBar->setVisible(false);

    // Each restart pushes the timeout back, so a dragged edge leads to one layout, 200 ms after
    // the last width change.
    sizeChangedDelayTIme.setSingleShot(true);
    sizeChangedDelayTIme.setInterval(200);
    connect(&sizeChangedDelayTIme, &QTimer::timeout, this, &EditBox::SizeChangedDelayTIme_Tick);
    // Outlives the layout by 3 seconds, so resizes in quick succession keep returning to the same
    // text position.
    sizeChangedDelayTClearIndexTIme.setSingleShot(true);
    sizeChangedDelayTClearIndexTIme.setInterval(3000);
    connect(&sizeChangedDelayTClearIndexTIme, &QTimer::timeout, this,
            &EditBox::SizeChangedDelayTClearIndexTIme_Tick);
    m_caretTimer.setInterval(530);
    connect(&m_caretTimer, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        // The caret needs both flags: m_caretOn is the blink phase, m_caretShown says whether it
        // may appear at all.
        if (m_caret)
            m_caret->setVisible(m_caretOn && m_caretShown);
    });
    m_progressTimer.setInterval(30);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_jobProgress && m_jobProgressTotal > 0) {
            // Multiplies before dividing to keep the percentage whole: 512 of 2048 gives 25. The
            // cap holds the bar at 100 if the counter passes the total.
            ProgressBar->setValue(int(std::min<qint64>(100, m_jobProgress->load() * 100 / m_jobProgressTotal)));
            ProgressBar->setVisible(true);
        }
    });
    connect(&m_jobWatcher, &QFutureWatcher<void>::finished, this, &EditBox::jobFinished);
    connect(&Text, &TextServices::TextTrimmed, this, &EditBox::onTextTrimmed);

    verticalScrollBar()->setSingleStep(std::max(1, int(Text.LineHeight())));
    cmd.SetReceivedCmd([this] { Cmd_ReceivedCmd(); });
    oldFpsTime.start();
    initInput();
}

// --- public operations ---

QFuture<void> EditBox::AppendAsync(const QString &str)
{
    return AppendAsync(str, false, std::nullopt);
}

QFuture<void> EditBox::AppendAsync(const QString &str, std::optional<QColor> color)
{
    return AppendAsync(str, false, color);
}

QFuture<void> EditBox::AppendAsync(const QString &str, bool isToScroolEnd)
{
    return AppendAsync(str, isToScroolEnd, std::nullopt);
}

// The future is already finished on return, so waiting for it does not tell when the text is in
// the model; IsIdle reports pending work.
QFuture<void> EditBox::AppendAsync(const QString &str, bool isToScroolEnd, std::optional<QColor> color)
{
    cmd.AppendText(str, isToScroolEnd, color);
    return QtFuture::makeReadyFuture();
}

QFuture<void> EditBox::ClearAsync()
{
    cmd.SetCmd(Cmd::Clear{});
    return QtFuture::makeReadyFuture();
}

// The characters are copied on the thread of the box and turned into a string on the pool, so the
// slow part never reads the model while it changes.
QFuture<QString> EditBox::GetTextAsync()
{
    struct Snap
    {
        std::vector<char32_t> chars;
        QString lineBreak;
    };
    auto build = [](const Snap &s) {
        QString out;
        CharConvert::ToUtf16(s.chars.data(), qsizetype(s.chars.size()), s.lineBreak, out);
        return out;
    };
    if (QThread::currentThread() == thread()) {
        Snap s{Text.Snapshot({0, Text.TextLength()}), Text.CopyLineBreakChars};
        return QtConcurrent::run(EditBoxThreadPool(), [s = std::move(s), build] { return build(s); });
    }
    // The snapshot is taken on the GUI thread, between two steps of the worker.
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> f = promise->future();
    promise->start();
    // The lambdas share ownership of the promise, which keeps it alive after this call returns. If
    // the box is destroyed before the posted call runs, the promise goes with it and the future
    // ends cancelled. Waiting for the result needs the event loop of the box to be running.
    QMetaObject::invokeMethod(this, [this, promise, build] {
        Snap s{Text.Snapshot({0, Text.TextLength()}), Text.CopyLineBreakChars};
        EditBoxThreadPool()->start([promise, s = std::move(s), build] {
            promise->addResult(build(s));
            promise->finish();
        });
    }, Qt::QueuedConnection);
    return f;
}

std::optional<int> EditBox::GetLastChar() const
{
    return Text.GetLastChar();
}

bool EditBox::LastCharIsEnter() const
{
    const auto c = GetLastChar();
    // Code 10 is the line feed. An empty text has no last character and answers false.
    return c && *c == 10;
}

void EditBox::SetFont(const QString &name, double size)
{
    cmd.SetCmd(Cmd::FontChanged{name, size});
}

QFuture<void> EditBox::SetFontAsync(const QString &name, double size)
{
    SetFont(name, size);
    return QtFuture::makeReadyFuture();
}

void EditBox::SetLineSpacing(int value)
{
    cmd.SetCmd(Cmd::LineSpacingChanged{value});
}

void EditBox::SetCharSpacing(int value)
{
    cmd.SetCmd(Cmd::CharSpacingChanged{value});
}

// List, index and changed flag are reset together, since the index is meaningless without its
// list. From another thread the future finishes after the posted reset has run, not before.
QFuture<void> EditBox::InitEditActionAsync()
{
    auto reset = [this] {
        isTextChanged = false;
        RevocationIndex = 0;
        RevocationList.clear();
    };
    if (QThread::currentThread() == thread()) {
        reset();
        return QtFuture::makeReadyFuture();
    }
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> f = promise->future();
    promise->start();
    QMetaObject::invokeMethod(this, [promise, reset] {
        reset();
        promise->finish();
    }, Qt::QueuedConnection);
    return f;
}

void EditBox::SetIsReadOnly(bool v)
{
    _isReadOnle = v;
    setAttribute(Qt::WA_InputMethodEnabled, !v);
    // A composition still in progress is thrown away, as a read-only text has no place to commit
    // it.
    if (v) {
        Ime.IsInput = false;
        Ime.Chars.clear();
    }
    viewport()->update();
}

void EditBox::SetIsShowCursorInReadOnly(bool v)
{
    m_isShowCursorInReadOnly = v;
    viewport()->update();
}

void EditBox::SetIsShowStausBar(bool v)
{
    m_isShowStausBar = v;
    StausBar->setVisible(v);
    layoutOverlays();
    viewport()->update();
}

void EditBox::SetIsShowStausIndex(bool v)
{
    m_isShowStausIndex = v;
    // Turning the row on does not show it here; UpdataIndexInfo does that once there is a
    // selection.
    if (!v)
        StausIndex->setVisible(false);
    layoutOverlays();
    viewport()->update();
}

bool EditBox::IsIdle() const
{
    // All four must be at rest: the pool job, the posted pump, the command queue and the pending
    // frame.
    return !m_jobRunning.load() && !m_pumpPosted.load() && !cmd.IsHaveCmd() && !m_viewFrame.IsPending();
}

// --- geometry ---

double EditBox::VerticalOffset() const
{
    return verticalScrollBar()->value();
}

int EditBox::ShowFristLine() const
{
    const double lh = Text.LineHeight();
    return lh <= 0 ? 0 : int(std::ceil(VerticalOffset() / lh));
}

int EditBox::ShowLastLine() const
{
    const double lh = Text.LineHeight();
    return lh <= 0 ? 0 : int(std::floor((VerticalOffset() + Text.TextUISize.height()) / lh)) - 1;
}

int EditBox::FindBegin() const
{
    const double lh = Text.LineHeight();
    // Five lines of margin before the view; at the top this is -5, so clamp it before using it as
    // a line index.
    return lh <= 0 ? -5 : int(std::ceil(VerticalOffset() / lh)) - 5;
}

int EditBox::FindEnd() const
{
    return ShowLastLine() + 5;
}

void EditBox::UpDataPointerGridHeight()
{
    const double h = Text.TextUISize.height();
    // The extent is never below the view height, so short text gives a range of 0. 100 lines of 20
    // in a height of 300 give a maximum of 1700.
    const double extent = std::max(Text.LinesLength() * Text.LineHeight(), h);
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, int(std::ceil(extent - h))));
    bar->setPageStep(std::max(1, int(h)));
    bar->setSingleStep(std::max(1, int(Text.LineHeight())));
}

void EditBox::BarToEnd()
{
    QScrollBar *bar = verticalScrollBar();
    if (std::abs(VerticalOffset() - bar->maximum()) > 0.3)
        bar->setValue(bar->maximum());
    // Needed even when the bar is already at its end, because no scroll then triggers a repaint.
    viewport()->update();
}

void EditBox::scrollToOffset(double offset)
{
    verticalScrollBar()->setValue(int(std::lround(offset)));
}

void EditBox::scrollToLine(int line)
{
    scrollToOffset(line * Text.LineHeight());
}

void EditBox::DrawTextUI()
{
    viewport()->update();
}

void EditBox::SelectAll()
{
    if (Text.TextLength() == 0)
        return;
    Text.IsSelect = true;
    Text.SelectRange = {0, Text.TextLength()};
    if (isTouchSelectCursorShow)
        SetSelectCursorXY();
    SetSelectedIndexText();
    viewport()->update();
}

void EditBox::SetSelectedIndexText()
{
    if (!m_isShowStausIndex || !Text.IsSelect)
        return;
    const int start = std::clamp(Text.SelectRangeStart(), 0, Text.TextLength());
    // The lower bound is start, so the snapshot range cannot run backwards, whatever the selection
    // holds.
    const int end = std::clamp(Text.SelectRangeEnd(), start, Text.TextLength());
    const std::vector<char32_t> part = Text.Snapshot({start, end});
    selectIndexText = EditBoxStatus::SelectIndexText(part.data(), 0, int(part.size()));
}

void EditBox::UpdataIndexInfo()
{
    if (!m_isShowStausIndex)
        return;
    const bool show = Text.IsSelect;
    if (show)
        StausIndex->setText(selectIndexText);
    // Equal values mean the row is in the wrong state: hidden while it should show, or shown while
    // it should not. The layout is therefore touched only on a switch.
    if (StausIndex->isHidden() == show) {
        StausIndex->setVisible(show);
        // Called while painting: resize the viewport once the frame is done.
        QMetaObject::invokeMethod(this, &EditBox::layoutOverlays, Qt::QueuedConnection);
    }
}

void EditBox::UpdataStausBar()
{
    if (!m_isShowStausBar)
        return;
    ++oldFps;
    const qint64 ms = oldFpsTime.elapsed();
    if (ms > 1000) {
        // Averages over the time that really passed: 90 calls in 1500 ms give 60.
        FPS = int(oldFps * 1000 / ms);
        oldFps = 0;
        oldFpsTime.restart();
    }
    const double lh = Text.LineHeight();
    EditBoxStatus::StausBarValues v;
    v.FPS = FPS;
    v.Cursor = Text.EditingCursorIndex();
    v.SelectStart = Text.SelectRangeStart();
    v.SelectEnd = Text.SelectRangeEnd();
    v.IsSelect = Text.IsSelect;
    v.TextLength = Text.TextLength();
    v.Lines = Text.LinesLength();
    v.EditLine = Text.EditingLineIndex;
    v.AddStrCounter = cmd.AddStrCounter.load();
    v.SelectBegin = Text.SelectStartPosition;
    v.FirstLine = lh <= 0 ? 0 : int(std::ceil(VerticalOffset() / lh));
    v.LastLine = ShowLastLine();
    v.UseTime = usetime;
    StausBar->setText(EditBoxStatus::StausBarText(v));
}

QString EditBox::StausBarText() const
{
    return StausBar->text();
}

QString EditBox::StausIndexText() const
{
    return StausIndex->text();
}

bool EditBox::IsStausIndexShown() const
{
    return !StausIndex->isHidden();
}

void EditBox::layoutOverlays()
{
    const QRect r = contentsRect();
    int bottom = 0;
    const int rowH = fontMetrics().height() + 4;
    if (m_isShowStausBar) {
        bottom += rowH;
        // Rows stack upwards from the bottom edge. QRect::bottom() is the last row inside, hence
        // the + 1: bottom 199 and height 20 start at 180.
        StausBar->setGeometry(r.left() + PaddingLeft, r.bottom() - bottom + 1, r.width() - PaddingLeft, rowH);
    }
    if (m_isShowStausIndex && !StausIndex->isHidden()) {
        bottom += rowH;
        StausIndex->setGeometry(r.left() + PaddingLeft, r.bottom() - bottom + 1, r.width() - PaddingLeft, rowH);
    }
    // Reserves the rows' height below the viewport. It comes before the progress bar is placed,
    // which takes its width from the viewport.
    setViewportMargins(0, 0, 0, bottom);
    ProgressBar->setGeometry(0, 0, viewport()->width(), 4);
}

// Compares the room for text with the size last stored and queues a command per changed direction.
// Differences up to 1 are ignored, so a repeated call for the same size queues nothing.
void EditBox::updateTextArea()
{
    const QSize vp = viewport()->size();
    const double w = std::max(0, vp.width() - PaddingLeft - PaddingRight);
    const double h = std::max(0, vp.height() - PaddingTop - PaddingBottom);
    const QSizeF old = Text.TextUISize;
    // The viewport changed width while the view kept its own: the scroll bar came
    // or went, which is no drag to wait out.
    const bool ownWidthKept = width() == m_textAreaOwnWidth;
    m_textAreaOwnWidth = width();
    if (std::abs(h - old.height()) > 1) {
        Text.TextUISize.setHeight(h);
        cmd.SetCmd(Cmd::HeightSizeChanged{});
    }
    if (std::abs(w - old.width()) > 1) {
        Text.TextUISize.setWidth(w);
        // Remembers the top line's first character only while no position is held; later steps of
        // the same resize would otherwise each take a new, drifting one.
        if (_sizeChangedTextIndex == 0 && Text.LineHeight() > 0) {
            const auto line = Text.GetLine(int(VerticalOffset() / Text.LineHeight()));
            if (line)
                _sizeChangedTextIndex = int(line->Start);
        }
        if (old.width() <= 0 || ownWidthKept) {
            // Neither the first width nor the scroll bar's is part of a resize
            // burst: lay out at once, or lines stay cut at the old width.
            SizeChangedDelayTIme_Tick();
        } else {
            sizeChangedDelayTIme.start();
        }
    }
}

void EditBox::SizeChangedDelayTIme_Tick()
{
    // Also called directly, so a countdown still running is cancelled, or it would queue the same
    // layout again.
    sizeChangedDelayTIme.stop();
    cmd.SetCmd(Cmd::WidthSizeChanged{_sizeChangedTextIndex});
    sizeChangedDelayTClearIndexTIme.start();
}

void EditBox::SizeChangedDelayTClearIndexTIme_Tick()
{
    sizeChangedDelayTClearIndexTIme.stop();
    _sizeChangedTextIndex = 0;
}

void EditBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutOverlays();
    updateTextArea();
}

bool EditBox::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        updateTextArea();
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Touch events end here and do not reach the base class, unlike a resize, which goes on to
        // it.
        return touchEvent(static_cast<QTouchEvent *>(event));
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void EditBox::scrollContentsBy(int, int dy)
{
    if (isTouchSelectCursorShow)
        SetSelectCursorXY();
    // The frame after appended text moves the pixels itself.
    if (m_inFrameStep)
        return;
    const QRect band = textBand();
    // Moving the painted pixels leaves just the uncovered strip to repaint. That needs an earlier
    // frame and a step smaller than the band: in a band of 300, a dy of -40 exposes 40 rows, while
    // a dy of -300 keeps nothing.
    if (dy != 0 && std::abs(dy) < band.height() && m_paintedTopAbs >= 0) {
        viewport()->scroll(0, dy, band);
        // The record of where the painted text lies must follow the moved pixels, or the next
        // frame would start from a wrong position.
        m_paintedTopY += dy;
    } else {
        viewport()->update();
    }
}

// Font and palette changes enter the command queue like any other request instead of changing the
// text sizes right here.
void EditBox::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        SetFont(font().family(), font().pointSizeF());
    else if (event->type() == QEvent::PaletteChange)
        cmd.SetCmd(Cmd::Redraw{});
}

void EditBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!_isReadOnle)
        QGuiApplication::inputMethod()->show();
    goToState(QStringLiteral("Focused"));
    restartCaretBlink();
}

void EditBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Cleared before hiding, so that a later blink step cannot bring the caret back without focus.
    m_caretShown = false;
    m_caret->setVisible(false);
    if (!_isReadOnle)
        QGuiApplication::inputMethod()->hide();
    goToState(underMouse() ? QStringLiteral("PointerOver") : QStringLiteral("Normal"));
    m_caretTimer.stop();
    viewport()->update();
}

void EditBox::restartCaretBlink()
{
    // Starts a fresh blink with the visible phase; restarting the timer gives the caret a full
    // interval before it first goes out.
    m_caretOn = true;
    if (m_caret)
        m_caret->setVisible(m_caretShown);
    if (hasFocus())
        m_caretTimer.start();
    viewport()->update();
}

void EditBox::onTextTrimmed(int chars, int)
{
    // Recorded edits point into text that moved; the history is dropped rather
    // than left pointing at the wrong characters.
    RevocationList.clear();
    RevocationIndex = 0;
    // Shifts the held position along with the text: 500 becomes 300 when 200 characters go. If its
    // character was trimmed too, it becomes 0, which means no position is held.
    _sizeChangedTextIndex = std::max(0, _sizeChangedTextIndex - chars);
}
