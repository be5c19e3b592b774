// The terminal page's receive road: read-thread step, UI step, encoding change
// and the frame-break setting.
#include "View/UartPage.h"

#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/FrameClock.h"
#include "Velkin/foundation/NameToColor.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/TypeExtension.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <atomic>
#include <utility>

namespace {

// Received text is waiting for the GUI thread.
class ReceivedTextEvent : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    ReceivedTextEvent() : QEvent(type()) {}
};

// The size of the read thread's joined texts: what the view takes in one step.
constexpr qsizetype PendingTextUnits = TxtCmd::MaxTextUnits;
// Buffers kept for the read thread: enough for what waits and what the view holds.
constexpr std::size_t MaxSpareTexts = 12;

const QRegularExpression &numberPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\d*\\.?\\d*$"));
    return re;
}

} // namespace

void UartPage::SerialInfo_ReadBytesHandler(const ReadBytesEventArgs &e)
{
    // Read thread. The script hook belongs to the GUI thread: only the box's
    // atomic flag is read here; the UI step falls back to the view without a hook.
    const bool toScript = m_vm.IsUseRecriveJs();
    m_receive.ToScript = toScript;
    m_receive.OnReadBytes(e.Bytes, e.TimeIntervalSeconds(), e.ReadSize, m_serialPort->OneByteTime(),
                          m_encodeType->Current(), m_readText);
    const QString &text = m_readText;
    if (_saveReadToFileFlag.load() && !text.isEmpty())
        m_saveFile.AddStringToSaveFile(text);
    // Texts wait in order for the next UI step; one event is posted for all that
    // arrive before it (low priority lets input in).
    // Nothing here ever waits, so that the line is read at its own pace whatever
    // the GUI or a receive script does (a UART without flow control would lose
    // what the kernel's buffer cannot hold, the counter and the stream file too).
    // What waits for the view is bounded by what the view keeps; what waits for a
    // script by MaxScriptPendingUnits, past which its oldest reads are dropped.
    QMutexLocker lock(&m_pendingLock);
    if (!text.isEmpty()) {
        m_pendingUnits += text.size();
        // A script sees the texts as they were read.
        if (toScript) {
            m_pendingTexts.push_back(text);
            m_pendingTallies.emplace_back(); // never cut: the script sees whole reads
            m_pendingReadBytes.push_back(m_receive.LastTextBytes());
            const qsizetype bound = m_maxScriptPendingUnits.load();
            if (m_pendingUnits > bound)
                dropScriptInputLocked(bound);
        } else
            pendTextLocked(text, m_receive.LastTextBytes());
        m_peakPendingUnits = std::max(m_peakPendingUnits, m_pendingUnits);
    }
    m_readBytesTaken += quint64(e.Bytes.size());
    m_readSinceStep = true;
    // In a stream the next step is already on the page's clock (m_stepPosted
    // stays set): the GUI thread is not woken for each step's first read.
    if (!std::exchange(m_stepPosted, true))
        QCoreApplication::postEvent(this, new ReceivedTextEvent, Qt::LowEventPriority);
    // A flood that fills a text of the view's step while the step waits for the
    // stream interval: one more event, so that the step goes at the next frame
    // (the read thread would otherwise soon hold back for it).
    else if (m_pendingUnits > PendingTextUnits && !std::exchange(m_floodPosted, true))
        QCoreApplication::postEvent(this, new ReceivedTextEvent, Qt::LowEventPriority);
}

