#include "LinkRecorder.h"
#include "PtyPair.h"
#include "TestEnv.h"
#include "UartPacedWriter.h"
#include "Velkin/ports/SerialPort.h"
#include "platform/SerialLineTermios2.h"

#include <QDir>
#include <QTest>
#include <QThread>

namespace {

// Each entry of /proc/self/fd is one open descriptor. QDir::System is needed because links to
// pipes and sockets have no real target and would otherwise be left out. The listing itself may
// hold a descriptor, but it does so in each count, so compare two results rather than read one as
// exact.
int openFdCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// A link whose chosen device is a pty linked into the test device folder as ttyUSB0 (COM3).
struct LinkFixture
{
    // Member order matters: the environment is built first and destroyed last, and the recorder
    // goes before the port it was given.
    TestEnv env;
    PtyPair pty;
    SerialPort port;
    LinkRecorder recorder{port};

    LinkFixture()
    {
        pty.linkInto(env.deviceFolder(), QStringLiteral("ttyUSB0"));
        port.Init();
    }
    // Index 0 is right because the test folder holds a single device. The refresh must come first,
    // since the index refers to the refreshed list. A SerialPortException passes through to the
    // caller, while refused line settings come back as false.
    bool openByName()
    {
        port.RefreshSerialPort();
        port.SetSerialPortSelectedIndex(0);
        return port.OpenDeviceAsync();
    }
    // On Linux a query on the master answers with the slave's terminal settings, so this shows the
    // rate the port really applied. A failed query gives 0, which matches no rate the tests
    // expect.
    unsigned masterBaud() const
    {
        mv_line line{};
        return mv_line_get(pty.masterFd(), &line) == 0 ? line.baud : 0;
    }
};

// Gives the key of the SerialPortException that the call throws. An empty string means that it
// returned normally, whether with true or false, so this can't tell success from refused settings.
QString openFailure(const std::function<bool()> &open)
{
    try {
        open();
    } catch (const SerialPortException &e) {
        return e.Key();
    }
    return QString();
}

} // namespace

class tst_SerialPortLink : public QObject
{
    Q_OBJECT
private slots:
    void openByDeviceAndByComName()
    {
        LinkFixture f;
        QVERIFY(f.openByName());
        QVERIFY(f.port.Linkstate());
        QCOMPARE(f.port.SerialPortName(), QStringLiteral("ttyUSB0 (COM3)"));
        // No rate was set, so the default 9600 reaches the line.
        QCOMPARE(f.masterBaud(), 9600u);
        f.port.CloseDevice();
        QVERIFY(!f.port.Linkstate());

        // The list starts at COM1, so index 2 is COM3, the number that ttyUSB0 has here.
        f.port.SetCOMSPortSelectedIndex(2);
        QVERIFY(f.port.OpenDeviceWithCOMStringAsync());
        QVERIFY(f.port.ListCOM().at(2)->IsExist());
        QVERIFY(f.pty.writeMaster("ok"));
        QVERIFY(f.recorder.waitForBytes(2));
        f.port.CloseDevice();
    }

    void openFailures()
    {
        LinkFixture f;
        QCOMPARE(openFailure([&] { return f.port.OpenDeviceAsync(); }), QStringLiteral("NotSelectSerialDevice"));
        // With a name and id set, the choice exists but its node does not, so the key changes from
        // NotSelectSerialDevice to NoDevice.
        f.port.SetSerialPortName("gone (COM9)");
        f.port.SetSerialPortId(QString(f.env.deviceFolder() + "/ttyUSB9"));
        QCOMPARE(openFailure([&] { return f.port.OpenDeviceAsync(); }), QStringLiteral("NoDevice"));
        QCOMPARE(openFailure([&] { return f.port.OpenSerialDeviceAsync(f.env.deviceFolder() + "/ttyUSB9"); }),
                 QStringLiteral("NoDevice"));
        QCOMPARE(openFailure([&] { return f.port.OpenSerialDeviceAsync(std::nullopt); }), QStringLiteral("NoDevice"));

        // Index 8 is COM9, which has no device. It is marked present by hand to show that the
        // failed open clears the mark again.
        f.port.SetCOMSPortSelectedIndex(8);
        f.port.ListCOM().at(8)->SetIsExist(true);
        QCOMPARE(openFailure([&] { return f.port.OpenDeviceWithCOMStringAsync(); }), QStringLiteral("NoDevice"));
        QVERIFY(!f.port.ListCOM().at(8)->IsExist());

        // Another holder of the node (another program, or root a second time).
        SerialPort other;
        QVERIFY(other.OpenSerialDeviceAsync(f.pty.slavePath()));
        QCOMPARE(openFailure([&] { return f.openByName(); }), QStringLiteral("DeviceUsed"));
        QVERIFY(!f.port.Linkstate());
        // Closing the other port gives up its hold on the node, and the same open then succeeds.
        other.CloseDevice();
        QVERIFY(f.openByName());
    }

