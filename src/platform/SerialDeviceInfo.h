#pragma once

#include <QString>
#include <optional>

// One serial device node as the link sees it.
struct SerialDeviceInfo
{
    QString Node;         // node name, e.g. "ttyUSB0"
    QString Path;         // path to open, e.g. "/dev/ttyUSB0"; also the device identifier
    QString Identity;     // stable identity across re-plugs (by-id name, else USB ids, else the node)
    QString Description;  // product text, "" when unknown
    QString Manufacturer;
    QString SerialNumber;
    std::optional<quint16> VendorId;
    std::optional<quint16> ProductId;
    int ComNumber = 0;    // n of "COMn", 0 when the device has none

    QString ComName() const { return ComNumber > 0 ? QStringLiteral("COM%1").arg(ComNumber) : QString(); }
    // What the device list shows: "FT232R USB UART - ttyUSB0 (COM5)".
    QString DisplayName() const;
};
