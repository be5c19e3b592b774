// The worker loop of EditBox: takes queued commands and texts and applies them
// to the model on the GUI thread; heavy steps run on the thread pool over
// snapshots and are committed when they finish.
#include "Velkin/UserControls/EditBox/EditBox.h"

#include "Velkin/UserControls/EditBox/GlyphRunPainter.h"
#include "Velkin/UserControls/EditBox/PieceRunner.h"
#include "Velkin/foundation/ExceptionGuard.h"

#include <QProgressBar>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <utility>

namespace {
// Work up to these sizes runs inline: at serial rates a batch is at most a frame
// of a fast line (a quarter second of 1.5 Mbaud shown in hexadecimal is 112 Ki
// characters, well under a millisecond to lay out) and a pool round trip would
// cost more than it saves.
constexpr qsizetype InlineAppendUnits = 256 * 1024;
constexpr int InlineLayoutChars = 64 * 1024;
// A batch is capped so that committing it stays a short step on the GUI thread;
// texts beyond it wait for the next batch.
constexpr qsizetype MaxBatchUnits = 1024 * 1024;
// The loop gives the event loop a turn after this much work.
constexpr qint64 SliceMs = 8;
// A job over more characters than this shows the progress bar.
constexpr qint64 ProgressMinChars = 10000;
} // namespace

void EditBox::Cmd_ReceivedCmd()
{
    schedule();
}

void EditBox::schedule()
{
    if (m_pumpPosted.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &EditBox::pump, Qt::QueuedConnection);
}

void EditBox::pump()
{
    m_pumpPosted.store(false);
    if (m_jobRunning.load())
        return; // the job's commit schedules the next look
    // A failing item is reported and dropped; the loop goes on with the next one.
    bool failed = true;
    ExceptionGuard::Run([&] {
        pumpSome();
        failed = false;
    });
    if (failed && !m_jobRunning.load())
        schedule();
}

void EditBox::pumpSome()
{
    isProcessingCommand = true;
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        if (std::optional<CmdType> c = cmd.GetCmd()) {
            // A command sees the scroll range of the text it follows.
            m_viewFrame.Flush();
            if (!processCmd(*c))
                return;
        } else if (!cmd.IsPauseAddText()) {
            std::vector<TxtStringType> texts = cmd.TakeTexts(MaxBatchUnits);
            if (texts.empty())
                break;
            if (!processBatch(std::move(texts)))
                return;
        } else {
            break;
        }
        if (slice.elapsed() >= SliceMs) {
            schedule();
            return;
        }
    }
    isProcessingCommand = false;
}

void EditBox::startJob(std::function<void()> work, std::function<void()> commit, qint64 progressTotal,
                       std::shared_ptr<std::atomic<qint64>> progress)
{
    m_jobRunning.store(true);
    m_jobCommit = std::move(commit);
    m_jobProgress = std::move(progress);
    m_jobProgressTotal = progressTotal;
    // The bar shows from the first progress step on: a job that is over by then
    // (most appends of received text) never flashes it, nor relays out the view.
    if (progressTotal > ProgressMinChars && m_jobProgress) {
        ProgressBar->setValue(0);
        m_progressTimer.start();
    }
    m_jobWatcher.setFuture(QtConcurrent::run(EditBoxThreadPool(), [work = std::move(work)] {
        ExceptionGuard::Run(work);
    }));
}

void EditBox::jobFinished()
{
    m_progressTimer.stop();
    ProgressBar->setVisible(false);
    std::function<void()> commit = std::move(m_jobCommit);
    m_jobCommit = nullptr;
    m_jobProgress.reset();
    m_jobRunning.store(false);
    if (commit)
        ExceptionGuard::Run(commit);
    schedule();
}