    void receivesInChunksAndCounts()
    {
        LinkFixture f;
        QVERIFY(f.openByName());
        // The pattern repeats after 251 bytes, out of step with the limit of 256 per read: byte
        // 256 is 5, not 0. A lost or swapped chunk therefore changes the content. At 256 bytes a
        // read, 700 bytes take at least three reads.
        QByteArray sent;
        for (int i = 0; i < 700; ++i)
            sent.append(char(i % 251));
        QVERIFY(f.pty.writeMaster(sent));
        QVERIFY(f.recorder.waitForBytes(sent.size()));
        QCOMPARE(f.recorder.received(), sent);
        for (const ReadBytesEventArgs &r : f.recorder.reads()) {
            QVERIFY(r.Bytes.size() >= 1 && r.Bytes.size() <= 256);
            QVERIFY(r.TimeInterval.count() >= 0);
        }
        QCOMPARE(f.port.ReadByteCounter(), quint64(700));
        f.port.SetReadByteCounter(0);
        QCOMPARE(f.port.ReadByteCounter(), quint64(0));
        f.port.CloseDevice();
    }

    // A streaming line is read once per hold, not once per delivery, unless a
    // listener needs each read's own time (frames broken at the line's pauses).
    void streamingLineIsReadOncePerHoldUnlessReadTimesMatter()
    {
        using namespace std::chrono;
        LinkFixture f;
        f.port.SetBaudRate(QStringLiteral("115200"));
        QVERIFY(f.openByName());
        QByteArray line;
        for (int i = 0; i < 4000; ++i)
            line.append(char(i % 253));
        // Reads of the stream (a read's first piece carries the read's size) and
        // how long the line took.
        const auto stream = [&](qsizetype *reads, milliseconds *took) {
            f.recorder.clear();
            UartPacedWriter writer(f.pty.masterFd(), 11520);
            writer.Add(line);
            const auto start = steady_clock::now();
            writer.Start();
            writer.Wait();
            *took = duration_cast<milliseconds>(steady_clock::now() - start);
            QCOMPARE(writer.Refused(), qint64(0));
            QVERIFY(f.recorder.waitForBytes(line.size(), 10000));
            QCOMPARE(f.recorder.received(), line);
            *reads = 0;
            for (const ReadBytesEventArgs &r : f.recorder.reads())
                *reads += r.ReadSize > 0;
        };
        qsizetype reads = 0;
        milliseconds took{0};
        const auto mostReads = [&] { return took / SerialPort::MaxReadHold + 3; };
        stream(&reads, &took);
        QVERIFY2(reads <= mostReads(), qPrintable(QStringLiteral("%1 reads in %2 ms").arg(reads).arg(took.count())));

        f.port.SetExactReadTimes(true);
        stream(&reads, &took);
        QVERIFY2(reads > mostReads(), qPrintable(QStringLiteral("%1 reads in %2 ms").arg(reads).arg(took.count())));
        f.port.CloseDevice();
    }

