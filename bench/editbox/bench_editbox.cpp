// The text view against QPlainTextEdit on the same seeded data: ASCII lines with
// 10% CJK, some emoji and coloured echo interleaved, fed as 256-character reads
// posted to the GUI thread from another thread, as the receive road does.
// Reported per case: MB/s until idle (UTF-8 bytes of the data), the largest gap
// of a 10 ms timer on the GUI thread, bytes of memory per character (RSS delta),
// and separately the time of one full-screen frame and of a full relayout.
// Ratios at the end compare ours with Qt's from the same run.
// Flood_*: the view alone, appended to straight from another thread: the largest
// gap of the GUI thread, the characters kept and the memory added.

#include <benchmark/benchmark.h>

#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/UserControls/EditBox/PieceRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextCursor>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr qsizetype kReadChars = 256;
constexpr qsizetype kDataChars = 2'000'000;
const QSize kViewSize(1000, 700);

struct Read
{
    QString text;
    bool echo = false;
};

const std::vector<Read> &data()
{
    static std::vector<Read> reads = [] {
        QRandomGenerator rng(12345);
        const QString cjk = QString::fromUcs4(U"温度湿度电压电流状态运行正常错误数据接收发送串口设备");
        const QString emoji = QString::fromUcs4(U"😀🚀✅⚡");
        QString all;
        while (all.size() < kDataChars) {
            const int len = 20 + int(rng.bounded(70));
            for (int i = 0; i < len; ++i) {
                const int r = int(rng.bounded(1000));
                if (r < 100)
                    all += cjk[int(rng.bounded(cjk.size()))];
                else if (r < 103)
                    all += emoji.mid(int(rng.bounded(emoji.size() / 2)) * 2, 2);
                else if (r < 250)
                    all += ' ';
                else
                    all += QChar(char16_t('!' + rng.bounded(94)));
            }
            all += "\r\n";
        }
        std::vector<Read> out;
        for (qsizetype off = 0; off < all.size(); off += kReadChars) {
            qsizetype n = std::min(kReadChars, all.size() - off);
            if (QChar(all[off + n - 1]).isHighSurrogate())
                ++n; // keep an emoji whole
            out.push_back({all.mid(off, n), false});
            if (out.size() % 40 == 0)
                out.push_back({QStringLiteral("» AT+SEND=%1\r\n").arg(out.size()), true});
            off += n - kReadChars;
        }
        return out;
    }();
    return reads;
}

qint64 dataBytes()
{
    static qint64 bytes = [] {
        qint64 n = 0;
        for (const Read &r : data())
            n += r.text.toUtf8().size();
        return n;
    }();
    return bytes;
}

