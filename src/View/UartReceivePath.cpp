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
    remainingBytes.Clear();

    QString text = HexShow.load() ? TypeExtension::ToHexString(dst, total)
                                  : TypeExtension::ToString(dst, encoding, total, remainingBytes);
    // Only part of a character: nothing is written, so nothing that describes the
    // view may change either.
    if (text.isEmpty())
        return text;

    if (m_vm.IsShowSendOn() && m_vm.IsHowWrite != IsHowWrites::Read) {
        text.prepend(QStringLiteral("« "));
        m_vm.IsHowWrite = IsHowWrites::Read;
    }
    const QString last = text.right(1);

    if (BrokenFrame.load() && IsIdleGap(gapSeconds, n, oneByteTime, BrokenFrameByte.load())
        && m_vm.LastReadChar != QLatin1String("\n") && m_vm.LastReadChar != QLatin1String("\r")
        && m_viewHasText) {
        text.prepend(VmModel::LineEndingOf(m_vm.CmbLineBreakIndex()));
    }
    m_vm.LastReadChar = last;
    if (!ToScript.load())
        m_viewHasText = true;
    return text;
}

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
