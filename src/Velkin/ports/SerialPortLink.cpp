// The working half of the link: open, configure, read loop, write, close.
#include "Velkin/ports/SerialPort.h"

#include "Velkin/ports/SerialLink.h"
#include "platform/SerialDeviceEnumerator.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>

namespace {

constexpr std::int32_t E_FAIL_HRESULT = std::int32_t(0x80004005u);
constexpr std::int32_t COR_E_FORMAT = std::int32_t(0x80131537u);
constexpr std::int32_t COR_E_OVERFLOW = std::int32_t(0x80131516u);

std::int32_t hresultOf(int err)
{
    // Only EINVAL gets the code that makes the terminal close the link; every other errno becomes
    // the general failure.
    return err == EINVAL ? E_INVALIDARG_HRESULT : E_FAIL_HRESULT;
}

// An unsigned number of at most max, parsed the way the line texts are: digits
// with optional blanks around them, never in the user's locale.
std::optional<quint64> parseUnsigned(const QString &text, quint64 max, std::int32_t *hresult, QString *message)
{
    const QString t = text.trimmed();
    bool digits = !t.isEmpty();
    // Checking the digits first means a sign, a decimal point or an inner blank is a format error,
    // so a failed conversion below can only mean overflow. With max 65535, " 8 " gives 8, "9.6" is
    // a format error and "70000" is too large.
    for (QChar c : t)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits) {
        *hresult = COR_E_FORMAT;
        *message = QStringLiteral("\"%1\" is not a number.").arg(text);
        return std::nullopt;
    }
    bool ok = false;
    const quint64 v = t.toULongLong(&ok);
    if (!ok || v > max) {
        *hresult = COR_E_OVERFLOW;
        *message = QStringLiteral("%1 is too large.").arg(t);
        return std::nullopt;
    }
    return v;
}

SerialParityKind parityOf(const QString &text)
{
    if (text == QLatin1String("Odd"))
        return SerialParityKind::Odd;
    if (text == QLatin1String("Even"))
        return SerialParityKind::Even;
    if (text == QLatin1String("Mark"))
        return SerialParityKind::Mark;
    // "None" and any unknown text end here, so parity never makes the configuration fail by its
    // text.
    return SerialParityKind::None;
}

QString keyOf(SerialOpenError error)
{
    switch (error) {
    case SerialOpenError::NoDevice: return QStringLiteral("NoDevice");
    case SerialOpenError::NoAccess: return QStringLiteral("DeviceNoAccess");
    default: return QStringLiteral("DeviceUsed");
    }
}

} // namespace

bool SerialPort::OpenDeviceAsync()
{
    if (m_serialName.isEmpty() && !m_serialPortId)
        throw SerialPortException(QStringLiteral("NotSelectSerialDevice"));
    // A device that is no longer present gives no identifier, which OpenSerialDeviceAsync turns
    // into "NoDevice".
    return OpenSerialDeviceAsync(GetSerialDeviceIdFromName(m_serialName, m_serialPortId));
}

bool SerialPort::OpenDeviceWithCOMStringAsync()
{
    const int index = m_comsPortSelectedIndex;
    if (index < 0 || index >= m_listCOM.size())
        throw SerialPortException(QStringLiteral("NoDevice"));
    COMPortInfo *entry = m_listCOM.at(index);
    // The port is looked up afresh at each open, so the entry's presence marker is corrected here
    // whichever way the lookup ends.
    const QList<SerialDeviceInfo> found = m_enumerator->FindByComName(entry->Name());
    if (found.isEmpty()) {
        entry->SetIsExist(false);
        entry->SetTip(QString());
        throw SerialPortException(QStringLiteral("NoDevice"));
    }
    entry->SetIsExist(true);
    return OpenSerialDeviceAsync(found.first().Path);
}

