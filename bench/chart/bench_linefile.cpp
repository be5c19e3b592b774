// Opening a chart whose line file holds many lines: the file is read, the panel
// lists the lines and the chart builds them and shows itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/foundation/AppConfig.h"

namespace {

// Writes a JSON array of uniform line entries into a temporary data folder, then times a GraphEx
// from construction through its first processed events and its destruction. The folder is set
// before the file is written, because the path comes from AppConfig, and both come before the
// chart exists.
void writeLineFile(int lines)
{
    QByteArray text = "[";
    for (int i = 0; i < lines; ++i) {
        // The comma precedes each entry but the first: 2 lines give [{...},{...}], 0 lines give
        // [].
        if (i)
            text += ',';
        text += "{\"name\":\"line" + QByteArray::number(i)
                + "\",\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"#FFFFFF00\",\"wavetype\":\"YT\"}";
    }
    text += ']';
    QFile f(QDir(AppConfig::LocalFolder()).filePath("GraphLineConfig.json"));
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

void ensureApplication()
{
    // QApplication keeps references to argc and argv, so they must live as long as the
    // application.
    static int argc = 1;
    static char name[] = "bench_linefile";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

void OpenChart(benchmark::State &state)
{
    ensureApplication();
    QTemporaryDir data;
    AppConfig::SetFolder(data.path());
    writeLineFile(int(state.range(0)));
    for (auto _ : state) {
        GraphEx g;
        g.resize(900, 500);
        g.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(g.GraphLinesCount());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(OpenChart)->Arg(200)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
