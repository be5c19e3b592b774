/*
 * Checks how the chart model stores points and turns them into drawable polygons, without a
 * window. Values go in through GraphAddPoint or straight into a line's Point vector; the tests
 * then read the Y range, line lengths, axis fields and the polygons of Band(). Where a band is
 * compared point by point, the calls run in a fixed order: CalculateCoordinates sets the scale,
 * SetFatherBorderWidth the content width, UpdateBand the polygons. A scrolled view also sets
 * HorizontalOffset first and calls SetTranslate before UpdateBand.
 */
#include <QTest>

#include "Velkin/ChartControls/GraphExModel.h"

namespace {

// Tests take a copy and change RightX where they need another scale. On a plot 800 wide, RightX =
// 800 gives one point per pixel, which keeps the expected numbers below easy to work out.
GraphExModel::AxisInput defaultAxis()
{
    GraphExModel::AxisInput in;
    in.RightX = 800;
    in.BottomY = -1000;
    in.TopY = 1000;
    in.IsYAxisAuto = true;
    return in;
}

// A model with one line named "a", laid out on a plot of the given size; the Y
// label panel is kept at its minimum so that ShowWidth is width - 40.
GraphExModel makeModel(double plotWidth = 850, double plotHeight = 400)
{
    // A measured text width of zero keeps the labels from widening the Y panel beyond its minimum
    // of 40. With the default size the view is 850 + 40 = 890 wide, leaving 850 for the plot. The
    // stub also avoids font metrics, which would differ between machines.
    GraphExModel m;
    m.MeasureText = [](const QString &) { return 0.0; };
    LineInfo l;
    l.Name = "a";
    m.AddLine(l, true);
    m.SetViewSize(plotWidth + 40, plotHeight);
    return m;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the test
// of the same name, which runs once per row. Each test builds its own model, so none depends on
// what another left behind.
class TestChartModel : public QObject
{
    Q_OBJECT
private slots:
    void yRange_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        // A single value has no span, so the range is opened by a margin around it. For the
        // positive rows this is a five-hundredth of the value: 5 / 500 = 0.01, 50 / 500 = 0.1, 500
        // / 500 = 1. The row for -500 expects 0.01 rather than a margin scaled to its size.
        QTest::newRow("5") << QList<double>{5} << 5.01 << 4.99;
        QTest::newRow("50") << QList<double>{50} << 50.1 << 49.9;
        QTest::newRow("500") << QList<double>{500} << 501.0 << 499.0;
        QTest::newRow("-500") << QList<double>{-500} << -499.99 << -500.01;
        // With two different values the margin is a fifth of the span on both sides: the span 10
        // gives 2, hence -2 to 12.
        QTest::newRow("0 then 10") << QList<double>{0, 10} << 12.0 << -2.0;
        // 11 is above the largest value so far but still below the shown top of 12, so the shown
        // range stays put instead of shifting with each small new peak.
        QTest::newRow("fits: 11 and 5 change nothing") << QList<double>{0, 10, 11, 5} << 12.0 << -2.0;
        // 13 passes the shown top of 12, so the range is worked out again from the span 0 to 13: a
        // fifth is 2.6, giving -2.6 to 15.6.
        QTest::newRow("13 widens") << QList<double>{0, 10, 13} << 15.6 << -2.6;
    }
    void yRange()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, top);
        QFETCH(double, bottom);
        GraphExModel m = makeModel();
        for (double v : values)
            QVERIFY(m.GraphAddPoint("a", v));
        // The margins are computed fractions, so the bounds are compared within a tolerance and
        // not for equality.
        QVERIFY(qAbs(m.axis.MaxYShow - top) < 1e-9);
        QVERIFY(qAbs(m.axis.MinYShow - bottom) < 1e-9);
    }

    void unknownLineDropped()
    {
        GraphExModel m = makeModel();
        QVERIFY(!m.GraphAddPoint("A", 1)); // names compare case-sensitively
        QCOMPARE(m.lines[0].Length(), 0);
        // The lowest double is the starting mark that a first value replaces. Finding it still
        // there shows that a refused value leaves the range alone as well as the line.
        QCOMPARE(m.axis.MaxY, std::numeric_limits<double>::lowest());
    }

    void trimming()
    {
        GraphExModel m = makeModel();
        LineInfo &l = m.lines[0];
        // The line is filled directly up to its limit, and each value equals its index, so the
        // front value after the trim tells how many points were dropped.
        l.Point.resize(GraphExModel::MaxPoints);
        for (int i = 0; i < GraphExModel::MaxPoints; ++i)
            l.Point[size_t(i)] = i;
        QVERIFY(m.GraphAddPoint("a", -1));
        QCOMPARE(l.Length(), GraphExModel::KeepPoints);
        QCOMPARE(l.Point.back(), -1.0);
        // The new point makes MaxPoints + 1, of which the newest KeepPoints stay. The first one
        // kept therefore had the index MaxPoints + 1 - KeepPoints.
        QCOMPARE(l.Point.front(), double(GraphExModel::MaxPoints - GraphExModel::KeepPoints + 1));
        // Trimmed in place: the line refills the storage it has, and never holds more.
        QVERIFY(l.Point.capacity() <= size_t(GraphExModel::PausedCap));
    }

    // Appending must not copy what a line holds: a long line's points stay where
    // they are, running through the trim, paused up to the paused cap.
    void longLineKeepsItsStorage_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("length");
        // Values 0 to MaxPoints + 1000 are MaxPoints + 1001 points. The one with value MaxPoints
        // sets off the trim to KeepPoints, and the 1000 after it are added on top.
        QTest::newRow("running, through the trim")
            << false << GraphExModel::MaxPoints + 1000 << GraphExModel::KeepPoints + 1000;
        // Counting starts at 0, so a last value of PausedCap - 1 fills the line exactly to the cap
        // and no point is refused.
        QTest::newRow("paused") << true << GraphExModel::PausedCap - 1 << GraphExModel::PausedCap;
    }
    void longLineKeepsItsStorage()
    {
        QFETCH(bool, paused);
        QFETCH(int, last);
        QFETCH(int, length);
        GraphExModel m = makeModel();
        const std::vector<double> &p = m.lines[0].Point;
        // The storage may still move while a line is short. The loop runs through the index
        // GrowOnceFrom, and the address is taken only after that, when the line should have made
        // its last growth.
        for (int i = 0; i <= GraphExModel::GrowOnceFrom; ++i)
            m.GraphAddPoint("a", i);
        m.SetPause(paused);
        const double *storage = p.data();
        for (int i = GraphExModel::GrowOnceFrom + 1; i <= last; ++i) {
            m.GraphAddPoint("a", i);
            if (p.data() != storage)
                QFAIL(qPrintable(QString("storage moved at point %1").arg(i)));
        }
        QCOMPARE(p.size(), size_t(length));
        QCOMPARE(p.back(), double(last));
    }

    void noTrimWhilePaused()
    {
        GraphExModel m = makeModel();
        LineInfo &l = m.lines[0];
        l.Point.assign(GraphExModel::MaxPoints, 1.0);
        m.SetPause(true);
        // Pausing records the length at that moment, which is what the paused view goes by while
        // new points still arrive behind it.
        QCOMPARE(l.PlaybackLength, GraphExModel::MaxPoints);
        QVERIFY(m.GraphAddPoint("a", 2));
        QVERIFY(m.GraphAddPoint("a", 3));
        QCOMPARE(l.Length(), GraphExModel::MaxPoints + 2);
        m.SetPause(false);
        QVERIFY(m.GraphAddPoint("a", 4));
        // The overdue trim happens at the first append after the pause, not in SetPause. It cuts
        // MaxPoints + 3 points down to KeepPoints in one go, however far the line has overrun.
        QCOMPARE(l.Length(), GraphExModel::KeepPoints);
        QCOMPARE(l.Point.back(), 4.0);
    }

    void pausedCap()
    {
        GraphExModel m = makeModel();
        LineInfo &l = m.lines[0];
        l.Point.assign(GraphExModel::PausedCap, 1.0);
        m.SetPause(true);
        // While paused nothing is trimmed, so a line at PausedCap can only refuse the point. The
        // false result tells the caller that it was not stored.
        QVERIFY(!m.GraphAddPoint("a", 2));
        QCOMPARE(l.Length(), GraphExModel::PausedCap);
    }

    void coordinates()
    {
        GraphExModel m = makeModel(850, 400);
        QVERIFY(m.CalculateCoordinates(defaultAxis()));
        // The requested 800 comes out as 850 on a plot 850 wide. Tests that count on one point per
        // pixel use a plot 800 wide, where the two agree.
        QCOMPARE(m.axis.CurrentXRight, 850.0);
        // Before any value the automatic range is -1000 .. 1000.
        QCOMPARE(m.axis.BaseYTop, 1000.0);
        QCOMPARE(m.axis.BaseYBottom, -1000.0);
        QCOMPARE(m.axis.ShowXLeft, 0.0);
        QCOMPARE(m.axis.ShowXRight, 850.0);
    }

    void degenerateInputKeepsCoordinates_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("rightX");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        // Each row spoils one condition and leaves the others valid: a plot side of 99, an X range
        // that is not positive, or a top that is not above the bottom.
        QTest::newRow("narrow plot") << 99.0 << 400.0 << 800.0 << -1.0 << 1.0;
        QTest::newRow("low plot") << 850.0 << 99.0 << 800.0 << -1.0 << 1.0;
        QTest::newRow("zero x range") << 850.0 << 400.0 << 0.0 << -1.0 << 1.0;
        QTest::newRow("negative x range") << 850.0 << 400.0 << -5.0 << -1.0 << 1.0;
        QTest::newRow("top equals bottom") << 850.0 << 400.0 << 800.0 << 1.0 << 1.0;
        QTest::newRow("top below bottom") << 850.0 << 400.0 << 800.0 << 2.0 << 1.0;
    }
    void degenerateInputKeepsCoordinates()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, rightX);
        QFETCH(double, bottom);
        QFETCH(double, top);
        GraphExModel m = makeModel();
        QVERIFY(m.CalculateCoordinates(defaultAxis()));
        // A copy taken after a valid calculation. A refused input must leave the old scale
        // standing, since a zero range or size would otherwise end up as a divisor in later
        // conversions.
        const CoordinatesType before = m.axis;
        m.SetViewSize(width + 40, height);
        GraphExModel::AxisInput in{rightX, bottom, top, false};
        QVERIFY(!m.CalculateCoordinates(in));
        QCOMPARE(m.axis.CurrentXRight, before.CurrentXRight);
        QCOMPARE(m.axis.CurrentYTop, before.CurrentYTop);
        m.UpdateBand();
        QVERIFY(m.Band().empty() || m.Band()[0].isEmpty());
    }

    void xRangeCapped()
    {
        GraphExModel m = makeModel(800, 400);
        GraphExModel::AxisInput in = defaultAxis();
        in.RightX = 1e12;
        QVERIFY(m.CalculateCoordinates(in));
        QCOMPARE(m.axis.BaseXRight, GraphExModel::MaxXRange);
    }

    // A short line starts at the left while it is the longest; beside a line of
    // 2,000 points it begins one X range before the right end.
    void bandAlignment()
    {
        GraphExModel m = makeModel(800, 400);
        for (int i = 0; i < 100; ++i)
            m.GraphAddPoint("a", i);
        QVERIFY(m.CalculateCoordinates(defaultAxis()));
        m.SetFatherBorderWidth();
        m.UpdateBand();
        QCOMPARE(m.lines[0].DrawStart, 0);
        QCOMPARE(m.Band()[0].size(), 100);
        QVERIFY(qAbs(m.Band()[0].first().x()) < 1e-9);

        LineInfo b;
        b.Name = "b";
        b.Point.assign(2000, 0.0);
        m.AddLine(b, true);
        m.SetFatherBorderWidth();
        // The content is as wide as the longest line, in points: 2000 from b, not the 100 of a.
        QCOMPARE(m.FatherBorderWidth, 2000.0);
        m.HorizontalOffset = m.EndOffset();
        QVERIFY(m.CalculateCoordinates(defaultAxis()));
        QVERIFY(m.SetTranslate());
        m.UpdateBand();
        // Band left edge in points; the short line starts at 2000 - 800.
        const double bandLeft = m.TranslateX * m.K();
        const QPolygonF &a = m.Band()[0];
        QVERIFY(!a.isEmpty());
        // Dividing by pixels per point turns the polygon's x back into points. Here the factor is
        // 800 / 800 = 1, and the line starts at 2000 - 800 = 1200.
        QVERIFY(qAbs(bandLeft + a.first().x() / (m.ShowWidth / m.Range()) - 1200) < 1e-6);
        // The long line's newest point sits at the right end of the content.
        const QPolygonF &bb = m.Band()[1];
        // Indexes start at 0, so the last of 2000 points lies at 1999.
        QVERIFY(qAbs((m.TranslateX + bb.last().x()) - (m.FatherBorderWidth - 1)) < 1e-6);
    }

    void constantSeriesIsFlat()
    {
        GraphExModel m = makeModel();
        for (int i = 0; i < 50; ++i)
            m.GraphAddPoint("a", 7);
        QVERIFY(m.CalculateCoordinates(defaultAxis()));
        m.SetFatherBorderWidth();
        m.UpdateBand();
        const QPolygonF &p = m.Band()[0];
        QCOMPARE(p.size(), 50);
        for (const QPointF &q : p)
            QCOMPARE(q.y(), p.first().y());
        // Equal values must not collapse the Y range to zero height; the margin around a single
        // value keeps the line strictly inside the plot.
        QVERIFY(p.first().y() > 0 && p.first().y() < m.ShowHeitht);
    }

    void samePixelPointsSkipped()
    {
        GraphExModel m = makeModel(800, 400);
        GraphExModel::AxisInput in = defaultAxis();
        in.RightX = 80; // ten pixels a point
        m.lines[0].Point = {1, 1.00001, 1.00002, 5};
        // Writing to Point directly bypasses GraphAddPoint, which would have updated the Y range,
        // so the range is fed by hand.
        m.SetMaxMinValue(-10);
        m.SetMaxMinValue(10);
        QVERIFY(m.CalculateCoordinates(in));
        m.SetFatherBorderWidth();
        m.UpdateBand();
        QCOMPARE(m.Band()[0].size(), 4); // ten pixels apart: nothing skipped
        // One hundred points per pixel: per-column runs keep min and max only.
        in.RightX = 80000;
        m.lines[0].Point.assign(80000, 0.0);
        // 80000 points on 800 pixels put 100 in each column, and each hundred gets one peak in its
        // middle.
        for (int i = 0; i < 80000; i += 100)
            m.lines[0].Point[size_t(i + 50)] = 5;
        QVERIFY(m.CalculateCoordinates(in));
        m.SetFatherBorderWidth();
        m.UpdateBand();
        const QPolygonF &p = m.Band()[0];
        // A minimum and a maximum for 800 columns make 1600 points, with 2 more allowed for the
        // ends. At least 78398 of the 80000 are then left out, well over the 70000 asked for
        // below.
        QVERIFY(p.size() <= 2 * 800 + 2);
        // Y grows downwards on screen, so the highest value has the smallest y.
        double top = 1e9;
        for (const QPointF &q : p)
            top = qMin(top, q.y());
        QCOMPARE(top, m.ConvertPointY(5)); // every peak survives
        QVERIFY(m.lostNb > 70000);
    }

    void pauseUsesPlaybackLength()
    {
        GraphExModel m = makeModel(800, 400);
        m.lines[0].Point.assign(1000, 1.0);
        LineInfo b;
        b.Name = "b";
        b.Point.assign(1500, 1.0);
        m.AddLine(b, false); // first, so the last line is the short one
        m.SetPause(true);
        // Line b grows from 1500 to 3000 points after the pause. The width must stay 1500, and the
        // new value 2 must not show up in the tip.
        m.lines[0].Point.resize(3000, 2.0);
        QVERIFY(m.CalculateCoordinates(defaultAxis()));
        QCOMPARE(m.SetFatherBorderWidth(), 1500.0);
        // The tip counts the frozen lengths: x=0 at the left end is index 0 of b.
        const auto tip = m.LineTipAt(0);
        QCOMPARE(tip.size(), size_t(2));
        QCOMPARE(tip[0].Text, QString("b  x = 0  y = 1.000"));
        // Line a is shorter and has no point at the left end, so the tip shows # for both numbers
        // instead of reading outside the line.
        QCOMPARE(tip[1].Text, QString("a  x = #  y = #"));
    }

    void formatCut_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Text is cut to five characters, not rounded: 3.14159 gives 3.141, and 12.5 is padded to
        // 12.50. A sign takes up one place, so -1.5 keeps two decimals, and 1234.5 loses its point
        // along with the decimals.
        QTest::newRow("3.14159") << 3.14159 << "3.141";
        QTest::newRow("12.5") << 12.5 << "12.50";
        QTest::newRow("123.456") << 123.456 << "123.4";
        QTest::newRow("1234.5") << 1234.5 << "1234";
        QTest::newRow("-1.5") << -1.5 << "-1.50";
        QTest::newRow("200") << 200.0 << "200.0";
    }
    void formatCut()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(GraphExModel::FormatCut(value), text);
    }

    void rulerDifference()
    {
        GraphExModel m = makeModel(800, 400);
        QVERIFY(m.CalculateCoordinates(defaultAxis()));
        // At one point per pixel, the 200 pixels between the two positions read as 200 points.
        QCOMPARE(m.RulerDX(200, 400), QString("200.0"));
    }

    void wheelZoomLimits()
    {
        GraphExModel m = makeModel();
        for (int i = 0; i < 10; ++i)
            m.WheelZoom(true, false, false);
        // Each wheel step multiplies the zoom by 0.95, so ten give about 0.599. Y stays at 1
        // because these calls zoom X alone.
        QVERIFY(qAbs(m.axis.ZoomX - std::pow(0.95, 10)) < 1e-12);
        QCOMPARE(m.axis.ZoomY, 1.0);
        for (int i = 0; i < 40; ++i)
            m.WheelZoom(true, false, false);
        // Fifty steps would give about 0.077. The floor of 0.1 is reached at the 45th step and
        // holds from there on.
        QCOMPARE(m.axis.ZoomX, 0.1);
    }

    void clearKeepsLines()
    {
        GraphExModel m = makeModel();
        m.GraphAddPoint("a", 3);
        m.SetPause(true);
        m.GraphClear();
        QCOMPARE(m.lines.size(), size_t(1));
        QCOMPARE(m.lines[0].Length(), 0);
        // Clearing during a pause must reset the frozen length too; a stale one would point past
        // the end of the emptied line.
        QCOMPARE(m.lines[0].PlaybackLength, 0);
    }
};

// Runs the tests without creating an application object. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestChartModel)
#include "tst_chartmodel.moc"
