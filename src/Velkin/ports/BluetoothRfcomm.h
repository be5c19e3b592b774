#pragma once

#include "Velkin/foundation/BindingNotifyBase.h"
#include "Velkin/ports/BluetoothRfcommException.h"
#include "Velkin/ports/ConfigChangedEventArge.h"
#include "Velkin/ports/ErrorEventArgs.h"
#include "Velkin/ports/ReadBytesEventArgs.h"
#include "Velkin/ports/RfcommDevice.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>

class RfcommBackend;

// A link to the serial-port service of a paired Bluetooth device over an RFCOMM
// stream, with the serial link's shape: a device list, the chosen device kept in
// the settings, open, the same received-bytes and error events, write, close and
// the traffic counters. No page offers it.
//
// Threads. Everything is called from the GUI thread, except:
//  - ReadBytes and Error (always ReadError) are raised ON THE READ THREAD, one at
//    a time, in order. Connect with Qt::DirectConnection and do your own
//    locking; a handler must not wait for the GUI thread (CloseDevice waits for
//    the read thread).
// No event is raised after CloseDevice returns.
// OpenDeviceAsync and RefreshBlueDevice block while the system answers; an open
// waits for the remote device (seconds when it is out of reach).
class BluetoothRfcomm : public BindingNotifyBase
{
    Q_OBJECT
public:
    // Over the system's Bluetooth service.
    explicit BluetoothRfcomm(QObject *parent = nullptr);
    // Over another backend (tests).
    explicit BluetoothRfcomm(std::shared_ptr<RfcommBackend> backend, QObject *parent = nullptr);
    ~BluetoothRfcomm() override;

    // Refreshes Devices, then restores the chosen device from the settings.
    bool InitAsync();
    // Rebuilds Devices (notifies "Devices"); returns the number found.
    int RefreshBlueDevice();
    // The identifier of the current serial-port device whose identifier is id;
    // none when there is none.
    std::optional<QString> GetSerialDeviceIdFromName(const QString &id);

    QList<RfcommDevice> Devices() const { return m_devices; }
    // Hint text copied into every entry by the next refresh.
    QString TipDeviceLock() const { return m_tipDeviceLock; }
    void SetTipDeviceLock(const QString &value) { m_tipDeviceLock = value; }

    QString Name() const { return _name; }
    void SetName(const QString &value);
    std::optional<QString> ID() const { return m_id; }
    void SetID(const std::optional<QString> &value) { m_id = value; }

    // Reads as -1 always; setting chooses an entry of Devices and raises
    // ConfigChanged("DeviceSelectChanged") when the choice changed. -1 and an
    // index outside Devices are ignored.
    int SerialPortSelectedIndex() const { return -1; }
    void SetSerialPortSelectedIndex(int value);

    bool Linkstate() const { return m_linkstate.load(); }
    quint64 ReadByteCounter() const { return m_readByteCounter.load(); }
    void SetReadByteCounter(quint64 value) { m_readByteCounter.store(value); }
    quint64 SendByteCounter() const { return m_sendByteCounter.load(); }
    void SetSendByteCounter(quint64 value) { m_sendByteCounter.store(value); }

    // Connects to the chosen device and starts the read loop; true when open.
    // A link still open is closed first. Failures throw BluetoothRfcommException.
    bool OpenDeviceAsync();
    // Writes data on the writer thread without blocking the caller; the future
    // gives false when there is no writer or the write failed or stalled (the
    // writer is then dropped until the next open). Writes keep their order.
    QFuture<bool> SendBytes(const QByteArray &data);
    // When it returns the read loop has ended and the socket is closed.
    void CloseDevice();
    // Stores Name and ID.
    void SaveConfig();

signals:
    void ReadBytes(const ReadBytesEventArgs &e);
    void Error(const ErrorEventArgs &e);
    void ConfigChanged(const ConfigChangedEventArge &e);

private:
    struct Link;
    struct PendingWrite
    {
        std::shared_ptr<Link> link;
        QByteArray data;
        std::shared_ptr<QPromise<bool>> promise;
    };
    std::shared_ptr<Link> currentLink() const;
    void drainWrites();

    std::shared_ptr<RfcommBackend> m_backend;
    QList<RfcommDevice> m_devices;
    QString m_tipDeviceLock;
    QString _name;
    std::optional<QString> m_id;

    std::atomic<quint64> m_readByteCounter{0};
    std::atomic<quint64> m_sendByteCounter{0};
    std::atomic<bool> m_linkstate{false};

    // Taken under m_linkLock: CloseDevice may come from a handler on the read thread.
    mutable QMutex m_linkLock;
    std::shared_ptr<Link> m_link;
    // Writes wait here in order; one drain task on m_writer works through them.
    QMutex m_writeLock;
    std::deque<PendingWrite> m_writes;
    bool m_draining = false;
    QThreadPool m_writer;
};