bool SerialPort::OpenSerialDeviceAsync(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        throw SerialPortException(QStringLiteral("NoDevice"));
    // A link left after a read failure is closed before another open.
    CloseDevice();

    SerialOpenError error = SerialOpenError::None;
    std::unique_ptr<SerialDevice> device = SerialDevice::Open(*id, &error);
    if (!device)
        throw SerialPortException(keyOf(error));
    auto link = std::make_shared<SerialLink>();
    link->device = std::move(device);
    {
        // The link must be published before ChangeSerialConfig runs, because that method finds its
        // device through currentLink.
        QMutexLocker locker(&m_linkLock);
        m_link = link;
    }

    if (!ChangeSerialConfig()) {
        // Do not keep a device (and its lock) that nobody can use or close.
        releaseDevice();
        return false;
    }

    // Open before the loop runs, so a hang-up right away is still reported.
    m_linkstate.store(true);
    link->loop = std::make_unique<SerialReadLoop>(
        link->device->Fd(),
        [this](const QByteArray &bytes, std::chrono::nanoseconds interval, qsizetype readSize) {
            // Counted before the event, so a handler that reads the counter already finds these
            // bytes in it.
            m_readByteCounter.fetch_add(quint64(bytes.size()));
            emit ReadBytes(ReadBytesEventArgs(bytes, interval, readSize));
        },
        [this] {
            if (m_linkstate.load())
                emit Error(ErrorEventArgs(SerialErrorType::ReadError));
        });
    // The call inside ChangeSerialConfig found no loop yet, so the limit is set again here, before
    // the loop starts.
    applyReadHold();
    if (!link->loop->Start()) {
        m_linkstate.store(false);
        releaseDevice();
        throw SerialPortException(QStringLiteral("DeviceUsed"));
    }
    return true;
}

// Returns a shared copy, so the caller can use the link after the lock is dropped even if
// CloseDevice clears m_link meanwhile.
std::shared_ptr<SerialLink> SerialPort::currentLink() const
{
    QMutexLocker locker(&m_linkLock);
    return m_link;
}

// Applies the parameters one after another and stops at the first failure, which raises one Error;
// the steps before it stay applied on the device. With no open device it returns false without
// raising anything.
bool SerialPort::ChangeSerialConfig()
{
    const std::shared_ptr<SerialLink> link = currentLink();
    if (!link || !link->device)
        return false;
    SerialDevice &device = *link->device;
    auto failed = [this](const SerialApplyResult &r) {
        raiseConfigError(hresultOf(r.Error), r.Message);
        return false;
    };
    std::int32_t hresult = 0;
    QString message;

    if (const auto r = device.SetNoHandshake(); !r.Ok())
        return failed(r);

    const QString rateText = m_customBaudRateFlag.value_or(false) ? m_customBaudRate : m_baudRate;
    const auto rate = parseUnsigned(rateText, 0xFFFFFFFFu, &hresult, &message);
    if (!rate) {
        raiseConfigError(hresult, message);
        return false;
    }
    if (const auto r = device.SetBaudRate(unsigned(*rate)); !r.Ok())
        return failed(r);
    // The character time is based on the rate the device reports after the change, and on the
    // requested one only when it cannot be read back.
    const auto state = device.ReadBack();
    const double b = state ? double(state->BaudRate) : double(*rate);

    const auto bits = parseUnsigned(m_dataBits, 0xFFFF, &hresult, &message);
    if (!bits) {
        raiseConfigError(hresult, message);
        return false;
    }
    if (const auto r = device.SetDataBits(int(*bits)); !r.Ok())
        return failed(r);

    if (const auto r = device.SetParity(parityOf(m_parity)); !r.Ok())
        return failed(r);

    // "OnePointFive" is CSTOPB: the UART sends 1.5 stop bits with 5 data bits.
    double bitsPerChar = 10.0;
    bool twoStop = false;
    if (m_stopBits == QLatin1String("OnePointFive")) {
        bitsPerChar = 10.5;
        twoStop = true;
    } else if (m_stopBits == QLatin1String("Two")) {
        bitsPerChar = 11.0;
        twoStop = true;
    }
    if (const auto r = device.SetStopBits(twoStop); !r.Ok())
        return failed(r);
    // The length of a character follows from the stop bits alone. At 9600 baud with "One" this is
    // 10 / 9600, about 1.04 ms. A rate of 0 gives 0 instead of a division by zero. The read hold
    // depends on this value, so it is renewed right after.
    m_oneByteTime.store(b > 0 ? 1.0 / (b / bitsPerChar) : 0.0);
    applyReadHold();

    if (const auto r = device.SetDtr(m_dtr.value_or(false)); !r.Ok())
        return failed(r);
    if (const auto r = device.SetRts(m_rts.value_or(false)); !r.Ok())
        return failed(r);
    return true;
}

struct SerialPort::WriteJob
{
    std::shared_ptr<SerialLink> link;
    QByteArray data;
    int timeoutMs;
    int generation;
    QPromise<bool> promise;
};

