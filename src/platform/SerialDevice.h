#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// Why a device node could not be opened.
enum class SerialOpenError {
    None,
    NoDevice,   // ENOENT, ENODEV, ENXIO: not there (any more)
    DeviceUsed, // another program holds it (lock held, EBUSY), or another failure
    NoAccess,   // EACCES, EPERM: the user may not open the node
};

SerialOpenError SerialOpenErrorFromErrno(int err);

enum class SerialParityKind { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };

// What the device reports back after a change.
struct SerialLineState
{
    unsigned BaudRate = 0;
    int DataBits = 8;
    SerialParityKind Parity = SerialParityKind::None;
    bool TwoStopBits = false;
    bool HardwareHandshake = false;
    bool SoftwareHandshake = false;
};

// Outcome of one line change: error 0 on success; EINVAL also when the device
// accepted the call but reads back another value.
struct SerialApplyResult
{
    int Error = 0;
    QString Message;
    bool Ok() const { return Error == 0; }
};

// An open serial device node on raw termios: O_NONBLOCK, close-on-exec, an
// exclusive flock (TIOCEXCL, also set, does not stop root), raw bytes. Every change is read
// back and a value the device did not take is reported.
class SerialDevice
{
public:
    // Opens path; on failure returns null and sets error (and errnoOut).
    static std::unique_ptr<SerialDevice> Open(const QString &path, SerialOpenError *error, int *errnoOut = nullptr);
    ~SerialDevice();
    SerialDevice(const SerialDevice &) = delete;
    SerialDevice &operator=(const SerialDevice &) = delete;

    int Fd() const { return m_fd; }
    QString Path() const { return m_path; }

    SerialApplyResult SetNoHandshake();
    SerialApplyResult SetBaudRate(unsigned rate);
    SerialApplyResult SetDataBits(int bits);
    SerialApplyResult SetParity(SerialParityKind parity);
    SerialApplyResult SetStopBits(bool two);
    std::optional<SerialLineState> ReadBack() const;

    // Sets the DTR or RTS line. A device without modem lines (a pty, some USB
    // bridges: ENOTTY, EINVAL) is not an error.
    SerialApplyResult SetDtr(bool on);
    SerialApplyResult SetRts(bool on);

    // Writes all of data. Fails when no byte could be written for timeoutMs (a
    // device that never drains), and at once when stopFd (if >= 0) becomes
    // readable. True when everything was written; written (when given) gets the
    // count of bytes that left, also after a failure part-way.
    bool WriteAll(const QByteArray &data, int timeoutMs, int stopFd, qsizetype *written = nullptr) const;

private:
    SerialDevice(int fd, const QString &path) : m_fd(fd), m_path(path) {}
    SerialApplyResult setModemLine(int bit, bool on);

    int m_fd = -1;
    QString m_path;
};
