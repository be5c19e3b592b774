// The chart against Qt Charts (QLineSeries in a QChartView holding the full history,
// OpenGL off, no animation), same size, pen, Y range and seeded data. Measures one
// 100 ms batch of points plus the redraw, a pan by one screen, and the resident
// memory per stored point. Where both run a case they run it the same number of
// times; the mean and the worst of both are printed side by side at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <malloc.h>
#include <random>
#include <string>

#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/ChartControls/GraphEx/GraphExPlot.h"
#include "Velkin/foundation/AppConfig.h"

#if MORVANE_HAVE_QTCHARTS
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#endif

namespace {

// Both charts get this size in pixels, so their frames cover the same area.
constexpr int Width = 900, Height = 500;
constexpr int Batch = 100; // points per line per 100 ms tick (1 kHz)
constexpr int Ticks = 20;  // timed ticks per case

// Result of one case in milliseconds. A later run under the same key overwrites it.
struct Times
{
    double mean = 0;
    double worst = 0;
};
std::map<std::string, Times> g_ms;   // case -> milliseconds
std::map<std::string, double> g_bpp; // case -> bytes per stored point

// Resident memory of this process in kB, read word by word from the status file until the VmRSS
// label; the number after it is the result. Returns 0 if the label is not found.
long rssKb()
{
    std::ifstream f("/proc/self/status");
    std::string k;
    long v = 0;
    while (f >> k) {
        if (k == "VmRSS:") {
            f >> v;
            return v;
        }
    }
    return 0;
}

// Random walk with a fixed seed, so each new instance gives the same sequence. One line alone
// therefore gets identical data in both charts.
struct Walk
{
    std::mt19937 rng{42};
    std::normal_distribution<double> step{0, 10};
    double v = 0;
    double next()
    {
        // The limits stay inside the -1000 to 1000 Y range that both cases set, so no point falls
        // outside the plot.
        v = std::clamp(v + step(rng), -900.0, 900.0);
        return v;
    }
};

// Indexed by line number, so a case may have at most 8 lines.
const QColor colours[8] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::white, Qt::gray};

// Near the trimming threshold, leave room for the timed ticks.
long fillFor(long stored)
{
    // 20 ticks of 100 points give 2000 per line. If 5020000 stored plus 2000 passes MaxPoints, the
    // fill is 5018000, and the timed ticks then end at 5020000.
    const long room = long(Ticks) * Batch;
    return stored + room > GraphExModel::MaxPoints ? stored - room : stored;
}

// Builds the name both charts share for a case, such as "tick/8/1000/800". Callers append
// "/GraphEx" or "/QtCharts", and printRatios pairs the two by the common part.
std::string key(const char *what, int lines, long stored, int range)
{
    return std::string(what) + "/" + std::to_string(lines) + "/" + std::to_string(stored) + "/" + std::to_string(range);
}

void GraphExCase(benchmark::State &state, bool pan)
{
    const int lines = int(state.range(0));
    const long stored = state.range(1);
    const int range = int(state.range(2));
    GraphEx g;
    g.resize(Width, Height);
    g.show();
    QApplication::processEvents();
    g.GraphYAxisMode(false);
    Walk walk;
    for (int l = 0; l < lines; ++l)
        g.GraphAddLine(QString("L%1").arg(l), LineViewMode::YT, LineStyle::Line, colours[l], 1);
    QApplication::processEvents();
    // Hands freed heap back to the system, so the resident size reflects memory still in use. The
    // window and the empty lines already exist here, which leaves them out of the difference.
    malloc_trim(0);
    const long before = rssKb();
    const long fill = fillFor(stored);
    for (long i = 0; i < fill; ++i)
        for (int l = 0; l < lines; ++l)
            g.GraphAddPoint(QString("L%1").arg(l), walk.next());
    g.GraphSetAxisSize(range, -1000, 1000);
    // Drawn once before the second memory reading, so what this redraw allocates and keeps is
    // counted too.
    g.RedrawGraph(true);
    malloc_trim(0);
    const long after = rssKb();
    QImage img(g.Plot()->size(), QImage::Format_ARGB32_Premultiplied);
    // Built ahead so that the timed loop does not format names.
    QStringList names;
    for (int l = 0; l < lines; ++l)
        names << QString("L%1").arg(l);
    double totalMs = 0, worstMs = 0;
    int n = 0;
    bool back = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (pan) {
            // Moves by exactly one visible width, first back from the newest points, then forward
            // again, so the view swaps between two neighbouring screens.
            const double w = g.Model().ShowWidth;
            g.ScrollTo(g.Model().HorizontalOffset + (back ? -w : w), 0);
            back = !back;
        } else {
            for (int i = 0; i < Batch; ++i)
                for (const QString &name : names)
                    g.GraphAddPoint(name, walk.next());
            g.RedrawGraph(true);
        }
        // Paints synchronously into the image, which puts the drawing inside the timed span
        // instead of leaving it to the event loop.
        g.Plot()->render(&img);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        ++n;
    }
    g_ms[key(pan ? "pan" : "tick", lines, stored, range) + "/GraphEx"] = {totalMs / n, worstMs};
    if (!pan) {
        // Growth in kB turned into bytes per point: 16000 kB over 1 line of 1000000 points gives
        // 16.38. The lower bound of 1 avoids dividing by zero.
        const double bpp = (after - before) * 1024.0 / (double(lines) * std::max(1L, fill));
        g_bpp[key("mem", lines, stored, range) + "/GraphEx"] = bpp;
        state.counters["bytes_per_point"] = bpp;
    }
}

