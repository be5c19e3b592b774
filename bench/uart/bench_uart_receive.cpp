// The whole receive road, from a pty master to the terminal's view, against a
// plain Qt road (QSerialPort into a QPlainTextEdit) in the same run.
//
// Each case writes the same mixed text as fast as the kernel takes it and runs
// the GUI event loop until everything has arrived and the view is idle. Reported:
// MB/s, the largest gap between two passes of the event loop, the process's CPU
// time per MB, and the ratio of the rate to the Qt baseline.
#include "View/UartCheckBox.h"
#include "View/UartPage.h"
#include "PtyPair.h"
#include "TestEnv.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStringDecoder>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Lines of about 1000 bytes of ASCII and CJK text.
QByteArray mixedText(qint64 size)
{
    const QByteArray piece = QStringLiteral("temperature=23.5 湿度=61% 状态正常 voltage=3.31V ").toUtf8();
    QByteArray line;
    while (line.size() < 1000)
        line += piece;
    line += "\r\n";
    QByteArray text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    return text;
}

// Writes everything at the master from its own thread.
std::thread writer(int fd, const QByteArray *data)
{
    return std::thread([fd, data] {
        qint64 off = 0;
        while (off < data->size()) {
            const ssize_t n = ::write(fd, data->constData() + off, size_t(qMin<qint64>(65536, data->size() - off)));
            if (n > 0)
                off += n;
            else
                usleep(100);
        }
    });
}

struct Figures
{
    double seconds = 0;
    double maxGapMs = 0;
    double cpuPerMB = 0;
    bool complete = false;
};

// Spins the event loop until done() holds, measuring the largest gap between
// two passes (a zero-interval timer fires once per pass).
template<typename Done>
Figures runLoop(qint64 bytes, Done done, int timeoutMs)
{
    Figures f;
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = cpuSeconds();
    qint64 last = clock.nsecsElapsed();
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        f.maxGapMs = qMax(f.maxGapMs, double(now - last) / 1e6);
        last = now;
    });
    pass.start();
    while (!(f.complete = done()) && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    f.seconds = double(clock.nsecsElapsed()) / 1e9;
    f.cpuPerMB = (cpuSeconds() - cpu0) / (double(bytes) / 1e6);
    return f;
}

double g_baselineMBps = 0;

// How long one case may run (BENCH_UART_TIMEOUT_MS, 10 minutes by default).
int timeoutMs()
{
    const int ms = qEnvironmentVariableIntValue("BENCH_UART_TIMEOUT_MS");
    return ms > 0 ? ms : 600000;
}

void report(benchmark::State &state, const Figures &f, qint64 bytes)
{
    const double mbps = double(bytes) / 1e6 / f.seconds;
    state.SetIterationTime(f.seconds);
    state.counters["MB_per_s"] = mbps;
    state.counters["max_gap_ms"] = f.maxGapMs;
    state.counters["cpu_s_per_MB"] = f.cpuPerMB;
    state.counters["complete"] = f.complete ? 1 : 0;
    if (g_baselineMBps > 0)
        state.counters["x_baseline"] = mbps / g_baselineMBps;
}

void BM_QtBaseline_QSerialPortToPlainTextEdit(benchmark::State &state)
{
    const QByteArray data = mixedText(state.range(0) << 20);
    for (auto _ : state) {
        PtyPair pty;
        QSerialPort port(pty.slavePath());
        port.setBaudRate(1500000);
        if (!port.open(QIODevice::ReadWrite)) {
            state.SkipWithError("QSerialPort could not open the pty");
            return;
        }
        QPlainTextEdit view;
        view.resize(800, 600);
        view.show();
        QStringDecoder decoder(QStringDecoder::Utf8);
        qint64 got = 0;
        QString all;
        QObject::connect(&port, &QSerialPort::readyRead, &view, [&] {
            const QByteArray chunk = port.readAll();
            got += chunk.size();
            const QString text = decoder(chunk);
            all += text;
            view.moveCursor(QTextCursor::End);
            view.insertPlainText(text);
        });
        std::thread w = writer(pty.masterFd(), &data);
        const Figures f = runLoop(data.size(), [&] { return got >= data.size(); }, timeoutMs());
        w.join();
        g_baselineMBps = double(data.size()) / 1e6 / f.seconds;
        if (all != QString::fromUtf8(data))
            state.SkipWithError("baseline text differs");
        report(state, f, data.size());
    }
}