    void sendsInOrderAndCounts()
    {
        LinkFixture f;
        // On a closed port the future yields false instead of throwing.
        QVERIFY(!f.port.SendBytes("x").result()); // closed
        f.port.SetBaudRate("1500000"); // a short stall time for the stuck write below
        QVERIFY(f.openByName());
        QFuture<bool> a = f.port.SendBytes("hello ");
        QFuture<bool> b = f.port.SendBytes("world");
        // An empty write succeeds and adds nothing to the counter, which ends at 6 + 5 = 11.
        QVERIFY(f.port.SendBytes(QByteArray()).result());
        QVERIFY(a.result() && b.result());
        QCOMPARE(f.pty.readMaster(11, 3000), QByteArray("hello world"));
        QCOMPARE(f.port.SendByteCounter(), quint64(11));

        // Nobody drains the line: the write times out and drops its writer; the
        // write queued on that writer fails without a byte written. What did
        // leave before that is counted, no more.
        const QFuture<bool> stuck = f.port.SendBytes(QByteArray(1 << 20, 'x'));
        const QFuture<bool> queued = f.port.SendBytes("q");
        QVERIFY(!stuck.result());
        QVERIFY(!queued.result());
        QVERIFY(f.port.Linkstate());
        // The far end reads again: the next write goes out on a new writer.
        QByteArray drained;
        for (QByteArray got; !(got = f.pty.readMaster(1 << 20, 300)).isEmpty();)
            drained += got;
        // Part of the megabyte had left before the timeout, but not all of it. The next check
        // finds nothing but x, so the queued q was not sent.
        QVERIFY(drained.size() > 0 && drained.size() < (1 << 20));
        QCOMPARE(drained.count('x'), drained.size());
        // The counter follows the bytes that really left. If 4096 were drained it would read 4107
        // here and 4108 after the y.
        QCOMPARE(f.port.SendByteCounter(), quint64(11 + drained.size()));
        QVERIFY(f.port.SendBytes("y").result());
        // Asking for two bytes when one was sent makes a stray leftover show up in the comparison.
        QCOMPARE(f.pty.readMaster(2, 3000), QByteArray("y"));
        QCOMPARE(f.port.SendByteCounter(), quint64(12 + drained.size()));
        f.port.CloseDevice();
        QVERIFY(!f.port.SendBytes("z").result());
    }

    void manySmallWritesKeepTheirOrder()
    {
        // Bursts of queued writes with pauses between them, so the writer's thread
        // is often just finishing a job when the next one is queued.
        LinkFixture f;
        QVERIFY(f.openByName());
        QByteArray expected;
        QList<QFuture<bool>> sent;
        // The numbers 0 to 19999 take 88890 digits and 20000 commas, 108890 bytes in all. The
        // comma keeps neighbours apart, so that 1 and 2 can't pass for 12. The pause runs from 0
        // to 12 microseconds, which varies where each new job meets the writer.
        for (int i = 0; i < 20000; ++i) {
            const QByteArray chunk = QByteArray::number(i) + ',';
            expected += chunk;
            sent << f.port.SendBytes(chunk);
            QThread::usleep(i % 13);
        }
        // Drain before waiting on the futures: nobody else empties the pty, so waiting first could
        // leave the writes stalled on a full buffer until they time out.
        const QByteArray got = f.pty.readMaster(int(expected.size()), 20000);
        for (const QFuture<bool> &s : sent)
            QVERIFY(s.result());
        QCOMPARE(got, expected);
        QCOMPARE(f.port.SendByteCounter(), quint64(expected.size()));
        f.port.CloseDevice();
    }

    void customRateAndRefusedSettings()
    {
        LinkFixture f;
        // The custom rate counts while its box is checked, so this one wins over the default 9600
        // when the port opens.
        f.port.SetCustomBaudRate("250000");
        f.port.SetCustomBaudRateIsChecked(true);
        QVERIFY(f.openByName());
        QCOMPARE(f.masterBaud(), 250000u);
        // The rate follows at once while open.
        f.port.SetCustomBaudRateIsChecked(false);
        f.port.SetBaudRate("115200");
        QCOMPARE(f.masterBaud(), 115200u);
        QVERIFY(f.recorder.errors().isEmpty());

        // Not a number: a Null error with the parse failure, the rate stays.
        f.port.SetCustomBaudRate("fast");
        f.port.SetCustomBaudRateIsChecked(true);
        // The bad text raised nothing while the box was unchecked. Checking the box applies it,
        // and that gives the single error.
        QCOMPARE(f.recorder.errors().size(), 1);
        QCOMPARE(f.recorder.errors().at(0).Error, SerialErrorType::Null);
        QVERIFY(f.recorder.errors().at(0).HResult != E_INVALIDARG_HRESULT);
        QVERIFY(f.recorder.errors().at(0).ErrorString.contains("fast"));
        QCOMPARE(f.masterBaud(), 115200u);
        // A rate of 0 is refused as an invalid argument, never applied as hang-up.
        f.port.SetCustomBaudRate("0");
        // The box is still checked, so setting the text is enough to apply it, and this adds the
        // second error.
        QCOMPARE(f.recorder.errors().size(), 2);
        QCOMPARE(f.recorder.errors().at(1).HResult, E_INVALIDARG_HRESULT);
        QCOMPARE(f.masterBaud(), 115200u);
        QVERIFY(f.port.Linkstate());
        f.port.CloseDevice();
    }

