// Find and replace, bookmarks and page flipping of EditBox: queued commands whose
// results the caller polls for with a time limit.
#include "Velkin/UserControls/EditBox/EditBox.h"

#include <QElapsedTimer>
#include <QPromise>
#include <cmath>

namespace {
// Polls ready() every stepMs until it has a value or limitMs have passed since the
// start; then gives up (giveUp() marks the request so the worker skips it).
template<typename T>
QFuture<T> pollFor(QObject *context, int stepMs, int limitMs, std::function<std::optional<T>()> ready, T fallback,
                   std::function<void()> giveUp)
{
    // Shared because the timer's lambda must be copyable and a QPromise can only be moved; the
    // lambda keeps it alive until the timer is deleted.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> f = promise->future();
    promise->start();
    // The timer is a child of the context, so destroying the view ends the polling. It needs the
    // view's thread and a running event loop.
    auto *timer = new QTimer(context);
    timer->setInterval(stepMs);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, context, [=] {
        std::optional<T> v = ready();
        // The value is tested before the time, so a result that is there on the last tick still
        // wins over the fallback.
        if (!v && elapsed->elapsed() < limitMs)
            return;
        if (!v) {
            giveUp();
            v = fallback;
        }
        promise->addResult(*v);
        promise->finish();
        timer->stop();
        // Deletion is deferred because this code runs inside the timer's own signal.
        timer->deleteLater();
    });
    timer->start();
    return f;
}

// Splits by code point, not by UTF-16 unit: a letter followed by an emoji gives two elements,
// though the QString has size 3.
std::vector<CharType> codes(const QString &s)
{
    std::vector<CharType> out;
    for (char32_t c : s.toUcs4())
        out.push_back(CharType{int(c), nullptr, std::nullopt});
    return out;
}
} // namespace

QFuture<bool> EditBox::FindOrReplaceAsync(bool isFind, bool isReplaceAll, bool isFindDown, const QString &source,
                                          const QString &dis)
{
    Cmd::FindOrReplace c;
    c.IsFind = isFind;
    c.IsFindDown = isFindDown;
    c.Source = source;
    c.Dis = dis;
    c.IsReplaceAll = isReplaceAll;
    // The request and the poll share this result, so it is copied out before the command is moved
    // into the queue.
    auto result = c.Result;
    cmd.SetCmd(std::move(c));
    return pollFor<bool>(this, 50, 20000,
                         [result]() -> std::optional<bool> {
                             if (!result->Done)
                                 return std::nullopt;
                             return result->Found;
                         },
                         false, [result] { result->Cancelled = true; });
}

QFuture<std::pair<int, QString>> EditBox::GetBookmarkAsync()
{
    Cmd::GetBookmark c;
    auto result = c.Result;
    cmd.SetCmd(std::move(c));
    using R = std::pair<int, QString>;
    return pollFor<R>(this, 20, 10000,
                      [result]() -> std::optional<R> {
                          if (!result->Done)
                              return std::nullopt;
                          return R{result->Index, result->Text};
                      },
                      R{0, QString()}, [result] { result->Cancelled = true; });
}

// Works in two phases on one timer: it waits for the queue to be empty, then queues the jump and
// polls for its outcome. The ten seconds count only from the queuing; the first wait has no limit.
QFuture<bool> EditBox::BookmarkJumpAsync(int index, const QString &text)
{
    // Queued work goes first, so that the index refers to the text as it will be.
    auto result = std::make_shared<BookmarkJumpResult>();
    // Held by pointer because the lambda's captures are constant, yet this flag must survive from
    // tick to tick.
    auto queued = std::make_shared<bool>(false);
    auto queuedAt = std::make_shared<QElapsedTimer>();
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> f = promise->future();
    promise->start();
    auto *timer = new QTimer(this);
    timer->setInterval(50);
    auto finish = [promise, timer](bool v) {
        promise->addResult(v);
        promise->finish();
        timer->stop();
        timer->deleteLater();
    };
    auto step = [this, result, queued, queuedAt, index, text, timer, finish] {
        if (!*queued) {
            if (cmd.IsHaveCmd())
                return;
            Cmd::BookmarkJump c;
            c.Index = index;
            c.Text = text;
            c.Result = result;
            cmd.SetCmd(std::move(c));
            *queued = true;
            queuedAt->start();
            timer->setInterval(30);
            return;
        }
        // Jumped stays empty until the worker has answered; a stored false means the place was not
        // found and ends the polling at once.
        if (result->Jumped)
            finish(*result->Jumped);
        else if (queuedAt->elapsed() >= 10000) {
            result->Cancelled = true;
            finish(false);
        }
    };
    connect(timer, &QTimer::timeout, this, step);
    timer->start();
    return f;
}

