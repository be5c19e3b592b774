/*
 * Runs the Bluetooth serial link against a fake system backend and checks listing, selection,
 * stored settings, open failures, traffic and closing. The fake answers from a table of devices,
 * and each connection it makes is a socketpair: the link gets one end, and the test plays the
 * remote device on the other. Fixture ties the fake, the link and an event recorder together. A
 * traffic test refreshes the list, selects an index, opens the link and then works on the peer
 * descriptor while the recorder collects events from the read thread.
 */
#include "TestEnv.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/BluetoothRfcomm.h"
#include "platform/RfcommBackend.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QMutex>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <poll.h>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Stands in for the system's Bluetooth: a table of devices, and a socketpair
// for each connection whose other end the test keeps.
class FakeBackend : public RfcommBackend
{
public:
    // The two names differ so that a test can tell which source the link used. A device without
    // objectName is still listed, but DeviceFromId() finds nothing for it.
    struct Device
    {
        QString id;
        QString listedName;
        std::optional<QString> objectName; // none: the system withholds the object
    };
    QList<Device> devices;
    int serviceError = 0;
    // The search itself succeeds but yields no endpoint, unlike serviceError, where it fails with
    // a system error code.
    bool noService = false;
    int connectError = 0;
    QList<int> peers; // test side of each connection made

    // Closes every descriptor still listed. A test that closes a peer itself must take it out of
    // the list first, or a second close could hit an unrelated descriptor that got the same
    // number.
    ~FakeBackend() override
    {
        for (int fd : std::as_const(peers))
            ::close(fd);
    }

    QList<RfcommServiceEntry> FindSerialPortServices() override
    {
        QList<RfcommServiceEntry> found;
        for (const Device &d : std::as_const(devices))
            found.append({d.id, d.listedName});
        return found;
    }
    std::optional<BluetoothDeviceEntry> DeviceFromId(const QString &id) override
    {
        for (const Device &d : std::as_const(devices)) {
            if (d.id == id && d.objectName)
                return BluetoothDeviceEntry{*d.objectName, QStringLiteral("00:11:22:33:44:55"), QString()};
        }
        return std::nullopt;
    }
    RfcommServiceResult OpenService(const QString &) override
    {
        RfcommServiceResult r;
        r.Error = serviceError;
        if (!noService && serviceError == 0)
            r.Endpoint = RfcommEndpoint{QStringLiteral("00:11:22:33:44:55"), QString(), 1};
        return r;
    }
    RfcommConnectResult Connect(const RfcommEndpoint &) override
    {
        RfcommConnectResult r;
        if (connectError != 0) {
            r.Error = connectError;
            return r;
        }
        int fds[2];
        // A stream socket keeps no write boundaries, so one write by the test may reach the link
        // as several reads.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
            r.Error = errno;
            return r;
        }
        peers.append(fds[1]);
        r.Socket = std::make_unique<RfcommSocket>(fds[0]);
        return r;
    }
    // The newest connection's peer; needs at least one successful Connect(). After a reopen the
    // earlier peer is no longer returned here, so a test that needs it saves it beforehand.
    int peer() const { return peers.constLast(); }
};

// Collects the link's events from whatever thread raises them.
class Recorder
{
public:
    explicit Recorder(BluetoothRfcomm &link)
    {
        QObject::connect(&link, &BluetoothRfcomm::ReadBytes, &m_context, [this](const ReadBytesEventArgs &e) {
            QMutexLocker l(&m_lock);
            m_reads.append(e);
            if (onRead)
                onRead();
        }, Qt::DirectConnection);
        QObject::connect(&link, &BluetoothRfcomm::Error, &m_context, [this](const ErrorEventArgs &e) {
            QMutexLocker l(&m_lock);
            m_errors.append(e);
        }, Qt::DirectConnection);
    }
    // The lock is not recursive, so the callback must not call reads(), errors() or received().
    // Assigning it takes no lock: do that while no data is arriving.
    std::function<void()> onRead; // runs on the read thread, under the lock