void UartPage::pendTextLocked(const QString &text, qsizetype bytes)
{
    if (m_pendingTexts.empty() || m_pendingTexts.back().capacity() < PendingTextUnits
        || m_pendingTexts.back().size() + text.size() > PendingTextUnits) {
        QString buffer;
        // A buffer the view is done with (nobody else holds it any more).
        for (auto it = m_spareTexts.begin(); it != m_spareTexts.end(); ++it) {
            if (it->isDetached()) {
                std::atomic_thread_fence(std::memory_order_acquire);
                buffer = std::move(*it);
                m_spareTexts.erase(it);
                break;
            }
        }
        buffer.resize(0);
        buffer.reserve(PendingTextUnits);
        m_pendingTexts.push_back(std::move(buffer));
        m_pendingTallies.emplace_back();
        m_pendingReadBytes.push_back(0);
    }
    m_pendingTexts.back() += text;
    m_pendingReadBytes.back() += bytes;
    const KeptTail kept = ReadEditBox->KeptText();
    if (kept.IsBounded()) {
        const KeptTail::Tally t = KeptTail::Of(text);
        m_pendingTallies.back() += t;
        m_pendingTally += t;
        if (kept.IsOver(m_pendingTally))
            trimPendingLocked(kept);
    }
}

void UartPage::trimPendingLocked(const KeptTail &kept)
{
    const KeptTail::Cut cut = kept.Find(
        m_pendingTexts.size(), [this](std::size_t i) -> const QString & { return m_pendingTexts[i]; },
        [this](std::size_t i) -> const KeptTail::Tally & { return m_pendingTallies[i]; });
    for (std::size_t i = 0; i < cut.Text; ++i) {
        m_pendingUnits -= m_pendingTexts[i].size();
        if (m_pendingTexts[i].capacity() >= PendingTextUnits && m_spareTexts.size() < MaxSpareTexts)
            m_spareTexts.push_back(std::move(m_pendingTexts[i]));
    }
    erasePendingFrontLocked(cut.Text);
    if (cut.Units > 0) {
        m_pendingTexts.front().remove(0, cut.Units);
        m_pendingTallies.front() = cut.FirstKept;
        m_pendingUnits -= cut.Units;
    }
    m_pendingTally = cut.Kept;
}

void UartPage::dropScriptInputLocked(qsizetype bound)
{
    // Whole reads, the oldest first, so the script never sees a character cut
    // in two; a little more than needed at once, so that the front is not
    // erased at every read of a flood.
    const qsizetype low = bound - bound / 64;
    std::size_t n = 0;
    for (; n + 1 < m_pendingTexts.size() && m_pendingUnits > low; ++n) {
        m_pendingUnits -= m_pendingTexts[n].size();
        m_pendingTally -= m_pendingTallies[n];
        m_scriptDroppedBytes += quint64(m_pendingReadBytes[n]);
    }
    erasePendingFrontLocked(n);
}

void UartPage::erasePendingFrontLocked(std::size_t n)
{
    const auto count = qsizetype(n);
    m_pendingTexts.erase(m_pendingTexts.begin(), m_pendingTexts.begin() + count);
    m_pendingTallies.erase(m_pendingTallies.begin(), m_pendingTallies.begin() + count);
    m_pendingReadBytes.erase(m_pendingReadBytes.begin(), m_pendingReadBytes.begin() + count);
}

void UartPage::clearPendingLocked(std::vector<QString> *texts)
{
    if (texts)
        texts->swap(m_pendingTexts);
    m_pendingTexts.clear();
    m_pendingTallies.clear();
    m_pendingReadBytes.clear();
    m_pendingUnits = 0;
    m_pendingTally = {};
}

void UartPage::tellScriptFellBehind()
{
    WriteToReciveBox(GetResString(QStringLiteral("UartRes"), QStringLiteral("ReceiveScriptFellBehind"))
                             .arg(std::exchange(m_fellBehindBytes, 0))
                         + QStringLiteral("\r\n"),
                     QString());
}

bool UartPage::IsReceivedShown()
{
    {
        QMutexLocker lock(&m_pendingLock);
        if (m_readBytesTaken < m_serialPort->ReadByteCounter() || !m_pendingTexts.empty() || m_stepPosted)
            return false;
    }
    return !m_receiveFrame->IsPending() && !m_counterFrame->IsPending() && !m_countersOnViewFrame
           && ReadEditBox->IsIdle();
}