#if MORVANE_HAVE_QTCHARTS
void QtChartsCase(benchmark::State &state, bool pan)
{
    const int lines = int(state.range(0));
    const long stored = state.range(1);
    const int range = int(state.range(2));
    malloc_trim(0);
    const long before = rssKb();
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    auto *ax = new QValueAxis, *ay = new QValueAxis;
    ay->setRange(-1000, 1000);
    chart->addAxis(ax, Qt::AlignBottom);
    chart->addAxis(ay, Qt::AlignLeft);
    std::vector<QLineSeries *> series;
    std::vector<QList<QPointF>> history(static_cast<size_t>(lines));
    Walk walk;
    const long fill = fillFor(stored);
    for (int l = 0; l < lines; ++l) {
        auto *s = new QLineSeries;
        s->setUseOpenGL(false);
        s->setPen(QPen(colours[l], 1));
        QList<QPointF> &pts = history[size_t(l)];
        // Room for the fill plus all timed ticks: 1000 points filled reserve 3000.
        pts.reserve(fill + long(Ticks) * Batch);
        for (long i = 0; i < fill; ++i)
            pts.append(QPointF(double(i), walk.next()));
        s->replace(pts);
        // The series must be in the chart before attachAxis can tie it to axes that were added
        // earlier.
        chart->addSeries(s);
        s->attachAxis(ax);
        s->attachAxis(ay);
        series.push_back(s);
    }
    long count = fill;
    // Shows the newest points, or a full range from 0 while there are fewer: 100000 points at
    // range 800 show 99200 to 100000, and 1000 points at range 80000 show 0 to 80000.
    ax->setRange(std::max(0L, count - range), std::max(long(range), count));
    // The view takes ownership of the chart, which owns its series and axes, so all of them go
    // when the view leaves scope.
    QChartView view(chart);
    // Its default look: no antialiasing, which only makes it faster.
    view.resize(Width, Height);
    view.show();
    QApplication::processEvents();
    malloc_trim(0);
    const long after = rssKb();
    QImage img(view.size(), QImage::Format_ARGB32_Premultiplied);
    double totalMs = 0, worstMs = 0;
    int n = 0;
    bool back = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (pan) {
            // Scroll distances are in pixels, so the plot area's width is one full screen.
            chart->scroll(back ? -chart->plotArea().width() : chart->plotArea().width(), 0);
            back = !back;
        } else {
            // replace() takes the whole list at once; append() would re-map the whole
            // series once per point.
            for (size_t l = 0; l < series.size(); ++l) {
                for (int i = 0; i < Batch; ++i)
                    history[l].append(QPointF(double(count + i), walk.next()));
                series[l]->replace(history[l]);
            }
            // Advanced only after all lines are extended, because each line's new X values start
            // from the same count.
            count += Batch;
            ax->setRange(std::max(0L, count - range), std::max(long(range), count));
        }
        {
            // The inner scope ends the painter before the clock is read, so finishing the painting
            // is timed as well.
            QPainter p(&img);
            view.render(&p);
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        ++n;
    }
    g_ms[key(pan ? "pan" : "tick", lines, stored, range) + "/QtCharts"] = {totalMs / n, worstMs};
    if (!pan) {
        const double bpp = (after - before) * 1024.0 / (double(lines) * std::max(1L, fill));
        g_bpp[key("mem", lines, stored, range) + "/QtCharts"] = bpp;
        state.counters["bytes_per_point"] = bpp;
    }
}
#endif

