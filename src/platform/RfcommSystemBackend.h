#pragma once

#include "platform/RfcommBackend.h"
#include "platform/RfcommSdp.h"

#include <QDBusConnection>
#include <QVariantMap>
#include <functional>

// The system's Bluetooth: discovery through the Bluetooth daemon (org.bluez on
// the system bus: adapters and the paired devices that list the serial-port
// profile), the service's channel by a service discovery query, and an RFCOMM
// stream socket. Identifiers are the daemon's object paths of the devices.
class RfcommSystemBackend : public RfcommBackend
{
public:
    using ChannelLookup = std::function<RfcommSdp::ChannelResult(const QString &adapter, const QString &address)>;

    RfcommSystemBackend();
    // Over another bus and channel lookup (tests).
    RfcommSystemBackend(const QDBusConnection &bus, ChannelLookup lookup);

    QList<RfcommServiceEntry> FindSerialPortServices() override;
    std::optional<BluetoothDeviceEntry> DeviceFromId(const QString &id) override;
    RfcommServiceResult OpenService(const QString &id) override;
    RfcommConnectResult Connect(const RfcommEndpoint &endpoint) override;

    static const QString SerialPortUuid;

private:
    std::optional<QVariantMap> properties(const QString &path, const QString &interface);

    QDBusConnection m_bus;
    ChannelLookup m_lookup;
};
