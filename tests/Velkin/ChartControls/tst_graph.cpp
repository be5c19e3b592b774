/*
 * Checks the chart at three levels: the arithmetic that turns axis sizes into scales, labels and
 * index ranges, the named lines kept by Graph, and the pixels that come out. The arithmetic tests
 * pass AxisConfig and LineData straight to GraphGeometry, without a widget. The drawing tests
 * render the curves layer into an image through drawCurves and look for colours there. The
 * playback test shows a real window, since it reads the scroll bar's visibility and the ranges
 * that painting leaves in the lines.
 */
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "Velkin/ChartControls/Graph.h"
#include "Velkin/ChartControls/GraphCanvas.h"
#include "Velkin/ChartControls/GraphGeometry.h"

using GraphGeometry::Label;

namespace {

// A sawtooth that restarts every 50 points: point 53 is (53, y0 + 3). With y0 at 0 it stays inside
// the default Y axis of 500 however large n is.
QList<QPointF> ramp(int n, double y0 = 0)
{
    QList<QPointF> points;
    for (int i = 0; i < n; ++i)
        points.append(QPointF(i, y0 + i % 50));
    return points;
}

// The tolerance applies to the sum of the three channel differences, and alpha is ignored: 13 off
// in each channel makes 39 and counts, 14 makes 42 and does not.
int countColor(const QImage &image, QColor c, int tolerance = 40)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue())
                < tolerance)
                ++n;
        }
    return n;
}

// The curves layer alone, drawn on a plot of the given size.
QImage drawCurves(Graph &g, QSize plot)
{
    // Both panels get the plot size by hand, so coordinates worked out for a 600 by 400 plot hold
    // without the graph being shown.
    g.GraphPanel()->resize(plot);
    g.YTPanel()->resize(plot);
    QImage image(plot, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    g.YTPanel()->Render(p);
    return image;
}

} // namespace

class TestGraph : public QObject
{
    Q_OBJECT

private slots:
    void scale_data()
    {
        QTest::addColumn<QSizeF>("plane");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPointF>("axis");
        QTest::addColumn<QPointF>("k");
        QTest::addColumn<int>("maxX");
        QTest::addColumn<int>("maxY");
        // The axis is fitted into whole blocks of 100 pixels: 1230 pixels hold 12, so K.X is 1200
        // / 500 = 2.4, and MaxX is 1230 / 2.4 = 512.5, cut to 512. Mode 0 has zero in the middle,
        // so 400 pixels cover -500 to 500 and K.Y is 400 / 1000 = 0.4.
        QTest::newRow("defaults, 1230 wide") << QSizeF(1230, 400) << 0 << QPointF(500, 500) << QPointF(2.4, 0.4)
                                             << 512 << 500;
        // With zero at the bottom the whole height serves 0 to 500, so K.Y doubles to 400 / 500 =
        // 0.8.
        QTest::newRow("origin at the bottom") << QSizeF(1230, 400) << 1 << QPointF(500, 500)
                                              << QPointF(2.4, 0.8) << 512 << 500;
        QTest::newRow("unknown mode") << QSizeF(1230, 400) << 7 << QPointF(500, 500) << QPointF(2.4, 0.8) << 512
                                      << 0;
        // Too small for one block of cells: no scale, and nothing divides by it.
        QTest::newRow("narrow plot") << QSizeF(99, 400) << 0 << QPointF(500, 500) << QPointF(0, 0.4) << 0 << 500;
        QTest::newRow("low plot") << QSizeF(1230, 99) << 0 << QPointF(500, 500) << QPointF(2.4, 0) << 512 << 0;
        QTest::newRow("empty plot") << QSizeF(0, 0) << 0 << QPointF(500, 500) << QPointF(0, 0) << 0 << 0;
        // A bad size on one axis zeroes both scales, whereas a plot too small in one direction
        // loses that direction's scale alone.
        QTest::newRow("zero axis") << QSizeF(1230, 400) << 0 << QPointF(0, 500) << QPointF(0, 0) << 0 << 0;
        QTest::newRow("NaN axis") << QSizeF(1230, 400) << 0 << QPointF(500, qQNaN()) << QPointF(0, 0) << 0 << 0;
    }
    void scale()
    {
        QFETCH(QSizeF, plane);
        QFETCH(int, mode);
        QFETCH(QPointF, axis);
        QFETCH(QPointF, k);
        QFETCH(int, maxX);
        QFETCH(int, maxY);
        AxisConfig c;
        c.YAxisMode = mode;
        c.AxisSize = axis;
        c.InitConfigK(plane.width(), plane.height());
        QCOMPARE(c.K, k);
        QCOMPARE(c.MaxX(), maxX);
        QCOMPARE(c.MaxY(), maxY);
    }

