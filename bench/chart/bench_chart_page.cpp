// The chart page at the line rate and flooded, against a Qt Charts page fed the
// same way, in one run.
//
// "name=value" text for 8 lines reaches each page the way the link delivers it:
// reads of at most 256 bytes raised on a feeder thread. Both pages are shown at the
// same size and parse with the same intake (decoder, 100 ms tick, text parser).
// Reported per case, the same for both: the worst tick (everything the GUI thread
// did from one 100 ms tick to the next: parsing and the frames it caused) in wall
// and in thread CPU time, the mean tick, the most frames one tick drew, the worst
// single event-loop step, the longest event-loop gap (a 2 ms probe), the CPU
// seconds per MiB added by the page (the same feed at the same rate into no page is
// subtracted), and the seconds from the last byte sent until every point had
// arrived. Every case checks that each line holds exactly the values sent, in order.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "View/ChartPage.h"
#include "View/ChartPageStream.h"
#include "Velkin/ChartControls/ChartTextParser.h"
#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/ChartControls/GraphEx/GraphExPlot.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/ReadBytesEventArgs.h"
#include "Velkin/ports/SerialPort.h"

#if MORVANE_HAVE_QTCHARTS
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#endif

namespace {

constexpr int Lines = 8;
constexpr int Width = 1000, Height = 600;
constexpr int ReadSize = 256;
constexpr double LineRate = 150 * 1024; // bytes per second
constexpr int XRange = 800;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Seconds of line-rate feed (MORVANE_BENCH_SECONDS, at least 20 by default).
double lineRateSeconds()
{
    const int s = qEnvironmentVariableIntValue("MORVANE_BENCH_SECONDS");
    return s > 0 ? s : 20;
}

QString lineName(int l)
{
    return QStringLiteral("L%1").arg(l);
}

// Rows "L0=v,L1=v,...,L7=v\r\n" of smooth signals with some noise, and the values
// the chart must end up with (parsed as float, widened).
struct Feed
{
    QByteArray text;
    std::vector<std::vector<double>> values;
};

// Smooth: slow waves with some noise, steep enough to be drawn as column runs.
// Noisy: every value anywhere in the range, as a floating input or a noisy sensor
// gives; each segment then spans much of the plot's height. Clean: slow waves with
// no noise, stroked as antialiased polylines.
enum class Kind { Smooth, Noisy, Clean };

const char *kindName(Kind k)
{
    return k == Kind::Noisy ? " noisy" : k == Kind::Clean ? " clean" : "";
}

Feed makeFeed(qint64 bytes, Kind kind)
{
    Feed f;
    f.values.resize(Lines);
    f.text.reserve(bytes + 256);
    for (long i = 0; f.text.size() < bytes; ++i) {
        for (int l = 0; l < Lines; ++l) {
            const double raw = kind == Kind::Noisy ? double((i * 7919 + l * 104729 + i * i * 31) % 8001) - 4000
                               : kind == Kind::Clean ? 4000 * std::sin(double(i) * 0.011 + l * 0.7)
                                                     : 4000 * std::sin(double(i) * 0.031 + l * 0.7)
                                                           + double((i * 7919 + l * 104729) % 401) - 200;
            const QByteArray num = QByteArray::number(std::round(raw) / 10, 'f', 1);
            f.text += "L" + QByteArray::number(l) + "=" + num + (l + 1 < Lines ? "," : "\r\n");
            f.values[size_t(l)].push_back(double(float(num.toDouble())));
        }
    }
    return f;
}

// Times every top-level event dispatch on the GUI thread.
class TimedApp : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *e) override
    {
        // A frame of the chart, however it is delivered (a window update, or a
        // paint sent from within another step).
        if (measuring && inTick && e->type() == QEvent::Paint && receiver == plot)
            ++tickFrames;
        if (!measuring || depth > 0 || receiver == ignored) {
            ++depth;
            const bool r = QApplication::notify(receiver, e);
            --depth;
            return r;
        }
        ++depth;
        if (e->type() == QEvent::Timer) {
            // The page's 100 ms tick opens a new tick window.
            if (auto *t = qobject_cast<QTimer *>(receiver); t && t->interval() == 100)
                closeTick(true);
        }
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuMs();
        const bool r = QApplication::notify(receiver, e);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const double cpuMs = threadCpuMs() - c0;
        worstStepCpuMs = std::max(worstStepCpuMs, cpuMs);
        if (inTick) {
            tickMs += ms;
            tickCpuMs += cpuMs;
        }
        --depth;
        if (ms > worstStepMs) {
            worstStepMs = ms;
            char at[32];
            std::snprintf(at, sizeof at, " at %.1f s", std::chrono::duration<double>(t0 - started).count());
            worstWhat = std::string(receiver->metaObject()->className()) + " event " + std::to_string(int(e->type())) + at;
        }
        // Steps that did work: idle wake-ups would drown the mean.
        if (ms > 0.05) {
            busyMs += ms;
            ++busySteps;
        }
        return r;
    }

    void reset()
    {
        worstStepMs = worstStepCpuMs = busyMs = 0;
        started = std::chrono::steady_clock::now();
        worstWhat.clear();
        busySteps = 0;
        inTick = false;
        worstTickMs = worstTickCpuMs = sumTickMs = 0;
        ticks = 0;
        mostFrames = 0;
    }

    // Ends the running tick window, and starts the next when another tick began.
    void closeTick(bool next)
    {
        if (inTick && tickMs > 0.05) {
            if (tickMs > worstTickMs) {
                worstTickMs = tickMs;
                worstTickAtS = std::chrono::duration<double>(tickStart - started).count();
            }
            worstTickCpuMs = std::max(worstTickCpuMs, tickCpuMs);
            sumTickMs += tickMs;
            ++ticks;
        }
        if (inTick)
            mostFrames = std::max(mostFrames, tickFrames);
        inTick = next;
        tickMs = tickCpuMs = 0;
        tickFrames = 0;
        tickStart = std::chrono::steady_clock::now();
    }

    bool measuring = false;
    QObject *ignored = nullptr;
    // The widget the chart is drawn in: its paints are the chart's frames.
    QObject *plot = nullptr;
    double worstStepMs = 0;
    // The most CPU time one step took: a worst step far above it was waiting for
    // a core, not working.
    double worstStepCpuMs = 0;
    std::string worstWhat;
    std::chrono::steady_clock::time_point started;
    double busyMs = 0;
    long busySteps = 0;
    double worstTickMs = 0;
    double worstTickCpuMs = 0;
    double worstTickAtS = 0;
    double sumTickMs = 0;
    long ticks = 0;
    // The most chart frames one tick window held.
    int mostFrames = 0;