bool EditBox::processBatch(std::vector<TxtStringType> texts)
{
    qsizetype units = 0;
    for (const TxtStringType &t : texts)
        units += t.Txt.size();
    cmd.AddStrCounter.store(int(texts.size()));
    // The batch's own request: texts queued while it is on the pool carry theirs
    // to the next batch.
    const bool toBottom = texts.back().ToBottom;
    if (units <= InlineAppendUnits) {
        finishBatch(Text.AppendTexts(texts), toBottom);
        return true;
    }
    TextServices::AppendInput in = Text.PrepareAppend(std::move(texts));
    in.Parallel = true;
    in.Progress = std::make_shared<std::atomic<qint64>>(0);
    auto progress = in.Progress;
    auto result = std::make_shared<TextServices::AppendOutput>();
    auto input = std::make_shared<TextServices::AppendInput>(std::move(in));
    startJob([input, result] { *result = TextServices::RunAppend(std::move(*input)); },
             [this, result, toBottom] { finishBatch(Text.CommitAppend(std::move(*result)), toBottom); }, units,
             progress);
    return false;
}

void EditBox::finishBatch(int added, bool toBottom)
{
    const int before = Text.TextLength() - added;
    if (added > 0) {
        if (std::exchange(Text.IsSelect, false))
            viewport()->update(); // the selection goes from every line
        // The line the text was added to changes too.
        const qint64 changed = Text.Base() + std::max(0, before - 1);
        m_dirtyFromAbs = m_dirtyFromAbs < 0 ? changed : std::min(m_dirtyFromAbs, changed);
        // Lines that did not cover the text (no width before) are laid out whole.
        const auto last = Text.GetLine(Text.LinesLength() - 1);
        if (!last || last->End() != Text.TextLength())
            Text.UpdataLines(before);
        if (const int max = MaxLines()) {
            Text.CheckMaxLines(max);
            Text.CheckMaxChars(max * KeptCharsPerLine);
        }
    }
    HideSelectCursor();
    if (toBottom) {
        Text.EditingLineIndex = Text.LinesLength() - 1;
        Text.SetEditingCursorIndex(Text.TextLength());
        Text.SelectRange = {Text.TextLength(), Text.TextLength()};
        m_scrollToEndPending = true;
    }
    // Scroll range, scrolling and painting follow the display, not the reads.
    m_viewFrame.Request();
    if (std::exchange(m_nextBatchAtOnce, false))
        m_viewFrame.Flush();
    // But the scroll bar appearing narrows the text: that layout goes before
    // more text is laid out at the old width.
    if (verticalScrollBar()->maximum() == 0 && Text.LinesLength() * Text.LineHeight() > Text.TextUISize.height())
        m_viewFrame.Flush();
}

void EditBox::viewFrameStep()
{
    m_inFrameStep = true;
    UpDataPointerGridHeight();
    if (std::exchange(m_scrollToEndPending, false)) {
        QScrollBar *bar = verticalScrollBar();
        if (std::abs(VerticalOffset() - bar->maximum()) > 0.3)
            bar->setValue(bar->maximum());
    }
    m_inFrameStep = false;
    repaintChanged();
    emit FrameStepped();
}

QRect EditBox::textBand() const
{
    return QRect(0, PaddingTop, viewport()->width(), int(Text.TextUISize.height()));
}

void EditBox::repaintChanged()
{
    const qint64 dirtyFrom = std::exchange(m_dirtyFromAbs, -1);
    const double lh = Text.LineHeight();
    const QRect band = textBand();
    const double offset = VerticalOffset();
    const qint64 base = Text.Base();
    // The viewport's pixels can be moved only when the line that was at its top
    // still starts a line and lands on whole pixels.
    if (m_paintedTopAbs < base || lh <= 0 || Text.LinesLength() == 0 || band.height() <= 0) {
        viewport()->update();
        return;
    }
    const int top = Text.FindLine(int(m_paintedTopAbs - base));
    const double y = top * lh - offset;
    const double dy = y - m_paintedTopY;
    if (Text.LineAt(top).Start != m_paintedTopAbs - base || std::abs(dy - std::round(dy)) > 1e-6
        || std::abs(dy) >= band.height()) {
        viewport()->update();
        return;
    }
    if (dy != 0) {
        viewport()->scroll(0, int(std::lround(dy)), band);
        m_paintedTopY = y;
    }
    if (dirtyFrom >= 0) {
        const int line = dirtyFrom < base ? 0 : Text.FindLine(int(dirtyFrom - base));
        const int from = std::max(band.top(), int(std::floor(line * lh - offset)) + PaddingTop);
        if (from <= band.bottom())
            viewport()->update(QRect(0, from, band.width(), band.bottom() + 1 - from));
    }
}

