/*
 * Checks the settings side of SerialPort with no device opened: defaults, what each setter
 * announces, choosing from the device list, and saving and restoring through AppConfig. A fixed
 * enumerator supplies the devices, and an event log records property notices and configuration
 * events in one sequence, so the tests can compare their exact order. The log is attached before
 * Init where the events of loading matter and after it where just the setters do. A restart is
 * played by saving, setting the AppConfig folder again and building a new port.
 */
#include "LinkRecorder.h"
#include "TestEnv.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/ports/SerialPortException.h"
#include "Velkin/ports/SerialPort.h"
#include "platform/SerialDeviceEnumerator.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Two fixed devices, so selection tests need no pty.
class FixedEnumerator : public SerialDeviceEnumerator
{
public:
    QList<SerialDeviceInfo> devices;
    QList<SerialDeviceInfo> FindAll() override { return devices; }
    QList<SerialDeviceInfo> FindByComName(const QString &com) override
    {
        // Returns each match, so a device listed twice comes back twice.
        QList<SerialDeviceInfo> out;
        for (const auto &d : devices)
            if (d.ComName() == com)
                out.append(d);
        return out;
    }
};

// Builds a device whose path does not exist; these tests compare the path as an id and do not open
// it.
SerialDeviceInfo device(const QString &node, int com, const QString &description = QString())
{
    SerialDeviceInfo d;
    d.Node = node;
    d.Path = QStringLiteral("/nonexistent/") + node;
    d.Description = description;
    d.ComNumber = com;
    return d;
}

// Every notification and event in one ordered log.
struct EventLog
{
    QStringList entries;
    QObject context;
    // Both connections append to the same list, which keeps the order of emission across the two
    // signals. The lambdas hold this object's address, so it must stay in place while connected.
    // Declared after the port, it is destroyed first, and its context then drops the connections.
    explicit EventLog(SerialPort &port)
    {
        QObject::connect(&port, &BindingNotifyBase::PropertyChanged, &context,
                         [this](const QString &n) { entries << "notify:" + n; });
        QObject::connect(&port, &SerialPort::ConfigChanged, &context,
                         [this](const ConfigChangedEventArge &e) { entries << "config:" + e.Name; });
    }
};

} // namespace

class tst_SerialPortSettings : public QObject
{
    Q_OBJECT
private slots:
    void freshStoreDefaults()
    {
        TestEnv env;
        SerialPort port(std::make_shared<FixedEnumerator>());
        // Attached before Init so that the log also holds what loading the defaults emits.
        EventLog log(port);
        port.Init();
        QCOMPARE(port.SerialPortName(), QString());
        QVERIFY(!port.SerialPortId().has_value());
        QCOMPARE(port.BaudRate(), QStringLiteral("9600"));
        QCOMPARE(port.DataBits(), QStringLiteral("8"));
        QCOMPARE(port.Parity(), QStringLiteral("None"));
        QCOMPARE(port.StopBits(), QStringLiteral("One"));
        QCOMPARE(port.CustomBaudRate(), QStringLiteral("9600"));
        QCOMPARE(port.CustomBaudRateIsChecked(), std::optional<bool>(false));
        QCOMPARE(port.COMSPortSelectedIndex(), 0);
        // The device list has no selection at first, while the COM list above starts on its first
        // entry.
        QCOMPARE(port.SerialPortSelectedIndex(), -1);
        QVERIFY(!port.Linkstate());
        QCOMPARE(port.ListBaudRate.size(), 17);
        QCOMPARE(port.ListBaudRate.first(), QStringLiteral("300"));
        QCOMPARE(port.ListBaudRate.last(), QStringLiteral("1500000"));
        QCOMPARE(port.ListParity, (QStringList{"Even", "Mark", "None", "Odd"}));
        QCOMPARE(port.ListStopBits, (QStringList{"One", "OnePointFive", "Two"}));

        QCOMPARE(port.ListCOM().size(), 99);
        QCOMPARE(port.ListCOM().first()->Name(), QStringLiteral("COM1"));
        QCOMPARE(port.ListCOM().at(9)->Name(), QStringLiteral("COM10"));
        QCOMPARE(port.ListCOM().last()->Name(), QStringLiteral("COM99"));
        // Before the first walk an entry shows neither the present nor the absent mark, since
        // nothing is known about it yet.
        for (COMPortInfo *entry : port.ListCOM()) {
            QVERIFY(!entry->IsExist() && !entry->ShowExist() && !entry->ShowNoExist());
            QCOMPARE(entry->Tip(), QString());
        }
        // On a fresh store only the custom rate changes (from "") and the
        // selection is announced once.
        QCOMPARE(log.entries, (QStringList{"notify:CustomBaudRate", "config:DeviceSelectChanged"}));
    }

