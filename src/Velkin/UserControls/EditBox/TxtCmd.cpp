/*
 * Two queues feed one consumer: commands guarded by lockCmd and appended texts guarded by
 * lockText. Both number their entries from nextSeq() while holding their own lock, so entries can
 * be ordered across the queues. After queuing, the producer releases the lock and fires the
 * callback, and the consumer then takes entries from the front. The unit count and the tallies
 * change together with TextList under lockText, and a bounded kept tail drops the oldest text as
 * new text arrives.
 */
#include "Velkin/UserControls/EditBox/TxtCmd.h"

// Called with no queue lock held, so the callback may itself take from the queues.
void TxtCmd::SendEventCmd()
{
    if (m_receivedCmd)
        m_receivedCmd();
}

// The caller holds lockText. While the tail is bounded, m_textTallies has one entry per text at
// the same index as TextList.
void TxtCmd::pushTextLocked(TxtStringType t)
{
    m_units += t.Txt.size();
    if (m_keptTail.IsBounded()) {
        m_textTallies.push_back(KeptTail::Of(t.Txt));
        m_tally += m_textTallies.back();
    }
    TextList.push_back(std::move(t));
    // Trimming needs the new text and its tally already queued, because Find reads both lists by
    // index.
    if (m_keptTail.IsOver(m_tally))
        trimLocked();
    // Taken after trimming, so the peak counts what stayed queued, not the brief excess.
    m_peakUnits = std::max(m_peakUnits, m_units);
}

// The caller holds lockText and has checked that TextList is not empty.
TxtStringType TxtCmd::popTextLocked()
{
    TxtStringType t = std::move(TextList.front());
    TextList.pop_front();
    m_units -= t.Txt.size();
    // Without a bound no tallies are kept, so there may be nothing to subtract.
    if (!m_textTallies.empty()) {
        m_tally -= m_textTallies.front();
        m_textTallies.pop_front();
    }
    return t;
}

void TxtCmd::trimLocked()
{
    const KeptTail::Cut cut = m_keptTail.Find(
        TextList.size(), [this](std::size_t i) -> const QString & { return TextList[i].Txt; },
        [this](std::size_t i) -> const KeptTail::Tally & { return m_textTallies[i]; });
    for (std::size_t i = 0; i < cut.Text; ++i)
        popTextLocked();
    // Whole texts are gone by now; the rest of the cut comes off the new front text. With texts of
    // 10, 10 and 20 units and a cut of 2 texts and 5 units, m_units goes from 40 to 20 to 15.
    if (cut.Units > 0) {
        TextList.front().Txt.remove(0, cut.Units);
        m_units -= cut.Units;
        m_tally -= m_textTallies.front();
        m_textTallies.front() = cut.FirstKept;
        m_tally += cut.FirstKept;
    }
}

// Recounts the waiting texts for the new tail but drops none; trimming happens in the next push.
void TxtCmd::SetKeptTail(const KeptTail &tail)
{
    std::lock_guard lock(lockText);
    m_keptTail = tail;
    m_textTallies.clear();
    m_tally = {};
    if (!tail.IsBounded())
        return;
    for (const TxtStringType &t : TextList) {
        m_textTallies.push_back(KeptTail::Of(t.Txt));
        m_tally += m_textTallies.back();
    }
}

void TxtCmd::AppendText(const QString &str, bool toBottom, std::optional<QColor> fgColor)
{
    std::vector<QString> pieces;
    if (str.size() > MaxTextUnits) {
        for (qsizetype off = 0; off < str.size();) {
            qsizetype n = std::min(MaxTextUnits, str.size() - off);
            // A cut must not split a surrogate pair, so a piece may be one unit over the limit.
            // With a limit of 4 and a pair at units 3 and 4, the first piece takes 5 units.
            if (off + n < str.size() && str[off + n - 1].isHighSurrogate() && str[off + n].isLowSurrogate())
                ++n;
            pieces.push_back(str.mid(off, n));
            off += n;
        }
    }
    {
        std::lock_guard lock(lockText);
        // All pieces share one number, so ClearTextList(seq) drops or keeps them together.
        const quint64 seq = nextSeq();
        auto push = [&](const QString &s) {
            TxtStringType t;
            t.Txt = s;
            t.Foreground = fgColor;
            t.Seq = seq;
            t.ToBottom = toBottom;
            pushTextLocked(std::move(t));
        };
        // Covers short strings, including an empty one, which still queues one entry.
        if (pieces.empty())
            push(str);
        for (const QString &p : pieces)
            push(p);
        m_scrollToBottom = toBottom;
    }
    SendEventCmd();
}

