#pragma once

#include "Velkin/UserControls/EditBox/CmdType.h"
#include "Velkin/UserControls/EditBox/KeptTail.h"
#include "Velkin/UserControls/EditBox/TxtStringType.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The mailbox between everything that changes a text view and the view's worker
// loop. Producers may run on any thread; the worker takes items on the GUI thread.
// Two queues: appended texts (taken in batches) and commands (one at a time).
// Plain std primitives, so that a thread sanitizer can see every lock.
class TxtCmd
{
public:
    TxtCmd() = default;
    TxtCmd(const TxtCmd &) = delete;
    TxtCmd &operator=(const TxtCmd &) = delete;

    // Raised on the producer's thread, outside the locks, after every queued item
    // and when pausing ends. Set once, before any producer runs.
    void SetReceivedCmd(std::function<void()> handler) { m_receivedCmd = std::move(handler); }

    // Number of texts the worker appended in its last batch.
    std::atomic<int> AddStrCounter{0};

    // A text longer than this is queued as several pieces (never inside a surrogate
    // pair), so that no single step of the worker has to take all of it at once.
    static constexpr qsizetype MaxTextUnits = qsizetype(1) << 20;

    // Producers.
    void AppendText(const QString &str, bool toBottom, std::optional<QColor> fgColor = std::nullopt);
    void SetCmd(CmdArgs args);
    void SetCmd(CmdNameType name);
    void InsertText(TextRange range, const QString &str, TextRange newRange);
    void RemoveText(TextRange range);
    void KeyDown(const KeyType &key);

    // What the view keeps of its text: queued texts it would trim anyway go as
    // newer ones come, however long the worker is held up or paused.
    void SetKeptTail(const KeptTail &tail);

    bool IsPauseAddText() const { return m_isPauseAddText.load(); }
    // Clearing the pause always signals, so the texts that waited are taken.
    void SetIsPauseAddText(bool value);

    // A command is waiting, or a text is waiting and the queue is not paused.
    bool IsHaveCmd() const;

    // Consumer.
    std::optional<CmdType> GetCmd();
    // Removes every queued CharSpacingChanged and returns the newest of them.
    std::optional<CmdType> GetLastCharSpacingChangedCmd();
    std::optional<TxtStringType> GetText();
    // Takes every waiting text, oldest first.
    std::vector<TxtStringType> TakeAllTexts();
    // Takes the oldest texts up to about maxUnits UTF-16 units (at least one text).
    std::vector<TxtStringType> TakeTexts(qsizetype maxUnits);
    // The waiting texts joined into one (colours are not kept).
    std::optional<TxtStringType> GetAllText();
    void ClearTextList();
    // Drops only the texts queued before the item with sequence number seq.
    void ClearTextList(quint64 seq);

    // The scroll-to-end flag of the most recent append. The worker goes by the
    // flags the texts of each batch carry (TxtStringType::ToBottom), not by this.
    bool ScrollToBottom() const;
    void SetScrollToBottom(bool value);

    qsizetype WaitingTextCount() const;
    qsizetype WaitingCmdCount() const;
    // UTF-16 units of the queued texts, and the most that were queued at once.
    qsizetype WaitingTextUnits() const;
    qsizetype PeakWaitingTextUnits() const;

private:
    void SendEventCmd();
    void pushTextLocked(TxtStringType t);
    TxtStringType popTextLocked();
    void trimLocked();
    quint64 nextSeq() { return m_seq.fetch_add(1) + 1; }

    std::function<void()> m_receivedCmd;
    mutable std::mutex lockCmd;
    mutable std::mutex lockText;
    std::deque<CmdType> cmd;
    std::deque<TxtStringType> TextList;
    bool m_scrollToBottom = false; // under lockText
    KeptTail m_keptTail; // under lockText
    // Under lockText, while the view keeps a bounded tail: each queued text's
    // tally, and theirs together.
    std::deque<KeptTail::Tally> m_textTallies;
    KeptTail::Tally m_tally;
    qsizetype m_units = 0;     // under lockText
    qsizetype m_peakUnits = 0; // under lockText
    std::atomic<bool> m_isPauseAddText{false};
    std::atomic<quint64> m_seq{0};
};
