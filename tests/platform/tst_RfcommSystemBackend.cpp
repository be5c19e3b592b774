/*
 * Runs RfcommSystemBackend against a private dbus-daemon on which a hand-filled object tree owns
 * the name org.bluez. initTestCase starts the bus, fills the tree and registers it on the
 * connection named "bluez"; the tests then build a backend on a second connection, "client", and
 * compare its answers with the tree. The channel lookup is a lambda that records its arguments and
 * returns a preset result, so no radio takes part. Test slots run in declaration order, and
 * noDaemonMeansNoDevices gives the bus name up for good, so it has to stay last.
 */
#include "platform/RfcommSystemBackend.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cerrno>
#include <thread>

namespace {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

const QString Spp = QStringLiteral("00001101-0000-1000-8000-00805f9b34fb");

// Stands in for the Bluetooth daemon: its object tree, answered by hand.
class FakeBluez : public QDBusVirtualObject
{
public:
    // Filled before the object is registered and not changed afterwards, which is why
    // handleMessage reads it without the lock.
    QMap<QString, InterfaceMap> objects; // path -> interface -> properties
    QStringList calls;

    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        {
            // The lock covers the call list alone and is released before the reply is built and
            // sent.
            QMutexLocker l(&m_lock);
            calls << message.path() + QLatin1Char(' ') + message.member();
        }
        QDBusMessage reply;
        if (message.member() == QLatin1String("GetManagedObjects") && message.path() == QLatin1String("/")) {
            ManagedObjects all;
            for (auto it = objects.constBegin(); it != objects.constEnd(); ++it)
                all.insert(QDBusObjectPath(it.key()), it.value());
            reply = message.createReply(QVariant::fromValue(all));
        } else if (message.member() == QLatin1String("GetAll") && objects.contains(message.path())
                   && objects[message.path()].contains(message.arguments().value(0).toString())) {
            // A missing interface argument becomes an empty string through value(0), matches no
            // interface in the tree and so ends in the error reply below.
            reply = message.createReply(QVariant(objects[message.path()][message.arguments().value(0).toString()]));
        } else {
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                             QStringLiteral("no such object"));
        }
        connection.send(reply);
        // True tells QtDBus that the message is dealt with, errors included; on false it would
        // send an error reply of its own.
        return true;
    }
    QStringList takeCalls()
    {
        QMutexLocker l(&m_lock);
        // Hands out the list and leaves an empty one, so the next call returns just what arrived
        // in between.
        return std::exchange(calls, {});
    }

private:
    QMutex m_lock;
};

// Starts from a paired device with the serial port UUID; extra is inserted last and replaces equal
// keys, so {"Paired", false} turns the default into an unpaired device.
QVariantMap device(const QString &adapter, const QString &address, const QVariantMap &extra)
{
    QVariantMap d{{"Address", address}, {"Adapter", QVariant::fromValue(QDBusObjectPath(adapter))},
                  {"Paired", true}, {"UUIDs", QStringList{Spp}}};
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        d.insert(it.key(), it.value());
    return d;
}

// The backend blocks on its calls; the fake answers on this thread meanwhile.
template<typename F>
auto offThread(F f)
{
    // An optional, so that the result type needs no default constructor before the thread assigns
    // it.
    std::optional<decltype(f())> result;
    std::atomic<bool> done{false};
    std::thread t([&] {
        result = f();
        done.store(true);
    });
    (void)QTest::qWaitFor([&] { return done.load(); }, 10000);
    // Joined even when the wait above ran out, so the result is read only after f has returned.
    t.join();
    return *result;
}

} // namespace

class tst_RfcommSystemBackend : public QObject
{
    Q_OBJECT

    QProcess m_daemon;
    QString m_address;
    FakeBluez m_bluez;
    // "adapter|address" of the latest lookup. It stays empty when the backend gives up before
    // asking, which the last three openService rows rely on.
    QString m_lookupArgs;
    RfcommSdp::ChannelResult m_lookupResult;

    std::unique_ptr<RfcommSystemBackend> backend()
    {
        // connectToBus returns the existing connection when the name is already in use, so the
        // backends built here share one "client" connection until cleanupTestCase closes it.
        return std::make_unique<RfcommSystemBackend>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("client")),
            [this](const QString &adapter, const QString &address) {
                m_lookupArgs = adapter + QLatin1Char('|') + address;
                return m_lookupResult;
            });
    }

