#pragma once

#include "platform/ComNameMap.h"
#include "platform/SerialDeviceEnumerator.h"

#include <QStringList>
#include <memory>

// The serial devices of the device folder (env MORVANE_DEVICE_DIR, default /dev):
// tty<letters><n> nodes (ttyS*, ttyUSB*, ttyACM*, ttyAMA*, ...) and rfcomm*, not
// the virtual consoles; symlinks to a character device count, so a pty can stand
// in. Plus extra paths the user lists.
// Phantom 8250 ports (sysfs type 0) are skipped. Metadata comes from
// QSerialPortInfo, identities from <folder>/serial/by-id when present.
class SystemSerialEnumerator : public SerialDeviceEnumerator
{
public:
    explicit SystemSerialEnumerator(std::shared_ptr<ComNameMap> names, QStringList extraPaths = {});

    QList<SerialDeviceInfo> FindAll() override;
    QList<SerialDeviceInfo> FindByComName(const QString &comName) override;

    static QString DeviceFolder();
    // Whether a node name is one of the serial kinds listed above.
    static bool IsSerialNodeName(const QString &node);

private:
    std::shared_ptr<ComNameMap> m_names;
    QStringList m_extraPaths;
};