void EditBox::FlipPage(FilpType type)
{
    cmd.SetCmd(Cmd::FlipPage{type});
}

// --- worker side ---

void EditBox::processFindOrReplace(Cmd::FindOrReplace &c)
{
    std::shared_ptr<FindResult> result = c.Result;
    if (result->Cancelled)
        return;
    const bool isDown = c.IsFindDown;
    const std::vector<CharType> source = codes(c.Source);
    const double lh = Text.LineHeight();
    const int first = lh <= 0 ? 0 : int(std::ceil(VerticalOffset() / lh));
    int start = Text.EditingCursorIndex();
    // A nonzero result moves the start from the caret to five lines above the first whole visible
    // line. If that is negative, as with first = 3, the caret position stays.
    if (Text.IsInShowRange(first - 5, ShowLastLine() + 5) != 0) {
        if (const auto l = Text.GetLine(first - 5); first - 5 >= 0 && l)
            start = int(l->Start);
    }
    bool found = false;
    if (c.IsFind) {
        found = Text.FindStringIndex(start, isDown, source);
    } else if (Text.CheckSelectIsFindString(source)) {
        // Replaces only when the selection already is the search text; otherwise the last branch
        // just searches, leaving the replacement to a later call.
        TxtStringType data;
        data.Txt = c.Dis;
        data.range = clampRange(Text.SelectRange);
        const int at = data.range.StartCaretPosition;
        data.NewRange = {at + int(c.Dis.size()), at + int(c.Dis.size())};
        // Must be read before the insertion overwrites the range, as the edit history needs the
        // old text to restore it.
        const QString removed = rawText(data.range);
        const int count = InsertTextAsync(data);
        RevocationInsertAsync(data, removed, count);
        // Search on past the inserted text, so a replacement holding the search
        // text is not found again.
        Text.FindStringIndex(isDown ? at + count : at, isDown, source);
        // Reports the replacement itself, even when the search for the next match finds nothing.
        found = true;
    } else {
        // Downwards the search starts at the selection's start and upwards at its end, held to the
        // last character.
        if (Text.IsSelect)
            start = isDown ? Text.SelectRangeStart() : std::min(Text.SelectRangeEnd(), Text.TextLength() - 1);
        found = Text.FindStringIndex(start, isDown, source);
    }
    result->Found = found;
    if (found) {
        if (Text.EditingLineIndex < ShowFristLine())
            scrollToLine(Text.EditingLineIndex);
        else if (Text.EditingLineIndex > ShowLastLine())
            scrollToOffset(lh + lh * Text.EditingLineIndex - Text.TextUISize.height());
        SetSelectedIndexText();
    }
    result->Done = true;
    DrawTextUI();
}

void EditBox::processGetBookmark(Cmd::GetBookmark &c)
{
    std::shared_ptr<BookmarkResult> result = c.Result;
    if (result->Cancelled)
        return;
    const double lh = Text.LineHeight();
    const double y = lh <= 0 ? 0 : VerticalOffset() / lh;
    const int top = y - std::floor(y) < 0.5 ? int(std::floor(y)) : int(std::ceil(y));
    if (const auto l = Text.GetLine(top)) {
        const int start = int(l->Start);
        // Up to 80 characters go along with the index, so that a jump can recognise the place
        // after the text has shifted.
        const int end = std::min(start + 80, Text.TextLength());
        result->Index = start;
        result->Text = Text.GetTextStr({start, end});
    } else {
        result->Index = 0;
        result->Text = QString();
    }
    result->Done = true;
}

void EditBox::processBookmarkJump(Cmd::BookmarkJump &c)
{
    std::shared_ptr<BookmarkJumpResult> result = c.Result;
    if (result->Cancelled)
        return;
    QString text = c.Text;
    // Without the check, an empty search string would match between all characters and put a break
    // at each.
    if (!Text.CopyLineBreakChars.isEmpty())
        text.replace(Text.CopyLineBreakChars, QStringLiteral("\n"));
    const std::vector<CharType> mark = codes(text);
    int target = 0;
    // The stored index is tried first, and only if the text there differs is the whole text
    // searched from 0. An empty mark has nothing to compare and trusts the index.
    if (mark.empty() || Text.MatchesAt(c.Index, mark)) {
        target = Text.FindLine(c.Index);
    } else if (const std::optional<int> at = Text.FindBookmarkIndex(0, mark)) {
        target = Text.FindLine(*at);
    } else {
        result->Jumped = false;
        return;
    }
    scrollToLine(target);
    result->Jumped = true;
}

void EditBox::processFlipPage(FilpType type)
{
    const int first = ShowFristLine();
    const int last = ShowLastLine();
    if (type == FilpType::Up)
        scrollToLine(2 * first - last - 1);
    else if (type == FilpType::Down)
        scrollToLine(last + 1);
}
