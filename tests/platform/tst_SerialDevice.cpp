#include "PtyPair.h"
#include "UartPacedWriter.h"
#include "platform/SerialDevice.h"
#include "platform/SerialLineTermios2.h"
#include "platform/SerialReadLoop.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <poll.h>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <thread>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// errno of an open of path by an unprivileged user (0 when it opened).
int openAsNobody(const QString &path)
{
    // Encoded before the fork, so that the child makes nothing but plain system calls.
    const QByteArray p = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, because after setuid the process may no longer change it. 200
        // differs from both results the test expects, 0 and EBUSY.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(200);
        const int fd = ::open(p.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit status keeps only 8 bits, enough for a small errno such as EBUSY; 255 stands for a
    // child that did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// A pty whose slave side is open as a serial device.
struct OpenPty
{
    PtyPair pty;
    std::unique_ptr<SerialDevice> device;
    OpenPty()
    {
        SerialOpenError error = SerialOpenError::None;
        device = SerialDevice::Open(pty.slavePath(), &error);
    }
};

} // namespace

class tst_SerialDevice : public QObject
{
    Q_OBJECT
private slots:
    void openErrorFromErrno_data()
    {
        QTest::addColumn<int>("err");
        // Carried as int, so the enum needs no metatype of its own.
        QTest::addColumn<int>("kind");
        QTest::newRow("ENOENT") << ENOENT << int(SerialOpenError::NoDevice);
        QTest::newRow("ENODEV") << ENODEV << int(SerialOpenError::NoDevice);
        QTest::newRow("ENXIO") << ENXIO << int(SerialOpenError::NoDevice);
        QTest::newRow("EBUSY") << EBUSY << int(SerialOpenError::DeviceUsed);
        QTest::newRow("EACCES") << EACCES << int(SerialOpenError::NoAccess);
        QTest::newRow("EPERM") << EPERM << int(SerialOpenError::NoAccess);
        QTest::newRow("EIO") << EIO << int(SerialOpenError::DeviceUsed);
    }
    void openErrorFromErrno()
    {
        QFETCH(int, err);
        QFETCH(int, kind);
        QCOMPARE(int(SerialOpenErrorFromErrno(err)), kind);
    }

    void openFailures()
    {
        QTemporaryDir dir;
        SerialOpenError error = SerialOpenError::None;
        QVERIFY(!SerialDevice::Open(dir.path() + "/ttyUSB9", &error));
        QCOMPARE(error, SerialOpenError::NoDevice);

        // A regular file is no serial device.
        QFile plain(dir.path() + "/ttyUSB1");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(!SerialDevice::Open(plain.fileName(), &error));
        QCOMPARE(error, SerialOpenError::DeviceUsed);

        // The lock holds even for root, unlike TIOCEXCL.
        PtyPair pty;
        QVERIFY(pty.isValid());
        auto first = SerialDevice::Open(pty.slavePath(), &error);
        QVERIFY(first);
        QVERIFY(!SerialDevice::Open(pty.slavePath(), &error));
        QCOMPARE(error, SerialOpenError::DeviceUsed);
        // Closing the first device must release the lock, or the open that follows would fail as
        // well.
        first.reset();
        QVERIFY(SerialDevice::Open(pty.slavePath(), &error));
    }

    void exclusiveForOthersUntilClosed()
    {
        // Root is exempt from the exclusive flag, so the refusal shows only in a child that has
        // dropped to another user, and dropping needs root.
        if (::geteuid() != 0)
            QSKIP("needs root to open the pty as another user");
        PtyPair pty;
        // Open to everybody, so file permissions cannot be what turns the other user away; the
        // first open below confirms it.
        QVERIFY(::chmod(QFile::encodeName(pty.slavePath()).constData(), 0666) == 0);
        QCOMPARE(openAsNobody(pty.slavePath()), 0);
        SerialOpenError error;
        auto device = SerialDevice::Open(pty.slavePath(), &error);
        QVERIFY(device);
        QCOMPARE(openAsNobody(pty.slavePath()), EBUSY);
        device.reset();
        // The pty stays open at its other ends: the flag must not outlive us.
        QCOMPARE(openAsNobody(pty.slavePath()), 0);
    }

    void lineSettingsReadBackThroughTheMaster()
    {
        OpenPty open;
        QVERIFY(open.device);
        auto &[pty, device] = open;
        QVERIFY(device->SetNoHandshake().Ok());
        QVERIFY(device->SetBaudRate(250000).Ok());
        QVERIFY(device->SetStopBits(true).Ok());
        mv_line line{};
        QCOMPARE(mv_line_get(pty.masterFd(), &line), 0);
        QCOMPARE(line.baud, 250000u);
        QCOMPARE(line.two_stop_bits, 1);

        // A pty keeps CS8 and no parity: the refusal is seen and reported.
        const SerialApplyResult bits = device->SetDataBits(5);
        QCOMPARE(bits.Error, EINVAL);
        QVERIFY(bits.Message.contains("5"));
        QCOMPARE(device->SetParity(SerialParityKind::Odd).Error, EINVAL);
        QCOMPARE(device->SetBaudRate(0).Error, EINVAL);
        QCOMPARE(mv_line_get(pty.masterFd(), &line), 0);
        QCOMPARE(line.baud, 250000u); // a rate of 0 is never applied as hang-up
        // No modem lines on a pty: not an error.
        QVERIFY(device->SetDtr(true).Ok());
        QVERIFY(device->SetRts(false).Ok());
    }

    void writeGivesUpOnTimeoutAndOnStop()
    {
        OpenPty open;
        QVERIFY(open.device);
        auto &[pty, device] = open;
        QVERIFY(device->WriteAll("hello", 1000, -1));
        QCOMPARE(pty.readMaster(5, 2000), QByteArray("hello"));

        // Nobody reads the master: the pty fills up and the write times out.
        const QByteArray block(1 << 20, 'x');
        QVERIFY(!device->WriteAll(block, 300, -1));

        // With no time limit to speak of, only the stop can end the write.
        const int stop = ::eventfd(1, EFD_CLOEXEC);
        QVERIFY(!device->WriteAll(block, std::numeric_limits<int>::max(), stop));
        ::close(stop);
    }

    // What the line brought in at once is taken in one read, and handed on in
    // order, in pieces of at most ChunkSize bytes.
    void readLoopTakesABurstInOneRead()
    {
        OpenPty open;
        QVERIFY(open.device);
        auto &[pty, device] = open;
        QByteArray sent;
        for (int i = 0; i < 1000; ++i)
            sent.append(char(i * 13));
        QVERIFY(pty.writeMaster(sent));
        // The burst waits in the tty before the loop starts.
        pollfd pfd{device->Fd(), POLLIN, 0};
        QCOMPARE(::poll(&pfd, 1, 5000), 1);
        QTest::qWait(50);
        QMutex lock;
        QByteArray received;
        QList<int> pieces;
        QList<qsizetype> readSizes;
        QList<bool> gaps;
        SerialReadLoop loop(
            device->Fd(),
            [&](const QByteArray &bytes, std::chrono::nanoseconds interval, qsizetype readSize) {
                QMutexLocker l(&lock);
                received += bytes;
                pieces << int(bytes.size());
                readSizes << readSize;
                gaps << (interval.count() > 0);
            },
            [] {});
        QVERIFY(loop.Start());
        QTRY_COMPARE_WITH_TIMEOUT([&] { QMutexLocker l(&lock); return received.size(); }(), sent.size(), 5000);
        QMutexLocker l(&lock);
        QCOMPARE(received, sent);
        QCOMPARE(pieces, (QList<int>{256, 256, 256, 232}));
        // The time since the read before belongs to the whole read: the idle test
        // weighs it against all 1000 bytes once.
        QCOMPARE(readSizes, (QList<qsizetype>{1000, 0, 0, 0}));
        QCOMPARE(gaps, (QList<bool>{true, false, false, false}));
        QCOMPARE(loop.Reads(), quint64(1));
    }

    // Each row: the reads after successive waits (when the last read was, what
    // they brought, whether one filled the buffer) and the hold after each.
    void holdFollowsTheLineRate_data()
    {
        QTest::addColumn<qint64>("limitUs");
        QTest::addColumn<QList<qint64>>("atUs");
        QTest::addColumn<QList<qint64>>("bytes");
        QTest::addColumn<QList<bool>>("filled");
        QTest::addColumn<QList<qint64>>("holdUs");
        using L = QList<qint64>;
        using B = QList<bool>;
        // 1 KiB every 6.7 ms: after the first, the time half a tty's buffer takes.
        QTest::newRow("stream") << qint64(16000) << L{0, 6667, 13334} << L{1024, 1024, 1024} << B{false, false, false}
                                << L{16000, 13334, 13334};
        QTest::newRow("stream, line-rate limit")
            << qint64(6827) << L{0, 6667} << L{1024, 1024} << B{false, false} << L{6827, 6827};
        QTest::newRow("after an idle spell") << qint64(16000) << L{0, 5000000} << L{12, 12} << B{false, false}
                                             << L{16000, 16000};
        // A flood: reads that fill the buffer, then a few that do not, as the
        // writer and the tty hand over; the line still floods until a whole spell
        // has passed without a full read.
        QTest::newRow("flood") << qint64(16000) << L{0, 5000, 10000, 60000, 150000}
                               << L{65546, 300, 300, 300, 300} << B{true, false, false, false, false}
                               << L{0, 0, 0, 0, 16000};
        QTest::newRow("shorter than worth it")
            << qint64(16000) << L{0, 400} << L{1000, 1000} << B{true, false} << L{0, 0};
        QTest::newRow("shorter than worth it, no flood")
            << qint64(16000) << L{0, 400} << L{20000, 1000} << B{false, false} << L{1638, 0};
        QTest::newRow("off") << qint64(0) << L{0, 6667} << L{1024, 1024} << B{false, false} << L{0, 0};
    }
    void holdFollowsTheLineRate()
    {
        using namespace std::chrono;
        QFETCH(qint64, limitUs);
        QFETCH(QList<qint64>, atUs);
        QFETCH(QList<qint64>, bytes);
        QFETCH(QList<bool>, filled);
        QFETCH(QList<qint64>, holdUs);
        SerialReadLoop::HoldPace pace;
        const auto start = SerialReadLoop::HoldPace::Clock::now();
        QList<qint64> holds;
        for (qsizetype i = 0; i < atUs.size(); ++i)
            holds << duration_cast<microseconds>(
                         pace.After(start + microseconds(atUs[i]), bytes[i], filled[i], microseconds(limitUs)))
                         .count();
        QCOMPARE(holds, holdUs);
    }

    // A line that streams wakes the loop once per hold, not once per delivery;
    // a flood is read on without holds; every byte arrives in order.
    void readLoopHoldsWhileALineStreams()
    {
        using namespace std::chrono;
        OpenPty open;
        QVERIFY(open.device);
        auto &[pty, device] = open;
        QMutex lock;
        QByteArray received;
        SerialReadLoop loop(
            device->Fd(),
            [&](const QByteArray &bytes, nanoseconds, qsizetype) {
                QMutexLocker l(&lock);
                received += bytes;
            },
            [] {});
        const milliseconds limit(16);
        loop.SetHoldLimit(limit);
        QVERIFY(loop.Start());
        const auto receivedSize = [&] {
            QMutexLocker l(&lock);
            return received.size();
        };

        // 115200 baud: a delivery every half millisecond from the writer.
        QByteArray line;
        for (int i = 0; i < 4000; ++i)
            line.append(char('0' + i % 64));
        UartPacedWriter writer(pty.masterFd(), 11520);
        writer.Add(line);
        const auto start = steady_clock::now();
        writer.Start();
        writer.Wait();
        const auto took = steady_clock::now() - start;
        QCOMPARE(writer.Refused(), qint64(0));
        QTRY_COMPARE_WITH_TIMEOUT(receivedSize(), line.size(), 10000);
        // The loop wakes at most once per hold (and once more at either end).
        const quint64 reads = loop.Reads();
        QVERIFY2(reads <= quint64(took / limit) + 3,
                 qPrintable(QStringLiteral("%1 reads in %2 ms").arg(reads).arg(duration_cast<milliseconds>(took).count())));
        {
            QMutexLocker l(&lock);
            QCOMPARE(received, line);
        }

        // A flood: the reads that drain it hold for next to nothing, so the loop
        // keeps up with the writer rather than waiting for the limit.
        loop.SetHoldLimit(milliseconds(200));
        const quint64 holdsBefore = loop.Holds();
        const quint64 readsBefore = loop.Reads();
        QByteArray flood(4 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < flood.size(); ++i)
            flood[i] = char(i * 31 + (i >> 12));
        bool written = false;
        std::thread floodWriter([&] { written = pty.writeMaster(flood); });
        floodWriter.join();
        QVERIFY(written);
        QTRY_COMPARE_WITH_TIMEOUT(receivedSize(), line.size() + flood.size(), 30000);
        const quint64 floodHolds = loop.Holds() - holdsBefore;
        const quint64 floodReads = loop.Reads() - readsBefore;
        QVERIFY2(floodHolds * 20 <= floodReads,
                 qPrintable(QStringLiteral("%1 holds in %2 reads").arg(floodHolds).arg(floodReads)));
        QMutexLocker l(&lock);
        QVERIFY(received.mid(line.size()) == flood);
    }

    // Each hold ends with data waiting (the handler writes the next block and
    // waits until the device has it): the loop reads it at once, without a poll
    // per wake-up. Without a hold (exact read times) it polls for every delivery.
    // The far end hangs up right after the last block: reported once either way.
    void readAfterHoldNeedsNoPoll_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<bool>("pollPerRead");
        QTest::newRow("hold, small blocks") << 2 << 100 << false;
        QTest::newRow("hold, blocks of half a buffer") << 2 << 2048 << false;
        QTest::newRow("no hold") << 0 << 500 << true;
    }
    void readAfterHoldNeedsNoPoll()
    {
        using namespace std::chrono;
        QFETCH(int, holdMs);
        QFETCH(int, blockSize);
        QFETCH(bool, pollPerRead);
        OpenPty open;
        QVERIFY(open.device);
        auto &[pty, device] = open;
        constexpr int Blocks = 40;
        const auto blockOf = [&](int i) { return QByteArray(blockSize, char('A' + i % 26)); };
        QByteArray sent = blockOf(0);
        QMutex lock;
        QByteArray received;
        bool written = true;
        int hangUps = 0;
        SerialReadLoop loop(
            device->Fd(),
            [&](const QByteArray &bytes, nanoseconds, qsizetype) {
                QMutexLocker l(&lock);
                received += bytes;
                const int block = int(sent.size() / blockSize);
                if (received.size() < sent.size())
                    return;
                if (block >= Blocks) {
                    pty.closeMaster();
                    return;
                }
                const QByteArray next = blockOf(block);
                written = written && pty.writeMaster(next);
                sent += next;
                // The next block is there before the loop holds.
                pollfd pfd{device->Fd(), POLLIN, 0};
                written = written && ::poll(&pfd, 1, 5000) == 1;
            },
            [&] {
                QMutexLocker l(&lock);
                ++hangUps;
            });
        loop.SetHoldLimit(milliseconds(holdMs));
        QVERIFY(loop.Start());
        QVERIFY(pty.writeMaster(sent));
        QTRY_COMPARE_WITH_TIMEOUT([&] { QMutexLocker l(&lock); return hangUps; }(), 1, 10000);
        loop.Stop();
        QMutexLocker l(&lock);
        QCOMPARE(hangUps, 1);
        QVERIFY(written);
        QCOMPARE(received, sent);
        const QString counts =
            QStringLiteral("%1 polls, %2 reads, %3 holds").arg(loop.Polls()).arg(loop.Reads()).arg(loop.Holds());
        if (pollPerRead) {
            QCOMPARE(loop.Holds(), quint64(0));
            QVERIFY2(loop.Polls() >= loop.Reads(), qPrintable(counts));
        } else {
            QVERIFY2(loop.Holds() >= quint64(Blocks - 1), qPrintable(counts));
            QVERIFY2(loop.Polls() * 4 <= loop.Holds(), qPrintable(counts));
        }
    }

    // A hold of an hour still ends at Stop (a loop that slept on would keep
    // this test waiting until it is killed).
    void stopEndsAHold()
    {
        OpenPty open;
        QVERIFY(open.device);
        auto &[pty, device] = open;
        std::atomic<int> received{0};
        SerialReadLoop loop(
            device->Fd(), [&](const QByteArray &bytes, std::chrono::nanoseconds, qsizetype) { received += int(bytes.size()); },
            [] {});
        loop.SetHoldLimit(std::chrono::hours(1));
        QVERIFY(loop.Start());
        QVERIFY(pty.writeMaster(QByteArray(100, 'x')));
        QTRY_COMPARE_WITH_TIMEOUT(loop.Holds(), quint64(1), 10000);
        loop.Stop();
        QCOMPARE(received.load(), 100);
        QCOMPARE(loop.Reads(), quint64(1));
    }

    void readLoopChunksAndHangUp()
    {
        OpenPty open;
        QVERIFY(open.device);
        auto &[pty, device] = open;
        QMutex lock;
        QByteArray received;
        int maxChunk = 0;
        int hangUps = 0;
        SerialReadLoop loop(
            device->Fd(),
            [&](const QByteArray &bytes, std::chrono::nanoseconds interval, qsizetype) {
                QMutexLocker l(&lock);
                QVERIFY(interval.count() >= 0);
                received += bytes;
                maxChunk = std::max(maxChunk, int(bytes.size()));
            },
            [&] {
                QMutexLocker l(&lock);
                ++hangUps;
            });
        QVERIFY(loop.Start());
        QByteArray sent;
        for (int i = 0; i < 1000; ++i)
            sent.append(char(i * 7));
        QVERIFY(pty.writeMaster(sent));
        QTRY_COMPARE_WITH_TIMEOUT([&] { QMutexLocker l(&lock); return received.size(); }(), sent.size(), 5000);
        {
            QMutexLocker l(&lock);
            QCOMPARE(received, sent);
            QVERIFY(maxChunk <= SerialReadLoop::ChunkSize);
        }
        pty.closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT([&] { QMutexLocker l(&lock); return hangUps; }(), 1, 5000);
        QTest::qWait(100);
        QMutexLocker l(&lock);
        QCOMPARE(hangUps, 1);
    }
};

QTEST_GUILESS_MAIN(tst_SerialDevice)
#include "tst_SerialDevice.moc"
