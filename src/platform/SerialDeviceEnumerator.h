#pragma once

#include "platform/SerialDeviceInfo.h"

#include <QList>
#include <QString>

// Lists the serial devices present. An interface so tests can inject a fake and
// count queries. Implementations are called from the GUI thread and pool threads.
class SerialDeviceEnumerator
{
public:
    virtual ~SerialDeviceEnumerator() = default;

    // Every serial device present, with its COM number assigned.
    virtual QList<SerialDeviceInfo> FindAll() = 0;
    // The devices that carry the COM name comName ("COM5"); empty when none.
    virtual QList<SerialDeviceInfo> FindByComName(const QString &comName) = 0;
};