void TxtCmd::SetCmd(CmdArgs args)
{
    {
        std::lock_guard lock(lockCmd);
        // Numbered under the lock, so queue order matches number order.
        CmdType c{std::move(args), nextSeq()};
        cmd.push_back(std::move(c));
    }
    SendEventCmd();
}

// Queues the command with default arguments; use the other overloads or helpers when it has to
// carry data.
void TxtCmd::SetCmd(CmdNameType name)
{
    CmdArgs args;
    switch (name) {
    case CmdNameType::NUll: args = Cmd::NUll{}; break;
    case CmdNameType::Clear: args = Cmd::Clear{}; break;
    case CmdNameType::WidthSizeChanged: args = Cmd::WidthSizeChanged{}; break;
    case CmdNameType::HeightSizeChanged: args = Cmd::HeightSizeChanged{}; break;
    case CmdNameType::Redraw: args = Cmd::Redraw{}; break;
    case CmdNameType::CloseServicesThread: args = Cmd::CloseServicesThread{}; break;
    case CmdNameType::InsertText: args = Cmd::InsertText{}; break;
    case CmdNameType::InsertImeText: args = Cmd::InsertImeText{}; break;
    case CmdNameType::InsertImeStart: args = Cmd::InsertImeStart{}; break;
    case CmdNameType::RemoveText: args = Cmd::RemoveText{}; break;
    case CmdNameType::KeyDown: args = Cmd::KeyDown{}; break;
    case CmdNameType::Revocation: args = Cmd::Revocation{}; break;
    case CmdNameType::Recovery: args = Cmd::Recovery{}; break;
    case CmdNameType::FontChanged: args = Cmd::FontChanged{}; break;
    case CmdNameType::LineSpacingChanged: args = Cmd::LineSpacingChanged{}; break;
    case CmdNameType::CharSpacingChanged: args = Cmd::CharSpacingChanged{}; break;
    case CmdNameType::FindOrReplace: args = Cmd::FindOrReplace{}; break;
    case CmdNameType::Replace: args = Cmd::Replace{}; break;
    case CmdNameType::BookmarkJump: args = Cmd::BookmarkJump{}; break;
    case CmdNameType::GetBookmark: args = Cmd::GetBookmark{}; break;
    case CmdNameType::FlipPage: args = Cmd::FlipPage{}; break;
    }
    SetCmd(std::move(args));
}

// Travels as a command, so it is neither counted in m_units, trimmed by the kept tail nor held
// back by the pause.
void TxtCmd::InsertText(TextRange range, const QString &str, TextRange newRange)
{
    TxtStringType t;
    t.Txt = str;
    t.range = range;
    t.NewRange = newRange;
    SetCmd(Cmd::InsertText{std::move(t)});
}

void TxtCmd::RemoveText(TextRange range)
{
    TxtStringType t;
    t.range = range;
    SetCmd(Cmd::RemoveText{std::move(t)});
}

void TxtCmd::KeyDown(const KeyType &key)
{
    SetCmd(Cmd::KeyDown{key});
}

void TxtCmd::SetIsPauseAddText(bool value)
{
    m_isPauseAddText.store(value);
    // Texts kept queuing during the pause while IsHaveCmd() hid them, so the consumer has to be
    // woken again.
    if (!value)
        SendEventCmd();
}

// A pause hides waiting texts but not commands. The locks are taken one after the other, never
// nested, so the answer is only a snapshot.
bool TxtCmd::IsHaveCmd() const
{
    {
        std::lock_guard lock(lockCmd);
        if (!cmd.empty())
            return true;
    }
    if (m_isPauseAddText.load())
        return false;
    std::lock_guard lock(lockText);
    return !TextList.empty();
}