    QList<ReadBytesEventArgs> reads() const { QMutexLocker l(&m_lock); return m_reads; }
    QList<ErrorEventArgs> errors() const { QMutexLocker l(&m_lock); return m_errors; }
    QByteArray received() const
    {
        QMutexLocker l(&m_lock);
        QByteArray all;
        for (const auto &r : m_reads)
            all += r.Bytes;
        return all;
    }
    bool waitForBytes(qsizetype n) const
    {
        return QTest::qWaitFor([&] { return received().size() >= n; }, 5000);
    }
    bool waitForErrors(qsizetype n) const
    {
        return QTest::qWaitFor([&] { return errors().size() >= n; }, 5000);
    }

private:
    mutable QMutex m_lock;
    QList<ReadBytesEventArgs> m_reads;
    QList<ErrorEventArgs> m_errors;
    QObject m_context; // last: destroyed first, which disconnects the handlers
};

// Member order matters: env is in place before the link is built and outlives it, and the
// recorder, which is connected to the link, goes first.
struct Fixture
{
    TestEnv env;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    BluetoothRfcomm link{backend};
    Recorder recorder{link};

    Fixture()
    {
        backend->devices = {{QStringLiteral("/org/bluez/hci0/dev_00_11_22_33_44_55"), QStringLiteral("listed"),
                             QStringLiteral("HC-05")}};
    }
    // The index refers to the refreshed list, so the refresh must come before the selection.
    void openFirst()
    {
        link.RefreshBlueDevice();
        link.SetSerialPortSelectedIndex(0);
        QVERIFY(link.OpenDeviceAsync());
    }
};

// Collects at least n bytes, however many reads that takes; it can return more, as a read accepts
// up to 4096. On end of stream, an error or 5 seconds of silence it returns what it has, so the
// caller's comparison fails instead of hanging.
QByteArray readPeer(int fd, qsizetype n)
{
    QByteArray all;
    char buffer[4096];
    while (all.size() < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            break;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        all.append(buffer, got);
    }
    return all;
}

// A hang-up also wakes poll(), and read() then returns 0. Unread data would make this false, so it
// suits only a peer the link has sent nothing to.
bool peerSeesEof(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0)
        return false;
    char c;
    return ::read(fd, &c, 1) == 0;
}

} // namespace

class tst_BluetoothRfcomm : public QObject
{
    Q_OBJECT
private slots:
    void refreshListsDevicesWithHint()
    {
        Fixture f;
        f.backend->devices.append({QStringLiteral("/org/bluez/hci0/dev_AA"), QStringLiteral("from enumeration"),
                                   std::nullopt});
        f.link.SetTipDeviceLock(QStringLiteral("hint"));
        QSignalSpy changed(&f.link, &BindingNotifyBase::PropertyChanged);
        QCOMPARE(f.link.RefreshBlueDevice(), 2);
        QVERIFY(changed.contains(QVariantList{QStringLiteral("Devices")}));

        const QList<RfcommDevice> devices = f.link.Devices();
        QCOMPARE(devices.size(), 2);
        // The name of the device object wins over the listed one. The second device has no object,
        // so it keeps its listed name and is marked as restricted.
        QCOMPARE(devices[0].Name, QStringLiteral("HC-05"));
        QVERIFY(!devices[0].IsUseRestricted);
        QCOMPARE(devices[1].Name, QStringLiteral("from enumeration"));
        QCOMPARE(devices[1].Id, QStringLiteral("/org/bluez/hci0/dev_AA"));
        QVERIFY(devices[1].IsUseRestricted);
        for (const RfcommDevice &d : devices)
            QCOMPARE(d.TipDeviceLock, QStringLiteral("hint"));

        // A later refresh rebuilds the list rather than appending to it.
        f.backend->devices.clear();
        QCOMPARE(f.link.RefreshBlueDevice(), 0);
        QVERIFY(f.link.Devices().isEmpty());
    }

