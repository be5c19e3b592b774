#pragma once

#include "Velkin/foundation/BindingNotifyBase.h"
#include "Velkin/ports/COMPortInfo.h"
#include "Velkin/ports/ConfigChangedEventArge.h"
#include "Velkin/ports/ErrorEventArgs.h"
#include "Velkin/ports/ReadBytesEventArgs.h"
#include "Velkin/ports/SerialPortException.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>

class SerialDeviceEnumerator;
class DeviceWatcher;
class ComNameMap;
class SerialLink;

// The one serial link of the application: the port lists, the line parameters
// with their settings, open/configure/read/write/close and the traffic counters.
//
// Threads. Everything is called from the GUI thread, except:
//  - ReadBytes is raised ON THE READ THREAD, one read at a time, in order. Connect
//    with Qt::DirectConnection and do your own locking; a handler must not wait for
//    the GUI thread (CloseDevice on the GUI thread waits for the read thread).
//  - Error with ReadError comes from the read thread too; Error with Null comes
//    from the thread that applied the configuration (the GUI thread).
//  - RefreshCOMState walks on a pool thread; the COMPortInfo entries notify there.
// No event is raised after CloseDevice returns. Several handlers may connect to
// each signal.
class SerialPort : public BindingNotifyBase
{
    Q_OBJECT
public:
    explicit SerialPort(QObject *parent = nullptr);
    // With another device enumerator (tests).
    explicit SerialPort(std::shared_ptr<SerialDeviceEnumerator> enumerator, QObject *parent = nullptr);
    ~SerialPort() override;

    // A new link on which Init has run.
    static std::unique_ptr<SerialPort> Create();
    // Restores the settings, fills ListCOM and starts the device watcher.
    SerialPort *Init();

    // Fixed lists.
    const QStringList ListBaudRate;
    const QStringList ListDataBits;
    const QStringList ListParity;
    const QStringList ListStopBitsNb;
    const QStringList ListStopBits;

    // COM1..COM99 after Init.
    const QList<COMPortInfo *> &ListCOM() const { return m_listCOM; }
    // The devices present, index for index; rebuilt by RefreshSerialPort, which
    // then notifies "ListSerialPortName".
    QStringList ListSerialPortName() const;
    QStringList ListSerialPortId() const;

    // Line parameters (setter rules as documented in the .cpp).
    QString SerialPortName() const { return m_serialName; }
    void SetSerialPortName(const QString &value);
    std::optional<QString> SerialPortId() const { return m_serialPortId; }
    void SetSerialPortId(const std::optional<QString> &value) { m_serialPortId = value; }
    QString BaudRate() const { return m_baudRate; }
    void SetBaudRate(const QString &value);
    QString DataBits() const { return m_dataBits; }
    void SetDataBits(const QString &value);
    QString Parity() const { return m_parity; }
    void SetParity(const QString &value);
    QString StopBits() const { return m_stopBits; }
    void SetStopBits(const QString &value);
    QString CustomBaudRate() const { return m_customBaudRate; }
    void SetCustomBaudRate(const QString &value);
    std::optional<bool> CustomBaudRateIsChecked() const { return m_customBaudRateFlag; }
    void SetCustomBaudRateIsChecked(std::optional<bool> value);
    std::optional<bool> RTS() const { return m_rts; }
    void SetRTS(std::optional<bool> value);
    std::optional<bool> DTR() const { return m_dtr; }
    void SetDTR(std::optional<bool> value);
    std::optional<bool> DSR() const { return m_dsr; }
    void SetDSR(std::optional<bool> value);
    std::optional<bool> CTS() const { return m_cts; }
    void SetCTS(std::optional<bool> value);
    int COMSPortSelectedIndex() const { return m_comsPortSelectedIndex; }
    void SetCOMSPortSelectedIndex(int value);
    // Reads as -1 always; setting selects a device of the device lists. An index
    // outside the lists is ignored.
    int SerialPortSelectedIndex() const { return -1; }
    void SetSerialPortSelectedIndex(int value);

    // Line time of one character in seconds (10, 10.5 or 11 bit times).
    double OneByteTime() const { return m_oneByteTime.load(); }
    bool Linkstate() const { return m_linkstate.load(); }
    void SetLinkstate(bool value) { m_linkstate.store(value); }
    quint64 ReadByteCounter() const { return m_readByteCounter.load(); }
    void SetReadByteCounter(quint64 value) { m_readByteCounter.store(value); }
    quint64 SendByteCounter() const { return m_sendByteCounter.load(); }
    void SetSendByteCounter(quint64 value) { m_sendByteCounter.store(value); }

