#pragma once

#include <QMetaType>
#include <QString>

// One entry of the Bluetooth link's device list.
class RfcommDevice
{
public:
    QString Name;
    QString Id;
    // True when the system gave no device object for the entry (its name then
    // comes from the enumeration). Reported only; nothing checks it.
    bool IsUseRestricted = true;
    QString TipDeviceLock;

    friend bool operator==(const RfcommDevice &, const RfcommDevice &) = default;
};

Q_DECLARE_METATYPE(RfcommDevice)