qsizetype UartPage::PendingUnits()
{
    QMutexLocker lock(&m_pendingLock);
    return m_pendingUnits;
}

qsizetype UartPage::PeakPendingUnits()
{
    QMutexLocker lock(&m_pendingLock);
    return m_peakPendingUnits;
}

bool UartPage::event(QEvent *event)
{
    if (event->type() == ReceivedTextEvent::type()) {
        // The step itself waits for the display frame; a flood goes every frame.
        qsizetype waiting;
        {
            QMutexLocker lock(&m_pendingLock);
            waiting = m_pendingUnits;
        }
        m_receiveFrame->Request(waiting > FloodUnits);
        return true;
    }
    return QWidget::event(event);
}

quint64 UartPage::ReceiveSteps() const
{
    return m_receiveFrame->Steps();
}

void UartPage::receiveUiStep()
{
    // A step at the stream's interval, not one a flood brought forward.
    const bool streamPace = m_receiveFrame->IntervalMs() > FrameClock::FrameIntervalMs && m_lastStep.isValid()
                            && m_lastStep.elapsed() >= ReceiveStreamIntervalMs - FrameClock::FrameIntervalMs;
    m_lastStep.start();
    const bool toScript = m_vm.IsUseRecriveJs() && RunReceiveScript;
    // While the view still works through earlier floods, the texts wait here
    // rather than piling up in its queue (a paused view keeps taking them).
    if (!toScript && !ReadEditBox->IsPauseAddText() && ReadEditBox->cmd.WaitingTextCount() > 1) {
        m_receiveFrame->Request(true);
        m_counterFrame->Request();
        return;
    }
    showReceived(streamPace);
}

void UartPage::showReceived(bool streamPace)
{
    const bool toScript = m_vm.IsUseRecriveJs() && RunReceiveScript;
    std::vector<QString> texts;
    quint64 dropped;
    bool tookBytes;
    // While data streams in, the next step goes on the clock now, at the stream
    // interval, whether or not more comes: the read thread then has no step to
    // post, which would wake the GUI thread once more per step. A step that
    // finds nothing ends it.
    bool nextOnClock;
    {
        QMutexLocker lock(&m_pendingLock);
        clearPendingLocked(&texts);
        nextOnClock = !texts.empty() && m_receiveFrame->IntervalMs() > FrameClock::FrameIntervalMs;
        m_stepPosted = nextOnClock;
        m_floodPosted = false;
        dropped = std::exchange(m_scriptDroppedBytes, 0);
        tookBytes = std::exchange(m_readSinceStep, false);
    }
    if (nextOnClock)
        m_receiveFrame->Request();
    bool toView = false;
    m_inReceiveStep = true;
    // The script fell behind: the user is told once it has caught up (a step
    // with nothing dropped since the last one), once for the whole episode.
    if (dropped > 0) {
        m_fellBehindBytes += dropped;
        m_receiveFrame->Request();
    } else if (m_fellBehindBytes > 0) {
        tellScriptFellBehind();
    }
    if (toScript) {
        // A script sees the texts as they were read.
        for (const QString &text : texts)
            RunReceiveScript(text);
    } else {
        auto isBuffer = [](const QString &t) { return t.capacity() >= PendingTextUnits; };
        for (std::size_t i = 0; i < texts.size();) {
            if (isBuffer(texts[i])) {
                // A buffer little of which is used goes as a copy of its own, so
                // that a view that holds its texts (paused) does not hold buffers.
                const QString &t = texts[i++];
                toView |= appendToView(t.size() >= PendingTextUnits / 4 ? t : QString(t.constData(), t.size()),
                                       std::nullopt);
                continue;
            }
            // Texts of one read each (the script box is checked but no script
            // runs) are joined into texts of the size the view takes in one step.
            std::size_t end = i + 1;
            qsizetype n = texts[i].size();
            while (end < texts.size() && !isBuffer(texts[end]) && n + texts[end].size() <= PendingTextUnits)
                n += texts[end++].size();
            if (end == i + 1) {
                toView |= appendToView(texts[i], std::nullopt);
            } else {
                QString joined;
                joined.reserve(n);
                for (std::size_t k = i; k < end; ++k)
                    joined += texts[k];
                toView |= appendToView(joined, std::nullopt);
            }
            i = end;
        }
        // The read thread's buffers go back to it, to be used again once the view
        // is done with them.
        QMutexLocker lock(&m_pendingLock);
        for (QString &text : texts) {
            if (isBuffer(text) && m_spareTexts.size() < MaxSpareTexts)
                m_spareTexts.push_back(std::move(text));
        }
    }
    m_inReceiveStep = false;
    // Paced here already, the text shows in the view's frame right after it
    // is laid out, rather than waiting for the view's own stream interval.
    if (streamPace && toView)
        ReadEditBox->ShowNextBatchAtOnce();
    if (!tookBytes)
        return;
    // New counts show with the text they count, in the view's next frame: one
    // window update for both. Steps that give the view nothing to show (a
    // script, a pause, part of a character) have the counters' own clock.
    if (toView && !ReadEditBox->IsPauseAddText())
        m_countersOnViewFrame = true;
    else
        m_counterFrame->Request();
}

