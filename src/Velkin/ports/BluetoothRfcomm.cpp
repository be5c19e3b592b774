#include "Velkin/ports/BluetoothRfcomm.h"

#include "Velkin/foundation/AppConfig.h"
#include "platform/RfcommBackend.h"
#include "platform/RfcommSystemBackend.h"
#include "platform/SerialReadLoop.h"

#include <cerrno>

namespace {

const QString KeyName = QStringLiteral("RfcommConfigName");
const QString KeyId = QStringLiteral("RfcommConfigId");

// A peer that takes no byte for this long fails the write: a radio link has no
// line rate to size it by.
constexpr int WriteStallMs = 5000;

} // namespace

// One open connection with its read loop. Shared with the queued writes, so the
// socket stays open until the last write that holds it has returned.
struct BluetoothRfcomm::Link
{
    std::unique_ptr<RfcommSocket> socket;
    std::unique_ptr<SerialReadLoop> loop;
    std::atomic<bool> writerOk{true};
    std::atomic<bool> closed{false};

    ~Link()
    {
        // The loop ends before the descriptor it polls is closed.
        loop.reset();
        socket.reset();
    }
};

BluetoothRfcomm::BluetoothRfcomm(QObject *parent)
    : BluetoothRfcomm(std::make_shared<RfcommSystemBackend>(), parent)
{
}

BluetoothRfcomm::BluetoothRfcomm(std::shared_ptr<RfcommBackend> backend, QObject *parent)
    : BindingNotifyBase(parent), m_backend(std::move(backend))
{
    qRegisterMetaType<ReadBytesEventArgs>();
    qRegisterMetaType<ErrorEventArgs>();
    qRegisterMetaType<ConfigChangedEventArge>();
    m_writer.setMaxThreadCount(1); // one thread keeps the writes in order
}

BluetoothRfcomm::~BluetoothRfcomm()
{
    CloseDevice();
    m_writer.waitForDone();
}

bool BluetoothRfcomm::InitAsync()
{
    RefreshBlueDevice();
    SetName(AppConfig::ReadString(KeyName).value_or(QString()));
    m_id = AppConfig::ReadString(KeyId);
    return true;
}

int BluetoothRfcomm::RefreshBlueDevice()
{
    m_devices.clear();
    const QList<RfcommServiceEntry> found = m_backend->FindSerialPortServices();
    for (const RfcommServiceEntry &service : found) {
        RfcommDevice entry;
        const std::optional<BluetoothDeviceEntry> device = m_backend->DeviceFromId(service.Id);
        entry.Name = device ? device->Name : service.Name;
        entry.IsUseRestricted = !device;
        entry.Id = service.Id;
        entry.TipDeviceLock = m_tipDeviceLock;
        m_devices.append(entry);
    }
    OnPropertyChanged(QStringLiteral("Devices"));
    return int(found.size());
}

std::optional<QString> BluetoothRfcomm::GetSerialDeviceIdFromName(const QString &id)
{
    for (const RfcommServiceEntry &service : m_backend->FindSerialPortServices()) {
        if (service.Id == id)
            return service.Id;
    }
    return std::nullopt;
}

void BluetoothRfcomm::SetName(const QString &value)
{
    Set(_name, value, QStringLiteral("Name"));
}

void BluetoothRfcomm::SetSerialPortSelectedIndex(int value)
{
    // A stale index (the list was rebuilt under the caller) is ignored rather
    // than read out of range.
    if (value < 0 || value >= m_devices.size())
        return;
    const RfcommDevice entry = m_devices.at(value);
    if (m_id && *m_id == entry.Id)
        return;
    SetName(entry.Name);
    m_id = entry.Id;
    emit ConfigChanged(ConfigChangedEventArge(QStringLiteral("DeviceSelectChanged")));
}

