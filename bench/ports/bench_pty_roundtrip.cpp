// The receive road's budget: bytes written at a pty master until they arrive in
// ReadBytes, against QSerialPort's readyRead on the same kind of pty.
#include "PtyPair.h"
#include "TestEnv.h"
#include "Velkin/ports/SerialPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <mutex>

namespace {

// Each benchmark writes one chunk at the pty master and waits until the receiver on the slave side
// has delivered all of it before writing the next. The baseline stores its throughput here by
// chunk size, and the link's run divides its own by it. The ratio is left out when no baseline
// figure exists, for example when a filter skips that benchmark.
double g_qtBytesPerSecond[2] = {0, 0};

// Every size other than 1 shares entry 1, so a third Arg would overwrite the figure for 4096.
int slot(qsizetype size) { return size == 1 ? 0 : 1; }

void BM_QSerialPortBaseline(benchmark::State &state)
{
    const qsizetype size = state.range(0);
    PtyPair pty;
    QSerialPort port(pty.slavePath());
    if (!port.open(QIODevice::ReadWrite)) {
        state.SkipWithError("QSerialPort could not open the pty");
        return;
    }
    const QByteArray chunk(size, 'x');
    qint64 total = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        pty.writeMaster(chunk);
        qint64 got = 0;
        while (got < size) {
            // Waits only when nothing is buffered. A chunk may come in pieces: after 1000 of 4096
            // bytes the loop goes round for the other 3096.
            if (port.bytesAvailable() == 0)
                port.waitForReadyRead(1000);
            got += port.readAll().size();
        }
        total += got;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    g_qtBytesPerSecond[slot(size)] = double(total) / seconds;
    state.SetBytesProcessed(total);
}

void BM_LinkRoundTrip(benchmark::State &state)
{
    const qsizetype size = state.range(0);
    TestEnv env;
    PtyPair pty;
    SerialPort port;
    port.SetBaudRate("1500000");
    if (!port.OpenSerialDeviceAsync(pty.slavePath())) {
        state.SkipWithError("the link could not open the pty");
        return;
    }
    std::mutex lock;
    std::condition_variable arrived;
    qint64 received = 0;
    QObject context;
    // A direct connection runs the handler in the emitting thread; a queued one would need an
    // event loop here, while this thread blocks in wait.
    QObject::connect(&port, &SerialPort::ReadBytes, &context, [&](const ReadBytesEventArgs &e) {
        std::lock_guard<std::mutex> l(lock);
        received += e.Bytes.size();
        arrived.notify_one();
    }, Qt::DirectConnection);
    const QByteArray chunk(size, 'x');
    qint64 expected = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        expected += size;
        pty.writeMaster(chunk);
        std::unique_lock<std::mutex> l(lock);
        // Both totals are cumulative: the third 4096-byte pass waits for 12288. The predicate also
        // covers bytes that arrived before the wait began.
        arrived.wait(l, [&] { return received >= expected; });
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double bytesPerSecond = double(expected) / seconds;
    state.SetBytesProcessed(expected);
    if (g_qtBytesPerSecond[slot(size)] > 0)
        state.counters["vs_QSerialPort"] = bytesPerSecond / g_qtBytesPerSecond[slot(size)];
    // Ends the read thread before the locals its handler captured by reference are destroyed.
    port.CloseDevice();
}

} // namespace

// Baseline first: the link's run reports its ratio against it.
BENCHMARK(BM_QSerialPortBaseline)->Arg(1)->Arg(4096)->UseRealTime();
BENCHMARK(BM_LinkRoundTrip)->Arg(1)->Arg(4096)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