void UartPage::ReadEditBox_FrameStepped()
{
    if (std::exchange(m_countersOnViewFrame, false))
        m_counterFrame->Request();
    m_counterFrame->Flush();
}

void UartPage::refreshCounters()
{
    m_vm.SetReadBytesNb(m_serialPort->ReadByteCounter());
    if (_saveReadToFileFlag.load())
        refreshSaveLine();
}

void UartPage::flushReceived()
{
    if (m_inReceiveStep)
        return;
    bool waiting;
    {
        QMutexLocker lock(&m_pendingLock);
        waiting = !m_pendingTexts.empty();
    }
    if (waiting)
        showReceived();
}

bool UartPage::appendToView(const QString &text, const std::optional<QColor> &colour)
{
    if (text.isEmpty())
        return false;
    {
        QMutexLocker lock(&m_receive.Lock());
        m_receive.NoteViewTextLocked(text);
    }
    ReadEditBox->AppendAsync(text, true, colour);
    return true;
}

void UartPage::WriteToReciveBox(const QString &text, const QString &colourName)
{
    flushReceived();
    appendToView(text, NameToColor::Get(colourName));
    if (!text.isEmpty()) {
        QMutexLocker lock(&m_receive.Lock());
        m_vm.LastReadChar = text.right(1);
    }
}

void UartPage::EncodeType_EncodeChanged()
{
    // A carried partial character means nothing in the new encoding.
    m_receive.ClearCarry();
}

void UartPage::SetBrokenFrameByte()
{
    const QString text = TxtFrameTime->text().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value > 4) {
        m_receive.BrokenFrameByte = double(value);
        return;
    }
    if (ok) {
        showMessage(QStringLiteral("MinFrameByte"));
        m_receive.BrokenFrameByte = 20.0;
        TxtFrameTime->setText(QStringLiteral("20"));
        return;
    }
    // Not a whole number (empty, "2.5", "."): the current length stays, shown again.
    TxtFrameTime->setText(QString::number(int(m_receive.BrokenFrameByte.load())));
}

void UartPage::TxtFrameTime_TextChanged()
{
    const QString text = TxtFrameTime->text();
    if (text.isEmpty() || numberPattern().match(text).hasMatch())
        return;
    const int caret = TxtFrameTime->cursorPosition();
    if (caret > 0) {
        QString fixed = text;
        fixed.remove(caret - 1, 1);
        TxtFrameTime->setText(fixed);
        TxtFrameTime->setCursorPosition(caret - 1);
    }
    showMessage(QStringLiteral("OnlyNumbers"));
}

void UartPage::BtnBrokenHelp_Click()
{
    NotificationDialog(this).Show(autoBrokenFrameTip);
}
