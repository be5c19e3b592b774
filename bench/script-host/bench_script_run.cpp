// What one receive-script run costs the GUI thread: a harmless script that keeps
// a counter and writes what it got to the view, on 256 bytes of received text.
#include "script-host/ChakraHost.h"
#include "script-host/ScriptTerminal.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Times repeated runs of one script on a single ChakraHost, with a terminal standing in for the
// page that only adds up the characters written, so the total after the loop shows whether the
// runs' output got through.
class CountingTerminal : public ScriptTerminal
{
public:
    void WriteToReciveBox(const QString &text, const QString &) override { written += text.size(); }
    void JsSendString(const QString &, bool) override {}
    bool IsHexDisplay() const override { return false; }
    qint64 written = 0;
};

void BM_ReceiveRun(benchmark::State &state)
{
    ChakraHost host;
    if (host.init() != QLatin1String("NoError")) {
        state.SkipWithError("the script host did not start");
        return;
    }
    host.InitNativeApi();
    CountingTerminal page;
    ChakraHost::SetUartPage(&page);
    // On a first run the hoisted n is undefined, so the typeof test picks 1 instead of giving NaN.
    const QString script = QStringLiteral("var n = typeof n === 'number' ? n + 1 : 1; receive.write(receive.get());");
    const QString text(256, QLatin1Char('x'));
    for (auto _ : state) {
        // Reset for each run, so an earlier success cannot hide a failure.
        bool ok = false;
        host.runScript(script, text, &ok);
        if (!ok) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    // The page is a local, so its pointer must be withdrawn before it goes out of scope.
    ChakraHost::SetUartPage(nullptr);
    // 1000 iterations must give 256,000 characters.
    if (page.written != qint64(state.iterations()) * text.size())
        state.SkipWithError("not every write arrived");
}
BENCHMARK(BM_ReceiveRun)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