// Queues the data and returns at once. The timeout follows the character time: at 9600 baud and 10
// bits per character it is 1000 + 8533 = 9533 ms.
QFuture<bool> SerialPort::SendBytes(const QByteArray &data)
{
    const std::shared_ptr<SerialLink> link = currentLink();
    if (!link || !link->device || link->closed.load())
        return QtFuture::makeReadyFuture(false);
    int generation = link->writerGeneration.load();
    // Generation 0 failing sets failedGeneration to 0; the next call then moves on to 1. Jobs
    // still queued with 0 are skipped by drainWrites, since 0 > 0 is false, while those with 1
    // pass.
    if (link->failedGeneration.load() == generation)
        link->writerGeneration.store(++generation);
    // A device that never drains fails the write instead of holding the send
    // path. Allowed without progress: a second plus twice the time a full 4 KB
    // driver buffer takes to empty at the line rate.
    const int timeoutMs = 1000 + int(4096.0 * m_oneByteTime.load() * 2000.0);
    auto job = std::make_shared<WriteJob>(WriteJob{link, data, timeoutMs, generation, {}});
    QFuture<bool> result = job->promise.future();
    // The future is taken and the promise started before the job is queued, since the writer may
    // finish it as soon as the lock is released.
    job->promise.start();
    QMutexLocker locker(&m_writeLock);
    m_writeQueue.push_back(std::move(job));
    // The flag changes only under m_writeLock, together with the queue. A job pushed here is
    // therefore either seen by the running drain or starts a new one, and is never left behind.
    if (!m_writeDraining) {
        m_writeDraining = true;
        m_writer.start([this] { drainWrites(); });
    }
    return result;
}

void SerialPort::drainWrites()
{
    for (;;) {
        std::shared_ptr<WriteJob> job;
        {
            QMutexLocker locker(&m_writeLock);
            if (m_writeQueue.empty()) {
                m_writeDraining = false;
                return;
            }
            // The lock covers only the removal of the job, so SendBytes does not wait while the
            // device is being written.
            job = std::move(m_writeQueue.front());
            m_writeQueue.pop_front();
        }
        SerialLink &link = *job->link;
        bool ok = false;
        // The initial failedGeneration of -1 lets generation 0 through. A skipped job still
        // reaches the promise below with false, so nobody waits forever on its future.
        if (!link.closed.load() && job->generation > link.failedGeneration.load()) {
            const int stopFd = link.loop ? link.loop->StopFd() : -1;
            qsizetype written = 0;
            ok = link.device->WriteAll(job->data, job->timeoutMs, stopFd, &written);
            // What left before a failure did reach the line: it counts.
            m_sendByteCounter.fetch_add(quint64(written));
            if (!ok)
                link.failedGeneration.store(job->generation);
        }
        job->promise.addResult(ok);
        job->promise.finish();
    }
}

void SerialPort::releaseDevice()
{
    std::shared_ptr<SerialLink> link;
    {
        QMutexLocker locker(&m_linkLock);
        // Emptying m_link first makes later SendBytes calls return false and a second release
        // return early.
        link = std::move(m_link);
    }
    if (!link)
        return;
    // Set before the wait below, so the jobs still queued fail quickly instead of each being
    // written or timing out.
    link->closed.store(true);
    if (link->loop)
        link->loop->Stop();
    // Writes wake on the loop's stop descriptor; wait so the device closes here.
    m_writer.waitForDone();
}

void SerialPort::SetExactReadTimes(bool exact)
{
    m_exactReadTimes = exact;
    applyReadHold();
}

void SerialPort::applyReadHold()
{
    const std::shared_ptr<SerialLink> link = currentLink();
    if (!link || !link->loop)
        return;
    using namespace std::chrono;
    // The time the line needs to bring HoldBytes characters. The shorter of this and MaxReadHold
    // wins, so a fast line is held for less than 16 ms. While the character time is still 0 the
    // limit is 0 too.
    const nanoseconds lineTime = duration_cast<nanoseconds>(
        duration<double>(m_oneByteTime.load() * SerialReadLoop::HoldBytes));
    link->loop->SetHoldLimit(m_exactReadTimes ? nanoseconds(0) : std::min(MaxReadHold, lineTime));
}

void SerialPort::CloseDevice()
{
    // Cleared before the loop is stopped: the loop's failure handler checks this flag, so a read
    // that breaks off because of the closing raises no ReadError.
    m_linkstate.store(false);
    releaseDevice();
}
