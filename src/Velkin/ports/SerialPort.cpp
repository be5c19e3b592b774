/*
 * Restores, holds and saves the settings of the serial link, and keeps the device lists and the
 * COM presence markers up to date. Init creates the COM entries, so it has to run before a port is
 * chosen by COM index. A changed line text is stored, notified, applied to the device if one is
 * open, and then announced through ConfigChanged. The device lists are rebuilt under m_listLock,
 * while presence walks run on pool threads and take turns through two flags under m_refreshLock.
 */
#include "Velkin/ports/SerialPort.h"

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/ports/SerialLink.h"
#include "platform/ComNameMap.h"
#include "platform/DeviceWatcher.h"
#include "platform/SystemSerialEnumerator.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QThread>

namespace {

const QString KeyPortId = QStringLiteral("SerialConfigSerialPortId");
const QString KeyPortName = QStringLiteral("SerialConfigSerialPortName");
const QString KeyBaudRate = QStringLiteral("SerialConfigBaudRate");
const QString KeyDataBits = QStringLiteral("SerialConfigDataBits");
const QString KeyParity = QStringLiteral("SerialConfigParity");
const QString KeyStopBits = QStringLiteral("SerialConfigStopBits");
const QString KeyCustomBaudRate = QStringLiteral("SerialConfigCustomBaudRate");
const QString KeyCustomBaudRateIsChecked = QStringLiteral("SerialConfigCustomBaudRateIsChecked");
const QString KeyCOMSPortSelectedIndex = QStringLiteral("SerialConfigCOMSPortSelectedIndex");
// Our own: which COM number each non-built-in device keeps, and extra device paths.
const QString KeyComNames = QStringLiteral("SerialConfigComNames");
const QString KeyExtraDevices = QStringLiteral("SerialConfigExtraDevices");

const QString DeviceSelectChanged = QStringLiteral("DeviceSelectChanged");

// Accepts the setting as one string or as a list. A string is split at semicolons and empty parts
// are dropped, so "a;;b" gives two paths.
QStringList extraDevicePaths()
{
    const auto v = AppConfig::Read(KeyExtraDevices);
    if (!v)
        return {};
    if (v->typeId() == QMetaType::QString)
        return v->toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return v->toStringList();
}

std::shared_ptr<SerialDeviceEnumerator> systemEnumerator()
{
    auto names = std::make_shared<ComNameMap>();
    if (const auto stored = AppConfig::Read(KeyComNames))
        names->Load(stored->toMap());
    names->SetSaver([](const QVariantMap &map) { AppConfig::Save(KeyComNames, map); });
    return std::make_shared<SystemSerialEnumerator>(names, extraDevicePaths());
}

} // namespace

SerialPort::SerialPort(QObject *parent) : SerialPort(systemEnumerator(), parent) {}

