/*
 * Finds paired serial-port devices over D-Bus and turns a chosen one into a connected socket. The
 * listing yields object paths, and DeviceFromId and OpenService take such a path back and read the
 * device's and adapter's properties afresh. OpenService passes both addresses to the channel
 * lookup and returns an endpoint, from which Connect makes the socket that its result owns. These
 * calls block the calling thread: each D-Bus call is limited to 5 seconds and the connect to 15.
 */
#include "platform/RfcommSystemBackend.h"

#include "platform/RfcommSocketCalls.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QRegularExpression>
#include <cerrno>

namespace {

const QString Service = QStringLiteral("org.bluez");
const QString DeviceInterface = QStringLiteral("org.bluez.Device1");
const QString AdapterInterface = QStringLiteral("org.bluez.Adapter1");
constexpr int CallTimeoutMs = 5000;
constexpr int ConnectTimeoutMs = 15000;

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// QtDBus can demarshal these nested maps only once their types are registered. The static local
// makes that happen a single time, even with several backends or threads.
void registerTypes()
{
    static const bool once = [] {
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ManagedObjects>();
        return true;
    }();
    (void)once;
}

// A value of an a{sv} map: plain, or still marshalled when QtDBus did not know
// the type.
template<typename T>
T valueOf(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    if (v.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<T>(v.value<QDBusArgument>());
    // A missing key gives an invalid variant and so a default T: an absent "Paired" reads as
    // false, an absent "Address" as an empty string.
    return v.value<T>();
}

// The comparison ignores case because UUID text may be written with either upper or lower case hex
// digits.
bool offersSerialPort(const QVariantMap &device)
{
    return valueOf<QStringList>(device, QStringLiteral("UUIDs")).contains(RfcommSystemBackend::SerialPortUuid,
                                                                           Qt::CaseInsensitive);
}

// The first non-empty property wins, so a device without alias and name is still listed under its
// address.
QString displayName(const QVariantMap &device)
{
    for (const char *key : {"Alias", "Name", "Address"}) {
        const QString name = valueOf<QString>(device, QString::fromLatin1(key));
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

// Identifiers come back from the settings; only a well-formed path is sent.
bool isObjectPath(const QString &path)
{
    // "/org/bluez/hci0" passes; an empty string, "/" alone and a trailing slash do not. The empty
    // case matters for adapters: a device without an "Adapter" property yields an empty path,
    // which stops here instead of reaching the bus.
    static const QRegularExpression valid(QStringLiteral("^(/[A-Za-z0-9_]+)+$"));
    return valid.match(path).hasMatch();
}

} // namespace

const QString RfcommSystemBackend::SerialPortUuid = QStringLiteral("00001101-0000-1000-8000-00805f9b34fb");

RfcommSystemBackend::RfcommSystemBackend()
    : RfcommSystemBackend(QDBusConnection::systemBus(), [](const QString &adapter, const QString &address) {
          // The limit applies to each step of the query, so a whole lookup can take longer than 5
          // seconds.
          return RfcommSdp::QueryChannel(adapter, address, CallTimeoutMs);
      })
{
}

RfcommSystemBackend::RfcommSystemBackend(const QDBusConnection &bus, ChannelLookup lookup)
    : m_bus(bus), m_lookup(std::move(lookup))
{
    // Must come before the first reply is demarshalled, and both constructors pass through here.
    registerTypes();
}

QList<RfcommServiceEntry> RfcommSystemBackend::FindSerialPortServices()
{
    QList<RfcommServiceEntry> found;
    // A missing bus, a failed call and a system without matching devices all give the same empty
    // list.
    if (!m_bus.isConnected())
        return found;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        Service, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const ManagedObjects objects = qdbus_cast<ManagedObjects>(reply.arguments().constFirst());
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        const auto device = it.value().constFind(DeviceInterface);
        // The daemon's object tree also holds adapters and other objects, which lack the device
        // interface.
        if (device == it.value().constEnd())
            continue;
        if (!valueOf<bool>(*device, QStringLiteral("Paired")) || !offersSerialPort(*device))
            continue;
        found.append({it.key().path(), displayName(*device)});
    }
    return found;
}

// Reads all properties of one interface in a single call, so that the values belong together. No
// value is returned for a lost bus, a malformed path or an error reply, and callers cannot tell
// these apart.
std::optional<QVariantMap> RfcommSystemBackend::properties(const QString &path, const QString &interface)
{
    if (!m_bus.isConnected() || !isObjectPath(path))
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << interface;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant v = reply.arguments().constFirst();
    // The map may arrive still marshalled or already converted, depending on what QtDBus made of
    // the reply.
    if (v.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}

std::optional<BluetoothDeviceEntry> RfcommSystemBackend::DeviceFromId(const QString &id)
{
    const std::optional<QVariantMap> device = properties(id, DeviceInterface);
    if (!device)
        return std::nullopt;
    BluetoothDeviceEntry entry;
    entry.Name = displayName(*device);
    entry.Address = valueOf<QString>(*device, QStringLiteral("Address"));
    const QString adapterPath = valueOf<QDBusObjectPath>(*device, QStringLiteral("Adapter")).path();
    // An unreadable adapter is tolerated here and leaves AdapterAddress empty, whereas OpenService
    // treats it as an error.
    if (const auto adapter = properties(adapterPath, AdapterInterface))
        entry.AdapterAddress = valueOf<QString>(*adapter, QStringLiteral("Address"));
    return entry;
}

RfcommServiceResult RfcommSystemBackend::OpenService(const QString &id)
{
    RfcommServiceResult result;
    const std::optional<QVariantMap> device = properties(id, DeviceInterface);
    // An unknown device and one without the serial-port service both return the untouched result,
    // with no errno set here.
    if (!device || !offersSerialPort(*device))
        return result;
    const QString adapterPath = valueOf<QDBusObjectPath>(*device, QStringLiteral("Adapter")).path();
    const std::optional<QVariantMap> adapter = properties(adapterPath, AdapterInterface);
    if (!adapter) {
        result.Error = ENODEV;
        return result;
    }
    // Testing the power state first gives a distinct error at once instead of a discovery attempt
    // through a switched-off adapter.
    if (!valueOf<bool>(*adapter, QStringLiteral("Powered"))) {
        result.Error = ENETDOWN;
        return result;
    }
    RfcommEndpoint endpoint;
    endpoint.Address = valueOf<QString>(*device, QStringLiteral("Address"));
    endpoint.AdapterAddress = valueOf<QString>(*adapter, QStringLiteral("Address"));
    const RfcommSdp::ChannelResult channel = m_lookup(endpoint.AdapterAddress, endpoint.Address);
    result.Error = channel.Error;
    // An endpoint is set only when a channel was found. A query that succeeds without finding one
    // leaves Error at 0 and no endpoint.
    if (channel.Error == 0 && channel.Channel) {
        endpoint.Channel = *channel.Channel;
        result.Endpoint = endpoint;
    }
    return result;
}

RfcommConnectResult RfcommSystemBackend::Connect(const RfcommEndpoint &endpoint)
{
    RfcommConnectResult result;
    const QByteArray adapter = endpoint.AdapterAddress.toLatin1();
    // An empty adapter address becomes null, which leaves the local side unbound. The temporary
    // made from Address lives until the call returns, so its pointer stays valid throughout.
    const int fd = mv_rfcomm_connect(adapter.isEmpty() ? nullptr : adapter.constData(),
                                     endpoint.Address.toLatin1().constData(), endpoint.Channel, ConnectTimeoutMs);
    // A negative value is -errno, so it is negated into the positive errno that Error carries;
    // otherwise the new RfcommSocket takes over closing the descriptor.
    if (fd < 0)
        result.Error = -fd;
    else
        result.Socket = std::make_unique<RfcommSocket>(fd);
    return result;
}
