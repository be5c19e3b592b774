/*
 * Checks how an RFCOMM channel is looked up: building the request, parsing an answer, finding the
 * channel in the attribute lists, and the whole exchange over a socket. Small helpers build data
 * elements from the inside out, and most broken inputs are written directly as hex. For the
 * exchange, Responder plays the remote device on its own thread at one end of a socket pair while
 * QueryChannelOn runs on the test's thread at the other. The last checks cover address parsing,
 * refused arguments and the connect time limit; only the final one needs an adapter.
 */
#include "platform/RfcommSdp.h"
#include "platform/RfcommSocketCalls.h"

#include <QTest>
#include <cerrno>
#include <functional>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// fromHex skips characters that are not hex digits, so the blanks in the literals carry no
// meaning.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Data elements of a discovery answer.
QByteArray seq(const QByteArray &content)
{
    // 0x35 announces a sequence with a one-byte length, so the content must stay below 256 bytes.
    return char(0x35) + QByteArray(1, char(content.size())) + content;
}
// 0x19 marks a two-byte UUID, high byte first: 0x0100 becomes 19 01 00.
QByteArray uuid16(quint16 v)
{
    return hex("19") + QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xff));
}
// 0x08 marks a one-byte unsigned integer; the channel number is carried this way.
QByteArray uint8(quint8 v)
{
    return hex("08") + QByteArray(1, char(v));
}
// 0x09 marks a two-byte unsigned integer, so 0x0004 becomes 09 00 04. It differs from a UUID only
// in this first byte.
QByteArray attrId(quint16 v)
{
    return hex("09") + QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xff));
}
// One record's protocol descriptor list, as the answer carries it.
QByteArray record(const QByteArray &rfcommDescriptor)
{
    // The L2CAP entry, 0x0100, comes first and the RFCOMM entry after it. An empty argument leaves
    // a record with L2CAP alone.
    return seq(attrId(0x0004) + seq(seq(uuid16(0x0100)) + rfcommDescriptor));
}

// Answers discovery requests on the other end of a packet socketpair: each
// request gets the next of parts (a whole response PDU built by make), until
// the parts run out, then the socket closes.
class Responder
{
public:
    using Make = std::function<QByteArray(quint16 transaction, const QByteArray &request, int index)>;
    // count is the number of requests to take before closing. An empty result from make leaves
    // that request unanswered.
    Responder(int count, Make make)
    {
        // SOCK_SEQPACKET keeps message boundaries, so one recv returns exactly one request. If the
        // pair cannot be made, recv fails on -1 and the thread ends at once.
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, m_fds) != 0)
            m_fds[0] = m_fds[1] = -1;
        // The thread starts only after the sockets are set, since it uses them immediately. make
        // is copied, but whatever it captures by reference must outlive this object.
        m_thread = std::thread([this, count, make] {
            char buffer[1024];
            for (int i = 0; i < count; ++i) {
                const ssize_t n = ::recv(m_fds[1], buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                const QByteArray request(buffer, n);
                {
                    std::lock_guard<std::mutex> l(m_lock);
                    // The request is recorded before its reply goes out, so the count is complete
                    // once the querying side has its answer.
                    m_requests.append(request);
                }
                // The transaction number is in bytes 1 and 2, high byte first. The quint8 casts
                // keep a byte of 0x80 or more from being sign-extended.
                const QByteArray reply = make(quint16((quint8(buffer[1]) << 8) | quint8(buffer[2])), request, i);
                if (!reply.isEmpty())
                    (void)::send(m_fds[1], reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
            }
            ::shutdown(m_fds[1], SHUT_RDWR);
        });
    }
    ~Responder()
    {
        // Shutting down our end wakes a thread blocked in recv, without which join could wait
        // forever. The descriptors are closed only after the join, so the thread never uses a
        // closed one.
        if (m_fds[0] >= 0)
            ::shutdown(m_fds[0], SHUT_RDWR);
        m_thread.join();
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    // The descriptor stays owned by this object; callers may shut it down but must not close it.
    int fd() const { return m_fds[0]; }
    qsizetype requestCount()
    {
        std::lock_guard<std::mutex> l(m_lock);
        return m_requests.size();
    }

private:
    std::mutex m_lock;
    QList<QByteArray> m_requests;
    // The first descriptor goes to the code under test, the second belongs to the thread.
    int m_fds[2];
    std::thread m_thread;
};

// A response PDU carrying one part of the attribute lists.
QByteArray responsePdu(quint16 transaction, const QByteArray &part, const QByteArray &continuation)
{
    // The parameters are a two-byte part length, the part, a one-byte continuation length and the
    // continuation. Part 35 with continuation aabb in transaction 7 gives 07 0007 0006 0001 35 02
    // aabb, where 0006 is the size of the parameters.
    QByteArray params;
    params.append(char(part.size() >> 8)).append(char(part.size() & 0xff)).append(part);
    params.append(char(continuation.size())).append(continuation);
    QByteArray pdu;
    pdu.append(char(0x07)).append(char(transaction >> 8)).append(char(transaction & 0xff));
    pdu.append(char(params.size() >> 8)).append(char(params.size() & 0xff));
    return pdu + params;
}

} // namespace