SerialPort::SerialPort(std::shared_ptr<SerialDeviceEnumerator> enumerator, QObject *parent)
    : BindingNotifyBase(parent),
      ListBaudRate{QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
                   QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"), QStringLiteral("19200"),
                   QStringLiteral("38400"), QStringLiteral("56000"), QStringLiteral("57600"), QStringLiteral("115200"),
                   QStringLiteral("128000"), QStringLiteral("256000"), QStringLiteral("460800"),
                   QStringLiteral("921600"), QStringLiteral("1500000")},
      ListDataBits{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
      ListParity{QStringLiteral("Even"), QStringLiteral("Mark"), QStringLiteral("None"), QStringLiteral("Odd")},
      ListStopBitsNb{QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")},
      ListStopBits{QStringLiteral("One"), QStringLiteral("OnePointFive"), QStringLiteral("Two")},
      m_enumerator(std::move(enumerator))
{
    // Queued connections copy signal arguments through the meta-type system, so these types are
    // registered before a signal can cross threads.
    qRegisterMetaType<ReadBytesEventArgs>();
    qRegisterMetaType<ErrorEventArgs>();
    qRegisterMetaType<ConfigChangedEventArge>();
    // One writer thread keeps the writes in order.
    m_writer.setMaxThreadCount(1);
}

SerialPort::~SerialPort()
{
    {
        // Presence walks use this object's members on pool threads, so they must end before the
        // members go. The flag makes a running walk stop at its next entry instead of finishing
        // the list.
        QMutexLocker locker(&m_refreshLock);
        m_isRefreshOver = true;
    }
    for (QFuture<void> &walk : m_walks)
        walk.waitForFinished();
    CloseDevice();
    m_writer.waitForDone();
    if (m_comWatcher)
        m_comWatcher->Stop();
}

std::unique_ptr<SerialPort> SerialPort::Create()
{
    auto port = std::make_unique<SerialPort>();
    port->Init();
    return port;
}

// May run again: the settings are restored each time, but the COM entries and the watcher are
// created just once. The line setters call ChangeSerialConfig, which does nothing while no device
// is open.
SerialPort *SerialPort::Init()
{
    SetSerialPortName(AppConfig::ReadString(KeyPortName).value_or(QString()));
    m_serialPortId = AppConfig::ReadString(KeyPortId);
    SetBaudRate(AppConfig::ReadString(KeyBaudRate).value_or(QStringLiteral("9600")));
    SetDataBits(AppConfig::ReadString(KeyDataBits).value_or(QStringLiteral("8")));
    SetParity(AppConfig::ReadString(KeyParity).value_or(QStringLiteral("None")));
    SetStopBits(AppConfig::ReadString(KeyStopBits).value_or(QStringLiteral("One")));
    Set(m_customBaudRate, AppConfig::ReadString(KeyCustomBaudRate).value_or(QStringLiteral("9600")),
        QStringLiteral("CustomBaudRate"));
    ChangeSerialConfig();
    SetCustomBaudRateIsChecked(AppConfig::ReadBool(KeyCustomBaudRateIsChecked).value_or(false));

    if (m_listCOM.isEmpty()) {
        // Index 0 is COM1 and index 98 is COM99. The entries are children of this object, which
        // deletes them.
        for (int n = 1; n < 100; ++n)
            m_listCOM.append(new COMPortInfo(QStringLiteral("COM%1").arg(n), this));
    }
    int index = AppConfig::ReadInt(KeyCOMSPortSelectedIndex).value_or(0);
    // A stored index outside 0..98 falls back to COM1.
    if (index < 0 || index >= m_listCOM.size())
        index = 0;
    Set(m_comsPortSelectedIndex, index, QStringLiteral("COMSPortSelectedIndex"));
    raiseConfigChanged(DeviceSelectChanged);

    if (!m_comWatcher) {
        m_comWatcher = std::make_unique<DeviceWatcher>(SystemSerialEnumerator::DeviceFolder(),
                                                       &SystemSerialEnumerator::IsSerialNodeName);
        // Connected signal to signal: a change in the device folder is only passed on as
        // ComRefresh, and the lists are not rebuilt here.
        connect(m_comWatcher.get(), &DeviceWatcher::Changed, this, &SerialPort::ComRefresh);
        m_comWatcher->Start();
    }
    return this;
}

QStringList SerialPort::ListSerialPortName() const
{
    QMutexLocker locker(&m_listLock);
    return m_listSerialPortName;
}

QStringList SerialPort::ListSerialPortId() const
{
    QMutexLocker locker(&m_listLock);
    return m_listSerialPortId;
}

void SerialPort::SetSerialPortName(const QString &value)
{
    Set(m_serialName, value, QStringLiteral("SerialPortName"));
}

// Shared path of the four line texts; returns false when the text is unchanged. The text is stored
// first because ChangeSerialConfig reads the members. Its result is not used, so ConfigChanged
// follows even when the device refuses the value, and the refusal is reported through Error.
bool SerialPort::setLineText(QString &storage, const QString &value, const QString &name)
{
    if (storage == value)
        return false;
    storage = value;
    OnPropertyChanged(name);
    ChangeSerialConfig();
    raiseConfigChanged(name);
    return true;
}

void SerialPort::SetBaudRate(const QString &value)
{
    setLineText(m_baudRate, value, QStringLiteral("BaudRate"));
}

void SerialPort::SetDataBits(const QString &value)
{
    setLineText(m_dataBits, value, QStringLiteral("DataBits"));
}

void SerialPort::SetParity(const QString &value)
{
    setLineText(m_parity, value, QStringLiteral("Parity"));
}

void SerialPort::SetStopBits(const QString &value)
{
    setLineText(m_stopBits, value, QStringLiteral("StopBits"));
}

// Unlike the setters above, this applies the line parameters on every call and raises no
// ConfigChanged. The text takes effect only while the custom rate flag is true.
void SerialPort::SetCustomBaudRate(const QString &value)
{
    Set(m_customBaudRate, value, QStringLiteral("CustomBaudRate"));
    ChangeSerialConfig();
}

void SerialPort::SetCustomBaudRateIsChecked(std::optional<bool> value)
{
    Set(m_customBaudRateFlag, value, QStringLiteral("CustomBaudRateIsChecked"));
    ChangeSerialConfig();
}

void SerialPort::SetRTS(std::optional<bool> value)
{
    Set(m_rts, value, QStringLiteral("RTS"));
    // The local shared pointer keeps the device open during the call, even if the link is closed
    // meanwhile. With no open device the value waits for ChangeSerialConfig at the next open; an
    // absent value counts as false.
    if (const auto link = currentLink(); link && link->device)
        link->device->SetRts(value.value_or(false));
}

void SerialPort::SetDTR(std::optional<bool> value)
{
    Set(m_dtr, value, QStringLiteral("DTR"));
    if (const auto link = currentLink(); link && link->device)
        link->device->SetDtr(value.value_or(false));
}

void SerialPort::SetDSR(std::optional<bool> value)
{
    // DSR and CTS are inputs on the computer's side of RS-232, so these two setters send nothing
    // to the device.
    Set(m_dsr, value, QStringLiteral("DSR"));
}

void SerialPort::SetCTS(std::optional<bool> value)
{
    Set(m_cts, value, QStringLiteral("CTS"));
}

// The index is not checked here; OpenDeviceWithCOMStringAsync checks it before use. ConfigChanged
// is raised even when the same index is set again.
void SerialPort::SetCOMSPortSelectedIndex(int value)
{
    Set(m_comsPortSelectedIndex, value, QStringLiteral("COMSPortSelectedIndex"));
    raiseConfigChanged(DeviceSelectChanged);
}

void SerialPort::SetSerialPortSelectedIndex(int value)
{
    // -1 is what SerialPortSelectedIndex() reads as, so writing it back leaves the chosen device
    // alone.
    if (value == -1)
        return;
    QString name;
    QString id;
    {
        QMutexLocker locker(&m_listLock);
        // A stale index (the list was rebuilt under the caller) is ignored rather
        // than read out of range.
        if (value < 0 || value >= m_listSerialPortName.size() || value >= m_listSerialPortId.size())
            return;
        // Both values are copied under one lock so that they belong to the same device, and the
        // notifications below run without the lock, so a handler may read the lists.
        name = m_listSerialPortName.at(value);
        id = m_listSerialPortId.at(value);
    }
    if (m_serialPortId && *m_serialPortId == id && m_serialName == name)
        return;
    SetSerialPortName(name);
    // Set before ConfigChanged, so its handlers see the name and the identifier of the same
    // device.
    m_serialPortId = id;
    raiseConfigChanged(DeviceSelectChanged);
}

void SerialPort::raiseConfigChanged(const QString &name)
{
    emit ConfigChanged(ConfigChangedEventArge(name));
}

void SerialPort::raiseConfigError(std::int32_t hresult, const QString &message)
{
    ErrorEventArgs e(SerialErrorType::Null);
    e.HResult = hresult;
    e.ErrorString = message;
    emit Error(e);
}

int SerialPort::RefreshSerialPort()
{
    // Enumerated before the lock is taken, so readers of the lists do not wait for it.
    const QList<SerialDeviceInfo> devices = m_enumerator->FindAll();
    {
        QMutexLocker locker(&m_listLock);
        m_listSerialPortName.clear();
        m_listSerialPortId.clear();
        for (const SerialDeviceInfo &d : devices) {
            const QString name = d.DisplayName();
            // Of several devices with the same display name only the first is listed. Skipping
            // both appends keeps the two lists equal in length, so one index fits both.
            if (m_listSerialPortName.contains(name))
                continue;
            m_listSerialPortName.append(name);
            m_listSerialPortId.append(d.Path);
        }
    }
    OnPropertyChanged(QStringLiteral("ListSerialPortName"));
    // Counts skipped duplicates too: three devices, two of them with the same name, return 3 but
    // fill two rows.
    return int(devices.size());
}

std::optional<QString> SerialPort::GetSerialDeviceIdFromName(const QString &name, const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    // Enumerates afresh instead of using the lists, so a device unplugged since the last refresh
    // is not found.
    for (const SerialDeviceInfo &d : m_enumerator->FindAll()) {
        if (d.DisplayName() == name && d.Path == *id)
            return d.Path;
    }
    return std::nullopt;
}

QFuture<void> SerialPort::RefreshCOMState()
{
    // Finished walks are dropped so the list does not grow with each refresh. Going backwards
    // keeps the remaining indexes valid after a removal.
    for (qsizetype i = m_walks.size() - 1; i >= 0; --i) {
        if (m_walks.at(i).isFinished())
            m_walks.removeAt(i);
    }
    QFuture<void> walk = QtConcurrent::run([this] { presenceWalk(); });
    m_walks.append(walk);
    return walk;
}

// Marks each COM entry present or absent. m_isRefreshCOM says that a walk is running, and
// m_isRefreshOver asks it to stop; the running walk clears both when it ends, which is what a
// newer walk waits for.
void SerialPort::presenceWalk()
{
    bool running = false;
    {
        QMutexLocker locker(&m_refreshLock);
        running = m_isRefreshCOM;
        if (running)
            m_isRefreshOver = true;
    }
    if (running) {
        // Waits in steps of 20 ms, at most 1000 of them, which is about 20 seconds. The lock is
        // released between checks so that the older walk can clear its flags.
        for (int step = 0; step < 1000; ++step) {
            QThread::msleep(20);
            QMutexLocker locker(&m_refreshLock);
            if (!m_isRefreshOver)
                break;
        }
    }
    {
        QMutexLocker locker(&m_refreshLock);
        m_isRefreshCOM = true;
    }
    try {
        // Number of devices that have a COM number, which is how many entries the walk can expect
        // to find.
        int devLength = 0;
        for (const SerialDeviceInfo &d : m_enumerator->FindAll())
            devLength += d.ComNumber > 0 ? 1 : 0;
        int rsCounter = 0;
        for (COMPortInfo *entry : std::as_const(m_listCOM)) {
            {
                QMutexLocker locker(&m_refreshLock);
                if (m_isRefreshOver)
                    break;
            }
            // With all expected devices found, the rest are marked absent without a lookup. If
            // only COM1 and COM4 exist, the counter reaches 2 at COM4, and COM5 to COM99 skip
            // FindByComName.
            if (rsCounter == devLength) {
                entry->SetIsExist(false);
                entry->SetTip(QString());
                continue;
            }
            const QString name = entry->Name();
            const QList<SerialDeviceInfo> found = m_enumerator->FindByComName(name);
            if (found.isEmpty()) {
                entry->SetIsExist(false);
                entry->SetTip(QString());
            } else {
                ++rsCounter;
                entry->SetIsExist(true);
                // Only this entry's own suffix is cut: for COM3, "(COM3)" is removed from the
                // display name.
                entry->SetTip(found.first().DisplayName().remove(QLatin1Char('(') + name + QLatin1Char(')')));
            }
        }
    } catch (...) {
        // A failing enumeration ends the walk; the flags are cleared below.
    }
    QMutexLocker locker(&m_refreshLock);
    m_isRefreshCOM = false;
    m_isRefreshOver = false;
}

void SerialPort::SaveConfig()
{
    // Turns a missing identifier or flag into an invalid QVariant, so it is not saved as an empty
    // text or as false. The RTS, DTR, DSR and CTS states are not among the saved values.
    const auto absentOr = [](const auto &v) { return v ? QVariant(*v) : QVariant(); };
    AppConfig::SaveMany({{KeyPortId, absentOr(m_serialPortId)},
                         {KeyPortName, m_serialName},
                         {KeyBaudRate, m_baudRate},
                         {KeyDataBits, m_dataBits},
                         {KeyParity, m_parity},
                         {KeyStopBits, m_stopBits},
                         {KeyCustomBaudRate, m_customBaudRate},
                         {KeyCustomBaudRateIsChecked, absentOr(m_customBaudRateFlag)},
                         {KeyCOMSPortSelectedIndex, m_comsPortSelectedIndex}});
}