void BM_UartPage(benchmark::State &state, bool hex)
{
    const QByteArray data = mixedText(state.range(0) << 20);
    for (auto _ : state) {
        TestEnv env;
        SerialPort port;
        port.Init();
        EncodeType encode;
        PtyPair pty;
        pty.linkInto(env.deviceFolder(), QStringLiteral("ttyUSB0"));
        auto page = std::make_unique<UartPage>(&port, &encode);
        page->resize(1000, 700);
        page->show();
        if (hex)
            page->findChild<UartCheckBox *>(QStringLiteral("ChkHexShow"))->click();
        page->findChild<QComboBox *>(QStringLiteral("CmbComName"))->setCurrentIndex(2);
        page->findChild<QPushButton *>(QStringLiteral("BtnOpen"))->click();
        if (!port.Linkstate()) {
            state.SkipWithError("the page did not open the pty");
            return;
        }
        auto *view = page->findChild<EditBox *>(QStringLiteral("ReadEditBox"));
        // The page's line limit counts wrapped lines and would drop the oldest
        // ones; the whole text is compared here.
        view->SetMaxLines(0);
        const QString expected = hex ? QString() : QString::fromUtf8(data);
        // The view keeps a line break as one character.
        const qint64 expectedLength = hex ? data.size() * 3 : expected.size() - expected.count(QStringLiteral("\r\n"));
        std::thread w = writer(pty.masterFd(), &data);
        const Figures f = runLoop(
            data.size(),
            [&] {
                if (port.ReadByteCounter() < quint64(data.size()))
                    return false;
                return view->TextLength() >= expectedLength;
            },
            timeoutMs());
        w.join();
        state.counters["received_MB"] = double(port.ReadByteCounter()) / 1e6;
        state.counters["view_Mchars"] = double(view->TextLength()) / 1e6;
        port.CloseDevice();
        auto text = view->GetTextAsync();
        while (!text.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QString shown = text.result();
        if (!hex && shown != expected) {
            qsizetype i = 0;
            while (i < qMin(shown.size(), expected.size()) && shown[i] == expected[i])
                ++i;
            qWarning("view text differs at %lld of %lld/%lld: got [%s] want [%s]", qlonglong(i), qlonglong(shown.size()),
                     qlonglong(expected.size()), qPrintable(shown.mid(i, 20)), qPrintable(expected.mid(i, 20)));
            state.SkipWithError("the view's text differs from what was sent");
        }
        if (hex && shown.size() != expectedLength) {
            qWarning("hex view holds %lld of %lld characters; %llu of %lld bytes received", qlonglong(shown.size()),
                     qlonglong(expectedLength), qulonglong(port.ReadByteCounter()), qlonglong(data.size()));
            state.SkipWithError("the view's hexadecimal text has the wrong length");
        }
        report(state, f, data.size());
        page.reset();
    }
}

void BM_UartPage_Text(benchmark::State &state) { BM_UartPage(state, false); }
void BM_UartPage_Hex(benchmark::State &state) { BM_UartPage(state, true); }

} // namespace

// The baseline slows down as its document grows; 5 MB keeps the run short.
BENCHMARK(BM_QtBaseline_QSerialPortToPlainTextEdit)->Arg(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UartPage_Text)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Hexadecimal text has no line breaks: one ever-growing line, three characters
// per byte, so 20 MB already puts 60 million characters in the view.
BENCHMARK(BM_UartPage_Hex)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // BENCH_UART_MB overrides the amount for a quick look.
    if (const int mb = qEnvironmentVariableIntValue("BENCH_UART_MB"); mb > 0) {
        benchmark::ClearRegisteredBenchmarks();
        benchmark::RegisterBenchmark("BM_QtBaseline_QSerialPortToPlainTextEdit", BM_QtBaseline_QSerialPortToPlainTextEdit)
            ->Arg(mb)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_UartPage_Text", BM_UartPage_Text)->Arg(mb)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_UartPage_Hex", BM_UartPage_Hex)->Arg(mb)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