    // Refused settings make the open return false and raise one error event, unlike a device that
    // can't be opened, which throws. The descriptor taken for the attempt must be closed again.
    void refusedConfigurationReleasesTheDevice()
    {
        LinkFixture f;
        // Counted after the fixture is built, so its pty and watcher are part of the baseline and
        // just the failed open is measured.
        const int baseline = openFdCount();
        f.port.SetDataBits("5"); // a pty keeps 8 data bits
        QVERIFY(!f.openByName());
        QVERIFY(!f.port.Linkstate());
        QCOMPARE(f.recorder.errors().size(), 1);
        QCOMPARE(f.recorder.errors().at(0).Error, SerialErrorType::Null);
        QCOMPARE(f.recorder.errors().at(0).HResult, E_INVALIDARG_HRESULT);
        QVERIFY(!f.recorder.errors().at(0).ErrorString.isEmpty());
        QCOMPARE(openFdCount(), baseline);
        // The lock went with it: the device opens once the setting is fixed.
        f.port.SetDataBits("8");
        QVERIFY(f.openByName());
        f.port.CloseDevice();
    }

    // The bits column is one start bit, eight data bits and the stop bits, with no parity: 1 + 8 +
    // 1 = 10, or 10.5 and 11 for the longer stops.
    void oneByteTime_data()
    {
        QTest::addColumn<QString>("stopBits");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<double>("bits");
        QTest::newRow("One 9600") << "One" << "9600" << 10.0;
        QTest::newRow("OnePointFive 9600") << "OnePointFive" << "9600" << 10.5;
        QTest::newRow("Two 9600") << "Two" << "9600" << 11.0;
        QTest::newRow("One 300") << "One" << "300" << 10.0;
        QTest::newRow("Two 1500000") << "Two" << "1500000" << 11.0;
        // The accepted names are words, so the digits "1.5" are unknown and count as One.
        QTest::newRow("unknown text as One") << "1.5" << "9600" << 10.0;
    }
    void oneByteTime()
    {
        QFETCH(QString, stopBits);
        QFETCH(QString, rate);
        QFETCH(double, bits);
        LinkFixture f;
        f.port.SetStopBits(stopBits);
        f.port.SetBaudRate(rate);
        QVERIFY(f.openByName());
        // One byte at 9600 with one stop bit takes 10 / 9600 s, about 1.04 ms; with two stop bits
        // at 1500000 it takes about 7.3 microseconds.
        QCOMPARE(f.port.OneByteTime(), bits / rate.toDouble());
        mv_line line{};
        QCOMPARE(mv_line_get(f.pty.masterFd(), &line), 0);
        // The terminal flag knows just one or two stop bits, so OnePointFive sets two on the line
        // although the byte time above is reckoned with 1.5.
        QCOMPARE(line.two_stop_bits != 0, stopBits == "OnePointFive" || stopBits == "Two");
        f.port.CloseDevice();
    }

    void hangUpGivesOneReadErrorAndCloseLeaksNothing()
    {
        // Two baselines are used: this one before anything exists, and withPty once the fixture is
        // up but the port is still closed.
        const int baseline = openFdCount();
        {
            LinkFixture f;
            const int withPty = openFdCount();
            QVERIFY(f.openByName());
            f.pty.closeMaster();
            QVERIFY(f.recorder.waitForErrors(1));
            // Leaves time for a second error to arrive, since the read side must report the
            // hang-up once and not go on repeating it.
            QTest::qWait(200);
            QCOMPARE(f.recorder.errors().size(), 1);
            QCOMPARE(f.recorder.errors().at(0).Error, SerialErrorType::ReadError);
            QCOMPARE(f.recorder.errors().at(0).HResult, 0);
            QCOMPARE(f.recorder.errors().at(0).ErrorString, QString());
            QVERIFY(f.port.Linkstate()); // the owner closes
            f.port.CloseDevice();
            QCOMPARE(openFdCount(), withPty - 1); // only the master is gone
        }
        QTest::qWait(50);
        QVERIFY(openFdCount() <= baseline + 2); // the watcher's inotify may linger in Qt
    }

