/*
 * Opens a serial device node for exclusive use and changes its line settings one at a time. Open
 * locks the node, checks that it is a terminal and switches it to raw mode before handing out the
 * object; the destructor drops the exclusive flag and the lock and closes the descriptor. Each
 * line setter applies its value, calls ReadBack and compares, so success means that the device
 * reports the setting and not merely that the call was accepted. DTR and RTS take a separate path
 * without a read-back.
 */
#include "platform/SerialDevice.h"

#include "platform/FdWriteAll.h"

#include "platform/SerialLineTermios2.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// An err of 0 gives a successful result with an empty message.
SerialApplyResult fromErrno(int err)
{
    SerialApplyResult r;
    r.Error = err;
    if (err)
        r.Message = QString::fromLocal8Bit(std::strerror(err));
    return r;
}

SerialApplyResult mismatch(const QString &message)
{
    return SerialApplyResult{EINVAL, message};
}

const char *parityName(SerialParityKind p)
{
    switch (p) {
    case SerialParityKind::None: return "none";
    case SerialParityKind::Odd: return "odd";
    case SerialParityKind::Even: return "even";
    case SerialParityKind::Mark: return "mark";
    case SerialParityKind::Space: return "space";
    }
    // Reached for numbers outside the enum, which ReadBack could produce because it casts a plain
    // int.
    return "?";
}

} // namespace

SerialOpenError SerialOpenErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return SerialOpenError::None;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return SerialOpenError::NoDevice;
    case EACCES:
    case EPERM:
        return SerialOpenError::NoAccess;
    // Whatever is not listed above ends up here, including EBUSY from the lock and ENOTTY for a
    // node that is no terminal. The exact reason survives only in errnoOut.
    default:
        return SerialOpenError::DeviceUsed;
    }
}

std::unique_ptr<SerialDevice> SerialDevice::Open(const QString &path, SerialOpenError *error, int *errnoOut)
{
    auto fail = [&](int err) {
        if (error)
            *error = SerialOpenErrorFromErrno(err);
        if (errnoOut)
            *errnoOut = err;
        return std::unique_ptr<SerialDevice>();
    };
    // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps open
    // from waiting for a carrier signal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may change errno.
        const int err = errno;
        ::close(fd);
        // A lock held elsewhere reports EWOULDBLOCK, which is turned into EBUSY so that callers
        // see a busy device.
        return fail(err == EWOULDBLOCK ? EBUSY : err);
    }
    if (!::isatty(fd)) {
        ::close(fd);
        return fail(ENOTTY);
    }
    // Also keeps out programs that do not take the lock (root passes anyway).
    ::ioctl(fd, TIOCEXCL);
    // From here the object owns the descriptor, so later failures need no explicit close. The
    // constructor is private, which rules out std::make_unique.
    std::unique_ptr<SerialDevice> device(new SerialDevice(fd, path));
    const int rawErr = mv_line_set_raw(fd);
    if (rawErr != 0)
        return fail(rawErr); // device closes itself
    if (error)
        *error = SerialOpenError::None;
    if (errnoOut)
        *errnoOut = 0;
    return device;
}