qint64 rssBytes()
{
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

std::map<std::string, double> g_results;

// One view under test, made fresh for each iteration.
class Rig
{
public:
    virtual ~Rig() = default;
    virtual QObject *Target() = 0;
    virtual void Feed(const Read &r) = 0;
    virtual bool Idle() = 0;
    virtual qint64 Chars() = 0;
    // False when the view did not take every character it was fed.
    virtual bool TookEverything() { return true; }
};

class EditBoxRig final : public Rig
{
public:
    explicit EditBoxRig(int maxLines)
    {
        m_box.resize(kViewSize);
        m_box.show();
        m_box.SetMaxLines(maxLines);
    }
    QObject *Target() override { return &m_box; }
    void Feed(const Read &r) override
    {
        if (r.echo)
            m_box.AppendAsync(r.text, true, QColor(0, 128, 255));
        else
            m_box.AppendAsync(r.text, true);
    }
    bool Idle() override { return m_box.IsIdle(); }
    qint64 Chars() override { return m_box.TextLength(); }
    bool TookEverything() override
    {
        // A line break is one character (also when split between reads); the
        // line limit drops from the front.
        static const qint64 want = [] {
            QString all;
            for (const Read &r : data())
                all += r.text;
            return qint64(all.toUcs4().size() - all.count(QStringLiteral("\r\n")));
        }();
        return m_box.Text.Base() + m_box.TextLength() == want;
    }

private:
    EditBox m_box;
};

class PlainTextRig final : public Rig
{
public:
    PlainTextRig(int maxLines, bool append) : m_append(append)
    {
        m_edit.resize(kViewSize);
        m_edit.setReadOnly(true);
        m_edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_edit.show();
        if (maxLines)
            m_edit.setMaximumBlockCount(maxLines);
        m_echo.setForeground(QColor(0, 128, 255));
    }
    QObject *Target() override { return &m_edit; }
    void Feed(const Read &r) override
    {
        if (m_append) {
            m_edit.appendPlainText(r.text);
        } else {
            QTextCursor c(m_edit.document());
            c.movePosition(QTextCursor::End);
            c.insertText(r.text, r.echo ? m_echo : m_plain);
            m_edit.verticalScrollBar()->setValue(m_edit.verticalScrollBar()->maximum());
        }
        ++m_fed;
    }
    bool Idle() override
    {
        if (m_fed < qint64(data().size()))
            return false;
        QApplication::processEvents();
        return true;
    }
    qint64 Chars() override { return m_edit.document()->characterCount(); }

private:
    QPlainTextEdit m_edit;
    bool m_append;
    QTextCharFormat m_echo, m_plain;
    qint64 m_fed = 0;
};

// The largest gap between two ticks of a 10 ms timer on the GUI thread.
class GapProbe
{
public:
    GapProbe()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_maxGap = std::max(m_maxGap, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 MaxGap() const { return m_maxGap; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_maxGap = 0;
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    malloc_trim(0);
}

// Posts every read to the GUI thread from a producer thread and runs the event
// loop until the view is idle.
void feedAndMeasure(benchmark::State &state, const std::function<std::unique_ptr<Rig>()> &make,
                    const std::string &name)
{
    const std::vector<Read> &reads = data();
    for (auto _ : state) {
        settle();
        std::unique_ptr<Rig> rig = make();
        std::atomic<bool> posted{false};
        QElapsedTimer wall;
        wall.start();
        std::optional<GapProbe> probe(std::in_place);
        Rig *r = rig.get();
        std::thread producer([&] {
            for (const Read &read : reads)
                QMetaObject::invokeMethod(r->Target(), [r, &read] { r->Feed(read); }, Qt::QueuedConnection);
            posted = true;
        });
        QEventLoop loop;
        QTimer check;
        check.setInterval(1);
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (posted && r->Idle())
                loop.quit();
        });
        check.start();
        loop.exec();
        producer.join();
        const double secs = wall.nsecsElapsed() / 1e9;
        const qint64 maxGap = probe->MaxGap();
        probe.reset();
        state.SetIterationTime(secs);
        const double mbps = dataBytes() / 1e6 / secs;
        state.counters["MBps"] = mbps;
        state.counters["max_gap_ms"] = double(maxGap);
        g_results[name + "/MBps"] = std::max(g_results[name + "/MBps"], mbps);
        // The same statistic for every view: the best rate and the worst gap of its runs.
        g_results[name + "/gap"] = std::max(g_results[name + "/gap"], double(maxGap));
        if (!rig->TookEverything()) {
            state.SkipWithError("the view did not take every character");
            return;
        }
        rig.reset();
    }
}

// Second argument 1: the thread pool limited to one thread, so the view works on
// one core besides the GUI thread's own.
void Append_EditBox(benchmark::State &state)
{
    const int maxLines = int(state.range(0));
    const bool oneCore = state.range(1) == 1;
    QThreadPool *pool = EditBoxThreadPool();
    const int threads = pool->maxThreadCount();
    if (oneCore)
        pool->setMaxThreadCount(1);
    feedAndMeasure(state, [&] { return std::make_unique<EditBoxRig>(maxLines); },
                   "EditBox/" + std::to_string(maxLines) + (oneCore ? "/1" : ""));
    pool->setMaxThreadCount(threads);
}

void PlainText(benchmark::State &state, bool append)
{
    const int maxLines = int(state.range(0));
    feedAndMeasure(state, [&] { return std::make_unique<PlainTextRig>(maxLines, append); },
                   std::string(append ? "PlainAppend/" : "PlainInsert/") + std::to_string(maxLines));
}
void PlainText_appendPlainText(benchmark::State &state) { PlainText(state, true); }
void PlainText_insertText(benchmark::State &state) { PlainText(state, false); }

// Marginal memory per character: RSS growth between a view holding the data
// once and one holding it five times over, divided by the characters added.
QString allText()
{
    QString s;
    for (const Read &r : data())
        s += r.text;
    return s;
}

template<typename Add, typename Wait>
double marginalBytesPerChar(Add add, Wait wait, qint64 (*chars)(void *), void *view)
{
    const QString text = allText();
    add(text);
    wait();
    settle();
    const qint64 rss1 = rssBytes();
    const qint64 c1 = chars(view);
    for (int i = 0; i < 4; ++i) {
        add(text);
        wait();
    }
    settle();
    return double(rssBytes() - rss1) / double(std::max<qint64>(1, chars(view) - c1));
}

void Memory_EditBox(benchmark::State &state)
{
    for (auto _ : state) {
        EditBox box;
        box.resize(kViewSize);
        box.show();
        const double bpc = marginalBytesPerChar(
            [&](const QString &t) {
                for (qsizetype off = 0; off < t.size(); off += 65536)
                    box.AppendAsync(t.mid(off, 65536), true);
            },
            [&] {
                while (!box.IsIdle())
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
            },
            [](void *v) { return qint64(static_cast<EditBox *>(v)->TextLength()); }, &box);
        state.counters["bytes_per_char"] = bpc;
        g_results["EditBox/bpc"] = bpc;
    }
}

void Memory_PlainText(benchmark::State &state)
{
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.resize(kViewSize);
        edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit.show();
        const double bpc = marginalBytesPerChar(
            [&](const QString &t) {
                QTextCursor c(edit.document());
                c.movePosition(QTextCursor::End);
                c.insertText(t);
            },
            [&] { QApplication::processEvents(); },
            [](void *v) { return qint64(static_cast<QPlainTextEdit *>(v)->document()->characterCount()); }, &edit);
        state.counters["bytes_per_char"] = bpc;
        g_results["PlainInsert/bpc"] = bpc;
    }
}