    void settingsRoundTrip_data()
    {
        QTest::addColumn<QVariant>("storedName");
        QTest::addColumn<QVariant>("storedId");
        QTest::addColumn<QString>("name");
        // Optional, because no identifier and an empty one are different results.
        QTest::addColumn<std::optional<QString>>("id");
        QTest::newRow("nothing stored") << QVariant() << QVariant() << QString() << std::optional<QString>();
        QTest::newRow("both stored") << QVariant(QStringLiteral("HC-05")) << QVariant(QStringLiteral("/dev_1"))
                                     << QStringLiteral("HC-05") << std::optional<QString>(QStringLiteral("/dev_1"));
        // The two settings are judged separately: a name that is not text is dropped, while the
        // valid identifier beside it is kept.
        QTest::newRow("name of another type") << QVariant(42) << QVariant(QStringLiteral("/dev_1")) << QString()
                                              << std::optional<QString>(QStringLiteral("/dev_1"));
    }
    void settingsRoundTrip()
    {
        QFETCH(QVariant, storedName);
        QFETCH(QVariant, storedId);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, id);
        Fixture f;
        // An invalid QVariant means that the setting is not written at all.
        if (storedName.isValid())
            AppConfig::Save(QStringLiteral("RfcommConfigName"), storedName);
        if (storedId.isValid())
            AppConfig::Save(QStringLiteral("RfcommConfigId"), storedId);
        QVERIFY(f.link.InitAsync());
        QCOMPARE(f.link.Devices().size(), 1);
        QCOMPARE(f.link.Name(), name);
        QCOMPARE(f.link.ID(), id);

