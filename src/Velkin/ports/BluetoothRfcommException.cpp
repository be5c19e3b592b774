/*
 * Builds the exception for a failed Bluetooth open, sorting system error codes into the few keys a
 * caller can tell apart.
 */
#include "Velkin/ports/BluetoothRfcommException.h"

#include <cerrno>
#include <cstring>

BluetoothRfcommException::BluetoothRfcommException(const QString &key, int err)
    : m_key(key), m_errno(err)
{
    // Kept as a member because what() returns a pointer into it, valid as long as the exception
    // lives.
    m_what = key.isEmpty() ? QByteArray(std::strerror(err)) : key.toUtf8();
}

BluetoothRfcommException BluetoothRfcommException::FromErrno(int err)
{
    switch (err) {
    case ENETDOWN: // adapter powered off
    case ENODEV:   // adapter gone
    case EHOSTDOWN:
    case EHOSTUNREACH: // device out of reach or switched off
        return BluetoothRfcommException(QStringLiteral("Error03"), err);
    case ECONNREFUSED:
        return BluetoothRfcommException(QStringLiteral("Error04"), err);
    case EADDRINUSE:
    case EBUSY:
    case EALREADY:
    case EISCONN:
        return BluetoothRfcommException(QStringLiteral("Error05"), err);
    // EACCES, for example, gets an empty key, so its text comes from strerror.
    default:
        return BluetoothRfcommException(QString(), err);
    }
}