    void noEventAfterClose()
    {
        LinkFixture f;
        QVERIFY(f.openByName());
        // Data racing the close, then a hang-up after it.
        for (int round = 0; round < 20; ++round) {
            QVERIFY(f.pty.writeMaster(QByteArray(200, 'a')));
            if (round == 10)
                f.port.CloseDevice();
        }
        // Taken after the close and the rounds that follow it. Reads delivered up to here are
        // allowed, and one delivered later would raise the count.
        const qsizetype reads = f.recorder.reads().size();
        f.pty.closeMaster();
        QTest::qWait(200);
        QCOMPARE(f.recorder.reads().size(), reads);
        QVERIFY(f.recorder.errors().isEmpty());
    }

    void closeFromAnErrorHandlerOnTheReadThread()
    {
        LinkFixture f;
        QObject context;
        // A direct connection runs the handler on the thread that emits Error, so CloseDevice is
        // entered from within the emission. It must not wait there for that same thread to end, or
        // it would deadlock. The context object is declared after the fixture and so disconnects
        // first.
        connect(&f.port, &SerialPort::Error, &context, [&f](const ErrorEventArgs &) { f.port.CloseDevice(); },
                Qt::DirectConnection);
        QVERIFY(f.openByName());
        f.pty.closeMaster();
        QVERIFY(f.recorder.waitForErrors(1));
        // The recorder may have its error before the handler has finished closing, hence the
        // retry.
        QTRY_VERIFY(!f.port.Linkstate());
        QCOMPARE(f.recorder.errors().size(), 1);
    }

    // Unplugged while a long write waits on a full buffer: the write and the
    // ones queued behind it fail at once, not after the drain timeout; the
    // device plugged in again opens and writes.
    void unplugDuringAWriteFailsItAndAReopenWorks()
    {
        LinkFixture f;
        QVERIFY(f.openByName());
        QFuture<bool> big = f.port.SendBytes(QByteArray(1 << 20, 'x'));
        QFuture<bool> queued = f.port.SendBytes(QByteArrayLiteral("y"));
        // Gives the write time to fill the buffer. The check that it is still pending proves that
        // the hang-up below meets a blocked write and not a finished one.
        QTest::qWait(100);
        QVERIFY(!big.isFinished());
        f.pty.closeMaster();
        QTRY_VERIFY_WITH_TIMEOUT(big.isFinished() && queued.isFinished(), 3000);
        QVERIFY(!big.result());
        QVERIFY(!queued.result());
        QVERIFY(f.recorder.waitForErrors(1));
        // The port has not been closed yet, but a write to the lost device already fails.
        QVERIFY(!f.port.SendBytes(QByteArrayLiteral("z")).result());

        // A second pty takes over the name ttyUSB0, so opening by name reaches a live device
        // instead of the hung-up one.
        PtyPair again;
        QVERIFY(again.linkInto(f.env.deviceFolder(), QStringLiteral("ttyUSB0")));
        // A hang-up leaves the link open, so it must be closed before the new open.
        f.port.CloseDevice();
        QVERIFY(f.openByName());
        QVERIFY(f.port.SendBytes(QByteArrayLiteral("hello")).result());
        QCOMPARE(again.readMaster(5, 2000), QByteArrayLiteral("hello"));
        QVERIFY(again.writeMaster(QByteArrayLiteral("back")));
        // The recorder counts over the whole test, and "back" is the first data to arrive, so four
        // bytes are enough.
        QVERIFY(f.recorder.waitForBytes(4));
        f.port.CloseDevice();
        QVERIFY(!f.port.SendBytes(QByteArrayLiteral("closed")).result());
    }
};

QTEST_GUILESS_MAIN(tst_SerialPortLink)
#include "tst_SerialPortLink.moc"
