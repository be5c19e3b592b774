// The text view's work per received character at the line rate, without a widget:
// one view step's texts (a quarter second of 150 KiB/s, as the page joins them)
// converted to the view's code points, laid out, stored and trimmed, and the
// parts of that step on their own. Figures are per character; run the binary of
// the old and the new code alternately in one sitting to compare.
//
//   bench_receive_chars --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "Velkin/UserControls/EditBox/CharConvert.h"
#include "Velkin/UserControls/EditBox/CharStore.h"
#include "Velkin/UserControls/EditBox/GlyphMeasurer.h"
#include "Velkin/UserControls/EditBox/KeptTail.h"
#include "Velkin/UserControls/EditBox/LineLayout.h"
#include "Velkin/UserControls/EditBox/TextServices.h"

#include <QFont>
#include <QString>

#include <memory>
#include <vector>

namespace {

// A fixed-pitch font without a font: 8 units a character, 16 for CJK.
class PitchMeasurer final : public GlyphMeasurer
{
public:
    float Advance(char32_t cp) const override
    {
        if (cp == '\n')
            return 0;
        if (cp < 0x20)
            return 0;
        return cp >= 0x2E80 ? 16.0f : 8.0f;
    }
    float Height() const override { return 17; }
    float Ascent() const override { return 13; }
    QFont Font() const override { return QFont(); }
};

// The view of the real window: about 940 units wide, the page's line limit.
constexpr double ViewWidth = 937;
constexpr int MaxLines = 100000;
constexpr qint64 KeptCharsPerLine = 256;
// A step of the view at 150 KiB/s: a quarter second, in 1 KiB reads.
constexpr int StepBytes = 150 * 1024 / 4;
constexpr int ReadBytes = 1024;

enum Kind { Hex, Text, Cjk };

QString hexOf(int seed, int bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString s;
    s.reserve(bytes * 3);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < bytes; ++i) {
        x = x * 1664525u + 1013904223u;
        const unsigned b = x >> 24;
        s += QChar(digits[b >> 4]);
        s += QChar(digits[b & 15]);
        s += QChar(' ');
    }
    return s;
}

// Lines of a device's log: ASCII with CR LF, or mixed with Chinese captions.
QString textOf(Kind kind, int bytes)
{
    const QString line = kind == Cjk ? QStringLiteral("温度=21.5, hum=40, 状态=运行 OK; 电压 3.30V\t电流 0.125A\r\n")
                                     : QStringLiteral("T=21.5 C, hum=40 %, state=RUN OK; U=3.30 V\tI=0.125 A seq=0042\r\n");
    QString s;
    while (s.toUtf8().size() < bytes)
        s += line;
    return s;
}

// The texts of one step: one per read, each as the read thread made it.
std::vector<QString> stepReads(Kind kind)
{
    std::vector<QString> reads;
    if (kind == Hex) {
        for (int r = 0; r < StepBytes / ReadBytes; ++r)
            reads.push_back(hexOf(r, ReadBytes));
        return reads;
    }
    const QString all = textOf(kind, StepBytes);
    const qsizetype per = all.size() * ReadBytes / StepBytes;
    for (qsizetype off = 0; off < all.size(); off += per)
        reads.push_back(all.mid(off, per));
    return reads;
}

// The page joins a step's reads into one text for the view.
QString joined(Kind kind)
{
    QString s;
    for (const QString &r : stepReads(kind))
        s += r;
    return s;
}

qint64 charsOf(const QString &s)
{
    std::vector<char32_t> out;
    char16_t carry = 0;
    return CharConvert::AppendReceived(s, carry, out);
}

std::shared_ptr<TextServices> makeModel()
{
    auto m = std::make_shared<TextServices>(std::make_shared<PitchMeasurer>());
    m->TextUISize = QSizeF(ViewWidth, 700);
    return m;
}

// The whole step as the view's loop does it inline, on a view that has reached
// its line limit (the steady state), with the step's trims.
void Step_Append(benchmark::State &state)
{
    const Kind kind = Kind(state.range(0));
    const QString step = joined(kind);
    auto m = makeModel();
    auto run = [&] {
        const int before = m->TextLength();
        TxtStringType t;
        t.Txt = step;
        t.ToBottom = true;
        std::vector<TxtStringType> texts;
        texts.push_back(std::move(t));
        const int added = m->AppendTexts(texts);
        const auto last = m->GetLine(m->LinesLength() - 1);
        if (!last || last->End() != m->TextLength())
            m->UpdataLines(before);
        m->CheckMaxLines(MaxLines);
        m->CheckMaxChars(MaxLines * KeptCharsPerLine);
        return added;
    };
    while (m->LinesLength() < MaxLines)
        run();
    for (auto _ : state)
        benchmark::DoNotOptimize(run());
    state.SetItemsProcessed(state.iterations() * charsOf(step));
}

// Conversion of a step's text to code points, into a buffer that is kept.
void Convert_Step(benchmark::State &state)
{
    const QString step = joined(Kind(state.range(0)));
    std::vector<char32_t> out;
    out.reserve(std::size_t(step.size()));
    char16_t carry = 0;
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(CharConvert::AppendReceived(step, carry, out));
    }
    state.SetItemsProcessed(state.iterations() * qint64(out.size()));
}

// Layout of a step's characters, continuing an open line.
void Layout_Step(benchmark::State &state)
{
    const QString step = joined(Kind(state.range(0)));
    std::vector<char32_t> chars;
    char16_t carry = 0;
    CharConvert::AppendReceived(step, carry, chars);
    UnicodeSize sizes(std::make_shared<PitchMeasurer>());
    const LineLayout::Params p{ViewWidth, 0, true};
    const char32_t *flat = chars.data();
    const LineLayout::TextView view = LineLayout::TextView::Flat(&flat, 0, qint64(chars.size()));
    std::vector<LineType> lines;
    lines.reserve(chars.size() / 8);
    for (auto _ : state) {
        lines.clear();
        LineLayout::LayoutFrom(view, 0, view.End(), lines, sizes, p);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(chars.size()));
}

// A store that grows by steps to the size the view reaches at its line limit
// in hexadecimal (about 10 M characters), from nothing: the first touch of every
// page of it.
void Store_Grow(benchmark::State &state)
{
    std::vector<char32_t> step(std::size_t(StepBytes) * 3, U'A');
    constexpr qint64 Total = qint64(10) << 20;
    for (auto _ : state) {
        auto store = std::make_unique<CharStore>();
        for (qint64 n = 0; n < Total; n += qint64(step.size()))
            store->append(step.data(), qint64(step.size()));
        benchmark::DoNotOptimize(store->size());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Total);
}

// The read thread's tally of each read's text for what waits for the view.
void Tally_Reads(benchmark::State &state)
{
    const std::vector<QString> reads = stepReads(Kind(state.range(0)));
    qint64 units = 0;
    for (const QString &r : reads)
        units += r.size();
    for (auto _ : state) {
        KeptTail::Tally t;
        for (const QString &r : reads)
            t.Add(r);
        benchmark::DoNotOptimize(t.Chars);
    }
    state.SetItemsProcessed(state.iterations() * units);
}

void kinds(benchmark::internal::Benchmark *b)
{
    b->ArgName("hex0_text1_cjk2")->Arg(Hex)->Arg(Text)->Arg(Cjk);
}

} // namespace

BENCHMARK(Step_Append)->Apply(kinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(Convert_Step)->Apply(kinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(Layout_Step)->Apply(kinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(Store_Grow)->Unit(benchmark::kMillisecond);
BENCHMARK(Tally_Reads)->Apply(kinds)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
