// The whole receive road, from a pty master to the terminal page's view, against
// a plain Qt road (QSerialPort into a QPlainTextEdit that inserts the same text
// at its end) in the same run, with the same feed, runs and figures for both.
//
// Two feeds:
//  - LineRate: 1 KiB writes paced at 150 KiB/s for 20 s (BENCH_UART_LINE_S),
//    the rate of a 1.5 Mbaud line; the figure that matters is the process's
//    CPU time per MiB.
//  - Flood: the data written as fast as the kernel takes it (BENCH_UART_MB,
//    50 MiB; the baseline gets BENCH_UART_BASELINE_MB, 5 MiB, as it slows down
//    with its document); MiB/s, the longest stall and the peak RSS matter.
// The writer thread stands for the far end of the line: its CPU time is left out
// of the road's.
// Every case checks that every byte arrived and that the view shows exactly what
// was sent (the newest part of it where the line limit dropped the oldest lines).
// The peak RSS leaves out the benchmark's own copy of the data; the expected
// text is built only after the peak was read.
#include "AppStyle.h"
#include "View/UartCheckBox.h"
#include "View/UartPage.h"
#include "PtyPair.h"
#include "TestEnv.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSerialPort>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

constexpr double MiB = 1024.0 * 1024.0;
constexpr qint64 LineRateBytesPerSecond = 150 * 1024;
constexpr qint64 LineRateWrite = 1024;
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Bytes of data the benchmark itself holds (not part of the road's memory).
qint64 g_benchDataBytes = 0;

// Peak resident set since the last reset, less the benchmark's own data.
double peakRssMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0 - double(g_benchDataBytes) / MiB;
    }
    return 0;
}

void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

