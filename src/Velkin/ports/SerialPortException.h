#pragma once

#include <QString>
#include <stdexcept>

// A failed open. what() and Key() are the "UartRes" resource key to show:
// "NotSelectSerialDevice", "NoDevice", "DeviceUsed" or "DeviceNoAccess" (the user
// may not open the device node, usually not in the dialout group).
class SerialPortException : public std::runtime_error
{
public:
    explicit SerialPortException(const QString &key)
        : std::runtime_error(key.toStdString()), m_key(key)
    {
    }
    QString Key() const { return m_key; }

private:
    QString m_key;
};