        // What SaveConfig stores comes back in a new link after a restart.
        f.link.SaveConfig();
        // Setting the folder again stands for the restart; the second link then loads what the
        // first one saved.
        AppConfig::SetFolder(f.env.dataFolder());
        BluetoothRfcomm again(f.backend);
        again.InitAsync();
        QCOMPARE(again.Name(), name);
        QCOMPARE(again.ID(), id);
        // Nothing chosen stays nothing chosen, at every start.
        if (name.isEmpty() && !id) {
            try {
                again.OpenDeviceAsync();
                QFAIL("the open succeeded");
            } catch (const BluetoothRfcommException &e) {
                QCOMPARE(e.Key(), QStringLiteral("Error01"));
            }
        }
    }

    void selectionNotifiesOnlyOnChange()
    {
        Fixture f;
        f.backend->devices.append({QStringLiteral("/dev_B"), QStringLiteral("B"), QStringLiteral("B")});
        f.link.RefreshBlueDevice();
        QSignalSpy config(&f.link, &BluetoothRfcomm::ConfigChanged);

        f.link.SetSerialPortSelectedIndex(1);
        QCOMPARE(config.size(), 1);
        QCOMPARE(config.at(0).at(0).value<ConfigChangedEventArge>().Name, QStringLiteral("DeviceSelectChanged"));
        QCOMPARE(f.link.Name(), QStringLiteral("B"));
        QCOMPARE(f.link.ID(), std::optional<QString>(QStringLiteral("/dev_B")));
        // The index reads back as -1 even right after a selection; the choice lives in Name() and
        // ID().
        QCOMPARE(f.link.SerialPortSelectedIndex(), -1);

        // The list holds indexes 0 and 1, so 2 is just past its end. None of the four may change
        // the device or raise the event.
        for (int index : {1, -1, 2, 99}) // the chosen one again, ignored and stale indexes
            f.link.SetSerialPortSelectedIndex(index);
        QCOMPARE(config.size(), 1);
        QCOMPARE(f.link.ID(), std::optional<QString>(QStringLiteral("/dev_B")));

        f.link.SetSerialPortSelectedIndex(0);
        QCOMPARE(config.size(), 2);
        QCOMPARE(f.link.Name(), QStringLiteral("HC-05"));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("key");
        // The system error code the exception must carry; 0 where the failure did not come from a
        // system call.
        QTest::addColumn<int>("err");
        QTest::newRow("nothing chosen") << "none" << "Error01" << 0;
        QTest::newRow("name without identifier") << "nameonly" << "Error02" << 0;
        QTest::newRow("chosen device gone") << "gone" << "Error02" << 0;
        QTest::newRow("no serial service") << "noservice" << "Error03" << 0;
        QTest::newRow("adapter powered off") << "service:ENETDOWN" << "Error03" << ENETDOWN;
        QTest::newRow("device out of reach") << "connect:EHOSTDOWN" << "Error03" << EHOSTDOWN;
        QTest::newRow("nothing listens") << "connect:ECONNREFUSED" << "Error04" << ECONNREFUSED;
        QTest::newRow("service busy") << "connect:EBUSY" << "Error05" << EBUSY;
        // An empty key marks an error that gets none of the numbered texts; its code must still
        // come through.
        QTest::newRow("other failure unchanged") << "connect:EACCES" << "" << EACCES;
        QTest::newRow("timeout unchanged") << "service:ETIMEDOUT" << "" << ETIMEDOUT;
    }
    void openFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, key);
        QFETCH(int, err);
        Fixture f;
        f.link.RefreshBlueDevice();
        // Turns the code names in the rows into the platform's numbers. Both prefixes, "service:"
        // and "connect:", are 8 characters long, so mid(8) leaves the name: "connect:EBUSY"
        // becomes EBUSY.
        const QMap<QString, int> codes{{"ENETDOWN", ENETDOWN}, {"EHOSTDOWN", EHOSTDOWN},
                                       {"ECONNREFUSED", ECONNREFUSED}, {"EBUSY", EBUSY},
                                       {"EACCES", EACCES}, {"ETIMEDOUT", ETIMEDOUT}};
        if (setup == "nameonly") {
            f.link.SetName(QStringLiteral("HC-05"));
        } else if (setup != "none") {
            // The device is selected while it still exists. Only then is the failure set up, so in
            // the "gone" case the link holds an identifier the backend no longer knows.
            f.link.SetSerialPortSelectedIndex(0);
            if (setup == "gone")
                f.backend->devices.clear();
            else if (setup == "noservice")
                f.backend->noService = true;
            else if (setup.startsWith("service:"))
                f.backend->serviceError = codes.value(setup.mid(8));
            else
                f.backend->connectError = codes.value(setup.mid(8));
        }
        try {
            f.link.OpenDeviceAsync();
            QFAIL("the open succeeded");
        } catch (const BluetoothRfcommException &e) {
            QCOMPARE(e.Key(), key);
            QCOMPARE(e.Errno(), err);
            // There is a message even when the key is empty.
            QVERIFY(qstrlen(e.what()) > 0);
        }
        QVERIFY(!f.link.Linkstate());
        // Sending on a link that never opened gives a finished future with false.
        QVERIFY(!f.link.SendBytes("x").result());
    }

    void systemLinkWithoutDaemon()
    {
        // Without the Bluetooth daemon (as here) the system link lists nothing
        // and refuses the open quickly instead of hanging or crashing.
        const QDBusConnection bus = QDBusConnection::systemBus();
        // With a daemon present the result would depend on the machine's own adapters and devices.
        if (bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.bluez")))
            QSKIP("a Bluetooth daemon runs here");
        TestEnv env;
        BluetoothRfcomm link;
        QCOMPARE(link.RefreshBlueDevice(), 0);
        // Nothing was listed, so there is no index to select; the identifier is set directly.
        link.SetID(QStringLiteral("/org/bluez/hci0/dev_00_11_22_33_44_55"));
        try {
            link.OpenDeviceAsync();
            QFAIL("the open succeeded");
        } catch (const BluetoothRfcommException &e) {
            QCOMPARE(e.Key(), QStringLiteral("Error02"));
        }
    }

    void failureTextsInEveryLanguage()
    {
        const QStringList keys{"Error01", "Error02", "Error03", "Error04", "Error05"};
        for (const QString &language : QStringList{"en-US", "zh-Hans", "Zh-Hant", "ja"}) {
            QCOMPARE(LoadResLanguage(language), language);
            QSet<QString> texts;
            for (const QString &key : keys) {
                const QString text = GetResString(key);
                // A text equal to its key counts as missing.
                QVERIFY2(text != key, qPrintable(language + ' ' + key));
                texts.insert(text);
            }
            // The set merges equal texts, so two errors that share a wording would leave 4 instead
            // of 5.
            QCOMPARE(texts.size(), keys.size());
        }
        // The last language loaded was ja; later tests should not inherit it.
        LoadResLanguage(QStringLiteral("en-US"));
    }

    void readsWritesAndCounts()
    {
        Fixture f;
        f.openFirst();
        QVERIFY(f.link.Linkstate());
        const int peer = f.backend->peer();

        QByteArray burst(1000, Qt::Uninitialized);
        // 7 and 256 have no common factor, so every byte value occurs, zero included: i = 256
        // gives 1792, which is 0 as a byte. A reader that treated the data as text would show up.
        for (int i = 0; i < burst.size(); ++i)
            burst[i] = char(i * 7);
        QCOMPARE(::write(peer, burst.constData(), size_t(burst.size())), ssize_t(burst.size()));
        QVERIFY(f.recorder.waitForBytes(burst.size()));
        QCOMPARE(f.recorder.received(), burst);
        // At most 256 bytes per event means the 1000 bytes come in four events or more.
        for (const ReadBytesEventArgs &r : f.recorder.reads())
            QVERIFY(r.Bytes.size() <= 256);
        QCOMPARE(f.link.ReadByteCounter(), quint64(burst.size()));

        // The interval of a read is the time since the one before it.
        QThread::msleep(60);
        QCOMPARE(::write(peer, "z", 1), ssize_t(1));
        QVERIFY(f.recorder.waitForBytes(burst.size() + 1));
        // The limit is a little under the 60 ms slept, to leave room for timing differences. There
        // is no upper limit, since a busy machine may take longer.
        QVERIFY(f.recorder.reads().constLast().TimeIntervalSeconds() >= 0.05);

        // Writes arrive whole and in order, and only what was written is counted.
        QList<QFuture<bool>> sends;
        QByteArray expected;
        // The sends are queued without waiting for one another, which puts their order to the
        // test. "0," to "9," take 2 bytes each and "10," to "19," take 3, 50 in all.
        for (int i = 0; i < 20; ++i) {
            const QByteArray chunk = QByteArray::number(i) + ',';
            expected += chunk;
            sends.append(f.link.SendBytes(chunk));
        }
        for (QFuture<bool> &s : sends)
            QVERIFY(s.result());
        QCOMPARE(readPeer(peer, expected.size()), expected);
        QCOMPARE(f.link.SendByteCounter(), quint64(expected.size()));
        f.link.CloseDevice();
        QVERIFY(!f.link.Linkstate());
    }

    void hangUpGivesOneError()
    {
        Fixture f;
        f.openFirst();
        ::close(f.backend->peers.takeLast());
        QVERIFY(f.recorder.waitForErrors(1));
        // Leaves time for a second error, which a read loop that went on after the hang-up would
        // raise.
        QTest::qWait(100);
        QCOMPARE(f.recorder.errors().size(), 1);
        QCOMPARE(f.recorder.errors().at(0).Error, SerialErrorType::ReadError);
        // Writing to the broken link fails quietly (no SIGPIPE) and drops the writer.
        QVERIFY(!f.link.SendBytes("lost").result());
        QVERIFY(!f.link.SendBytes("x").result());
        QCOMPARE(f.link.SendByteCounter(), 0u);
        f.link.CloseDevice();
        // Closing a link that has already failed must not report the failure again.
        QCOMPARE(f.recorder.errors().size(), 1);
    }

    void closeLeavesNoLateEvents()
    {
        Fixture f;
        f.openFirst();
        const int peer = f.backend->peer();
        std::atomic<bool> stop{false};
        // Keeps data coming so that the close meets a read thread at work. MSG_DONTWAIT turns a
        // full buffer into EAGAIN, so the loop keeps checking stop, and MSG_NOSIGNAL turns the
        // broken connection into an error instead of a SIGPIPE that would end the process.
        std::thread flood([&] {
            const QByteArray chunk(512, 'f');
            while (!stop.load()) {
                if (::send(peer, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL | MSG_DONTWAIT) < 0
                    && errno != EAGAIN)
                    break;
            }
        });
        // At 256 bytes per event this takes at least 16 reads, so the stream is well under way
        // when the link closes.
        QVERIFY(f.recorder.waitForBytes(4096));
        f.link.CloseDevice();
        // Taken as soon as CloseDevice() returns: a read recorded after this point is a late
        // event.
        const qsizetype reads = f.recorder.reads().size();
        QVERIFY(!f.link.Linkstate());
        QTest::qWait(100);
        stop.store(true);
        flood.join();
        QCOMPARE(f.recorder.reads().size(), reads);
        QVERIFY(f.recorder.errors().isEmpty());
        // The socket itself is closed, and a send after close is refused.
        QVERIFY(peerSeesEofAfterDrain(peer));
        QVERIFY(!f.link.SendBytes("x").result());
    }

    void closeWakesAStalledWrite()
    {
        Fixture f;
        f.openFirst();
        // The peer reads nothing: a large write stalls once the socket buffers fill.
        QFuture<bool> stalled = f.link.SendBytes(QByteArray(8 << 20, 'w'));
        // Waits behind the stalled write, so the close has to finish a write in progress as well
        // as one not yet started.
        QFuture<bool> queued = f.link.SendBytes("after");
        QTest::qWait(50);
        QVERIFY(!stalled.isFinished());
        f.link.CloseDevice(); // a write it failed to wake would keep it waiting
        // Checked without waiting: CloseDevice() must have finished both futures by the time it
        // returns.
        QVERIFY(stalled.isFinished() && queued.isFinished());
        // A write cut short reports false, though the part that went out still counts below.
        QVERIFY(!stalled.result());
        QVERIFY(!queued.result());
        // What reached the peer before the close is counted, no more.
        qsizetype received = 0;
        char buffer[65536];
        // Empties the peer's buffer; 0 at end of stream or a negative result ends the loop, and
        // MSG_DONTWAIT keeps it from blocking.
        for (ssize_t n; (n = ::recv(f.backend->peer(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
            received += n;
        QVERIFY(received > 0);
        QCOMPARE(f.link.SendByteCounter(), quint64(received));
    }

    void reopenAndCloseFromHandler()
    {
        Fixture f;
        f.openFirst();
        const int first = f.backend->peer();
        // Opening an open link replaces the connection, and the old one must go without an error
        // event.
        QVERIFY(f.link.OpenDeviceAsync());
        QVERIFY(peerSeesEof(first)); // the earlier connection does not linger
        QVERIFY(f.recorder.errors().isEmpty());

        // A handler on the read thread may close the link without a deadlock.
        f.recorder.onRead = [&] { f.link.CloseDevice(); };
        QCOMPARE(::write(f.backend->peer(), "bye", 3), ssize_t(3));
        // The close happens on the read thread, so this thread has to poll for its effect.
        QVERIFY(QTest::qWaitFor([&] { return !f.link.Linkstate(); }, 5000));
        QVERIFY(peerSeesEof(f.backend->peer()));
        QTest::qWait(50);
        QCOMPARE(f.recorder.reads().size(), 1);
        QVERIFY(f.recorder.errors().isEmpty());
    }

private:
    // Reads and discards until the stream ends, for at most about 2 seconds. ECONNRESET counts as
    // closed too: on Linux a local socket closed with unread data reports that to its peer, and
    // the flood usually leaves such data behind. A poll that stays silent for 500 ms means the
    // socket is still open.
    static bool peerSeesEofAfterDrain(int fd)
    {
        char buffer[4096];
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 500) <= 0)
                return false;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0)
                return true;
            if (n < 0)
                return errno == ECONNRESET;
        }
        return false;
    }
};

QTEST_GUILESS_MAIN(tst_BluetoothRfcomm)
#include "tst_BluetoothRfcomm.moc"
