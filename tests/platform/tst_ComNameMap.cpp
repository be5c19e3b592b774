/*
 * Checks how serial devices get COM numbers up to 99. Built-in ttyS ports have a number fixed by
 * their name; other devices get the lowest free one from 3 up, remembered by identity and not by
 * node. Assign writes the numbers into the list it is given and calls the saver when there is
 * something new to remember. A later run passes the saved map to Load before it calls Assign.
 */
#include "platform/ComNameMap.h"

#include <QTest>

namespace {

SerialDeviceInfo dev(const QString &node, const QString &identity = QString())
{
    SerialDeviceInfo d;
    d.Node = node;
    d.Path = QStringLiteral("/dev/") + node;
    // Without an identity the node name is used, so devices on different nodes still count as
    // different.
    d.Identity = identity.isEmpty() ? QStringLiteral("node:") + node : identity;
    return d;
}

QList<int> numbers(const QList<SerialDeviceInfo> &devices)
{
    QList<int> out;
    for (const auto &d : devices)
        out.append(d.ComNumber);
    return out;
}

} // namespace

class tst_ComNameMap : public QObject
{
    Q_OBJECT
private slots:
    void fixedNumber_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("n");
        // The fixed number is the index plus one.
        QTest::newRow("ttyS0") << "ttyS0" << 1;
        QTest::newRow("ttyS4") << "ttyS4" << 5;
        QTest::newRow("ttyS98") << "ttyS98" << 99;
        // Index 99 would give 100, which is past the limit; 0 means no number.
        QTest::newRow("ttyS99 beyond COM99") << "ttyS99" << 0;
        QTest::newRow("ttyS alone") << "ttyS" << 0;
        QTest::newRow("ttyUSB0") << "ttyUSB0" << 0;
        QTest::newRow("ttySx") << "ttySx" << 0;
    }
    void fixedNumber()
    {
        QFETCH(QString, node);
        QFETCH(int, n);
        QCOMPARE(ComNameMap::FixedNumber(node), n);
    }

    void assignsLowestFreeFromThreeAndKeepsAcrossRuns()
    {
        QVariantMap saved;
        int saves = 0;
        {
            ComNameMap map;
            // The saver writes to variables outside the block, so the map's saved state outlives
            // this first instance.
            map.SetSaver([&](const QVariantMap &m) { saved = m; ++saves; });
            QList<SerialDeviceInfo> devices{dev("ttyS0"), dev("ttyUSB0", "by-id:a"), dev("ttyACM0", "by-id:b")};
            map.Assign(devices);
            // The adapters start at 3 even though 2 is free.
            QCOMPARE(numbers(devices), (QList<int>{1, 3, 4}));
            QCOMPARE(saves, 1);
            // Nothing new: no save.
            map.Assign(devices);
            QCOMPARE(saves, 1);
        }
        // Next run: the first adapter is unplugged, the second comes back on
        // another node and keeps COM4; a new one does not take the absent one's COM3.
        ComNameMap map;
        map.Load(saved);
        QList<SerialDeviceInfo> devices{dev("ttyACM3", "by-id:b"), dev("ttyUSB1", "by-id:c")};
        map.Assign(devices);
        // by-id:b gets its saved 4 back. For by-id:c, 3 is still held by the absent by-id:a and 4
        // is in use, so it gets 5.
        QCOMPARE(numbers(devices), (QList<int>{4, 5}));
        QCOMPARE(map.ToVariant().value("by-id:a").toInt(), 3);
    }

    void builtInPortWinsAConflict()
    {
        ComNameMap map;
        // Load keeps the valid 5 and drops 120, which is out of range, and "x", which is no
        // number.
        map.Load(QVariantMap{{"by-id:a", 5}, {"bad", 120}, {"worse", "x"}});
        QVERIFY(!map.ToVariant().contains("bad"));
        QVERIFY(!map.ToVariant().contains("worse"));
        QList<SerialDeviceInfo> devices{dev("ttyS4"), dev("ttyUSB0", "by-id:a")};
        map.Assign(devices);
        // ttyS4 is always 5, so the adapter loses its saved 5 and falls back to the lowest free
        // number, 3.
        QCOMPARE(numbers(devices), (QList<int>{5, 3}));
    }

    void runsOutOfNumbersGracefully()
    {
        ComNameMap map;
        QList<SerialDeviceInfo> devices;
        for (int i = 0; i < 100; ++i)
            devices.append(dev(QStringLiteral("ttyUSB%1").arg(i)));
        map.Assign(devices);
        // Device i gets i + 3, so index 96 takes 99, the last number, and index 97 is left with 0.
        QCOMPARE(devices.at(0).ComNumber, 3);
        QCOMPARE(devices.at(96).ComNumber, 99);
        QCOMPARE(devices.at(97).ComNumber, 0);
        QCOMPARE(devices.at(97).ComName(), QString());
        // With neither description nor number, the display name is the bare node.
        QCOMPARE(devices.at(97).DisplayName(), QStringLiteral("ttyUSB97"));
    }

    void displayName()
    {
        SerialDeviceInfo d = dev("ttyUSB0");
        d.Description = QStringLiteral("FT232R USB UART");
        d.ComNumber = 5;
        QCOMPARE(d.DisplayName(), QStringLiteral("FT232R USB UART - ttyUSB0 (COM5)"));
    }
};

QTEST_GUILESS_MAIN(tst_ComNameMap)
#include "tst_ComNameMap.moc"