private:
    bool inTick = false;
    double tickMs = 0, tickCpuMs = 0;
    int tickFrames = 0;
    std::chrono::steady_clock::time_point tickStart;
    int depth = 0;
};

TimedApp *app()
{
    return static_cast<TimedApp *>(QCoreApplication::instance());
}

// A page under test: something that takes the link's reads and shows the points.
struct Page
{
    virtual ~Page() = default;
    virtual QWidget *widget() = 0;
    // The widget the chart itself is painted in.
    virtual QWidget *plot() = 0;
    // The values a line holds, oldest first.
    virtual std::vector<double> values(int line) const = 0;
    virtual long count(int line) const = 0;
    // The count once sent more values have arrived.
    virtual long expected(long sent) const = 0;
};

struct OurPage : Page
{
    OurPage(SerialPort *port, EncodeType *enc, long prefill)
    {
        page = std::make_unique<ChartPage>(port, enc);
        for (int l = 0; l < Lines; ++l)
            page->Graph->GraphAddLine(lineName(l), LineViewMode::YT, LineStyle::Line, colours[l], 1);
        page->Graph->GraphSetAxisSize(XRange, -1000, 1000);
        page->Graph->GraphYAxisMode(true);
        for (long i = 0; i < prefill; ++i)
            for (int l = 0; l < Lines; ++l)
                page->Graph->GraphAddPoint(lineName(l), 100 * std::sin(double(i) * 0.01 + l));
        base = prefill;
    }
    QWidget *widget() override { return page.get(); }
    QWidget *plot() override { return page->Graph->Plot(); }
    std::vector<double> values(int line) const override
    {
        return page->Graph->Model().lines[size_t(line)].Point;
    }
    long count(int line) const override { return page->Graph->Model().lines[size_t(line)].Length(); }
    long expected(long sent) const override
    {
        // Past MaxPoints a line keeps its newest KeepPoints.
        const long n = base + sent;
        return n > GraphExModel::MaxPoints ? GraphExModel::KeepPoints + n - GraphExModel::MaxPoints - 1 : n;
    }