    // Rebuilds the device lists; returns the number of devices enumerated.
    int RefreshSerialPort();
    // Brings the presence markers of ListCOM up to date on a pool thread. A newer
    // call asks a running one to stop and runs after it.
    QFuture<void> RefreshCOMState();
    // The identifier of the device whose name and identifier both match; none when
    // it is not present.
    std::optional<QString> GetSerialDeviceIdFromName(const QString &name, const std::optional<QString> &id);
    // Stores the link settings.
    void SaveConfig();

    // Open operations: true when open, false when the line parameters were refused
    // (Error was raised with Null and the device is released again). Failures
    // throw SerialPortException with the resource key.
    bool OpenDeviceAsync();
    bool OpenDeviceWithCOMStringAsync();
    bool OpenSerialDeviceAsync(const std::optional<QString> &id);
    // Applies the line parameters to the open device; false when none is open or
    // applying failed (Error raised with Null).
    bool ChangeSerialConfig();
    // Writes data on the writer thread without blocking the caller; the future
    // gives false when the link is closed or the write failed or timed out. A
    // failure drops the writer: writes already queued on it fail unwritten, the
    // next call starts a new writer on the open link. Writes keep their order.
    QFuture<bool> SendBytes(const QByteArray &data);
    // Closes the link; when it returns the read loop has ended and the device
    // is closed.
    void CloseDevice();
    // While a line streams, the read loop may take what the line brings in up
    // to MaxReadHold (and never more than half a tty's buffer at the line rate)
    // in one wake-up. A listener that times the line's pauses needs each
    // delivery read as it comes: exact read times turn that off. GUI thread.
    static constexpr std::chrono::nanoseconds MaxReadHold = std::chrono::milliseconds(16);
    void SetExactReadTimes(bool exact);
    bool ExactReadTimes() const { return m_exactReadTimes; }

signals:
    void ReadBytes(const ReadBytesEventArgs &e);
    void Error(const ErrorEventArgs &e);
    void ConfigChanged(const ConfigChangedEventArge &e);
    void ComRefresh();

private:
    void raiseConfigChanged(const QString &name);
    void raiseConfigError(std::int32_t hresult, const QString &message);
    bool setLineText(QString &storage, const QString &value, const QString &name);
    void presenceWalk();
    void releaseDevice();
    void applyReadHold();

    std::shared_ptr<SerialDeviceEnumerator> m_enumerator;
    std::unique_ptr<DeviceWatcher> m_comWatcher;

    QList<COMPortInfo *> m_listCOM;
    mutable QMutex m_listLock;
    QStringList m_listSerialPortName;
    QStringList m_listSerialPortId;

    QString m_serialName;
    QString m_baudRate = QStringLiteral("9600");
    QString m_dataBits = QStringLiteral("8");
    QString m_parity = QStringLiteral("None");
    QString m_stopBits = QStringLiteral("One");
    std::optional<bool> m_customBaudRateFlag = false;
    std::optional<bool> m_rts = false;
    std::optional<bool> m_dtr = false;
    std::optional<bool> m_dsr = false;
    std::optional<bool> m_cts = false;
    std::optional<QString> m_serialPortId;
    QString m_customBaudRate;
    int m_comsPortSelectedIndex = 0;

    std::atomic<quint64> m_readByteCounter{0};
    std::atomic<quint64> m_sendByteCounter{0};
    std::atomic<double> m_oneByteTime{0.0};
    std::atomic<bool> m_linkstate{false};
    bool m_exactReadTimes = false;

    QMutex m_refreshLock;
    bool m_isRefreshCOM = false;
    bool m_isRefreshOver = false;

    QList<QFuture<void>> m_walks; // GUI thread only; waited for on destruction

    std::shared_ptr<SerialLink> currentLink() const;

    // The open link. Taken under m_linkLock, because CloseDevice may also come from
    // a handler on the read thread.
    mutable QMutex m_linkLock;
    std::shared_ptr<SerialLink> m_link;

    // Writes leave in the order SendBytes was called: one drain job at a time
    // takes them from this queue (a pool of one thread alone does not promise
    // that order: a job started while its thread is between jobs may get a
    // second thread).
    struct WriteJob;
    void drainWrites();
    QMutex m_writeLock;
    std::deque<std::shared_ptr<WriteJob>> m_writeQueue;
    bool m_writeDraining = false;
    QThreadPool m_writer;
};