class tst_RfcommSdp : public QObject
{
    Q_OBJECT
private slots:
    void request()
    {
        // The length 000d counts the 13 bytes after it: 5 for the service search, 2 for the size
        // limit, 5 for the attribute list and 1 for the empty continuation. With "ab" the last
        // item grows to 02 61 62 and the length to 000f.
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
        // The header announces 7 parameter bytes but only 6 follow; the next row has the same
        // bytes with the right length and is accepted.
        QTest::newRow("parameters one short") << hex("070007000700013502aabb") << false << QByteArray() << QByteArray();
        QTest::newRow("continued") << hex("07000700060001350 2aabb") << true << hex("35") << hex("aabb");
        QTest::newRow("other transaction") << hex("0700080006000335010900") << false << QByteArray() << QByteArray();
        QTest::newRow("error answer") << hex("010007000200 03") << false << QByteArray() << QByteArray();
        // The part claims 0x00ff bytes, far more than remain, and must be refused before anything
        // is copied.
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
        // The rows are built for transaction 7; the one carrying 8 must be refused.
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
        // 1c marks a 16-byte UUID. This one is 0x0003 written out on the Bluetooth base UUID, so
        // it must match like the short form.
        QTest::newRow("long uuid")
            << seq(record(seq(hex("1c0000000300001000800000805f9b34fb") + uint8(12)))) << 12;
        // The first record lists L2CAP only, so the search has to carry on into the next record.
        QTest::newRow("second record") << seq(seq(attrId(0x0004) + seq(seq(uuid16(0x0100)))) +
                                              record(seq(uuid16(0x0003) + uint8(3)))) << 3;
        // 36 is a sequence with a two-byte length. The innermost list holds 5 + 7 = 12 bytes
        // (000c), the record 3 + 15 = 18 (0012) and the whole 21 (0015).
        QTest::newRow("two-byte sequence lengths")
            << hex("360015" "360012" "090004" "36000c" "3503190100" "35051900030807") << 7;
        // The value 0003 is an integer here and not a UUID, so the 9 after it is no channel.
        QTest::newRow("attribute id 3 is no protocol") << seq(seq(attrId(0x0003) + uint8(9))) << 0;
        QTest::newRow("no rfcomm") << seq(record(QByteArray())) << 0;
        // Valid channels run from 1 to 30, so 31 is the first value above the range.
        QTest::newRow("channel out of range") << seq(record(seq(uuid16(0x0003) + uint8(31)))) << 0;
        QTest::newRow("channel zero") << seq(record(seq(uuid16(0x0003) + uint8(0)))) << 0;
        // With the last byte gone, the outer length claims one byte more than is there.
        QTest::newRow("truncated") << seq(record(seq(uuid16(0x0003) + uint8(5)))).chopped(1) << 0;
        QTest::newRow("length past the end") << hex("35ff3503190003") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        // A descriptor for channel 4 sits at the core. The 40 wrappers add 80 bytes to its 7, so
        // every length still fits in one byte and only the depth is unusual; the expected answer
        // is none.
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

    void queryOverASocket_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("requests");
        QTest::newRow("one answer") << "whole" << 5 << 0 << 1;
        QTest::newRow("answer in three parts") << "parts" << 5 << 0 << 3;
        QTest::newRow("no such service") << "empty" << 0 << 0 << 1;
        QTest::newRow("other transaction") << "wrongid" << 0 << EPROTO << 1;
        QTest::newRow("peer goes away") << "close" << 0 << ECONNRESET << 1;
        QTest::newRow("no answer") << "silent" << 0 << ETIMEDOUT << 1;
        // The peer would answer up to 100 requests, so the stop at 64 comes from the query's own
        // limit.
        QTest::newRow("answer never ends") << "endless" << 0 << EPROTO << 64;
    }
    void queryOverASocket()
    {
        QFETCH(QString, peer);
        QFETCH(int, channel);
        QFETCH(int, error);
        QFETCH(int, requests);
        const QByteArray lists = seq(record(seq(uuid16(0x0003) + uint8(5))));
        // With one request allowed, "close" leaves it unanswered and shuts the socket. With two,
        // "silent" keeps waiting for a second request, so the socket stays open and the query runs
        // into its time limit.
        const int count = peer == "close" ? 1 : peer == "silent" ? 2 : 100;
        Responder responder(count, [&](quint16 tid, const QByteArray &request, int index) -> QByteArray {
            if (peer == "whole")
                return responsePdu(tid, lists, {});
            if (peer == "empty")
                return responsePdu(tid, seq({}), {});
            if (peer == "wrongid")
                return responsePdu(tid + 1, lists, {});
            if (peer == "endless")
                return responsePdu(tid, {}, "c");
            if (peer == "parts") {
                // Each continuation must come back as the device gave it.
                const QByteArray expectedState = index == 0 ? hex("00") : QByteArray(1, char(2)) + "p" + char('0' + index);
                if (!request.endsWith(expectedState))
                    return responsePdu(tid, {}, {});
                // The lists are 21 bytes, cut into 7, 7 and the rest. Both cuts fall inside open
                // sequences, so the parts make sense only once joined.
                const qsizetype cut = lists.size() / 3;
                const QByteArray part = index < 2 ? lists.mid(index * cut, cut) : lists.mid(2 * cut);
                return responsePdu(tid, part, index < 2 ? QByteArray("p") + char('1' + index) : QByteArray());
            }
            return {};
        });
        const RfcommSdp::ChannelResult r = RfcommSdp::QueryChannelOn(responder.fd(), 200);
        QCOMPARE(r.Error, error);
        QCOMPARE(r.Channel.value_or(0), channel);
        ::shutdown(responder.fd(), SHUT_RDWR);
        if (peer != "close" && peer != "silent")
            QCOMPARE(int(responder.requestCount()), requests);
    }