void EditBox::relayoutKeepingTop(std::shared_ptr<UnicodeSize> sizes, std::function<void()> after)
{
    const bool newFont = sizes != nullptr;
    if (!sizes)
        sizes = Text.SizesPtr();
    auto commit = [this, sizes, newFont, after](std::vector<LineType> *lines) {
        if (newFont) {
            Text.SetSizes(sizes);
            m_painter->SetFont(sizes->Measurer().Font());
        }
        if (lines && !lines->empty()) // empty: the layout failed and was reported
            Text.CommitLines(std::move(*lines));
        UpDataPointerGridHeight();
        if (after)
            after();
        DrawTextUI();
    };
    TextServices::LayoutInput in = Text.PrepareFullLayout(sizes);
    if (Text.TextLength() <= InlineLayoutChars) {
        std::vector<LineType> lines = TextServices::RunFullLayout(in);
        commit(&lines);
        return;
    }
    in.Progress = std::make_shared<std::atomic<qint64>>(0);
    auto progress = in.Progress;
    auto result = std::make_shared<std::vector<LineType>>();
    const qint64 total = Text.TextLength();
    startJob([in, result] { *result = TextServices::RunFullLayout(in); },
             [commit, result] { commit(result.get()); }, total, progress);
}

void EditBox::keepTopInView(qint64 top)
{
    const double lh = Text.LineHeight();
    const int first = lh <= 0 ? 0 : int(std::ceil(VerticalOffset() / lh));
    const int line = Text.FindLine(int(top), first - 5, ShowLastLine() + 5);
    scrollToLine(line);
}

