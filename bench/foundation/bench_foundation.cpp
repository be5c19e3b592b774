// Receive-road budget of the conversions: decoding and hexadecimal text over
// 256-byte reads, as the link delivers them, each beside the Qt way of doing the
// same in the same run; and the hexadecimal filter on a long paste.
//
// Ratios printed at the end are ours over Qt's throughput (above 1: faster),
// from the best of the repetitions of each case; MB/s is 10^6 bytes per second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextCursor>

#include <cstdio>
#include <map>
#include <string>

#include "Velkin/foundation/ByteStreamDecoder.h"
#include "Velkin/foundation/TextBoxEx.h"
#include "Velkin/foundation/TypeExtension.h"

namespace {

constexpr qsizetype kReadSize = 256;
constexpr qsizetype kCorpusChars = 512 * 1024;

// Mixed text as a device might send it: names, numbers, Chinese captions.
QString corpusText()
{
    const QString line = QStringLiteral("温度=21.5, hum=40, 状态=运行 OK; 电压 3.30V 电流 0.125A\r\n");
    QString text;
    while (text.size() < kCorpusChars)
        text += line;
    return text;
}

const QByteArray &corpus(const Encoding &encoding)
{
    static std::map<int, QByteArray> cache;
    QByteArray &bytes = cache[int(encoding.GetKind())];
    if (bytes.isEmpty())
        bytes = encoding.GetBytes(corpusText());
    return bytes;
}

template<typename Decode> void decodeInReads(benchmark::State &state, const QByteArray &bytes, Decode decode)
{
    for (auto _ : state) {
        qsizetype chars = 0;
        for (qsizetype off = 0; off < bytes.size(); off += kReadSize) {
            const qsizetype n = std::min(kReadSize, bytes.size() - off);
            chars += decode(bytes.constData() + off, n).size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void Decode_Ours(benchmark::State &state, Encoding encoding)
{
    ByteStreamDecoder decoder;
    decodeInReads(state, corpus(encoding), [&](const char *p, qsizetype n) {
        return decoder.Decode(p, n, encoding);
    });
}

void Decode_QStringDecoder(benchmark::State &state, Encoding encoding, const char *qtName)
{
    QStringDecoder decoder(qtName);
    if (!decoder.isValid()) {
        state.SkipWithError("Qt has no decoder of that name");
        return;
    }
    decodeInReads(state, corpus(encoding), [&](const char *p, qsizetype n) {
        return QString(decoder(QByteArrayView(p, n)));
    });
}

void Hex_Ours(benchmark::State &state)
{
    decodeInReads(state, corpus(Encoding::UTF8()), [](const char *p, qsizetype n) {
        return TypeExtension::ToHexString(p, n);
    });
}

void Hex_QByteArrayToHex(benchmark::State &state)
{
    decodeInReads(state, corpus(Encoding::UTF8()), [](const char *p, qsizetype n) {
        QByteArray hex = QByteArray::fromRawData(p, n).toHex(' ').toUpper();
        hex.append(' ');
        return QString::fromLatin1(hex);
    });
}

// A 30,000-character paste into the hexadecimal send box with the filters on
// text change; 30,000 forbidden characters behind a short legal text.
void pasteInto(benchmark::State &state, bool filtered)
{
    QPlainTextEdit edit;
    if (filtered)
        QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit, [&edit] {
            TextBoxEx::CheckHexString(&edit);
            TextBoxEx::AppendSpaces(&edit);
        });
    const QString paste(30000, u'x');
    for (auto _ : state) {
        edit.setPlainText(QStringLiteral("0A 1"));
        QTextCursor end = edit.textCursor();
        end.movePosition(QTextCursor::End);
        edit.setTextCursor(end);
        edit.textCursor().insertText(paste);
        benchmark::DoNotOptimize(edit.document()->characterCount());
    }
}

void HexPaste_Filtered(benchmark::State &state) { pasteInto(state, true); }
void HexPaste_QPlainTextEdit(benchmark::State &state) { pasteInto(state, false); }

// Repeated, best of five kept, so that load from other processes on the machine
// does not decide the ratios.
constexpr int kRepeats = 5;
BENCHMARK_CAPTURE(Decode_Ours, utf8, Encoding::UTF8())->Repetitions(kRepeats);
BENCHMARK_CAPTURE(Decode_QStringDecoder, utf8, Encoding::UTF8(), "UTF-8")->Repetitions(kRepeats);
BENCHMARK_CAPTURE(Decode_Ours, gb2312, Encoding::GB2312())->Repetitions(kRepeats);
BENCHMARK_CAPTURE(Decode_QStringDecoder, gb2312, Encoding::GB2312(), "windows-936")->Repetitions(kRepeats);
BENCHMARK(Hex_Ours)->Repetitions(kRepeats);
BENCHMARK(Hex_QByteArrayToHex)->Repetitions(kRepeats);
BENCHMARK(HexPaste_Filtered)->Unit(benchmark::kMillisecond)->Repetitions(kRepeats);
BENCHMARK(HexPaste_QPlainTextEdit)->Unit(benchmark::kMillisecond)->Repetitions(kRepeats);

// Prints, after the usual table, each of our cases against its Qt baseline.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            std::string name = run.benchmark_name();
            const size_t repeats = name.find("/repeats:");
            if (repeats != std::string::npos)
                name.erase(repeats);
            const double seconds = run.GetAdjustedRealTime();
            auto [it, fresh] = m_seconds.try_emplace(name, seconds);
            if (!fresh && seconds >= it->second)
                continue;
            it->second = seconds;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end())
                m_rate[name] = rate->second.value;
        }
    }

    void PrintRatios() const
    {
        const std::pair<const char *, const char *> pairs[] = {
            {"Decode_Ours/utf8", "Decode_QStringDecoder/utf8"},
            {"Decode_Ours/gb2312", "Decode_QStringDecoder/gb2312"},
            {"Hex_Ours", "Hex_QByteArrayToHex"},
            {"HexPaste_Filtered", "HexPaste_QPlainTextEdit"},
        };
        std::printf("\n%-22s %10s %10s %8s\n", "case", "ours MB/s", "Qt MB/s", "ratio");
        for (const auto &[ours, qt] : pairs) {
            const auto a = m_seconds.find(ours);
            const auto b = m_seconds.find(qt);
            if (a == m_seconds.end() || b == m_seconds.end())
                continue;
            const double ratio = b->second / a->second; // same work per iteration
            const auto ra = m_rate.find(ours);
            const auto rb = m_rate.find(qt);
            if (ra != m_rate.end() && rb != m_rate.end())
                std::printf("%-22s %10.1f %10.1f %8.2f\n", ours, ra->second / 1e6,
                            rb->second / 1e6, ratio);
            else
                std::printf("%-22s %8.2fms %8.2fms %8.2f  (time per paste)\n", ours, a->second,
                            b->second, ratio);
        }
    }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_rate;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