    void addressesAndBadArguments()
    {
        unsigned char b[6] = {};
        QCOMPARE(mv_bt_parse_address("00:11:22:AA:bb:FF", b), 0);
        // The parsed bytes are stored in reverse, last pair of the text first, and both letter
        // cases are accepted.
        const unsigned char expected[6] = {0xff, 0xbb, 0xaa, 0x22, 0x11, 0x00};
        QCOMPARE(QByteArray(reinterpret_cast<char *>(b), 6), QByteArray(reinterpret_cast<const char *>(expected), 6));
        for (const char *bad : {"", "00:11:22:33:44", "00:11:22:33:44:5G", "00-11-22-33-44-55", "00:11:22:33:44:55:"})
            QCOMPARE(mv_bt_parse_address(bad, b), -EINVAL);
        // Refused before any socket is made.
        QCOMPARE(mv_rfcomm_connect(nullptr, "00:11:22:33:44:55", 0, 100), -EINVAL);
        // 0 and 31 are the nearest values outside the valid channels on either side.
        QCOMPARE(mv_rfcomm_connect(nullptr, "00:11:22:33:44:55", 31, 100), -EINVAL);
        QCOMPARE(mv_rfcomm_connect(nullptr, "nonsense", 1, 100), -EINVAL);
        QCOMPARE(mv_sdp_connect(nullptr, "nonsense", 100), -EINVAL);
    }

    void connectToAbsentDeviceGivesUp()
    {
        // Needs an adapter: the connect must fail within its time limit, not hang
        // (a hang fails the test by its timeout).
        const int fd = mv_rfcomm_connect(nullptr, "00:00:00:00:00:01", 1, 1000);
        // These errors are negative as well and would satisfy the check below, so they must be
        // sorted out first to count as a skip and not as a pass.
        if (fd == -EAFNOSUPPORT || fd == -EPROTONOSUPPORT || fd == -ENODEV || fd == -EHOSTUNREACH
            || fd == -ENETDOWN)
            QSKIP("no Bluetooth adapter here");
        QVERIFY(fd < 0);
    }
};

// No application object is created: the exchange uses plain sockets and a std::thread and needs no
// event loop.
QTEST_APPLESS_MAIN(tst_RfcommSdp)
#include "tst_RfcommSdp.moc"
