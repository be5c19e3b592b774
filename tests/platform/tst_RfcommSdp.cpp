#include "platform/RfcommSdp.h"
#include "platform/RfcommSocketCalls.h"

#include <QElapsedTimer>
#include <QTest>
#include <cerrno>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Data elements of a discovery answer.
QByteArray seq(const QByteArray &content)
{
    return char(0x35) + QByteArray(1, char(content.size())) + content;
}
QByteArray uuid16(quint16 v)
{
    return hex("19") + QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xff));
}
QByteArray uint8(quint8 v)
{
    return hex("08") + QByteArray(1, char(v));
}
QByteArray attrId(quint16 v)
{
    return hex("09") + QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xff));
}
// One record's protocol descriptor list, as the answer carries it.
QByteArray record(const QByteArray &rfcommDescriptor)
{
    return seq(attrId(0x0004) + seq(seq(uuid16(0x0100)) + rfcommDescriptor));
}

} // namespace

class tst_RfcommSdp : public QObject
{
    Q_OBJECT
private slots:
    void request()
    {
        QCOMPARE(RfcommSdp::Request(1, {}), hex("060001000d35031911 01ffff35030900 0400"));
        QCOMPARE(RfcommSdp::Request(0x1234, "ab"), hex("061234000f3503191101ffff35030900040261 62"));
    }

    void parseResponse_data()
    {
        QTest::addColumn<QByteArray>("pdu");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<QByteArray>("continuation");
        QTest::newRow("last part") << hex("0700070006000335010900") << true << hex("350109") << QByteArray();
        QTest::newRow("parameters one short") << hex("070007000700013502aabb") << false << QByteArray() << QByteArray();
        QTest::newRow("continued") << hex("07000700060001350 2aabb") << true << hex("35") << hex("aabb");
        QTest::newRow("other transaction") << hex("0700080006000335010900") << false << QByteArray() << QByteArray();
        QTest::newRow("error answer") << hex("010007000200 03") << false << QByteArray() << QByteArray();
        QTest::newRow("count past the end") << hex("0700070006 00ff35010900") << false << QByteArray() << QByteArray();
        QTest::newRow("length disagrees") << hex("0700070009000335010900") << false << QByteArray() << QByteArray();
        QTest::newRow("continuation too long")
            << hex("0700070017000035" "11" "00112233445566778899aabbccddeeff00") << false << QByteArray()
            << QByteArray();
        QTest::newRow("too short") << hex("0700") << false << QByteArray() << QByteArray();
    }
    void parseResponse()
    {
        QFETCH(QByteArray, pdu);
        QFETCH(bool, valid);
        QFETCH(QByteArray, lists);
        QFETCH(QByteArray, continuation);
        const auto r = RfcommSdp::ParseResponse(pdu, 7);
        QCOMPARE(r.has_value(), valid);
        if (r) {
            QCOMPARE(r->AttributeLists, lists);
            QCOMPARE(r->Continuation, continuation);
        }
    }

    void findChannel_data()
    {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<int>("channel"); // 0: none
        QTest::newRow("one record") << seq(record(seq(uuid16(0x0003) + uint8(5)))) << 5;
        QTest::newRow("long uuid")
            << seq(record(seq(hex("1c0000000300001000800000805f9b34fb") + uint8(12)))) << 12;
        QTest::newRow("second record") << seq(seq(attrId(0x0004) + seq(seq(uuid16(0x0100)))) +
                                              record(seq(uuid16(0x0003) + uint8(3)))) << 3;
        QTest::newRow("two-byte sequence lengths")
            << hex("360015" "360012" "090004" "36000c" "3503190100" "35051900030807") << 7;
        QTest::newRow("attribute id 3 is no protocol") << seq(seq(attrId(0x0003) + uint8(9))) << 0;
        QTest::newRow("no rfcomm") << seq(record(QByteArray())) << 0;
        QTest::newRow("channel out of range") << seq(record(seq(uuid16(0x0003) + uint8(31)))) << 0;
        QTest::newRow("channel zero") << seq(record(seq(uuid16(0x0003) + uint8(0)))) << 0;
        QTest::newRow("truncated") << seq(record(seq(uuid16(0x0003) + uint8(5)))).chopped(1) << 0;
        QTest::newRow("length past the end") << hex("35ff3503190003") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QByteArray deep = seq(uuid16(0x0003) + uint8(4));
        for (int i = 0; i < 40; ++i)
            deep = seq(deep);
        QTest::newRow("hostile nesting") << deep << 0;
    }
    void findChannel()
    {
        QFETCH(QByteArray, lists);
        QFETCH(int, channel);
        const std::optional<int> found = RfcommSdp::FindRfcommChannel(lists);
        QCOMPARE(found.value_or(0), channel);
    }

    void addressesAndBadArguments()
    {
        unsigned char b[6] = {};
        QCOMPARE(mv_bt_parse_address("00:11:22:AA:bb:FF", b), 0);
        const unsigned char expected[6] = {0xff, 0xbb, 0xaa, 0x22, 0x11, 0x00};
        QCOMPARE(QByteArray(reinterpret_cast<char *>(b), 6), QByteArray(reinterpret_cast<const char *>(expected), 6));
        for (const char *bad : {"", "00:11:22:33:44", "00:11:22:33:44:5G", "00-11-22-33-44-55", "00:11:22:33:44:55:"})
            QCOMPARE(mv_bt_parse_address(bad, b), -EINVAL);
        // Refused before any socket is made.
        QCOMPARE(mv_rfcomm_connect(nullptr, "00:11:22:33:44:55", 0, 100), -EINVAL);
        QCOMPARE(mv_rfcomm_connect(nullptr, "00:11:22:33:44:55", 31, 100), -EINVAL);
        QCOMPARE(mv_rfcomm_connect(nullptr, "nonsense", 1, 100), -EINVAL);
        QCOMPARE(mv_sdp_connect(nullptr, "nonsense", 100), -EINVAL);
    }

    void connectToAbsentDeviceGivesUp()
    {
        // Needs an adapter: the connect must fail within its time limit, not hang.
        QElapsedTimer t;
        t.start();
        const int fd = mv_rfcomm_connect(nullptr, "00:00:00:00:00:01", 1, 1000);
        if (fd == -EAFNOSUPPORT || fd == -EPROTONOSUPPORT || fd == -ENODEV || fd == -EHOSTUNREACH
            || fd == -ENETDOWN)
            QSKIP("no Bluetooth adapter here");
        QVERIFY(fd < 0);
        QVERIFY(t.elapsed() < 5000);
    }
};

QTEST_APPLESS_MAIN(tst_RfcommSdp)
#include "tst_RfcommSdp.moc"
