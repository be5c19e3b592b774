/*
 * Checks the conversion of Intel HEX text to bytes, first on text in memory and then on a file
 * read in the background. The helper record builds valid records, and the rows of read_data
 * combine, damage or replace them to reach one outcome each. A result carries a status, a buffer
 * and a message: only Ok comes without a message, and every failing row expects an empty buffer.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Velkin/foundation/HexFileToBin.h"
#include "Velkin/foundation/ResourceText.h"

using Status = HexFileToBin::Result::Status;
// Lets the test data table store Status values and QFETCH read them back. The macro has to stand
// at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(HexFileToBin::Result::Status)

namespace {

// One record ":" + count, address, type, data and a correct checksum, in upper case.
QByteArray record(int type, quint16 address, const QByteArray &data)
{
    QByteArray bytes;
    // The count is a single byte, so data may hold at most 255 bytes.
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes.append(data);
    quint8 sum = 0;
    for (char c : bytes)
        sum = quint8(sum + quint8(c));
    // The checksum is the two's complement of the sum, so that all bytes of a record add up to 0
    // modulo 256. For type 0, address 0 and data 01 02 the sum is 05 and the checksum FB, which
    // gives :020000000102FB.
    bytes.append(char(quint8(-sum)));
    return ':' + bytes.toHex().toUpper();
}

const QByteArray eof = ":00000001FF";

} // namespace

class TestHexFileToBin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LoadResLanguage(QStringLiteral("en-US")); }

    void read_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QByteArray>("bytes");

        const QByteArray d12 = record(0, 0, QByteArray::fromHex("0102"));
        const QByteArray d34 = record(0, 0x0100, QByteArray::fromHex("0304"));
        const QByteArray d56 = record(0, 0, QByteArray::fromHex("0506"));
        QTest::newRow("crlf") << d12 + "\r\n" + eof + "\r\n" << Status::Ok << QByteArray::fromHex("0102");
        QTest::newRow("lf only") << d12 + "\n" + eof + "\n" << Status::Ok << QByteArray::fromHex("0102");
        QTest::newRow("no line breaks") << d12 + eof << Status::Ok << QByteArray::fromHex("0102");
        // The record for address 0x0100 comes first in the text and its bytes come first in the
        // buffer. Sorting by address would give 05060304.
        QTest::newRow("file order, not address order")
            << d34 + "\r\n" + d56 + "\r\n" + eof << Status::Ok << QByteArray::fromHex("03040506");
        QTest::newRow("extended address records change nothing")
            << record(2, 0, QByteArray::fromHex("1000")) + "\n" + record(4, 0, QByteArray::fromHex("0800")) + "\n"
                   + d12 + "\n" + eof
            << Status::Ok << QByteArray::fromHex("0102");
        // Neither the valid record nor the unreadable one behind the end record has an effect, so
        // reading stops there.
        QTest::newRow("records after the end are not read")
            << d12 + "\n" + eof + "\n" + d56 + "\n:zz" << Status::Ok << QByteArray::fromHex("0102");
        QTest::newRow("text before the first colon") << "firmware v1\n" + d12 + "\n" + eof << Status::Ok
                                                    << QByteArray::fromHex("0102");
        QTest::newRow("lower-case digits") << d12.toLower() + "\n" + eof << Status::Ok << QByteArray::fromHex("0102");
        QTest::newRow("end record alone") << eof << Status::Ok << QByteArray();
        // Addresses only place data in a loader; here they never index anything.
        QTest::newRow("top address with a full record")
            << record(0, 0xFFFF, QByteArray(255, '\x5A')) + "\n" + eof << Status::Ok << QByteArray(255, '\x5A');

        QByteArray badSum = d12;
        // Picks a digit that surely differs from the old one. Here the checksum FB becomes F0, and
        // the sum is F5 instead of 0.
        badSum[badSum.size() - 1] = badSum.back() == '0' ? '1' : '0';
        // The good record in front does not survive: one bad checksum leaves the whole buffer
        // empty.
        QTest::newRow("wrong checksum after good data") << d56 + "\n" + badSum + "\n" + eof << Status::NotAcceptable
                                                        << QByteArray();
        QTest::newRow("line feed inside a record") << QByteArray(":0000\n0001FF") << Status::Error
                                                   << QByteArray();
        // The extra 0 makes 15 digits, which cannot be split into whole bytes.
        QTest::newRow("odd number of digits") << d12 + "0\n" + eof << Status::NotAcceptable << QByteArray();
        // Both records are valid, but without the end record the text may be cut short, so their
        // data is not handed out.
        QTest::newRow("no end record") << d12 + "\n" + d56 + "\n" << Status::NotAcceptable << QByteArray();
        QTest::newRow("empty text") << QByteArray() << Status::Error << QByteArray();
        // Text before the first colon is skipped only if there is a colon. Without one the whole
        // text is taken as a record, here the end record.
        QTest::newRow("no colon: one record of the whole text") << QByteArray("00000001FF") << Status::Ok
                                                                << QByteArray();
        QTest::newRow("empty record between colons") << QByteArray("::00000001FF") << Status::Error << QByteArray();
        // 01 + 00 + FF is 0 modulo 256, so the checksum passes. Three bytes are still too few for
        // count, address, type and checksum, which take five.
        QTest::newRow("short record with a good checksum") << QByteArray(":0100FF\n") + eof << Status::Error
                                                           << QByteArray();
        // The count claims 16 bytes, the record carries 2 (checksum made to pass).
        QByteArray longCount = QByteArray::fromHex("10000000AABB");
        // 10 + AA + BB is 175 in hexadecimal, so the low byte is 75 and the checksum 8B. With the
        // sum correct, only the count can make the record fail.
        quint8 sum = 0;
        for (char c : longCount)
            sum = quint8(sum + quint8(c));
        longCount.append(char(quint8(-sum)));
        QTest::newRow("count past the record's end") << ':' + longCount.toHex() + "\n" + eof << Status::Error
                                                     << QByteArray();
        // FF + 01 is 0 modulo 256, so this checksum passes as well, though not one of the 255
        // claimed bytes is there.
        QTest::newRow("count of 255 over an empty record")
            << QByteArray(":FF00000001\n") + eof << Status::Error << QByteArray();
        // QByteArray::fromHex silently skips characters that are not hexadecimal digits, so it
        // would not report the G by itself.
        QTest::newRow("non-hexadecimal character") << QByteArray(":0G0000000000\n") + eof << Status::Error
                                                   << QByteArray();
        // The literal is split because a \x escape takes in every hexadecimal digit that follows,
        // and the zeros would become part of it.
        QTest::newRow("non-ASCII character") << QByteArray(":00\xC3\xA9") + "000001FF" << Status::Error
                                             << QByteArray();
    }
    void read()
    {
        QFETCH(QByteArray, text);
        QFETCH(Status, status);
        QFETCH(QByteArray, bytes);
        const auto r = HexFileToBin::Read(text);
        QCOMPARE(r.status, status);
        QCOMPARE(r.buffer, bytes);
        // Every failure tells the user what is wrong.
        QCOMPARE(r.message.isEmpty(), status == Status::Ok);
        // A leftover %1 would mean that the message's argument was never filled in.
        QVERIFY(!r.message.contains(QLatin1String("%1")));
        QVERIFY(!r.message.startsWith(QLatin1String("Hex")));
    }

    void readsFileOnPool()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fw.hex"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(record(0, 0, QByteArray::fromHex("DEADBEEF")) + "\r\n" + eof + "\r\n");
        // Closing flushes the data to disk before another thread opens the file.
        f.close();

        auto future = HexFileToBin::HexFileToBinBuff(path);
        future.waitForFinished();
        QVERIFY(future.result().Ok());
        QCOMPARE(future.result().buffer, QByteArray::fromHex("DEADBEEF"));

        // A file that cannot be opened is reported like bad content, as a finished result with
        // status Error and a message.
        auto missing = HexFileToBin::HexFileToBinBuff(dir.filePath(QStringLiteral("none.hex")));
        missing.waitForFinished();
        QCOMPARE(missing.result().status, Status::Error);
        QVERIFY(!missing.result().message.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHexFileToBin)
#include "tst_hexfiletobin.moc"