QString screenText()
{
    QString s;
    for (const Read &r : data()) {
        s += r.text;
        if (s.size() > 200'000)
            break;
    }
    return s;
}

void Frame_EditBox(benchmark::State &state)
{
    EditBox box;
    box.resize(kViewSize);
    box.show();
    box.AppendAsync(screenText(), true);
    while (!box.IsIdle())
        QApplication::processEvents();
    QImage img(box.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    box.viewport()->render(&img); // shapes the visible glyphs once
    QElapsedTimer t;
    qint64 n = 0;
    t.start();
    for (auto _ : state) {
        box.viewport()->render(&img);
        ++n;
    }
    g_results["Frame/EditBox"] = t.nsecsElapsed() / 1e6 / double(std::max<qint64>(1, n));
}

// One frame of a hex stream as the terminal page shows it (the view's size in
// the window at its first size), painted into the window's backing store;
// range(0): 1 with glyph tiles, 0 with every glyph drawn by QPainter.
void Frame_EditBoxHex(benchmark::State &state)
{
    QWidget window;
    window.resize(600, 420);
    auto *box = new EditBox(&window);
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(10, 10, 574, 394);
    window.show();
    QString hex;
    for (int i = 0; i < 40'000; ++i)
        hex += QString::asprintf("%02X ", (i * 37 + i / 11) & 255);
    box->AppendAsync(hex, true);
    while (!box->IsIdle())
        QApplication::processEvents();
    box->SetGlyphTiles(state.range(0) != 0);
    box->viewport()->repaint();
    const auto before = box->DrawnGlyphs();
    qint64 n = 0;
    for (auto _ : state) {
        box->viewport()->repaint();
        ++n;
    }
    const auto after = box->DrawnGlyphs();
    state.counters["tiled_per_frame"] = double(after.first - before.first) / double(std::max<qint64>(1, n));
    state.counters["painted_per_frame"] = double(after.second - before.second) / double(std::max<qint64>(1, n));
}

void Frame_PlainText(benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.resize(kViewSize);
    edit.show();
    edit.setPlainText(screenText());
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    QImage img(edit.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    edit.viewport()->render(&img);
    QElapsedTimer t;
    qint64 n = 0;
    t.start();
    for (auto _ : state) {
        edit.viewport()->render(&img);
        ++n;
    }
    g_results["Frame/Plain"] = t.nsecsElapsed() / 1e6 / double(std::max<qint64>(1, n));
}

void Relayout_EditBox(benchmark::State &state)
{
    const qsizetype chars = state.range(0);
    TextServices text;
    text.SetSizes(TextServices::MakeSizes(QApplication::font()));
    text.TextUISize = QSizeF(kViewSize.width() - 22, kViewSize.height());
    QString s;
    const QString block = screenText();
    while (s.size() < chars)
        s += block;
    s.truncate(chars);
    text.AppendText(s);
    text.UpdataLinesMultithreaded(); // measures every code point once
    double width = text.TextUISize.width();
    QElapsedTimer t;
    qint64 n = 0;
    t.start();
    for (auto _ : state) {
        ++n;
        width = width > 900 ? 800 : 950; // a real width change each time
        text.TextUISize.setWidth(width);
        text.UpdataLinesMultithreaded();
        benchmark::DoNotOptimize(text.LinesLength());
    }
    state.counters["lines"] = text.LinesLength();
    g_results["Relayout/" + std::to_string(chars)] = t.nsecsElapsed() / 1e6 / double(std::max<qint64>(1, n));
}

// A fresh view with the given line limit takes what produce appends from
// another thread; the GUI thread runs until the view is idle.
void flood(benchmark::State &state, int maxLines, const std::function<void(EditBox &)> &produce)
{
    for (auto _ : state) {
        settle();
        const qint64 rssBefore = rssBytes();
        auto box = std::make_unique<EditBox>();
        box->resize(kViewSize);
        box->show();
        box->SetMaxLines(maxLines);
        QElapsedTimer wall;
        wall.start();
        qint64 maxGap = 0;
        {
            GapProbe probe;
            std::atomic<bool> fed{false};
            std::thread producer([&] {
                produce(*box);
                fed = true;
            });
            while (!fed || !box->IsIdle())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            producer.join();
            maxGap = probe.MaxGap();
        }
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
        state.counters["max_gap_ms"] = double(maxGap);
        state.counters["chars"] = box->TextLength();
        state.counters["lines"] = box->Text.LinesLength();
        state.counters["rss_MB"] = double(rssBytes() - rssBefore) / 1e6;
    }
}

// 50 MB of the data's reads, over and over, with the terminal's line limit.
void Flood_Reads(benchmark::State &state)
{
    flood(state, 100000, [](EditBox &box) {
        qint64 bytes = 0;
        while (bytes < 50'000'000) {
            for (const Read &r : data())
                box.AppendAsync(r.text, true);
            bytes += dataBytes();
        }
    });
}

// The whole data ten times over as one append.
void Flood_OneAppend(benchmark::State &state)
{
    const QString all = allText().repeated(10);
    flood(state, 0, [&](EditBox &box) { box.AppendAsync(all, true); });
}

// NUL bytes (no width, one character each) in 64 KiB reads, with the terminal's
// line limit; the argument is in MB.
void Flood_Nul(benchmark::State &state)
{
    const QString read(64 * 1024, QChar(0));
    const int reads = int(state.range(0)) * 16;
    flood(state, 100000, [&](EditBox &box) {
        for (int i = 0; i < reads; ++i)
            box.AppendAsync(read, true);
    });
}

} // namespace

BENCHMARK(Memory_EditBox)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Memory_PlainText)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Append_EditBox)->Args({0, 0})->Args({1000, 0})->Args({0, 1})->Args({1000, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// As many runs as the text view's cases.
BENCHMARK(PlainText_appendPlainText)->Arg(0)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainText_insertText)->Arg(0)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Frame_EditBox)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_PlainText)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_EditBoxHex)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Relayout_EditBox)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Flood_Reads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Flood_OneAppend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Flood_Nul)->Arg(64)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nData: %.1f MB (UTF-8) in %zu reads\n", dataBytes() / 1e6, data().size());
    for (const char *limit : {"0", "1000"}) {
        const double ours = g_results[std::string("EditBox/") + limit + "/MBps"];
        for (const char *qt : {"PlainAppend/", "PlainInsert/"}) {
            const double theirs = g_results[std::string(qt) + limit + "/MBps"];
            if (ours > 0 && theirs > 0)
                std::printf("append, line limit %s: EditBox %.1f MB/s vs %s %.2f MB/s: %.1fx; gap %.0f vs %.0f ms\n",
                            limit, ours, qt, theirs, ours / theirs, g_results[std::string("EditBox/") + limit + "/gap"],
                            g_results[std::string(qt) + limit + "/gap"]);
        }
    }
    for (const char *limit : {"0", "1000"}) {
        const double one = g_results[std::string("EditBox/") + limit + "/1/MBps"];
        const double theirs = g_results[std::string("PlainInsert/") + limit + "/MBps"];
        if (one > 0 && theirs > 0)
            std::printf("append on one pool thread, line limit %s: EditBox %.1f MB/s: %.1fx QPlainTextEdit insertText; gap %.0f ms\n",
                        limit, one, one / theirs, g_results[std::string("EditBox/") + limit + "/1/gap"]);
    }
    std::printf("memory per character added: EditBox %.1f bytes, QPlainTextEdit insertText %.1f bytes\n",
                g_results["EditBox/bpc"], g_results["PlainInsert/bpc"]);
    std::printf("full frame: EditBox %.2f ms, QPlainTextEdit %.2f ms: %.1fx\n", g_results["Frame/EditBox"],
                g_results["Frame/Plain"], g_results["Frame/Plain"] / std::max(1e-9, g_results["Frame/EditBox"]));
    std::printf("full relayout: 1 M characters %.1f ms, 10 M characters %.1f ms\n", g_results["Relayout/1000000"],
                g_results["Relayout/10000000"]);
    return 0;
}