// Returns false when the command went to the pool; its commit resumes the loop.
bool EditBox::processCmd(CmdType &c)
{
    auto topChar = [this] {
        const int first = ShowFristLine();
        const auto l = Text.GetLine(first);
        return first == 0 || !l ? qint64(0) : l->Start;
    };
    switch (c.Name()) {
    case CmdNameType::NUll:
    case CmdNameType::CloseServicesThread:
    case CmdNameType::Replace:
        return true;
    case CmdNameType::Clear:
        // Only texts queued before the clear go; later ones still show.
        cmd.ClearTextList(c.Seq);
        Text.Clear();
        RevocationList.clear();
        RevocationIndex = 0;
        HideSelectCursor();
        UpDataPointerGridHeight();
        DrawTextUI();
        return true;
    case CmdNameType::WidthSizeChanged: {
        const int index = std::get<Cmd::WidthSizeChanged>(c.Args).TextIndex;
        const qsizetype before = Text.TextLength();
        // A view at the end (following the data) stays at the end.
        const QScrollBar *bar = verticalScrollBar();
        const bool atEnd = bar->maximum() > 0 && bar->value() >= bar->maximum();
        relayoutKeepingTop(nullptr, [this, index, before, atEnd] {
            if (atEnd) {
                BarToEnd();
                return;
            }
            if (index == 0 || index > before)
                return;
            for (int i = 0; i < Text.LinesLength(); ++i) {
                if (Text.LineAt(i).Start >= index) {
                    scrollToLine(i);
                    break;
                }
            }
        });
        return !m_jobRunning.load();
    }
    case CmdNameType::HeightSizeChanged:
        UpDataPointerGridHeight();
        return true;
    case CmdNameType::Redraw:
        DrawTextUI();
        return true;
    case CmdNameType::InsertText: {
        TxtStringType data = std::get<Cmd::InsertText>(c.Args).Args1;
        data.range = clampRange(data.range);
        const QString removed = data.range.IsEmpty() ? QString() : rawText(data.range);
        const int count = InsertTextAsync(data);
        RevocationInsertAsync(data, removed, count);
        return true;
    }
    case CmdNameType::InsertImeText:
        return processInsertImeText(std::get<Cmd::InsertImeText>(c.Args));
    case CmdNameType::InsertImeStart:
        removeSelectionForIme();
        return true;
    case CmdNameType::RemoveText: {
        const TxtStringType &data = std::get<Cmd::RemoveText>(c.Args).Args1;
        RevocationDeleteAsync(data);
        RemoveRangAsync(data.range);
        return true;
    }
    case CmdNameType::KeyDown:
        KeyHandling(std::get<Cmd::KeyDown>(c.Args).Args1);
        return true;
    case CmdNameType::Revocation:
        RevocationOnceAsync();
        return true;
    case CmdNameType::Recovery:
        RecoveryOnceAsync();
        return true;
    case CmdNameType::FindOrReplace:
        processFindOrReplace(std::get<Cmd::FindOrReplace>(c.Args));
        return true;
    case CmdNameType::BookmarkJump:
        processBookmarkJump(std::get<Cmd::BookmarkJump>(c.Args));
        return true;
    case CmdNameType::GetBookmark:
        processGetBookmark(std::get<Cmd::GetBookmark>(c.Args));
        return true;
    case CmdNameType::FlipPage:
        processFlipPage(std::get<Cmd::FlipPage>(c.Args).Direction);
        return true;
    case CmdNameType::FontChanged: {
        const auto &f = std::get<Cmd::FontChanged>(c.Args);
        if (f.Family == Text.FontFormat() && std::abs(f.Size - Text.FontSize()) < 0.1)
            return true;
        const qint64 top = topChar();
        QFont font(f.Family);
        if (f.Size > 0)
            font.setPointSizeF(f.Size);
        relayoutKeepingTop(TextServices::MakeSizes(font), [this, top] { keepTopInView(top); });
        return !m_jobRunning.load();
    }
    case CmdNameType::LineSpacingChanged: {
        const qint64 top = topChar();
        Text.SetLineSpacing(float(std::get<Cmd::LineSpacingChanged>(c.Args).Value));
        UpDataPointerGridHeight();
        keepTopInView(top);
        DrawTextUI();
        return true;
    }
    case CmdNameType::CharSpacingChanged: {
        const qint64 top = topChar();
        int value = std::get<Cmd::CharSpacingChanged>(c.Args).Value;
        if (std::optional<CmdType> newer = cmd.GetLastCharSpacingChangedCmd())
            value = std::get<Cmd::CharSpacingChanged>(newer->Args).Value;
        Text.SetCharacterSpacing(float(value));
        // A short pause after each spacing change, so that a slider being dragged
        // does not queue one layout per step.
        auto pause = [this] {
            m_jobRunning.store(true);
            QTimer::singleShot(40, this, [this] {
                m_jobRunning.store(false);
                schedule();
            });
        };
        relayoutKeepingTop(nullptr, [this, top] { keepTopInView(top); });
        if (!m_jobRunning.load()) {
            pause();
        } else {
            std::function<void()> commit = std::move(m_jobCommit);
            m_jobCommit = [commit, pause] {
                commit();
                pause();
            };
        }
        return false;
    }
    }
    return true;
}

// --- edits handed over by the loop ---

void EditBox::removeSelectionForIme()
{
    if (!Text.IsSelect)
        return;
    TxtStringType sel;
    sel.range = clampRange(Text.SelectRange);
    RevocationDeleteAsync(sel);
    RemoveRangAsync(sel.range);
}

