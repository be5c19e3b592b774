/*
 * Joins the bytes carried over from the previous read with the new ones, turns them into
 * hexadecimal or decoded text, and puts a line break and a direction marker in front where needed.
 * The carry, the last shown character and the view flag pass from one read to the next under one
 * lock, so reads must arrive in order.
 */
#include "View/UartReceivePath.h"

#include "Velkin/foundation/TypeExtension.h"

#include <QMutexLocker>
#include <cstring>

bool UartReceivePath::IsIdleGap(double gapSeconds, qsizetype n, double oneByteTime, double frameChars)
{
    if (oneByteTime <= 0)
        return false;
    return gapSeconds - double(n) * oneByteTime >= oneByteTime * frameChars;
}

QString UartReceivePath::OnReadBytes(const QByteArray &bytes, double gapSeconds, double oneByteTime,
                                     const Encoding &encoding)
{
    QString text;
    OnReadBytes(bytes, gapSeconds, bytes.size(), oneByteTime, encoding, text);
    return text;
}

void UartReceivePath::OnReadBytes(const QByteArray &bytes, double gapSeconds, qsizetype readSize,
                                  double oneByteTime, const Encoding &encoding, QString &text)
{
    QMutexLocker lock(&_readFlagLock);
    const qsizetype n = bytes.size();
    const qsizetype c = remainingBytes.Length;
    const qsizetype total = c + n;
    if (readDataBuffer.size() < total)
        readDataBuffer.resize(total);
    char *dst = readDataBuffer.data();
    if (c > 0)
        std::memcpy(dst, remainingBytes.Buffer.data(), size_t(c));
    if (n > 0)
        std::memcpy(dst + c, bytes.constData(), size_t(n));
    // Emptied after the copy and before decoding, which puts the new incomplete tail here.
    remainingBytes.Clear();

    text.resize(0);
    if (HexShow.load())
        TypeExtension::AppendHexString(text, dst, total);
    else
        TypeExtension::AppendString(text, dst, encoding, total, remainingBytes);
    // One carried byte plus four new ones, with two carried out again, gives 5 - 2 = 3.
    m_lastTextBytes = text.isEmpty() ? 0 : total - remainingBytes.Length;
    // Only part of a character: nothing is written, so nothing that describes the
    // view may change either.
    if (text.isEmpty())
        return;

    if (m_vm.IsShowSendOn() && m_vm.IsHowWrite != IsHowWrites::Read) {
        text.prepend(QStringLiteral("« "));
        m_vm.IsHowWrite = IsHowWrites::Read;
    }
    const QChar last = text.back();

    if (BrokenFrame.load() && IsIdleGap(gapSeconds, readSize, oneByteTime, BrokenFrameByte.load())
        && m_vm.LastReadChar != QLatin1String("\n") && m_vm.LastReadChar != QLatin1String("\r")
        && m_viewHasText) {
        // Prepended after the marker, so the break comes out ahead of it.
        text.prepend(VmModel::LineEndingOf(m_vm.CmbLineBreakIndex()));
    }
    // Written in place: a new one-character text per read would be an allocation.
    if (m_vm.LastReadChar.size() != 1)
        m_vm.LastReadChar = QString(last);
    else if (m_vm.LastReadChar.front() != last)
        m_vm.LastReadChar[0] = last;
    if (!ToScript.load())
        m_viewHasText = true;
}

// Takes the lock itself, and QMutex is not recursive: calling this while holding Lock() would
// deadlock.
void UartReceivePath::ClearCarry()
{
    QMutexLocker lock(&_readFlagLock);
    remainingBytes.Clear();
}

void UartReceivePath::ViewCleared()
{
    QMutexLocker lock(&_readFlagLock);
    remainingBytes.Clear();
    m_vm.LastReadChar.clear();
    m_viewHasText = false;
}

void UartReceivePath::NoteViewTextLocked(const QString &text)
{
    if (!text.isEmpty())
        m_viewHasText = true;
}

QByteArray UartReceivePath::CarryBytes()
{
    QMutexLocker lock(&_readFlagLock);
    return QByteArray(reinterpret_cast<const char *>(remainingBytes.Buffer.data()), remainingBytes.Length);
}