std::optional<CmdType> TxtCmd::GetCmd()
{
    std::lock_guard lock(lockCmd);
    if (cmd.empty())
        return std::nullopt;
    CmdType c = std::move(cmd.front());
    cmd.pop_front();
    return c;
}

// Removes every spacing command and returns the newest, leaving the others in order: from A,
// spacing 1, B, spacing 2 it returns spacing 2 and leaves A, B.
std::optional<CmdType> TxtCmd::GetLastCharSpacingChangedCmd()
{
    std::lock_guard lock(lockCmd);
    std::optional<CmdType> newest;
    for (auto it = cmd.begin(); it != cmd.end();) {
        if (it->Name() == CmdNameType::CharSpacingChanged) {
            newest = std::move(*it);
            it = cmd.erase(it);
        } else {
            ++it;
        }
    }
    return newest;
}

std::optional<TxtStringType> TxtCmd::GetText()
{
    std::lock_guard lock(lockText);
    if (TextList.empty())
        return std::nullopt;
    return popTextLocked();
}

std::vector<TxtStringType> TxtCmd::TakeAllTexts()
{
    std::deque<TxtStringType> taken;
    {
        std::lock_guard lock(lockText);
        // The swap keeps the lock short; the texts are moved into the vector after it is released.
        taken.swap(TextList);
        m_units = 0;
        m_textTallies.clear();
        m_tally = {};
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

std::vector<TxtStringType> TxtCmd::TakeTexts(qsizetype maxUnits)
{
    std::vector<TxtStringType> taken;
    qsizetype units = 0;
    std::lock_guard lock(lockText);
    // The first text is taken whatever its size, so an oversized one cannot block the queue. With
    // maxUnits 10 and sizes 6, 3, 4 it takes two, since 9 + 4 exceeds 10.
    while (!TextList.empty() && (taken.empty() || units + TextList.front().Txt.size() <= maxUnits)) {
        units += TextList.front().Txt.size();
        taken.push_back(popTextLocked());
    }
    return taken;
}

// Joins all waiting texts into one that carries only the last one's number; colours and scroll
// flags are not passed on.
std::optional<TxtStringType> TxtCmd::GetAllText()
{
    std::vector<TxtStringType> all = TakeAllTexts();
    if (all.empty())
        return std::nullopt;
    TxtStringType joined;
    qsizetype n = 0;
    for (const auto &t : all)
        n += t.Txt.size();
    joined.Txt.reserve(n);
    for (const auto &t : all)
        joined.Txt += t.Txt;
    joined.Seq = all.back().Seq;
    return joined;
}

void TxtCmd::ClearTextList()
{
    std::lock_guard lock(lockText);
    TextList.clear();
    m_units = 0;
    m_textTallies.clear();
    m_tally = {};
}

void TxtCmd::ClearTextList(quint64 seq)
{
    std::lock_guard lock(lockText);
    // Stops at the first number not below seq, which is enough because numbers never fall along
    // the queue. With 5, 5, 7 and seq 7, only the 7 stays.
    while (!TextList.empty() && TextList.front().Seq < seq)
        popTextLocked();
}

bool TxtCmd::ScrollToBottom() const
{
    std::lock_guard lock(lockText);
    return m_scrollToBottom;
}

void TxtCmd::SetScrollToBottom(bool value)
{
    std::lock_guard lock(lockText);
    m_scrollToBottom = value;
}

qsizetype TxtCmd::WaitingTextCount() const
{
    std::lock_guard lock(lockText);
    return qsizetype(TextList.size());
}

qsizetype TxtCmd::WaitingTextUnits() const
{
    std::lock_guard lock(lockText);
    return m_units;
}

// Taking or clearing texts does not lower this value.
qsizetype TxtCmd::PeakWaitingTextUnits() const
{
    std::lock_guard lock(lockText);
    return m_peakUnits;
}

qsizetype TxtCmd::WaitingCmdCount() const
{
    std::lock_guard lock(lockCmd);
    return qsizetype(cmd.size());
}