int envInt(const char *name, int fallback)
{
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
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

QString hexOf(const QByteArray &data)
{
    QString s = QString::fromLatin1(data.toHex(' ').toUpper());
    if (!data.isEmpty())
        s += QLatin1Char(' ');
    return s;
}

// Set when a case gives up on a road that stopped reading.
std::atomic<bool> g_stopWriting{false};

// False when the case gave up.
bool writeAll(int fd, const char *p, qint64 n)
{
    while (n > 0) {
        if (g_stopWriting.load())
            return false;
        const ssize_t k = ::write(fd, p, size_t(qMin<qint64>(n, 65536)));
        if (k > 0) {
            p += k;
            n -= k;
        } else if (k < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else {
            // Wakes as soon as the reader made room.
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 10);
        }
    }
    return true;
}

// Writes everything at the master from its own thread: paced, or as fast as it
// goes. When it ends, its CPU time is in *cpu.
std::thread writer(int fd, const QByteArray *data, bool paced, std::atomic<double> *cpu)
{
    g_stopWriting = false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return std::thread([fd, data, paced, cpu] {
        struct Spent
        {
            std::atomic<double> *cpu;
            ~Spent() { cpu->store(threadCpuSeconds()); }
        } spent{cpu};
        if (!paced) {
            writeAll(fd, data->constData(), data->size());
            return;
        }
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        const auto step = std::chrono::nanoseconds(1'000'000'000LL * LineRateWrite / LineRateBytesPerSecond);
        qint64 off = 0;
        for (qint64 k = 0; off < data->size(); ++k) {
            std::this_thread::sleep_until(start + k * step);
            const qint64 n = qMin(LineRateWrite, data->size() - off);
            if (!writeAll(fd, data->constData() + off, n))
                return;
            off += n;
        }
    });
}

// One receive road under test: something that reads the pty slave and shows the text.
class Road
{
public:
    virtual ~Road() = default;
    // False with a reason in error() when the road could not be set up.
    virtual bool Open(PtyPair &pty) = 0;
    virtual bool AllShown() = 0;
    // Bytes the road has taken in so far.
    virtual qint64 BytesIn() = 0;
    // Empty when the view shows what was sent.
    virtual QString Check() = 0;
    QString error;
};

// Compares the view's text with what was sent: equal, or (line limit) the newest
// part of it.
QString compareShown(const QString &shown, const QString &expected)
{
    if (shown.isEmpty() || !expected.endsWith(shown)) {
        const qsizetype off = expected.size() - shown.size();
        qsizetype i = 0;
        while (i < shown.size() && off + i >= 0 && shown[i] == expected[off + i])
            ++i;
        return QStringLiteral("the view differs at %1 of %2 (%3 sent): [%4]")
            .arg(i)
            .arg(shown.size())
            .arg(expected.size())
            .arg(shown.mid(i, 20));
    }
    return QString();
}

class UartPageRoad final : public Road
{
public:
    UartPageRoad(bool hex, const QByteArray &data) : m_hex(hex), m_data(data)
    {
        m_port.Init();
        // The view keeps a line break as one character.
        m_expectedChars = hex ? 3 * data.size() : QString::fromUtf8(data).size() - data.count("\r\n");
    }
    ~UartPageRoad() override
    {
        m_port.CloseDevice();
        m_page.reset();
    }
    bool Open(PtyPair &pty) override
    {
        pty.linkInto(m_env.deviceFolder(), QStringLiteral("ttyUSB0"));
        m_page = std::make_unique<UartPage>(&m_port, &m_encode);
        m_page->resize(1000, 700);
        m_page->show();
        if (m_hex)
            m_page->findChild<UartCheckBox *>(QStringLiteral("ChkHexShow"))->click();
        m_page->findChild<QComboBox *>(QStringLiteral("CmbComName"))->setCurrentIndex(2);
        m_page->findChild<QPushButton *>(QStringLiteral("BtnOpen"))->click();
        m_view = m_page->findChild<EditBox *>(QStringLiteral("ReadEditBox"));
        if (!m_port.Linkstate() || !m_view) {
            error = QStringLiteral("the page did not open the pty");
            return false;
        }
        if (m_view->MaxLines() != UartPage::ViewMaxLines) {
            error = QStringLiteral("the view's line limit is not the shipped one");
            return false;
        }
        return true;
    }
    bool AllShown() override
    {
        return m_port.ReadByteCounter() >= quint64(m_data.size()) && m_page->IsReceivedShown()
               && passedChars() >= m_expectedChars;
    }
    QString Check() override
    {
        m_port.CloseDevice();
        auto text = m_view->GetTextAsync();
        while (!text.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (passedChars() != m_expectedChars)
            return QStringLiteral("%1 of %2 characters reached the view").arg(passedChars()).arg(m_expectedChars);
        return compareShown(text.result(), m_hex ? hexOf(m_data) : QString::fromUtf8(m_data));
    }
    qint64 BytesIn() override { return qint64(m_port.ReadByteCounter()); }
    qint64 passedChars() const { return m_view->Text.Base() + m_view->TextLength(); }
    int ViewLines() const { return m_view->Text.LinesLength(); }

private:
    bool m_hex;
    const QByteArray &m_data;
    TestEnv m_env;
    SerialPort m_port;
    EncodeType m_encode;
    std::unique_ptr<UartPage> m_page;
    EditBox *m_view = nullptr;
    qint64 m_expectedChars = 0;
};

// QSerialPort into a QPlainTextEdit: every read decoded (or turned into
// hexadecimal) and inserted at the end, scrolled to the end.
class BaselineRoad final : public Road
{
public:
    BaselineRoad(bool hex, const QByteArray &data) : m_hex(hex), m_data(data) {}
    bool Open(PtyPair &pty) override
    {
        m_port = std::make_unique<QSerialPort>(pty.slavePath());
        m_port->setBaudRate(1500000);
        if (!m_port->open(QIODevice::ReadWrite)) {
            error = QStringLiteral("QSerialPort could not open the pty");
            return false;
        }
        m_view.resize(1000, 700);
        m_view.setReadOnly(true);
        m_view.setMaximumBlockCount(UartPage::ViewMaxLines);
        m_view.show();
        QObject::connect(m_port.get(), &QSerialPort::readyRead, &m_view, [this] {
            const QByteArray chunk = m_port->readAll();
            m_got += chunk.size();
            const QString text = m_hex ? hexOf(chunk) : m_decoder(chunk);
            QTextCursor c(m_view.document());
            c.movePosition(QTextCursor::End);
            c.insertText(text);
            m_view.verticalScrollBar()->setValue(m_view.verticalScrollBar()->maximum());
        });
        return true;
    }
    bool AllShown() override { return m_got >= m_data.size(); }
    qint64 BytesIn() override { return m_got; }
    QString Check() override
    {
        // A "\r\n" split between two reads becomes two paragraph breaks in the
        // document: line breaks are left out of the comparison.
        auto flat = [](QString s) {
            s.remove(QLatin1Char('\r'));
            s.remove(QLatin1Char('\n'));
            return s;
        };
        const QString expected = m_hex ? hexOf(m_data) : QString::fromUtf8(m_data);
        return compareShown(flat(m_view.toPlainText()), flat(expected));
    }

private:
    bool m_hex;
    const QByteArray &m_data;
    std::unique_ptr<QSerialPort> m_port;
    QPlainTextEdit m_view;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    qint64 m_got = 0;
};

struct Figures
{
    double seconds = 0;
    double stallMs = 0;
    double cpuPerMiB = 0;
    double peakMiB = 0;
    bool complete = false;
};

// Feeds the data and runs the event loop until the road shows all of it, or gives
// up (BENCH_UART_TIMEOUT_MS; at the line rate 30 s after the last write). The loop
// sleeps between events, so the CPU time is the road's own; it is counted per
// MiB taken in. The measuring wakes the loop for nothing: the completion check
// runs each time the loop is about to wait, and a stall is the longest pass of
// the loop, from the first event it delivers to waiting again. A probe timer
// would cost a road a wake-up per tick, as much as its own frames.
Figures feed(Road &road, PtyPair &pty, const QByteArray &data, bool paced)
{
    Figures f;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    resetPeakRss();
    QElapsedTimer clock;
    struct Pass : QObject
    {
        bool waiting = true;
        QElapsedTimer started;
        bool eventFilter(QObject *, QEvent *) override
        {
            if (waiting) {
                waiting = false;
                started.start();
            }
            return false;
        }
    } pass;
    QEventLoop loop;
    const int feedMs = paced ? int(data.size() * 1000 / LineRateBytesPerSecond) : 0;
    const int limit = envInt("BENCH_UART_TIMEOUT_MS", paced ? feedMs + 30000 : 600000);
    bool done = false;
    const auto waiting = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (!pass.waiting)
            f.stallMs = qMax(f.stallMs, double(pass.started.nsecsElapsed()) / 1e6);
        pass.waiting = true;
        if (!done && (f.complete = road.AllShown())) {
            done = true;
            loop.quit();
        }
    });
    qApp->installEventFilter(&pass);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    const double cpu0 = cpuSeconds();
    clock.start();
    giveUp.start(limit);
    std::atomic<double> writerCpu{0};
    std::thread w = writer(pty.masterFd(), &data, paced, &writerCpu);
    loop.exec();
    f.seconds = double(clock.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    QObject::disconnect(waiting);
    qApp->removeEventFilter(&pass);
    f.peakMiB = peakRssMiB();
    g_stopWriting = true;
    w.join();
    f.cpuPerMiB = std::max(0.0, cpu - writerCpu.load()) / (double(std::max<qint64>(1, road.BytesIn())) / MiB);
    return f;
}

void skip(benchmark::State &state, const QString &why)
{
    static std::string kept; // the library keeps the pointer
    kept = why.toStdString();
    state.SkipWithError(kept.c_str());
}

template<typename MakeRoad>
void runCase(benchmark::State &state, const QByteArray &data, bool paced, MakeRoad make)
{
    for (auto _ : state) {
        PtyPair pty;
        std::unique_ptr<Road> road = make();
        if (!road->Open(pty)) {
            skip(state, road->error);
            return;
        }
        const Figures f = feed(*road, pty, data, paced);
        state.SetIterationTime(f.seconds);
        state.counters["MiB_per_s"] = double(road->BytesIn()) / MiB / f.seconds;
        state.counters["cpu_s_per_MiB"] = f.cpuPerMiB;
        state.counters["stall_ms"] = f.stallMs;
        state.counters["peak_RSS_MiB"] = f.peakMiB;
        state.counters["MiB_in"] = double(road->BytesIn()) / MiB;
        if (auto *page = dynamic_cast<UartPageRoad *>(road.get()))
            state.counters["view_lines"] = page->ViewLines();
        // A road that falls behind keeps its figures, marked incomplete.
        state.counters["complete"] = f.complete ? 1 : 0;
        if (!f.complete)
            continue;
        const QString fault = road->Check();
        if (!fault.isEmpty()) {
            qWarning("%s", qPrintable(fault));
            skip(state, fault);
            return;
        }
    }
}

QByteArray heldData(qint64 size)
{
    QByteArray d = mixedText(size);
    g_benchDataBytes += d.size();
    return d;
}

const QByteArray &lineRateData()
{
    static const QByteArray d = heldData(qint64(envInt("BENCH_UART_LINE_S", 20)) * LineRateBytesPerSecond);
    return d;
}

const QByteArray &floodData(bool baseline)
{
    if (baseline) {
        static const QByteArray theirs = heldData(qint64(envInt("BENCH_UART_BASELINE_MB", 5)) << 20);
        return theirs;
    }
    static const QByteArray ours = heldData(qint64(envInt("BENCH_UART_MB", 50)) << 20);
    return ours;
}

void BM_LineRate_UartPage(benchmark::State &state)
{
    const bool hex = state.range(0) != 0;
    runCase(state, lineRateData(), true, [&] { return std::make_unique<UartPageRoad>(hex, lineRateData()); });
}

void BM_LineRate_QtBaseline(benchmark::State &state)
{
    const bool hex = state.range(0) != 0;
    runCase(state, lineRateData(), true, [&] { return std::make_unique<BaselineRoad>(hex, lineRateData()); });
}

void BM_Flood_UartPage(benchmark::State &state)
{
    const bool hex = state.range(0) != 0;
    runCase(state, floodData(false), false, [&] { return std::make_unique<UartPageRoad>(hex, floodData(false)); });
}

void BM_Flood_QtBaseline(benchmark::State &state)
{
    const bool hex = state.range(0) != 0;
    runCase(state, floodData(true), false, [&] { return std::make_unique<BaselineRoad>(hex, floodData(true)); });
}

// Argument: 0 text, 1 hexadecimal display. One run each; --benchmark_repetitions
// repeats every case alike.
void common(benchmark::internal::Benchmark *b)
{
    b->ArgName("hex")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_LineRate_UartPage)->Apply(common);
BENCHMARK(BM_LineRate_QtBaseline)->Apply(common);
BENCHMARK(BM_Flood_UartPage)->Apply(common);
BENCHMARK(BM_Flood_QtBaseline)->Apply(common);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The style the program itself runs with where no desktop theme is set.
    AppStyle::Install(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