    void lineSetterNotifiesThenRaises_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("BaudRate") << "BaudRate";
        QTest::newRow("DataBits") << "DataBits";
        QTest::newRow("Parity") << "Parity";
        QTest::newRow("StopBits") << "StopBits";
    }
    // Runs the same two steps on each of the four line settings: writing back the current value is
    // silent, and a new value gives the property notice first and the configuration event second.
    void lineSetterNotifiesThenRaises()
    {
        QFETCH(QString, name);
        TestEnv env;
        SerialPort port(std::make_shared<FixedEnumerator>());
        port.Init();
        EventLog log(port);
        const auto set = [&](const QString &v) {
            if (name == "BaudRate") port.SetBaudRate(v);
            else if (name == "DataBits") port.SetDataBits(v);
            else if (name == "Parity") port.SetParity(v);
            else port.SetStopBits(v);
        };
        const auto get = [&] {
            if (name == "BaudRate") return port.BaudRate();
            if (name == "DataBits") return port.DataBits();
            if (name == "Parity") return port.Parity();
            return port.StopBits();
        };
        set(get());
        QCOMPARE(log.entries, QStringList());
        set("Two");
        // "Two" is a valid value just for the stop bits. The other setters accept it as well, as
        // the text is stored without a check while the port is closed.
        QCOMPARE(log.entries, (QStringList{"notify:" + name, "config:" + name}));
    }

    void otherSetters()
    {
        TestEnv env;
        SerialPort port(std::make_shared<FixedEnumerator>());
        port.Init();
        EventLog log(port);
        // Writing back the current custom rate logs nothing, which is why it does not appear in
        // the list below.
        port.SetCustomBaudRate(port.CustomBaudRate());
        port.SetCustomBaudRateIsChecked(true);
        // The check box has three states, and absent differs from true, so this is a second change
        // with its own notice.
        port.SetCustomBaudRateIsChecked(std::nullopt);
        port.SetDTR(true);
        port.SetRTS(true);
        port.SetDSR(true);
        port.SetCTS(true);
        port.SetSerialPortName("x");
        // The repeated name is silent, so it appears once. None of the setters in this group
        // raises a configuration event.
        port.SetSerialPortName("x");
        QCOMPARE(log.entries, (QStringList{"notify:CustomBaudRateIsChecked", "notify:CustomBaudRateIsChecked",
                                           "notify:DTR", "notify:RTS", "notify:DSR", "notify:CTS",
                                           "notify:SerialPortName"}));
        log.entries.clear();
        // The COM index announces the selection also when it did not change.
        port.SetCOMSPortSelectedIndex(0);
        // The step from 0 to 4 gives the property notice and then the selection event. The call
        // before it, which kept 0, gave the event alone.
        port.SetCOMSPortSelectedIndex(4);
        QCOMPARE(log.entries, (QStringList{"config:DeviceSelectChanged", "notify:COMSPortSelectedIndex",
                                           "config:DeviceSelectChanged"}));
    }

    void deviceListSelection()
    {
        TestEnv env;
        auto enumerator = std::make_shared<FixedEnumerator>();
        enumerator->devices = {device("ttyUSB0", 3, "FT232R USB UART"), device("ttyUSB0", 3, "FT232R USB UART"),
                               device("ttyACM0", 4)};
        SerialPort port(enumerator);
        port.Init();
        QSignalSpy listChanged(&port, &BindingNotifyBase::PropertyChanged);
        // The result counts the devices found, repeats included: 3 here, although the name list
        // below holds 2.
        QCOMPARE(port.RefreshSerialPort(), 3);
        QCOMPARE(listChanged.value(0).value(0).toString(), QStringLiteral("ListSerialPortName"));
        // A name listed twice appears once.
        QCOMPARE(port.ListSerialPortName(), (QStringList{"FT232R USB UART - ttyUSB0 (COM3)", "ttyACM0 (COM4)"}));
        // Ids are thinned out along with the names, so one index fits both lists.
        QCOMPARE(port.ListSerialPortId(), (QStringList{"/nonexistent/ttyUSB0", "/nonexistent/ttyACM0"}));

        EventLog log(port);
        port.SetSerialPortSelectedIndex(1);
        QCOMPARE(port.SerialPortName(), QStringLiteral("ttyACM0 (COM4)"));
        QCOMPARE(port.SerialPortId(), std::optional<QString>("/nonexistent/ttyACM0"));
        // Choosing an entry sets name and id together, but just the name has a notice. The
        // selection event follows it, so a listener finds both values in place.
        QCOMPARE(log.entries, (QStringList{"notify:SerialPortName", "config:DeviceSelectChanged"}));
        log.entries.clear();
        port.SetSerialPortSelectedIndex(1);  // same device
        port.SetSerialPortSelectedIndex(-1); // no selection
        // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end.
        port.SetSerialPortSelectedIndex(2);  // stale index after the list shrank
        port.SetSerialPortSelectedIndex(-7);
        QCOMPARE(log.entries, QStringList());
        // The index reads back as -1, not as the -7 just passed in.
        QCOMPARE(port.SerialPortSelectedIndex(), -1);
        QCOMPARE(port.GetSerialDeviceIdFromName("ttyACM0 (COM4)", QString("/nonexistent/ttyACM0")),
                 std::optional<QString>("/nonexistent/ttyACM0"));
        // Name and id must belong to the same entry. Here both are in the lists, but the id is
        // that of ttyUSB0, so there is no result.
        QCOMPARE(port.GetSerialDeviceIdFromName("ttyACM0 (COM4)", QString("/nonexistent/ttyUSB0")), std::nullopt);
        QCOMPARE(port.GetSerialDeviceIdFromName("ttyACM0 (COM4)", std::nullopt), std::nullopt);
    }

    void saveAndRestore()
    {
        TestEnv env;
        {
            SerialPort port(std::make_shared<FixedEnumerator>());
            port.Init();
            port.SetSerialPortName("FT232R USB UART - ttyUSB0 (COM3)");
            port.SetSerialPortId(QString("/dev/ttyUSB0"));
            port.SetBaudRate("115200");
            port.SetDataBits("7");
            port.SetParity("Mark");
            port.SetStopBits("OnePointFive");
            port.SetCustomBaudRate("250000");
            // Absent is a state of its own when saved: the store then has no value to read, and
            // the next Init falls back to false.
            port.SetCustomBaudRateIsChecked(std::nullopt);
            port.SetCOMSPortSelectedIndex(42);
            port.SaveConfig();
        }
        QCOMPARE(AppConfig::ReadInt("SerialConfigCOMSPortSelectedIndex"), std::optional<int>(42));
        // Confirms that the absent state was not written as false, which the restored value below
        // could not show.
        QCOMPARE(AppConfig::ReadBool("SerialConfigCustomBaudRateIsChecked"), std::nullopt);
        // A fresh store object on the same file, as after a restart.
        AppConfig::SetFolder(env.dataFolder());
        SerialPort port(std::make_shared<FixedEnumerator>());
        // Attached before Init, because the checks at the end are about the order in which
        // restoring announces things.
        EventLog log(port);
        port.Init();
        QCOMPARE(port.SerialPortName(), QStringLiteral("FT232R USB UART - ttyUSB0 (COM3)"));
        QCOMPARE(port.SerialPortId(), std::optional<QString>("/dev/ttyUSB0"));
        QCOMPARE(port.BaudRate(), QStringLiteral("115200"));
        QCOMPARE(port.DataBits(), QStringLiteral("7"));
        QCOMPARE(port.Parity(), QStringLiteral("Mark"));
        QCOMPARE(port.StopBits(), QStringLiteral("OnePointFive"));
        QCOMPARE(port.CustomBaudRate(), QStringLiteral("250000"));
        QCOMPARE(port.CustomBaudRateIsChecked(), std::optional<bool>(false));
        QCOMPARE(port.COMSPortSelectedIndex(), 42);
        // Name, id and COM index are all restored, yet the selection is announced a single time.
        QCOMPARE(log.entries.count("config:DeviceSelectChanged"), 1);
        // The line settings are announced in a fixed order and the selection comes last, so
        // whoever reacts to the selection already finds the restored rate and format.
        QVERIFY(log.entries.indexOf("config:BaudRate") < log.entries.indexOf("config:DataBits"));
        QVERIFY(log.entries.indexOf("config:Parity") < log.entries.indexOf("config:StopBits"));
        QCOMPARE(log.entries.last(), QStringLiteral("config:DeviceSelectChanged"));
    }

    // A first start and every later one: with nothing chosen the open says so,
    // not that the device is missing.
    void nothingChosenSurvivesRestarts()
    {
        TestEnv env;
        // The first pass starts on a fresh store, and the later two read what SaveConfig wrote in
        // the pass before. An absent id must come back as absent: if it returned as an empty text
        // it would count as a choice, and the open would report NoDevice.
        for (int start = 0; start < 3; ++start) {
            SerialPort port(std::make_shared<FixedEnumerator>());
            port.Init();
            QCOMPARE(port.SerialPortId(), std::nullopt);
            QCOMPARE(port.SerialPortName(), QString());
            try {
                port.OpenDeviceAsync();
                QFAIL("the open succeeded");
            } catch (const SerialPortException &e) {
                QCOMPARE(e.Key(), QStringLiteral("NotSelectSerialDevice"));
            }
            port.SaveConfig();
            AppConfig::SetFolder(env.dataFolder());
        }
    }

    // The list has 99 entries, so 0 to 98 are valid and 99 is the first beyond it. A bad value
    // falls back to 0 instead of being cut to the nearest valid index.
    void restoreRejectsBadIndex_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("99 past the end") << QVariant(99);
        QTest::newRow("negative") << QVariant(-1);
        QTest::newRow("not a number") << QVariant("five");
    }
    void restoreRejectsBadIndex()
    {
        QFETCH(QVariant, stored);
        TestEnv env;
        // Stored before the port is built, so that Init finds it as if left by an earlier run.
        AppConfig::Save("SerialConfigCOMSPortSelectedIndex", stored);
        SerialPort port(std::make_shared<FixedEnumerator>());
        port.Init();
        QCOMPARE(port.COMSPortSelectedIndex(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_SerialPortSettings)
#include "tst_SerialPortSettings.moc"