    static inline const QColor colours[Lines] = {Qt::red,  Qt::green,   Qt::blue,  Qt::yellow,
                                                 Qt::cyan, Qt::magenta, Qt::white, Qt::gray};
    std::unique_ptr<ChartPage> page;
    long base = 0;
};

#if MORVANE_HAVE_QTCHARTS
// The same intake into Qt Charts: each line a QLineSeries holding the whole
// history, updated once per tick with replace() (append() re-maps the series per
// point), the X axis following the newest 800 points, the Y axis the data.
struct QtChartsPage : Page
{
    explicit QtChartsPage(SerialPort *port) : stream(std::make_shared<ChartPageStream>())
    {
        stream->hasLines = true;
        stream->encoding = Encoding::FromName(QStringLiteral("UTF-8"));
        chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->legend()->hide();
        ax = new QValueAxis;
        ay = new QValueAxis;
        chart->addAxis(ax, Qt::AlignBottom);
        chart->addAxis(ay, Qt::AlignLeft);
        ax->setRange(0, XRange);
        ay->setRange(-1000, 1000);
        history.resize(Lines);
        for (int l = 0; l < Lines; ++l) {
            auto *s = new QLineSeries;
            s->setUseOpenGL(false);
            s->setPen(QPen(OurPage::colours[l], 1));
            chart->addSeries(s);
            s->attachAxis(ax);
            s->attachAxis(ay);
            series.push_back(s);
            index.insert(lineName(l), l);
        }
        view = new QChartView(chart, &root);
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        std::weak_ptr<ChartPageStream> weak = stream;
        connection = QObject::connect(
            port, &SerialPort::ReadBytes, port,
            [weak](const ReadBytesEventArgs &e) {
                if (auto s = weak.lock())
                    s->Append(e.Bytes);
            },
            Qt::DirectConnection);
        timer.setInterval(100);
        QObject::connect(&timer, &QTimer::timeout, &root, [this] { tick(); });
        timer.start();
    }
    ~QtChartsPage() override { QObject::disconnect(connection); }

    void tick()
    {
        QString text;
        {
            QMutexLocker lock(&stream->_readFlagLock);
            text.swap(stream->Buffer);
        }
        if (text.isEmpty())
            return;
        const ChartTextParser::Result r = ChartTextParser::Parse(text, [this](const auto &name, double v) {
            const auto it = index.constFind(QString::fromRawData(name.data(), name.size()));
            if (it == index.constEnd())
                return;
            auto &h = history[size_t(*it)];
            h.append(QPointF(double(h.size()), v));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        });
        if (!r.Rest.isEmpty()) {
            QMutexLocker lock(&stream->_readFlagLock);
            stream->Buffer.prepend(r.Rest);
        }
        if (!r.AnyValue)
            return;
        long n = 0;
        for (size_t l = 0; l < series.size(); ++l) {
            series[l]->replace(history[l]);
            n = std::max(n, long(history[l].size()));
        }
        ax->setRange(std::max(0L, n - XRange), std::max(long(XRange), n));
        const double margin = (hi - lo) * 0.2;
        ay->setRange(lo - margin, hi + margin + 1e-6);
    }

