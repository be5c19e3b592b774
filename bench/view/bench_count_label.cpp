// The terminal page's byte counter painted with a new count each time, as it is
// at every frame of a stream: CountLabel against a plain QLabel (what the
// counter was), each rendered into an image of its size.

#include <benchmark/benchmark.h>

#include "View/CountLabel.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

namespace {

template<typename Label>
void paintNewCounts(benchmark::State &state, Label &label, void (*setCount)(Label &, quint64))
{
    label.setAutoFillBackground(true);
    quint64 count = 1'000'000;
    setCount(label, count);
    label.setFixedSize(label.sizeHint());
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        count += 1153;
        setCount(label, count);
        label.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_NewCount_CountLabel(benchmark::State &state)
{
    CountLabel label;
    paintNewCounts<CountLabel>(state, label, [](CountLabel &l, quint64 v) { l.SetCount(v); });
}

void BM_NewCount_QLabel(benchmark::State &state)
{
    QLabel label;
    paintNewCounts<QLabel>(state, label, [](QLabel &l, quint64 v) { l.setText(QString::number(v)); });
}

} // namespace

BENCHMARK(BM_NewCount_CountLabel);
BENCHMARK(BM_NewCount_QLabel);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
