#pragma once

#include "View/VmModel.h"
#include "Velkin/foundation/BytesBuffer.h"
#include "Velkin/foundation/Encoding.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <atomic>

// The part of the terminal's receive road that runs on the link's read thread:
// carry join, hexadecimal or decoded text, the echo marker and the frame-break
// rule. It owns the receive lock; the GUI-side writers of the carry,
// LastReadChar, IsHowWrite and the "view holds text" flag take the same lock.
class UartReceivePath
{
public:
    explicit UartReceivePath(VmModel &vm) : m_vm(vm) {}

    // One read: the text to show for these bytes ("" when only part of a
    // character arrived). gapSeconds is the time since the previous read,
    // oneByteTime the line time of one character in seconds.
    QString OnReadBytes(const QByteArray &bytes, double gapSeconds, double oneByteTime,
                        const Encoding &encoding);
    // A piece of a read, with the text written into text (its memory reused: a
    // flood's reads then allocate nothing). readSize is the size of the whole
    // read the gap belongs to (0 for the later pieces of a read, which have no gap).
    void OnReadBytes(const QByteArray &bytes, double gapSeconds, qsizetype readSize, double oneByteTime,
                     const Encoding &encoding, QString &text);

    // The line was idle for at least frameChars character times before the n
    // bytes of this read began.
    static bool IsIdleGap(double gapSeconds, qsizetype n, double oneByteTime, double frameChars);

    // The receive lock (_readFlagLock).
    QMutex &Lock() { return _readFlagLock; }

    // Flags read on the read thread.
    std::atomic<bool> HexShow{false};
    std::atomic<bool> BrokenFrame{false};
    std::atomic<double> BrokenFrameByte{20.0};
    // Received text goes to a receive script instead of the view.
    std::atomic<bool> ToScript{false};

    // Under the lock: drop a carried partial character.
    void ClearCarry();
    // Under the lock: the view was emptied (carry dropped, nothing written yet).
    void ViewCleared();
    // Call under Lock(): text is about to be appended to the view.
    void NoteViewTextLocked(const QString &text);
    // Whether the view holds (or has queued) text; call under Lock().
    bool ViewHasTextLocked() const { return m_viewHasText; }
    // The carried bytes, for tests.
    QByteArray CarryBytes();
    // Read thread: the bytes the last text stands for (a character carried
    // into it counted, the part carried out of it not).
    qsizetype LastTextBytes() const { return m_lastTextBytes; }

private:
    VmModel &m_vm;
    QMutex _readFlagLock;
    BytesBuffer remainingBytes;
    QByteArray readDataBuffer;
    bool m_viewHasText = false;
    qsizetype m_lastTextBytes = 0;
};