bool BluetoothRfcomm::OpenDeviceAsync()
{
    if (_name.isEmpty() && !m_id)
        throw BluetoothRfcommException(QStringLiteral("Error01"));
    const std::optional<QString> id = m_id ? GetSerialDeviceIdFromName(*m_id) : std::nullopt;
    if (!id)
        throw BluetoothRfcommException(QStringLiteral("Error02"));
    // A link left after a read failure is closed before another open.
    CloseDevice();

    const RfcommServiceResult service = m_backend->OpenService(*id);
    if (service.Error != 0)
        throw BluetoothRfcommException::FromErrno(service.Error);
    if (!service.Endpoint)
        throw BluetoothRfcommException(QStringLiteral("Error03"));

    RfcommConnectResult connection = m_backend->Connect(*service.Endpoint);
    if (!connection.Socket)
        throw BluetoothRfcommException::FromErrno(connection.Error != 0 ? connection.Error : ECONNREFUSED);

    auto link = std::make_shared<Link>();
    link->socket = std::move(connection.Socket);
    // Open before the loop runs, so a hang-up right away is still reported.
    m_linkstate.store(true);
    link->loop = std::make_unique<SerialReadLoop>(
        link->socket->Fd(),
        [this](const QByteArray &bytes, std::chrono::nanoseconds interval, qsizetype readSize) {
            m_readByteCounter.fetch_add(quint64(bytes.size()));
            emit ReadBytes(ReadBytesEventArgs(bytes, interval, readSize));
        },
        [this] {
            if (m_linkstate.load())
                emit Error(ErrorEventArgs(SerialErrorType::ReadError));
        });
    {
        QMutexLocker locker(&m_linkLock);
        m_link = link;
    }
    if (!link->loop->Start()) {
        CloseDevice();
        throw BluetoothRfcommException::FromErrno(EMFILE);
    }
    return true;
}

std::shared_ptr<BluetoothRfcomm::Link> BluetoothRfcomm::currentLink() const
{
    QMutexLocker locker(&m_linkLock);
    return m_link;
}

QFuture<bool> BluetoothRfcomm::SendBytes(const QByteArray &data)
{
    const std::shared_ptr<Link> link = currentLink();
    if (!link || !link->writerOk.load() || link->closed.load())
        return QtFuture::makeReadyFuture(false);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> result = promise->future();
    bool startDrain = false;
    {
        QMutexLocker locker(&m_writeLock);
        m_writes.push_back({link, data, promise});
        startDrain = !m_draining;
        m_draining = true;
    }
    // One drain at a time takes the queue front to back: pool tasks alone do
    // not keep their order, even on a pool of one thread.
    if (startDrain)
        m_writer.start([this] { drainWrites(); });
    return result;
}

void BluetoothRfcomm::drainWrites()
{
    for (;;) {
        PendingWrite write;
        {
            QMutexLocker locker(&m_writeLock);
            if (m_writes.empty()) {
                m_draining = false;
                return;
            }
            write = std::move(m_writes.front());
            m_writes.pop_front();
        }
        Link &link = *write.link;
        bool ok = false;
        if (!link.closed.load() && link.writerOk.load()) {
            qsizetype written = 0;
            ok = link.socket->WriteAll(write.data, WriteStallMs, link.loop->StopFd(), &written);
            // What left before a failure did reach the peer: it counts.
            m_sendByteCounter.fetch_add(quint64(written));
            if (!ok)
                link.writerOk.store(false);
        }
        write.promise->addResult(ok);
        write.promise->finish();
    }
}

void BluetoothRfcomm::CloseDevice()
{
    m_linkstate.store(false);
    std::shared_ptr<Link> link;
    {
        QMutexLocker locker(&m_linkLock);
        link = std::move(m_link);
    }
    if (!link)
        return;
    link->closed.store(true);
    link->writerOk.store(false);
    link->loop->Stop();
    // Writes wake on the loop's stop descriptor; wait so the socket closes here.
    m_writer.waitForDone();
}

void BluetoothRfcomm::SaveConfig()
{
    AppConfig::SaveMany({{KeyName, _name}, {KeyId, m_id ? QVariant(*m_id) : QVariant()}});
}
