/*
 * Checks how a SerialPort keeps its list of COM entries in step with the devices present. A walk
 * asks the enumerator for one COM name after another and marks each entry; a newer walk replaces a
 * running one. Two tests use an enumerator in memory to count and slow these queries, the other
 * two link ptys into the test device folder and so also cover the change notice and the numbering.
 * Walks run asynchronously, so results are read after waiting on the future or by retrying.
 */
#include "PtyPair.h"
#include "TestEnv.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/ports/SerialPort.h"
#include "platform/SerialDeviceEnumerator.h"

#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

namespace {

// Devices by COM number; counts the per-name queries and can be slowed down.
class CountingEnumerator : public SerialDeviceEnumerator
{
public:
    // Locked so that a test can swap the devices while a walk is under way.
    void setPresent(const QList<int> &coms)
    {
        QMutexLocker l(&lock);
        present = coms;
    }
    QList<SerialDeviceInfo> FindAll() override
    {
        QMutexLocker l(&lock);
        QList<SerialDeviceInfo> out;
        for (int n : present)
            out.append(make(n));
        return out;
    }
    QList<SerialDeviceInfo> FindByComName(const QString &com) override
    {
        // Counted before the lookup, so queries that find nothing count too. The delay comes
        // before the lock is taken, so a slow query does not hold up setPresent.
        queries.fetch_add(1);
        if (delayMs)
            QThread::msleep(delayMs);
        QMutexLocker l(&lock);
        for (int n : present)
            if (QStringLiteral("COM%1").arg(n) == com)
                return {make(n)};
        return {};
    }
    // The node carries the COM number itself, so COM3 is ttyUSB3 here, whereas in the pty tests
    // numbers are handed out from 3 upwards. The path does not exist, as these devices are not
    // meant to be opened.
    static SerialDeviceInfo make(int n)
    {
        SerialDeviceInfo d;
        d.Node = QStringLiteral("ttyUSB%1").arg(n);
        d.Path = QStringLiteral("/nonexistent/") + d.Node;
        d.Description = QStringLiteral("USB Serial Device");
        d.ComNumber = n;
        return d;
    }

    std::atomic<int> queries{0};
    int delayMs = 0;
    QMutex lock;
    QList<int> present;
};

// Turns list positions into COM numbers: index 2 is reported as 3.
QList<int> presentComs(const SerialPort &port)
{
    QList<int> out;
    for (int i = 0; i < port.ListCOM().size(); ++i)
        if (port.ListCOM().at(i)->IsExist())
            out.append(i + 1);
    return out;
}

} // namespace

class tst_SerialPortPresence : public QObject
{
    Q_OBJECT
private slots:
    void walkStopsQueryingOnceAllAreFound()
    {
        TestEnv env;
        auto enumerator = std::make_shared<CountingEnumerator>();
        enumerator->setPresent({3, 7});
        SerialPort port(enumerator);
        port.Init();
        port.ListCOM().at(40)->SetIsExist(true); // stale marker from an earlier walk
        port.RefreshCOMState().waitForFinished();
        // COM1 to COM7 are asked. By then both devices are found, so the other 92 entries are
        // cleared without a query, the stale mark on COM41 at index 40 among them.
        QCOMPARE(enumerator->queries.load(), 7);
        QCOMPARE(presentComs(port), (QList<int>{3, 7}));
        QCOMPARE(port.ListCOM().at(2)->Tip(), QStringLiteral("USB Serial Device - ttyUSB3 "));
        QVERIFY(port.ListCOM().at(2)->ShowExist() && !port.ListCOM().at(2)->ShowNoExist());
        QVERIFY(!port.ListCOM().at(40)->ShowExist() && port.ListCOM().at(40)->ShowNoExist());
        QCOMPARE(port.ListCOM().at(40)->Tip(), QString());
    }