private slots:
    void initTestCase()
    {
        // Both types need registering before QtDBus can marshal them: the inner map is the value
        // type of the outer one.
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ManagedObjects>();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // --nofork keeps the daemon as the direct child that terminate() reaches later;
        // --print-address=1 writes the bus address to standard output, where the first line is
        // read.
        m_daemon.start(daemon, {"--session", "--nofork", "--print-address=1"});
        QVERIFY(m_daemon.waitForStarted());
        QVERIFY(m_daemon.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());

        const QString hci0 = QStringLiteral("/org/bluez/hci0");
        const QString hci1 = QStringLiteral("/org/bluez/hci1");
        // The devices differ in one respect each: 11 is the plain case, 22 has another service
        // UUID, 33 is not paired, 44 has a Name but no Alias and an upper-case UUID, and 55 sits
        // on the adapter that is off.
        m_bluez.objects = {
            {hci0, {{"org.bluez.Adapter1", {{"Address", "AA:AA:AA:AA:AA:00"}, {"Powered", true}}}}},
            {hci1, {{"org.bluez.Adapter1", {{"Address", "AA:AA:AA:AA:AA:01"}, {"Powered", false}}}}},
            {hci0 + "/dev_11", {{"org.bluez.Device1", device(hci0, "00:00:00:00:00:11", {{"Alias", "HC-05"}})}}},
            {hci0 + "/dev_22", {{"org.bluez.Device1",
                                 device(hci0, "00:00:00:00:00:22", {{"UUIDs", QStringList{"0000110b-0000-1000-8000-00805f9b34fb"}}})}}},
            {hci0 + "/dev_33", {{"org.bluez.Device1", device(hci0, "00:00:00:00:00:33", {{"Paired", false}})}}},
            {hci0 + "/dev_44", {{"org.bluez.Device1",
                                 device(hci0, "00:00:00:00:00:44", {{"Name", "Meter"}, {"UUIDs", QStringList{Spp.toUpper()}}})}}},
            {hci1 + "/dev_55", {{"org.bluez.Device1", device(hci1, "00:00:00:00:00:55", {{"Alias", "Off"}})}}},
        };
        QDBusConnection service = QDBusConnection::connectToBus(m_address, QStringLiteral("bluez"));
        QVERIFY(service.isConnected());
        // SubPath routes calls for paths below the root to the same object, so the devices need no
        // registration of their own.
        QVERIFY(service.registerVirtualObject(QStringLiteral("/"), &m_bluez, QDBusConnection::SubPath));
        // The name is claimed last: whoever finds org.bluez on the bus finds its objects too.
        QVERIFY(service.registerService(QStringLiteral("org.bluez")));
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("bluez"));
        // Nothing is running if dbus-daemon was not found and the tests were skipped.
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

    void listsPairedSerialPortDevices()
    {
        const auto b = backend();
        const QList<RfcommServiceEntry> found = offThread([&] { return b->FindSerialPortServices(); });
        QStringList seen;
        for (const RfcommServiceEntry &e : found)
            seen << e.Id + QLatin1Char('=') + e.Name;
        // dev_44 shows that the UUID match ignores case and that Name serves when Alias is absent;
        // dev_55 is listed although its adapter is off.
        QCOMPARE(seen, (QStringList{"/org/bluez/hci0/dev_11=HC-05", "/org/bluez/hci0/dev_44=Meter",
                                    "/org/bluez/hci1/dev_55=Off"}));
    }

    void deviceObjects()
    {
        const auto b = backend();
        const auto entry = offThread([&] { return b->DeviceFromId("/org/bluez/hci0/dev_11"); });
        QVERIFY(entry);
        QCOMPARE(entry->Name, QStringLiteral("HC-05"));
        QCOMPARE(entry->Address, QStringLiteral("00:00:00:00:00:11"));
        QCOMPARE(entry->AdapterAddress, QStringLiteral("AA:AA:AA:AA:AA:00"));
        QVERIFY(!offThread([&] { return b->DeviceFromId("/org/bluez/hci0/dev_99"); }));

        // A malformed identifier (it comes from the settings) is never sent.
        m_bluez.takeCalls();
        // Empty, without a leading slash, with an empty element, with a space: none of these is a
        // valid D-Bus object path.
        for (const QString &bad : {QString(), QStringLiteral("dev_11"), QStringLiteral("/org//x"), QStringLiteral("/a b")})
            QVERIFY(!offThread([&] { return b->DeviceFromId(bad); }));
        QVERIFY(m_bluez.takeCalls().isEmpty());
    }

    void openService_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("lookupChannel"); // 0: the device lists no service
        QTest::addColumn<int>("lookupError");
        QTest::addColumn<int>("channel");       // 0: no endpoint
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("lookupArgs");
        QTest::newRow("found") << "/org/bluez/hci0/dev_11" << 4 << 0 << 4 << 0 << "AA:AA:AA:AA:AA:00|00:00:00:00:00:11";
        QTest::newRow("not listed by the device") << "/org/bluez/hci0/dev_11" << 0 << 0 << 0 << 0 << "AA:AA:AA:AA:AA:00|00:00:00:00:00:11";
        QTest::newRow("query failed") << "/org/bluez/hci0/dev_44" << 0 << EHOSTDOWN << 0 << EHOSTDOWN << "AA:AA:AA:AA:AA:00|00:00:00:00:00:44";
        QTest::newRow("no serial profile") << "/org/bluez/hci0/dev_22" << 4 << 0 << 0 << 0 << "";
        // The lookup is preset to succeed with channel 4, so ENETDOWN can come only from the
        // backend's own check of the adapter.
        QTest::newRow("adapter off") << "/org/bluez/hci1/dev_55" << 4 << 0 << 0 << ENETDOWN << "";
        QTest::newRow("unknown device") << "/org/bluez/hci0/dev_99" << 4 << 0 << 0 << 0 << "";
    }
    void openService()
    {
        QFETCH(QString, id);
        QFETCH(int, lookupChannel);
        QFETCH(int, lookupError);
        QFETCH(int, channel);
        QFETCH(int, error);
        QFETCH(QString, lookupArgs);
        // The same test object serves each row, so what the previous row left behind has to go
        // first.
        m_lookupArgs.clear();
        m_lookupResult = {};
        // Zero is the table's mark for no channel; Channel then keeps its default instead of being
        // set to 0.
        if (lookupChannel != 0)
            m_lookupResult.Channel = lookupChannel;
        m_lookupResult.Error = lookupError;
        const auto b = backend();
        const RfcommServiceResult r = offThread([&] { return b->OpenService(id); });
        QCOMPARE(r.Error, error);
        QCOMPARE(r.Endpoint ? r.Endpoint->Channel : 0, channel);
        // Only the "found" row yields an endpoint, so the addresses of dev_11 can be fixed here.
        if (r.Endpoint)
            QCOMPARE(r.Endpoint->Address + QLatin1Char('|') + r.Endpoint->AdapterAddress,
                     QStringLiteral("00:00:00:00:00:11|AA:AA:AA:AA:AA:00"));
        QCOMPARE(m_lookupArgs, lookupArgs);
    }

    // A bus name can be released only by the connection that owns it, hence the lookup of "bluez"
    // by name.
    void noDaemonMeansNoDevices()
    {
        // A bus without the daemon's name, and no bus at all.
        QDBusConnection::connectToBus(m_address, QStringLiteral("bluez")).unregisterService(QStringLiteral("org.bluez"));
        const auto b = backend();
        QVERIFY(offThread([&] { return b->FindSerialPortServices(); }).isEmpty());
        QVERIFY(!offThread([&] { return b->DeviceFromId("/org/bluez/hci0/dev_11"); }));
        QVERIFY(!offThread([&] { return b->OpenService("/org/bluez/hci0/dev_11"); }).Endpoint);

        // No socket exists at this path, so the connection is never established. With no fake to
        // answer, the calls can run directly on this thread.
        RfcommSystemBackend none(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"),
                                 [](const QString &, const QString &) { return RfcommSdp::ChannelResult{}; });
        QVERIFY(none.FindSerialPortServices().isEmpty());
        QVERIFY(!none.DeviceFromId("/org/bluez/hci0/dev_11"));
    }
};

QTEST_GUILESS_MAIN(tst_RfcommSystemBackend)
#include "tst_RfcommSystemBackend.moc"
