#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

// A failed Bluetooth open. Key() is the code of the failure:
//   "Error01" no device chosen,
//   "Error02" the chosen device is not among the current devices,
//   "Error03" the device offers no serial-port service, or it or the adapter is
//             not available now (adapter off or gone, device out of reach),
//   "Error04" nothing listens on the service's channel,
//   "Error05" the service is in use already,
// or empty for any other system failure, which Errno() and what() then describe.
// A QException, so that it travels through a QFuture unchanged.
class BluetoothRfcommException : public QException
{
public:
    explicit BluetoothRfcommException(const QString &key, int err = 0);

    // The failure for a system error code (errno).
    static BluetoothRfcommException FromErrno(int err);

    QString Key() const { return m_key; }
    int Errno() const { return m_errno; }
    const char *what() const noexcept override { return m_what.constData(); }

    void raise() const override { throw *this; }
    BluetoothRfcommException *clone() const override { return new BluetoothRfcommException(*this); }

private:
    QString m_key;
    int m_errno = 0;
    QByteArray m_what;
};