    void drawRange_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("playback");
        QTest::addColumn<int>("playbackLength");
        QTest::addColumn<int>("maxCounter");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("shift");
        // MaxX is 512 on the 1230-pixel plot.
        QTest::newRow("short line from the left edge") << 100 << false << 0 << 0 << 0 << 0 << 100 << 0;
        QTest::newRow("long line: newest 512, newest included") << 2000 << false << 0 << 0 << 0 << 1488 << 2000 << 0;
        QTest::newRow("empty line") << 0 << false << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("playback at the end, longest") << 1000 << true << 1000 << 1000 << 488 << 488 << 1000 << 0;
        // Playback aligns lines at their ends: of 1000 places, a line of 400 points takes 600 to
        // 999. The view starts at 488, so the first point is shifted by 600 - 488 = 112 and the
        // last lands at 399 + 112 = 511, the right edge.
        QTest::newRow("playback at the end, shorter") << 400 << true << 400 << 1000 << 488 << 0 << 400 << 112;
        QTest::newRow("playback at the start, shorter ends before view") << 400 << true << 400 << 1000 << 0 << 0
                                                                         << 0 << 0;
        QTest::newRow("playback: points added meanwhile stay hidden") << 1200 << true << 1000 << 1000 << 488 << 488
                                                                      << 1000 << 0;
    }
    void drawRange()
    {
        QFETCH(int, points);
        QFETCH(bool, playback);
        QFETCH(int, playbackLength);
        QFETCH(int, maxCounter);
        QFETCH(int, start);
        QFETCH(int, first);
        QFETCH(int, end);
        QFETCH(int, shift);
        AxisConfig c;
        c.InitConfigK(1230, 400);
        LineData line;
        for (int i = 0; i < points; ++i)
            line.Point.push_back(QPointF(i, i));
        line.PlaybackLength = playbackLength;
        PlaybackType pb{maxCounter, start};
        GraphGeometry::SetDrawRange(line, c, pb, playback);
        const auto span = GraphGeometry::DrawSpan(line);
        QCOMPARE(span.IsEmpty() ? 0 : span.first, first);
        QCOMPARE(span.IsEmpty() ? 0 : span.end, end);
        QCOMPARE(span.IsEmpty() ? 0 : span.shift, shift);
        // The two playback lines of 1000 and 400 points end on the same X position.
        if (!span.IsEmpty())
            QVERIFY(span.end - 1 - span.first + span.shift <= c.MaxX() - 1);
    }

    void labels()
    {
        AxisConfig c;
        // Mode 0 on 400 pixels: 4 blocks of 5 rows each way.
        const QList<Label> y0 = GraphGeometry::YLabels(400, c);
        QCOMPARE(y0.first(), (Label{"500", 0}));
        QCOMPARE(y0.count(Label{"0", 200}), 1);
        QCOMPARE(y0.last(), (Label{"-500", 400}));
        QCOMPARE(y0.size(), 9);
        c.YAxisMode = 1;
        const QList<Label> y1 = GraphGeometry::YLabels(400, c);
        // The bottom edge has no label in mode 1, so the list starts one step up, at 350, and ends
        // at 0. A step of 50 pixels is worth 50 / 0.8 = 62.5, which makes the second label 125.
        QCOMPARE(y1.size(), 8);
        QCOMPARE(y1.first().pos, 350.0);
        QCOMPARE(y1[1], (Label{"125", 300}));
        QCOMPARE(y1.last(), (Label{"500", 0}));
        c.AxisSize = QPointF(50, 5);
        // 250 pixels hold two whole blocks, which take the full axis of 50; the remaining 50
        // pixels carry no label.
        QCOMPARE(GraphGeometry::XLabels(250, c),
                 (QList<Label>{{"0", 0}, {"25.0", 100}, {"50.0", 200}}));
        // Canvases too small for one block still get their zero, and nothing else.
        QCOMPARE(GraphGeometry::XLabels(50, c), (QList<Label>{{"0", 0}}));
        c.YAxisMode = 0;
        QCOMPARE(GraphGeometry::YLabels(20, c), (QList<Label>{{"0.0", 10}}));
        // Cells of no size would mean endless label steps; one label must come back each way.
        c.Spacing = QPointF(0, 0);
        QCOMPARE(GraphGeometry::XLabels(250, c).size(), 1);
        QCOMPARE(GraphGeometry::YLabels(400, c).size(), 1);
    }

    void linesByName()
    {
        Graph g;
        QSignalSpy changed(&g, &Graph::LinesChanged);
        // Alpha 0 would make the line invisible; it is stored with alpha 240 instead.
        g.GraphAddLine("a", LineViewMode::YT, LineStyle::Line, QColor(255, 0, 0, 0), 2);
        g.GraphAddLine("A", LineViewMode::YT, LineStyle::Line, Qt::blue, 1);
        g.GraphAddLine("a", LineViewMode::YT, LineStyle::Dot, Qt::green, 1);
        QCOMPARE(g.Lines()[0].Color().alpha(), 240);
        // Names may repeat and are compared with case. Points go to the first line that matches,
        // and those for an unknown name are dropped.
        g.GraphAddPoint("a", QPointF(0, 1));
        g.GraphAddPoint("nobody", QPointF(0, 1));
        g.GraphAddPoint("A", {QPointF(0, 1), QPointF(1, qInf()), QPointF(2, qQNaN()), QPointF(3, 4)});
        QCOMPARE(g.Lines()[0].Count(), 1);
        QCOMPARE(g.Lines()[1].Count(), 2);
        QCOMPARE(g.Lines()[2].Count(), 0);
        QCOMPARE(g.GraphGetMaxLineCounter(), 2);
        // One line goes, the first of that name, which moves the dotted "a" from index 2 to 1.
        g.GraphDeleteLine("a");
        QCOMPARE(g.GraphLinesCount(), 2);
        QCOMPARE(g.Lines()[1].Style, LineStyle::Dot);
        g.GraphClear();
        QCOMPARE(g.GraphGetMaxLineCounter(), 0);
        g.GraphDeleteAll();
        QCOMPARE(g.GraphLinesCount(), 0);
        // Three adds, one delete and the delete of all make 5; adding points and clearing them
        // emit nothing.
        QCOMPARE(changed.count(), 5);
    }

    void axisSize_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("taken");
        QTest::newRow("normal") << 80.0 << 5.0 << true;
        QTest::newRow("zero x") << 0.0 << 5.0 << false;
        QTest::newRow("negative y") << 80.0 << -5.0 << false;
        QTest::newRow("infinite") << qInf() << 5.0 << false;
        QTest::newRow("NaN") << 80.0 << qQNaN() << false;
    }
    void axisSize()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, taken);
        Graph g;
        // A refused pair changes neither axis, even when one of its values is good, so both still
        // read the default 500.
        QCOMPARE(g.GraphSetAxisSize(x, y), taken);
        QCOMPARE(g.GraphGetXAxisSize(), taken ? x : 500.0);
        QCOMPARE(g.GraphGetYAxisSize(), taken ? y : 500.0);
    }

    // Each style puts its colour on the plot; a constant series draws flat.
    void drawsStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("mode");
        QTest::newRow("line") << int(LineStyle::Line) << 0;
        QTest::newRow("dot") << int(LineStyle::Dot) << 0;
        QTest::newRow("bar") << int(LineStyle::Bar) << 1;
    }
    void drawsStyles()
    {
        QFETCH(int, style);
        QFETCH(int, mode);
        Graph g;
        g.GraphYAxisMode(mode);
        g.GraphAddLine("t", LineViewMode::YT, LineStyle(style), Qt::red, 3);
        // All 200 points have X 0, yet the curve must cross column 50: a YT line is placed by the
        // order of its points. At 600 / 500 = 1.2 pixels a step it ends near column 239.
        g.GraphAddPoint("t", QList<QPointF>(200, QPointF(0, 100)));
        g.GraphAddLine("xy", LineViewMode::XY, LineStyle::Line, Qt::green, 3);
        g.GraphAddPoint("xy", ramp(300));
        const QImage image = drawCurves(g, QSize(600, 400));
        QVERIFY(countColor(image, Qt::red) > 100);
        QCOMPARE(countColor(image, Qt::green), 0);
        // Flat at 100: K.Y is 0.4 from the middle (mode 0) or 0.8 from the bottom (mode 1).
        const int rowY = mode == 0 ? 200 - 40 : 400 - 80;
        QVERIFY(image.pixelColor(50, rowY).red() > 150);
        // Row 390 lies between the bar's curve at row 320 and the bottom of the plot; the low
        // threshold leaves room for a faint fill.
        if (style == int(LineStyle::Bar))
            QVERIFY(image.pixelColor(50, 390).red() > 20); // the filled area below
        else
            QCOMPARE(image.pixelColor(50, 300).red(), 0);
    }

    // Tiny, empty and unusable plots draw nothing and do not crash.
    void degeneratePlots()
    {
        Graph g;
        g.GraphAddLine("t", LineViewMode::YT, LineStyle::Bar, Qt::red, 3);
        g.GraphAddPoint("t", ramp(1000));
        QCOMPARE(countColor(drawCurves(g, QSize(60, 400)), Qt::red), 0);
        QCOMPARE(countColor(drawCurves(g, QSize(1, 1)), Qt::red), 0);
        g.Config.Spacing = QPointF(0, 0);
        QCOMPARE(countColor(drawCurves(g, QSize(600, 400)), Qt::red), 0);
        g.Config.Spacing = QPointF(10, 10);
        g.resize(30, 30);
        QVERIFY(!g.grab().isNull());
        g.Dispose();
        g.resize(600, 400);
        QVERIFY(!g.grab().isNull());
    }

    void playback()
    {
        Graph g;
        g.resize(800, 400);
        g.GraphAddLine("long", LineViewMode::YT, LineStyle::Line, Qt::red, 1);
        g.GraphAddLine("short", LineViewMode::YT, LineStyle::Line, Qt::blue, 1);
        g.GraphAddPoint("long", ramp(1000));
        g.GraphAddPoint("short", ramp(400));
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.SetIsPlayback(true);
        QVERIFY(g.ScrollViewerPlayback()->isVisible());
        QCOMPARE(g.PlayBack.MaxCounter, 1000);
        QCOMPARE(g.ScrollViewerPlayback()->value(), g.ScrollViewerPlayback()->maximum());
        QCOMPARE(g.BorderPlaybackWidth(), 1000 * g.Config.K.x());
        // Painting sets DrawStart and DrawEnd, so the view has to be grabbed after each change
        // before they are read.
        g.grab();
        // This must refer to the graph's own list, as later grabs are read through it. A line
        // shorter than the view can match the longer one's range only by starting before its first
        // point: with 512 places shown, 1000 - 488 equals 400 - (-112).
        const auto &lines = g.Lines();
        // Both lines end at the same screen position.
        QCOMPARE(lines[0].DrawEnd - lines[0].DrawStart, lines[1].DrawEnd - lines[1].DrawStart);
        // Points added during playback do not move the view.
        g.GraphAddPoint("long", ramp(300));
        g.GraphRefresh();
        g.grab();
        QCOMPARE(lines[0].DrawEnd, 1000);
        // The bar's value reaches PlayBack.Start within this call; no pass of the event loop is
        // needed.
        g.ScrollViewerPlayback()->setValue(0);
        QCOMPARE(g.PlayBack.Start, 0);
        g.grab();
        QCOMPARE(lines[0].DrawStart, 0);
        g.SetIsPlayback(false);
        QVERIFY(!g.ScrollViewerPlayback()->isVisible());
        g.grab();
        QCOMPARE(lines[0].DrawEnd, 1300);
    }
};

QTEST_MAIN(TestGraph)
#include "tst_graph.moc"