    QWidget *widget() override { return &root; }
    QWidget *plot() override { return view->viewport(); }
    std::vector<double> values(int line) const override
    {
        std::vector<double> out;
        for (const QPointF &p : history[size_t(line)])
            out.push_back(p.y());
        return out;
    }
    long count(int line) const override { return long(history[size_t(line)].size()); }
    long expected(long sent) const override { return sent; }

    std::shared_ptr<ChartPageStream> stream;
    QWidget root;
    QChart *chart;
    QChartView *view;
    QValueAxis *ax, *ay;
    std::vector<QLineSeries *> series;
    std::vector<QList<QPointF>> history;
    QHash<QString, int> index;
    QTimer timer;
    QMetaObject::Connection connection;
    double lo = 1e300, hi = -1e300;
};
#endif

struct Figures
{
    double wallS = 0;
    double cpuS = 0;
    double worstTickMs = 0;
    double worstTickCpuMs = 0;
    double worstTickAtS = 0;
    double meanTickMs = 0;
    int mostFrames = 0;
    double worstStepMs = 0;
    double worstStepCpuMs = 0;
    std::string worstWhat;
    double meanStepMs = 0;
    double worstGapMs = 0;
    double lagS = 0;
    bool complete = false;
};

// Feeds the text through port's ReadBytes on a thread of its own (at rate bytes
// per second, or as fast as it goes when rate is 0) and runs the event loop until
// done() holds once the feed ended.
template<typename Done>
Figures run(SerialPort &port, const QByteArray &text, double rate, Done done, double timeoutS)
{
    Figures f;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(2);
    QElapsedTimer clock;
    qint64 last = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        f.worstGapMs = std::max(f.worstGapMs, double(now - last) / 1e6);
        last = now;
    });
    app()->ignored = &probe;
    std::atomic<bool> fed{false};
    std::atomic<qint64> fedAtNs{0};
    app()->reset();
    app()->measuring = true;
    const double cpu0 = cpuSeconds();
    clock.start();
    probe.start();
    std::thread feeder([&] {
        const auto t0 = std::chrono::steady_clock::now();
        for (qint64 off = 0; off < text.size(); off += ReadSize) {
            if (rate > 0)
                std::this_thread::sleep_until(t0 + std::chrono::duration<double>(double(off) / rate));
            emit port.ReadBytes(ReadBytesEventArgs(text.mid(off, ReadSize), std::chrono::nanoseconds(0)));
        }
        fedAtNs = clock.nsecsElapsed();
        fed = true;
    });
    while (clock.nsecsElapsed() < qint64(timeoutS * 1e9)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (fed && done()) {
            f.complete = true;
            break;
        }
    }
    // A last long step may end the run before the probe fires again.
    f.worstGapMs = std::max(f.worstGapMs, double(clock.nsecsElapsed() - last) / 1e6);
    f.wallS = double(clock.nsecsElapsed()) / 1e9;
    f.cpuS = cpuSeconds() - cpu0;
    app()->closeTick(false);
    app()->measuring = false;
    feeder.join();
    f.lagS = f.complete ? f.wallS - double(fedAtNs) / 1e9 : -1;
    f.worstStepMs = app()->worstStepMs;
    f.worstWhat = app()->worstWhat;
    f.worstStepCpuMs = app()->worstStepCpuMs;
    f.meanStepMs = app()->busySteps ? app()->busyMs / double(app()->busySteps) : 0;
    f.worstTickMs = app()->worstTickMs;
    f.worstTickCpuMs = app()->worstTickCpuMs;
    f.worstTickAtS = app()->worstTickAtS;
    f.meanTickMs = app()->ticks ? app()->sumTickMs / double(app()->ticks) : 0;
    f.mostFrames = app()->mostFrames;
    return f;
}

