#pragma once

#include <QMetaType>
#include <QString>

// Names what changed on the link: "DeviceSelectChanged", "BaudRate", "DataBits",
// "Parity" or "StopBits".
class ConfigChangedEventArge
{
public:
    ConfigChangedEventArge() = default;
    explicit ConfigChangedEventArge(const QString &name) : Name(name) {}

    QString Name;
};

Q_DECLARE_METATYPE(ConfigChangedEventArge)