SerialDevice::~SerialDevice()
{
    if (m_fd >= 0) {
        // A pty's exclusive flag outlives our descriptor while its other end is open.
        ::ioctl(m_fd, TIOCNXCL);
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

std::optional<SerialLineState> SerialDevice::ReadBack() const
{
    mv_line line{};
    if (mv_line_get(m_fd, &line) != 0)
        return std::nullopt;
    SerialLineState s;
    s.BaudRate = line.baud;
    s.DataBits = line.data_bits;
    // The cast relies on SerialParityKind having the same numbers as the parity field of mv_line;
    // SetParity depends on this in the other direction.
    s.Parity = SerialParityKind(line.parity);
    s.TwoStopBits = line.two_stop_bits != 0;
    s.HardwareHandshake = line.rtscts != 0;
    s.SoftwareHandshake = line.xonxoff != 0;
    return s;
}

SerialApplyResult SerialDevice::SetNoHandshake()
{
    // There is no separate handshake call: setting raw mode again is what should turn flow control
    // off, and the read-back below confirms it.
    if (const int err = mv_line_set_raw(m_fd))
        return fromErrno(err);
    const auto s = ReadBack();
    // EIO stands in when errno is 0, since an error of 0 would pass for success.
    if (!s)
        return fromErrno(errno ? errno : EIO);
    if (s->HardwareHandshake || s->SoftwareHandshake)
        return mismatch(QStringLiteral("The device keeps its handshake on."));
    return {};
}

// Accepts a read-back within 2 percent of the request. For 115200 the margin is 2304 baud, so
// 117000 passes and 57600 is reported as a mismatch.
SerialApplyResult SerialDevice::SetBaudRate(unsigned rate)
{
    if (rate == 0)
        return mismatch(QStringLiteral("A baud rate of 0 would hang the line up."));
    if (const int err = mv_line_set_baud(m_fd, rate))
        return fromErrno(err);
    const auto s = ReadBack();
    if (!s)
        return fromErrno(EIO);
    // Drivers may round a custom rate to what their divisor gives; a clamp to
    // another rate is a refusal.
    if (std::fabs(double(s->BaudRate) - double(rate)) > double(rate) * 0.02)
        return mismatch(QStringLiteral("The device runs at %1 baud instead of %2.").arg(s->BaudRate).arg(rate));
    return {};
}

SerialApplyResult SerialDevice::SetDataBits(int bits)
{
    if (const int err = mv_line_set_data_bits(m_fd, bits))
        return fromErrno(err);
    const auto s = ReadBack();
    if (!s)
        return fromErrno(EIO);
    // Unlike the baud rate, this must match exactly.
    if (s->DataBits != bits)
        return mismatch(QStringLiteral("The device runs with %1 data bits instead of %2.").arg(s->DataBits).arg(bits));
    return {};
}

SerialApplyResult SerialDevice::SetParity(SerialParityKind parity)
{
    if (const int err = mv_line_set_parity(m_fd, int(parity)))
        return fromErrno(err);
    const auto s = ReadBack();
    if (!s)
        return fromErrno(EIO);
    if (s->Parity != parity)
        return mismatch(QStringLiteral("The device runs with %1 parity instead of %2.")
                            .arg(QLatin1String(parityName(s->Parity)), QLatin1String(parityName(parity))));
    return {};
}

SerialApplyResult SerialDevice::SetStopBits(bool two)
{
    if (const int err = mv_line_set_stop_bits(m_fd, two ? 1 : 0))
        return fromErrno(err);
    const auto s = ReadBack();
    if (!s)
        return fromErrno(EIO);
    if (s->TwoStopBits != two)
        return mismatch(QStringLiteral("The device does not take that number of stop bits."));
    return {};
}

SerialApplyResult SerialDevice::setModemLine(int bit, bool on)
{
    // TIOCMBIS and TIOCMBIC change only the given bit, so setting DTR leaves RTS as it was and the
    // reverse.
    if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0)
        return {};
    const int err = errno;
    if (err == ENOTTY || err == EINVAL)
        return {}; // no modem lines on this device
    return fromErrno(err);
}

SerialApplyResult SerialDevice::SetDtr(bool on)
{
    return setModemLine(TIOCM_DTR, on);
}

SerialApplyResult SerialDevice::SetRts(bool on)
{
    return setModemLine(TIOCM_RTS, on);
}

// The descriptor is non-blocking, so a write into a full output buffer returns at once and the
// waiting is left to FdWriteAll.
bool SerialDevice::WriteAll(const QByteArray &data, int timeoutMs, int stopFd, qsizetype *written) const
{
    return FdWriteAll(
        m_fd, data, timeoutMs, stopFd, [](int fd, const char *bytes, size_t size) { return ::write(fd, bytes, size); },
        written);
}