bool EditBox::processInsertImeText(const Cmd::InsertImeText &c)
{
    TxtStringType data;
    data.Txt = c.Text;
    const int len = int(c.Text.size());
    const TextRange sel = clampRange(Text.SelectRange);
    const bool replacesSelection = c.Offset >= 0 && Text.IsSelect && !sel.IsEmpty();
    if (!replacesSelection)
        removeSelectionForIme();
    const int caret = Text.EditingCursorIndex();
    if (replacesSelection) {
        // Typing over a selection is one edit: one record holds both steps.
        data.range = sel;
    } else if (c.Offset < 0) {
        const int start = std::max(0, caret + c.Offset);
        data.range = clampRange({start, start + std::max(0, c.Length)});
    } else {
        data.range = {caret, caret};
    }
    const int end = data.range.StartCaretPosition + len;
    data.NewRange = {end, end};
    if (data.Txt.isEmpty() && data.range.IsEmpty())
        return true;
    const QString removed = data.range.IsEmpty() ? QString() : rawText(data.range);
    const int count = InsertTextAsync(data);
    RevocationInsertAsync(data, removed, count);
    if (c.Offset == 0)
        NotifyCoreTextSelectionChanged();
    return true;
}

// Clamps an edit's range to the text and returns the lines to lay out again around it:
// the line it starts in and the line after its end's next line break (-1: to the end).
std::pair<int, int> EditBox::clampEditRange(TextRange &range)
{
    range.StartCaretPosition = std::clamp(range.StartCaretPosition, 0, Text.TextLength());
    range.EndCaretPosition = std::clamp(range.EndCaretPosition, range.StartCaretPosition, Text.TextLength());
    const int firstLine = Text.FindLine(range.StartCaretPosition, FindBegin(), FindEnd());
    int lastLine = -1;
    for (int i = range.EndCaretPosition; i < Text.TextLength(); ++i) {
        if (Text.CodeAt(i) == '\n') {
            lastLine = Text.FindLine(i + 1, FindBegin(), FindEnd());
            break;
        }
    }
    return {firstLine, lastLine};
}

int EditBox::InsertTextAsync(const TxtStringType &data)
{
    HideSelectCursor();
    TextRange range = data.range;
    const auto [firstLine, lastLine] = clampEditRange(range);
    const int count = Text.InsertText(range, data.Txt);
    const int len = int(data.Txt.size());
    Text.SetEditingCursorIndex(count < len ? data.NewRange.StartCaretPosition + count - len
                                           : data.NewRange.StartCaretPosition);
    Text.UpdataLinesBreak(firstLine, lastLine, range, count);
    UpDataPointerGridHeight();
    Text.EditingLineIndex = Text.FindLine(Text.EditingCursorIndex(), FindBegin(), FindEnd());
    if (Text.EditingLineIndex < ShowFristLine())
        scrollToLine(Text.EditingLineIndex);
    else if (Text.EditingLineIndex > ShowLastLine())
        scrollToOffset(Text.LineHeight() + Text.EditingLineIndex * Text.LineHeight() - Text.TextUISize.height());
    Text.SetSelectRange(Text.EditingCursorIndex());
    DrawTextUI();
    isTextChanged = true;
    return count;
}

void EditBox::RemoveRangAsync(TextRange range)
{
    HideSelectCursor();
    const auto [firstLine, lastLine] = clampEditRange(range);
    Text.RemoveText(range);
    Text.SetEditingCursorIndex(range.StartCaretPosition);
    Text.SelectRange = {std::max(0, range.StartCaretPosition),
                        std::min(Text.TextLength(), range.StartCaretPosition)};
    Text.IsSelect = false;
    Text.UpdataLinesBreak(firstLine, lastLine, range, 0);
    UpDataPointerGridHeight();
    Text.EditingLineIndex = Text.FindLine(Text.EditingCursorIndex(), FindBegin(), FindEnd());
    if (Text.EditingLineIndex < ShowFristLine())
        scrollToLine(Text.EditingLineIndex);
    DrawTextUI();
    isTextChanged = true;
}