struct Row
{
    Figures f;
    double mib = 0;
    double addedCpuPerMiB = 0;
};
std::map<std::string, Row> g_rows;
// CPU seconds of the probe and the loop alone per second of wall time, and of the
// feed alone (no page) per MiB, at the line rate [0] and flooded [1].
double g_idleCpuPerS = 0, g_feedCpuPerMiB[2] = {0, 0};

const Feed &feedFor(bool flood, Kind kind = Kind::Smooth)
{
    static const Feed lineRate = makeFeed(qint64(LineRate * lineRateSeconds()), Kind::Smooth);
    static const Feed lineRateNoisy = makeFeed(qint64(LineRate * lineRateSeconds()), Kind::Noisy);
    static const Feed lineRateClean = makeFeed(qint64(LineRate * lineRateSeconds()), Kind::Clean);
    static const Feed flooded = makeFeed(10 << 20, Kind::Smooth);
    return flood ? flooded : kind == Kind::Noisy ? lineRateNoisy : kind == Kind::Clean ? lineRateClean : lineRate;
}

// The same feed at the same rate into no page: what the feeder (its sleeps and
// wake-ups included), the probe and the loop cost.
void NoPage(benchmark::State &state)
{
    const bool flood = state.range(0) != 0;
    const Feed &feed = feedFor(flood);
    for (auto _ : state) {
        SerialPort port;
        // The probe and the loop alone for two seconds.
        QElapsedTimer t;
        t.start();
        const Figures none = run(port, QByteArray(), 0, [&] { return t.elapsed() > 2000; }, 3);
        g_idleCpuPerS = none.cpuS / none.wallS;
        const Figures f = run(port, feed.text, flood ? 0 : LineRate, [] { return true; }, lineRateSeconds() + 30);
        const double mib = double(feed.text.size()) / (1 << 20);
        g_feedCpuPerMiB[flood] = std::max(0.0, f.cpuS - g_idleCpuPerS * f.wallS) / mib;
        state.SetIterationTime(f.wallS);
        state.counters["idle_cpu_per_s"] = g_idleCpuPerS;
        state.counters["feed_cpu_s_per_MiB"] = g_feedCpuPerMiB[flood];
    }
}

template<typename Make>
void PageCase(benchmark::State &state, const std::string &name, bool flood, Kind kind, Make make)
{
    const Feed &feed = feedFor(flood, kind);
    const double mib = double(feed.text.size()) / (1 << 20);
    for (auto _ : state) {
        SerialPort port;
        EncodeType enc;
        // Before the page: the page leaves the window when it goes.
        QWidget window;
        std::unique_ptr<Page> page = make(&port, &enc);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page->widget());
        window.resize(Width, Height);
        window.show();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        const long want = page->expected(long(feed.values[0].size()));
        app()->plot = page->plot();
        const double timeout = flood ? 120 : lineRateSeconds() + 60;
        const Figures f = run(
            port, feed.text, flood ? 0 : LineRate,
            [&] {
                for (int l = 0; l < Lines; ++l)
                    if (page->count(l) < want)
                        return false;
                return true;
            },
            timeout);
        app()->plot = nullptr;
        // The newest values must be exactly the ones sent, in order.
        bool right = f.complete;
        for (int l = 0; right && l < Lines; ++l) {
            const std::vector<double> v = page->values(l);
            const auto &want = feed.values[size_t(l)];
            const size_t n = std::min(v.size(), want.size());
            right = v.size() >= n && std::equal(v.end() - long(n), v.end(), want.end() - long(n));
        }
        Row row{f, mib, std::max(0.0, f.cpuS - g_idleCpuPerS * f.wallS - g_feedCpuPerMiB[flood] * mib) / mib};
        g_rows[name] = row;
        state.SetIterationTime(f.wallS);
        state.counters["worst_tick_ms"] = f.worstTickMs;
        state.counters["worst_tick_cpu_ms"] = f.worstTickCpuMs;
        state.counters["mean_tick_ms"] = f.meanTickMs;
        state.counters["frames_per_tick"] = f.mostFrames;
        state.counters["worst_step_ms"] = f.worstStepMs;
        state.counters["mean_step_ms"] = f.meanStepMs;
        state.counters["worst_step_cpu_ms"] = f.worstStepCpuMs;
        state.counters["worst_gap_ms"] = f.worstGapMs;
        state.counters["added_cpu_s_per_MiB"] = row.addedCpuPerMiB;
        state.counters["lag_s"] = f.lagS;
        state.counters["MiB_per_s"] = mib / f.wallS;
        if (!f.complete)
            state.SkipWithError("not every point arrived before the time-out");
        else if (!right)
            state.SkipWithError("the points that arrived are not the ones sent");
    }
}