// Qt Charts re-strokes its whole history every frame: a frame at 10^5 points takes
// about a second per line, so it runs the smaller cases only.
bool qtChartsRuns(int lines, long stored, int range)
{
    if (stored <= 1000)
        return true;
    // Of the 100000 point cases, only 8 lines at range 80000 is left out.
    if (stored <= 100000)
        return lines == 1 || range == 800;
    // Leaves one case at 1000000 points and none at 5020000.
    return stored <= 1000000 && lines == 1 && range == 800;
}

// The same for both wherever both run.
int iterations(int lines, long stored, int range)
{
    // A case GraphEx runs alone gets the full 20 ticks. No case may exceed Ticks, since fillFor
    // leaves room for just that many.
    if (!qtChartsRuns(lines, stored, range) || stored <= 1000)
        return Ticks;
    return stored <= 100000 ? 5 : 2;
}

// Registers 32 GraphEx cases and, where Qt Charts is built in, 16 for it. The Args order must
// match the range(0) to range(2) reads in the case functions.
void registerCases()
{
    for (bool pan : {false, true})
        for (int lines : {1, 8})
            for (long stored : {1000L, 100000L, 1000000L, 5020000L})
                for (int range : {800, 80000}) {
                    const std::string name = pan ? "pan" : "tick";
                    const int it = iterations(lines, stored, range);
                    // The fixed iteration count stops the library from choosing its own, which
                    // could differ between the charts and make their worst values incomparable.
                    benchmark::RegisterBenchmark(("GraphEx/" + name).c_str(), GraphExCase, pan)
                        ->Args({lines, stored, range})
                        ->Iterations(it)
                        ->Unit(benchmark::kMillisecond);
#if MORVANE_HAVE_QTCHARTS
                    if (qtChartsRuns(lines, stored, range))
                        benchmark::RegisterBenchmark(("QtCharts/" + name).c_str(), QtChartsCase, pan)
                            ->Args({lines, stored, range})
                            ->Iterations(it)
                            ->Unit(benchmark::kMillisecond);
#endif
                }
}

// Walks the GraphEx entries and looks up the Qt Charts partner of each. Means of 12 ms against 3
// ms print a ratio of 4.0; a case without a partner prints dashes.
void printRatios()
{
    std::printf("\nsame runs for both; ratio = Qt Charts mean / GraphEx mean\n");
    std::printf("%-30s %10s %10s %10s %10s %8s\n", "case (what/lines/points/range)", "ours mean", "ours worst",
                "Qt mean", "Qt worst", "ratio");
    for (const auto &[k, t] : g_ms) {
        // "/GraphEx" is 8 characters long; other keys are skipped here and reached through the
        // lookup below.
        if (k.size() < 8 || k.substr(k.size() - 8) != "/GraphEx")
            continue;
        const std::string base = k.substr(0, k.size() - 8);
        const auto q = g_ms.find(base + "/QtCharts");
        if (q == g_ms.end())
            std::printf("%-30s %10.2f %10.2f %10s %10s %8s\n", base.c_str(), t.mean, t.worst, "-", "-", "-");
        else
            std::printf("%-30s %10.2f %10.2f %10.2f %10.2f %8.1f\n", base.c_str(), t.mean, t.worst, q->second.mean,
                        q->second.worst, q->second.mean / t.mean);
    }
    std::printf("\nresident bytes per stored point\n");
    for (const auto &[k, b] : g_bpp)
        std::printf("%-36s %8.2f\n", k.c_str(), b);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin on construction. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The folder is deleted when this object is destroyed, so it must outlive the benchmarks.
    QTemporaryDir data;
    AppConfig::SetFolder(data.path());
    registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The cases fill both maps as they run, so the tables can only be printed afterwards.
    printRatios();
    return 0;
}
