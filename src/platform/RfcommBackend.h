#pragma once

#include "platform/RfcommSocket.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// One serial-port-profile service found by an enumeration.
struct RfcommServiceEntry
{
    QString Id;   // stable identifier of the device offering it
    QString Name; // as the enumeration names it
};

// The system's own object for a Bluetooth device.
struct BluetoothDeviceEntry
{
    QString Name;
    QString Address;        // "AA:BB:CC:DD:EE:FF"
    QString AdapterAddress; // the adapter it is paired with; empty when unknown
};

// Where a serial-port service listens.
struct RfcommEndpoint
{
    QString Address;
    QString AdapterAddress;
    int Channel = 0;
};

// No endpoint and Error 0: the device offers no serial-port service (now).
// Error is an errno value otherwise.
struct RfcommServiceResult
{
    std::optional<RfcommEndpoint> Endpoint;
    int Error = 0;
};

// A connected socket, or the errno of the failed connect.
struct RfcommConnectResult
{
    std::unique_ptr<RfcommSocket> Socket;
    int Error = 0;
};

// What the Bluetooth link needs from the system: discovery of serial-port
// services on paired devices, the service of one device, and a connection to
// it. Injected so that the link runs without an adapter. Called from one
// thread at a time; a call may block for as long as the system takes (a
// connect waits for the remote device to answer).
class RfcommBackend
{
public:
    virtual ~RfcommBackend() = default;

    // Paired devices that offer the serial-port profile, in a stable order.
    // Empty when there are none or discovery is not available.
    virtual QList<RfcommServiceEntry> FindSerialPortServices() = 0;
    // The device object behind an identifier; none when the system withholds it.
    virtual std::optional<BluetoothDeviceEntry> DeviceFromId(const QString &id) = 0;
    // The serial-port service of the device with this identifier.
    virtual RfcommServiceResult OpenService(const QString &id) = 0;
    virtual RfcommConnectResult Connect(const RfcommEndpoint &endpoint) = 0;
};
