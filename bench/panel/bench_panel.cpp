// The multi-command panel against the plain Qt way of showing 600 editable rows:
// a QListWidget holding one row widget per item (setItemWidget), each with the
// same children as a panel row. Reported: the time from construction until the
// rows are on screen (all 600 filled from the settings), and the time of one
// scroll step by a page, painted. Ratios at the end compare the two from the
// same run.

#include <benchmark/benchmark.h>

#include "UserControls/ExCommandControl.h"
#include "UserControls/ExCommandListView.h"
#include "UserControls/ExCommands.h"
#include "Velkin/foundation/AppConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVariantMap>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times two ways of opening 600 rows and of scrolling them. The panel cases write the settings
// first and wait until 600 rows exist, while the list cases build their row widgets directly. Each
// case reports its own time to the benchmark library and leaves a figure in milliseconds in
// g_results, which main reads after the runs, so the key strings must match on both sides.
std::map<std::string, double> g_results;
const QSize kSize(700, 600);

void seedSettings()
{
    // Static, so the folder outlives the call and stays in place while panels use it; a second
    // call writes the same values again.
    static QTemporaryDir dir;
    AppConfig::SetFolder(dir.path());
    QVariantMap values;
    for (int i = 1; i <= 600; ++i) {
        const QString n = QString::number(i);
        values.insert(ExCommands::KeyText(n), QStringLiteral("AT+CMD%1=1,2,3").arg(i));
        // Only multiples of three carry a note: row 3 gets "note 3", row 4 an empty string.
        values.insert(ExCommands::KeyNotes(n), i % 3 ? QString() : QStringLiteral("note %1").arg(i));
        values.insert(ExCommands::KeyHexSend(n), false);
        values.insert(ExCommands::KeyIsCRLF(n), i % 2 == 0);
    }
    AppConfig::SaveMany(values);
}

// The row is returned without a parent; callers pass it to setItemWidget, which hands ownership to
// the list. The layout makes w the parent of the other widgets, so deleting the row frees them
// too.
QWidget *plainRow(int i)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(4, 1, 4, 1);
    l->addWidget(new QCheckBox);
    l->addWidget(new QCheckBox);
    l->addWidget(new QPushButton(QString::number(i)));
    l->addWidget(new QLineEdit(QStringLiteral("AT+CMD%1=1,2,3").arg(i)), 1);
    l->addWidget(new QLabel(i % 3 ? QString() : QStringLiteral("note %1").arg(i)));
    return w;
}

void Open_Panel(benchmark::State &state)
{
    seedSettings();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto panel = std::make_unique<ExCommandControl>();
        QEventLoop loop;
        QObject::connect(panel.get(), &ExCommandControl::RowsLoaded, &loop, &QEventLoop::quit);
        // The loop runs only while rows are still missing: a RowsLoaded emitted before the connect
        // would never end it.
        if (panel->listExCommand().size() != 600)
            loop.exec();
        panel->resize(kSize);
        panel->show();
        QApplication::processEvents();
        // Grabbing renders the widget into a pixmap, which puts a complete paint inside the timed
        // span.
        panel->grab();
        // Read before the panel is destroyed, so teardown is not counted.
        const double secs = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(secs);
        total += secs;
    }
    // Mean in milliseconds: 5 iterations adding up to 0.4 s give 80.
    g_results["open/panel"] = total / double(state.iterations()) * 1000;
}

void Open_QListWidget(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QListWidget list;
        for (int i = 1; i <= 600; ++i) {
            auto *item = new QListWidgetItem(&list);
            QWidget *row = plainRow(i);
            // The list sizes an item by its own hint, not by the widget set on it, so the row's
            // hint is copied over.
            item->setSizeHint(row->sizeHint());
            list.setItemWidget(item, row);
        }
        list.resize(kSize);
        list.show();
        QApplication::processEvents();
        list.grab();
        const double secs = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(secs);
        total += secs;
    }
    g_results["open/qt"] = total / double(state.iterations()) * 1000;
}

// One page down, painted, until the end and back to the top.
template<typename View> double scrollThrough(View *view, QWidget *painted)
{
    QScrollBar *bar = view->verticalScrollBar();
    int steps = 0;
    QElapsedTimer t;
    t.start();
    // With a maximum of 1000 and a page step of 300 the stops are 0, 300, 600 and 900, so the time
    // is divided by 4. The page step must be above zero for the loop to end. Starting from 0
    // returns a repeated call to the top.
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep(), ++steps) {
        bar->setValue(v);
        painted->grab();
    }
    return t.nsecsElapsed() / 1e6 / std::max(1, steps);
}

void Scroll_Panel(benchmark::State &state)
{
    seedSettings();
    auto panel = std::make_unique<ExCommandControl>();
    QEventLoop loop;
    QObject::connect(panel.get(), &ExCommandControl::RowsLoaded, &loop, &QEventLoop::quit);
    if (panel->listExCommand().size() != 600)
        loop.exec();
    panel->resize(kSize);
    panel->show();
    QApplication::processEvents();
    double perStep = 0;
    for (auto _ : state) {
        // The panel is built once, outside the loop, so later passes scroll a view that has
        // already been scrolled through.
        perStep = scrollThrough(panel->listView, panel->listView->viewport());
        // The iteration time is that of one step, not of the whole pass, converted from
        // milliseconds to seconds.
        state.SetIterationTime(perStep / 1000);
    }
    // Holds the last iteration's value, where the open cases store a mean.
    g_results["scroll/panel"] = perStep;
    state.counters["widgets"] = panel->listView->WidgetCount();
}

void Scroll_QListWidget(benchmark::State &state)
{
    QListWidget list;
    for (int i = 1; i <= 600; ++i) {
        auto *item = new QListWidgetItem(&list);
        QWidget *row = plainRow(i);
        item->setSizeHint(row->sizeHint());
        list.setItemWidget(item, row);
    }
    // Makes the scroll bar count pixels instead of items, so a page step is a distance in pixels.
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.resize(kSize);
    list.show();
    QApplication::processEvents();
    double perStep = 0;
    for (auto _ : state) {
        perStep = scrollThrough(&list, list.viewport());
        state.SetIterationTime(perStep / 1000);
    }
    g_results["scroll/qt"] = perStep;
}

} // namespace

// Manual time makes the library use the values given to SetIterationTime instead of its own clock.
BENCHMARK(Open_Panel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Open_QListWidget)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Scroll_Panel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Scroll_QListWidget)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform plugin while being constructed; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A case left out by a filter reads as 0 from the map, and the ratio is then 0 instead of a
    // division by zero. Otherwise 400 ms against our 80 ms gives 5.0.
    const auto ratio = [](double theirs, double ours) { return ours > 0 ? theirs / ours : 0.0; };
    std::printf("\nopen with 600 rows on screen: panel %.1f ms, QListWidget with row widgets %.1f ms: %.1fx\n",
                g_results["open/panel"], g_results["open/qt"], ratio(g_results["open/qt"], g_results["open/panel"]));
    std::printf("one page of scrolling, painted: panel %.2f ms, QListWidget with row widgets %.2f ms: %.1fx\n",
                g_results["scroll/panel"], g_results["scroll/qt"],
                ratio(g_results["scroll/qt"], g_results["scroll/panel"]));
    return 0;
}