    void newerWalkTakesOver()
    {
        TestEnv env;
        auto enumerator = std::make_shared<CountingEnumerator>();
        // COM98 forces a long walk: 98 queries of 5 ms take at least 490 ms, so the second walk is
        // sure to begin in the middle.
        enumerator->setPresent({3, 98});
        enumerator->delayMs = 5;
        SerialPort port(enumerator);
        port.Init();
        QFuture<void> first = port.RefreshCOMState();
        QTest::qWait(60); // the first walk is a few entries in
        enumerator->setPresent({5});
        QFuture<void> second = port.RefreshCOMState();
        second.waitForFinished();
        // The second future finishes no earlier than the first, so two walks can't both be writing
        // to the list afterwards.
        QVERIFY(first.isFinished());
        // The first walk stopped early: far fewer than its 98 queries plus the second's 5.
        QVERIFY2(enumerator->queries.load() < 60, QByteArray::number(enumerator->queries.load()));
        // COM3 may have been marked by the first walk, and the second must clear it.
        QCOMPARE(presentComs(port), (QList<int>{5}));
    }

    void ptyAppearingInTheDeviceFolderIsSeen()
    {
        TestEnv env;
        SerialPort port;
        port.Init();
        QObject context;
        // ComRefresh just announces a change. The walk has to be started by the listener, as done
        // here.
        connect(&port, &SerialPort::ComRefresh, &context, [&port] { port.RefreshCOMState(); });
        PtyPair pty;
        QVERIFY(pty.linkInto(env.deviceFolder(), "ttyUSB0"));
        QTRY_VERIFY_WITH_TIMEOUT(port.ListCOM().at(2)->IsExist(), 5000);
        // Without a description the tip is the node and a trailing space.
        QCOMPARE(port.ListCOM().at(2)->Tip(), QStringLiteral("ttyUSB0 "));
        QCOMPARE(presentComs(port), (QList<int>{3}));
        QVERIFY(QFile::remove(env.deviceFolder() + "/ttyUSB0"));
        QTRY_VERIFY_WITH_TIMEOUT(!port.ListCOM().at(2)->IsExist(), 5000);
        QCOMPARE(port.ListCOM().at(2)->Tip(), QString());
    }

    // Adapters keep their COM numbers through unplugging, a new adapter and a
    // restart of the program (a fresh store over the same folder).
    void comNumbersSurviveARestart()
    {
        TestEnv env;
        const QString dir = env.deviceFolder();
        PtyPair acm0, usb0, acm1;
        QVERIFY(acm0.isValid() && usb0.isValid() && acm1.isValid());
        {
            SerialPort port;
            port.Init();
            // Refreshing after each link fixes the order in which numbers are given: ttyACM0 gets
            // 3, then ttyUSB0 gets 4.
            const auto refresh = [&port] { port.RefreshCOMState().waitForFinished(); };
            QVERIFY(acm0.linkInto(dir, "ttyACM0"));
            refresh();
            QVERIFY(usb0.linkInto(dir, "ttyUSB0"));
            refresh();
            QCOMPARE(presentComs(port), (QList<int>{3, 4}));
            QVERIFY(QFile::remove(dir + "/ttyACM0"));
            QVERIFY(acm1.linkInto(dir, "ttyACM1"));
            refresh();
            // COM3 stays reserved for the unplugged ttyACM0, so the new adapter gets 5. When
            // ttyACM0 returns it has 3 again.
            QCOMPARE(presentComs(port), (QList<int>{4, 5}));
            QVERIFY(acm0.linkInto(dir, "ttyACM0"));
            refresh();
            QCOMPARE(presentComs(port), (QList<int>{3, 4, 5}));
        }
        AppConfig::SetFolder(env.dataFolder());
        SerialPort port;
        port.Init();
        port.RefreshCOMState().waitForFinished();
        QCOMPARE(presentComs(port), (QList<int>{3, 4, 5}));
        QCOMPARE(port.ListCOM().at(2)->Tip(), QStringLiteral("ttyACM0 "));
        QCOMPARE(port.ListCOM().at(3)->Tip(), QStringLiteral("ttyUSB0 "));
        QCOMPARE(port.ListCOM().at(4)->Tip(), QStringLiteral("ttyACM1 "));
    }
};

QTEST_GUILESS_MAIN(tst_SerialPortPresence)
#include "tst_SerialPortPresence.moc"