void Ours(benchmark::State &state)
{
    const bool flood = state.range(0) != 0;
    const long prefill = state.range(1);
    const Kind kind = Kind(state.range(2));
    const std::string name = std::string(flood ? "flood 10 MiB" : "150 KiB/s") + kindName(kind) + " stored "
                             + std::to_string(prefill);
    PageCase(state, name + "/ours", flood, kind, [prefill](SerialPort *port, EncodeType *enc) -> std::unique_ptr<Page> {
        return std::make_unique<OurPage>(port, enc, prefill);
    });
}

#if MORVANE_HAVE_QTCHARTS
void QtCharts(benchmark::State &state)
{
    const bool flood = state.range(0) != 0;
    const Kind kind = Kind(state.range(1));
    const std::string name = std::string(flood ? "flood 10 MiB" : "150 KiB/s") + kindName(kind) + " stored 0";
    PageCase(state, name + "/QtCharts", flood, kind,
             [](SerialPort *port, EncodeType *) -> std::unique_ptr<Page> { return std::make_unique<QtChartsPage>(port); });
}
#endif

void printTable()
{
    std::printf("\nchart page, 8 lines, %d x %d, X range %d (same feed, same statistic for both)\n", Width, Height,
                XRange);
    std::printf("tick: everything the GUI thread did from one 100 ms tick to the next (flooded, the page parses\n"
                "a tick's text over many steps and is busy all the time: there the step and the gap show how long\n"
                "the loop was held); frames: the most frames of the chart one tick drew\n");
    std::printf("%-26s %-9s %8s %8s %8s %7s %8s %8s %10s %6s %6s  %s\n", "case", "page", "tick ms", "tick cpu",
                "mean ms", "frames", "step ms", "gap ms", "cpu-s/MiB", "lag s", "MiB/s", "worst tick, worst step");
    for (const auto &[k, r] : g_rows) {
        const auto slash = k.rfind('/');
        // A flood ends with its last point, before the frame that shows it.
        const std::string frames = k.rfind("flood", 0) == 0 ? "-" : std::to_string(r.f.mostFrames);
        std::printf("%-26s %-9s %8.2f %8.2f %8.2f %7s %8.2f %8.2f %10.3f %6.2f %6.2f  at %.1f s, %s\n",
                    k.substr(0, slash).c_str(), k.substr(slash + 1).c_str(), r.f.worstTickMs, r.f.worstTickCpuMs,
                    r.f.meanTickMs, frames.c_str(), r.f.worstStepMs, r.f.worstGapMs, r.addedCpuPerMiB, r.f.lagS,
                    r.mib / r.f.wallS, r.f.worstTickAtS, r.f.worstWhat.c_str());
    }
}

} // namespace

BENCHMARK(NoPage)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
// Stored sizes: empty, across the growth of a line's storage near 4 M points, and
// across the trim at 5.02 M points. Kinds: 0 smooth, 1 noisy, 2 clean.
BENCHMARK(Ours)
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({0, 0, 2})
    ->Args({0, 4'190'000, 0})
    ->Args({0, 5'010'000, 0})
    ->Args({1, 0, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
#if MORVANE_HAVE_QTCHARTS
BENCHMARK(QtCharts)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApp a(argc, argv);
    QTemporaryDir data;
    AppConfig::SetFolder(data.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
