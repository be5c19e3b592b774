#include "PtyPair.h"
#include "TestEnv.h"
#include "platform/DeviceWatcher.h"
#include "platform/SystemSerialEnumerator.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

class tst_SystemSerialEnumerator : public QObject
{
    Q_OBJECT
private slots:
    void serialNodeNames_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("serial");
        for (const char *yes : {"ttyS0", "ttyS31", "ttyUSB0", "ttyACM12", "ttyAMA0", "rfcomm0", "ttyV0", "ttyGS1"})
            QTest::newRow(yes) << yes << true;
        for (const char *no : {"tty", "tty0", "tty63", "ttyprintk", "ttyUSB", "console", "pts", "rfcomm", "xttyS0"})
            QTest::newRow(no) << no << false;
    }
    void serialNodeNames()
    {
        QFETCH(QString, node);
        QFETCH(bool, serial);
        QCOMPARE(SystemSerialEnumerator::IsSerialNodeName(node), serial);
    }

    void listsSerialNodesOfTheDeviceFolder()
    {
        TestEnv env;
        PtyPair a, b, c, d;
        QVERIFY(a.linkInto(env.deviceFolder(), "ttyUSB0"));
        QVERIFY(b.linkInto(env.deviceFolder(), "ttyS1"));
        QVERIFY(c.linkInto(env.deviceFolder(), "ttyACM0"));
        QVERIFY(d.linkInto(env.deviceFolder(), "pts7"));        // not a serial kind
        QVERIFY(QFile::link("/nonexistent/x", env.deviceFolder() + "/ttyUSB5")); // dangling
        QFile plain(env.deviceFolder() + "/ttyUSB6");                     // not a device
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // The adapter behind ttyACM0 has a stable by-id name.
        QVERIFY(QDir().mkpath(env.deviceFolder() + "/serial/by-id"));
        QVERIFY(QFile::link(c.slavePath(), env.deviceFolder() + "/serial/by-id/usb-Acme_Board_42-if00"));

        auto names = std::make_shared<ComNameMap>();
        SystemSerialEnumerator enumerator(names);
        const QList<SerialDeviceInfo> found = enumerator.FindAll();
        QStringList nodes;
        for (const auto &dev : found)
            nodes << dev.Node + ":" + dev.ComName();
        // Built-in ports first, then the others by kind.
        QCOMPARE(nodes, (QStringList{"ttyS1:COM2", "ttyACM0:COM3", "ttyUSB0:COM4"}));
        QCOMPARE(found.at(1).Identity, QStringLiteral("by-id:usb-Acme_Board_42-if00"));
        QCOMPARE(found.at(2).Identity, QStringLiteral("node:ttyUSB0"));
        QCOMPARE(found.at(2).Path, env.deviceFolder() + "/ttyUSB0");

        QCOMPARE(enumerator.FindByComName("COM4").size(), 1);
        QCOMPARE(enumerator.FindByComName("COM4").first().Node, QStringLiteral("ttyUSB0"));
        QVERIFY(enumerator.FindByComName("COM9").isEmpty());

        // The board moves to another node and keeps its COM name.
        QFile::remove(env.deviceFolder() + "/ttyACM0");
        QVERIFY(c.linkInto(env.deviceFolder(), "ttyACM1"));
        SystemSerialEnumerator again(names);
        QCOMPARE(again.FindByComName("COM3").value(0).Node, QStringLiteral("ttyACM1"));
    }

    void extraPathsAreListed()
    {
        TestEnv env;
        PtyPair a;
        SystemSerialEnumerator enumerator(std::make_shared<ComNameMap>(), {a.slavePath(), "/nonexistent/ttyX"});
        const auto found = enumerator.FindAll();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().Path, a.slavePath());
        QCOMPARE(found.first().ComNumber, 3);
    }

    void watcherMergesABurstIntoOneChange()
    {
        TestEnv env;
        DeviceWatcher watcher(env.deviceFolder(), &SystemSerialEnumerator::IsSerialNodeName);
        QSignalSpy changed(&watcher, &DeviceWatcher::Changed);
        watcher.Start();
        // The first report stands for the initial enumeration.
        QVERIFY(changed.wait(2000));
        QCOMPARE(changed.size(), 1);

        PtyPair a, b;
        QVERIFY(a.linkInto(env.deviceFolder(), "ttyUSB0"));
        QVERIFY(b.linkInto(env.deviceFolder(), "ttyUSB1"));
        QVERIFY(QDir().mkpath(env.deviceFolder() + "/serial/by-id"));
        QVERIFY(changed.wait(2000));
        QTest::qWait(DeviceWatcher::QuietMs * 2);
        QCOMPARE(changed.size(), 2);

        // by-id appeared in the burst and is watched too.
        QVERIFY(QFile::link(a.slavePath(), env.deviceFolder() + "/serial/by-id/usb-x"));
        QVERIFY(changed.wait(2000));
        QCOMPARE(changed.size(), 3);

        // Other files of the folder are no device change.
        QVERIFY(b.linkInto(env.deviceFolder(), "pts3"));
        QFile other(env.deviceFolder() + "/shm");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QTest::qWait(DeviceWatcher::QuietMs * 3);
        QCOMPARE(changed.size(), 3);

        // The same node pointing at another device is one.
        QVERIFY(b.linkInto(env.deviceFolder(), "ttyUSB0"));
        QVERIFY(changed.wait(2000));
        QCOMPARE(changed.size(), 4);

        watcher.Stop();
        QFile::remove(env.deviceFolder() + "/ttyUSB1");
        QTest::qWait(DeviceWatcher::QuietMs * 2);
        QCOMPARE(changed.size(), 4);
    }

    // A report's walk runs after the report: a device that appears in between
    // and is gone again within the quiet time may have been seen by it, so its
    // going is reported too (at start-up and after any other report).
    void deviceComingAndGoingAfterAReportIsReported_data()
    {
        QTest::addColumn<bool>("afterStartUp");
        QTest::newRow("after the start-up report") << true;
        QTest::newRow("after a later report") << false;
    }
    void deviceComingAndGoingAfterAReportIsReported()
    {
        QFETCH(bool, afterStartUp);
        TestEnv env;
        PtyPair a, b;
        DeviceWatcher watcher(env.deviceFolder(), &SystemSerialEnumerator::IsSerialNodeName);
        QSignalSpy changed(&watcher, &DeviceWatcher::Changed);
        watcher.Start();
        QVERIFY(changed.wait(2000));
        if (!afterStartUp) {
            QVERIFY(a.linkInto(env.deviceFolder(), "ttyUSB0"));
            QVERIFY(changed.wait(2000));
        }
        const int reports = changed.size();

        QVERIFY(b.linkInto(env.deviceFolder(), "ttyUSB1"));
        QTest::qWait(DeviceWatcher::QuietMs / 3); // the walk would run about now
        QVERIFY(QFile::remove(env.deviceFolder() + "/ttyUSB1"));
        QVERIFY(changed.wait(2000));
        QCOMPARE(changed.size(), reports + 1);
        // Once reported, the same state is quiet again.
        QTest::qWait(DeviceWatcher::QuietMs * 2);
        QCOMPARE(changed.size(), reports + 1);
    }
};

QTEST_GUILESS_MAIN(tst_SystemSerialEnumerator)
#include "tst_SystemSerialEnumerator.moc"
