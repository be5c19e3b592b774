#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <thread>

#include "AllocationCount.h"
#include "PtyPair.h"
#include "TestEnv.h"
#include "View/ChartPage.h"
#include "View/ChartPageAided.h"
#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/ChartControls/GraphEx/GraphExConfigView.h"
#include "Velkin/ChartControls/GraphEx/GraphExPlot.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/ReadBytesEventArgs.h"
#include "Velkin/ports/SerialPort.h"

namespace {

// The time is zero because these tests look only at the bytes.
ReadBytesEventArgs bytes(const QByteArray &b)
{
    return ReadBytesEventArgs(b, std::chrono::nanoseconds(0));
}

// Gives a reference into the graph's model, not a copy, so it shows later points too. An unknown
// name yields a static empty vector, which keeps the reference valid and makes a comparison fail
// cleanly.
const std::vector<double> &points(ChartPage &page, const QString &name)
{
    static const std::vector<double> none;
    for (const LineInfo &l : page.Graph->Model().lines)
        if (l.Name == name)
            return l.Point;
    return none;
}

// Writes one line description for each name as a JSON array, the form the page loads its lines
// from. Names go in without escaping, so they must not hold quotes or backslashes.
void writeLineFile(const QStringList &names)
{
    QByteArray text = "[";
    for (const QString &n : names) {
        // The opening bracket alone makes the size 1, so the first entry gets no comma and each
        // later one does.
        if (text.size() > 1)
            text += ",";
        text += "{\"name\":\"" + n.toUtf8()
                + "\",\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"#FFFFFF00\",\"wavetype\":\"YT\"}";
    }
    text += "]";
    QFile f(QDir(AppConfig::LocalFolder()).filePath("GraphLineConfig.json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Counts the paints a widget gets.
struct PaintCounter : QObject
{
    int paints = 0;
    // Returning false passes the event on, so the widget still paints while it is counted.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A page with its link and encoding, shown at a real size.
struct ShownPage
{
    SerialPort port;
    EncodeType enc;
    ChartPage page{&port, &enc};
    ShownPage()
    {
        page.resize(900, 520);
        page.show();
    }
};

// Gives a chart one red line "a" and no other.
void redLine(GraphEx &chart)
{
    chart.GraphDeleteAll();
    chart.GraphAddLine("a", LineViewMode::YT, LineStyle::Line, QColor(255, 0, 0), 1);
}

// Where a red trace crosses the row: the middle of each run of red pixels, in
// plot pixels (from the plot's left edge).
QList<double> crossings(const QImage &img, int row, int left)
{
    QList<double> out;
    int start = -1;
    for (int x = left; x <= img.width(); ++x) {
        const bool red = x < img.width() && qRed(img.pixel(x, row)) > 90 && qGreen(img.pixel(x, row)) < 80;
        if (red && start < 0)
            start = x;
        if (!red && start >= 0) {
            out << (start + x - 1) / 2.0 - left;
            start = -1;
        }
    }
    return out;
}

// A frame shows every marker sample (value 10000 among zeros) where the X axis
// puts its sample number, and the value tip there reads the marker. The range
// that the axis shows is read from the chart, the picture from its pixels.
void markersWhereTheAxisPutsThem(GraphEx &g, int markerEvery)
{
    const QImage img = g.Plot()->grab().toImage();
    const GraphExModel &m = g.Model();
    const int left = qRound(g.Plot()->PlotLeft());
    const int row = int(m.ConvertPointY(5000));
    const QList<double> seen = crossings(img, row, left);
    // Where the axis puts every marker sample.
    QList<double> want;
    const double count = m.DrawnLength(m.lines[0]), span = m.axis.ShowXRight - m.axis.ShowXLeft;
    // One line starts at the left of the content, whether or not it fills a screen.
    const double first = 0;
    for (int n = 0; n < count; n += markerEvery)
        want << (first + n - m.axis.ShowXLeft) * m.ShowWidth / span;
    auto nearest = [](const QList<double> &xs, double x) {
        double d = 1e9;
        for (const double v : xs)
            d = std::min(d, std::fabs(v - x));
        return d;
    };
    // Every marker inside the plot is drawn there, and nothing else is drawn.
    int inside = 0;
    for (const double x : want)
        if (x > 3 && x < m.ShowWidth - 3) {
            ++inside;
            QVERIFY2(nearest(seen, x) <= 1.5, qPrintable(QStringLiteral("no marker drawn where the axis puts one, at %1 (nearest %2 away)")
                                                             .arg(x).arg(nearest(seen, x))));
        }
    QVERIFY(inside > 0);
    for (int i = 0; i < seen.size(); ++i) {
        QVERIFY2(nearest(want, seen[i]) <= 1.5,
                 qPrintable(QStringLiteral("a marker drawn at %1, %2 from where the axis puts one")
                                .arg(seen[i]).arg(nearest(want, seen[i]))));
        // The peak's pixel, or one beside it, is the marker's sample.
        bool tipped = false;
        for (const double d : {-1.0, -0.5, 0.0, 0.5, 1.0})
            tipped = tipped || m.LineTipAt(seen[i] + d).at(0).Text.endsWith(QStringLiteral("y = 10000"));
        QVERIFY2(tipped, qPrintable(m.LineTipAt(seen[i]).at(0).Text));
    }
}

} // namespace

class TestChartPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        AppConfig::SetFolder(m_env->dataFolder());
        // This flag is shared by the whole process, and secondWindow ends with a window open; a
        // leftover true would keep a later page from opening one.
        ChartPageAided::isOpenAidedChart = false;
    }

    void itemsBecomePoints()
    {
        writeLineFile({"temp", "hum"});
        SerialPort port;
        EncodeType enc;
        ChartPage page(&port, &enc);
        // The last two characters have no separator behind them, so they must stay pending after
        // the tick. The next bytes complete them: "te" and "mp=1\n" give temp=1. The spaces around
        // the equals sign and after the comma must not become part of a name.
        page.SerialPort_ReadBytes(bytes("temp = 21.5, hum=40\r\nte"));
        page.DecodingTimer_Tick();
        QCOMPARE(points(page, "temp"), std::vector<double>{21.5});
        QCOMPARE(points(page, "hum"), std::vector<double>{40});
        QCOMPARE(page.PendingText(), QString("te"));
        page.SerialPort_ReadBytes(bytes("mp=1\n"));
        page.DecodingTimer_Tick();
        QCOMPARE(points(page, "temp"), (std::vector<double>{21.5, 1}));
    }

    void nothingKeptWithoutLines()
    {
        SerialPort port;
        EncodeType enc;
        ChartPage page(&port, &enc);
        page.SerialPort_ReadBytes(bytes("a=1\n"));
        // No tick has run yet, so the text was dropped on arrival and not by the parser.
        QCOMPARE(page.PendingText(), QString());
        // A line added later sees only what arrives from then on.
        page.Graph->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, Qt::red, 1);
        page.SerialPort_ReadBytes(bytes("a=2\n"));
        page.DecodingTimer_Tick();
        QCOMPARE(points(page, "a"), std::vector<double>{2});
    }

    // Without a line nothing is kept, so the decoding timer does not run and
    // wakes nothing; with one it parses as before, and the text kept when the last
    // line goes is parsed then.
    void decodingTimerRunsWhileThereAreLines()
    {
        SerialPort port;
        EncodeType enc;
        ChartPage page(&port, &enc);
        QVERIFY(!page.IsDecodingTimerRunning());
        page.Graph->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, Qt::red, 1);
        QVERIFY(page.IsDecodingTimerRunning());
        page.SerialPort_ReadBytes(bytes("a=1\n"));
        QTRY_COMPARE(points(page, "a"), std::vector<double>{1});
        page.SerialPort_ReadBytes(bytes("a=2\n"));
        page.Graph->GraphDeleteLine("a");
        QVERIFY(!page.IsDecodingTimerRunning());
        QCOMPARE(page.PendingText(), QString());
    }

    // The read thread only keeps the bytes for the tick, which decodes and
    // parses them: once the page's two buffers have grown, a read allocates
    // nothing, with characters split between reads too. Without a line nothing
    // is kept at all.
    void readsOnlyKeepTheBytes_data()
    {
        QTest::addColumn<bool>("line");
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("a line, whole items") << true << 0;
        QTest::newRow("a line, items in pieces of two bytes") << true << 2;
        QTest::newRow("no line") << false << 0;
    }
    void readsOnlyKeepTheBytes()
    {
        QFETCH(bool, line);
        QFETCH(int, pieceSize);
        if (line)
            writeLineFile({"温度"});
        SerialPort port;
        EncodeType enc;
        ChartPage page(&port, &enc);
        // Three rounds of the same reads; the third is counted.
        QList<ReadBytesEventArgs> reads;
        for (int i = 0; i < 60; ++i) {
            const QByteArray item = QStringLiteral("温度=%1\n").arg(i).toUtf8();
            for (qsizetype at = 0; at < item.size(); at += pieceSize ? pieceSize : item.size())
                reads << bytes(item.mid(at, pieceSize ? pieceSize : item.size()));
        }
        quint64 allocations = 0;
        for (int round = 0; round < 3; ++round) {
            AllocationCount count;
            for (const ReadBytesEventArgs &e : std::as_const(reads))
                emit port.ReadBytes(e);
            allocations = count.Count();
            page.DecodingTimer_Tick();
        }
        QCOMPARE(allocations, quint64(0));
        QCOMPARE(page.PendingText(), QString());
        if (!line)
            return;
        std::vector<double> expected;
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 60; ++i)
                expected.push_back(i);
        QCOMPARE(points(page, "温度"), expected);
    }

    void splitCharacterAndEncodingChange()
    {
        writeLineFile({"温度"});
        SerialPort port;
        EncodeType enc;
        ChartPage page(&port, &enc);
        // The first character takes three bytes in UTF-8, so a cut after two bytes falls inside it
        // and the decoder must carry them over to the next call.
        const QByteArray item = QString("温度=3\n").toUtf8();
        page.SerialPort_ReadBytes(bytes(item.left(2)));
        page.SerialPort_ReadBytes(bytes(item.mid(2)));
        page.DecodingTimer_Tick();
        QCOMPARE(points(page, "温度"), std::vector<double>{3});

        // Changing the encoding between the two halves drops the first half.
        page.SerialPort_ReadBytes(bytes(item.left(2)));
        // The bytes that follow start with the last third of a character. With the first part
        // dropped, the name no longer matches the line and the point count stays at one.
        enc.SetEncodes(3);
        page.SerialPort_ReadBytes(bytes(item.mid(2)));
        page.DecodingTimer_Tick();
        QCOMPARE(points(page, "温度"), std::vector<double>{3});
    }

    // The link raises its event on its read thread; the page's timer parses on the GUI
    // thread meanwhile.
    void readThreadFeedsTimer()
    {
        writeLineFile({"a"});
        SerialPort port;
        EncodeType enc;
        ChartPage page(&port, &enc);
        // Even numbers end in a comma and odd ones in a line break, giving "a=0,a=1\r\n" and so
        // on, so both separators are used while two threads work on the same pending text.
        std::thread reader([&] {
            for (int i = 0; i < 2000; ++i)
                emit port.ReadBytes(bytes("a=" + QByteArray::number(i) + (i % 2 ? "\r\n" : ",")));
        });
        // Waiting here runs the event loop, which is what lets the page's timer tick.
        QTRY_COMPARE_WITH_TIMEOUT(points(page, "a").size(), size_t(2000), 5000);
        reader.join();
        const auto &p = points(page, "a");
        // The first and last values together with the count show that nothing was lost or doubled
        // at the ends.
        QCOMPARE(p.front(), 0.0);
        QCOMPARE(p.back(), 1999.0);
    }

    // Through a real link: the read loop raises ReadBytes on its own thread.
    void throughTheLink()
    {
        writeLineFile({"temp", "hum"});
        PtyPair pty;
        QVERIFY(pty.isValid());
        // The device link must exist before the port looks for devices, since index 0 is then
        // chosen from the list it found.
        QVERIFY(pty.linkInto(m_env->deviceFolder(), QStringLiteral("ttyUSB0")));
        SerialPort port;
        port.Init();
        port.RefreshSerialPort();
        port.SetSerialPortSelectedIndex(0);
        QVERIFY(port.OpenDeviceAsync());
        EncodeType enc;
        ChartPage page(&port, &enc);
        // The second value is cut after its first digit. It must wait for the rest and become 25,
        // not a 2 followed by a 5.
        QVERIFY(pty.writeMaster("temp=1.5,hum=2\r\ntemp=2"));
        QTRY_COMPARE(points(page, "hum"), std::vector<double>{2});
        QVERIFY(pty.writeMaster("5\n"));
        QTRY_COMPARE(points(page, "temp"), (std::vector<double>{1.5, 25}));
        port.CloseDevice();
    }

    // A flood leaves much text waiting for one tick: the tick reads it in bounded
    // pieces, letting the window run between them, and draws once at its end.
    void longTextReadInPiecesWithOneFrame()
    {
        writeLineFile({"a", "b"});
        SerialPort port;
        EncodeType enc;
        ChartPage page(&port, &enc);
        page.resize(800, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QByteArray text;
        int rows = 0;
        // Rising values widen the Y range with every point.
        while (text.size() < 6 * ChartPage::SliceChars) {
            text += "a=" + QByteArray::number(rows) + ", b = " + QByteArray::number(-rows) + "\r\n";
            ++rows;
        }
        page.SerialPort_ReadBytes(bytes(text));
        PaintCounter counter;
        // Installed only after the window is exposed, so the paints of its first appearance are
        // not counted.
        page.Graph->Plot()->installEventFilter(&counter);
        const long builds = page.Graph->Model().BandBuilds;

        page.DecodingTimer_Tick();
        const size_t first = points(page, "a").size();
        QVERIFY(first > 0);
        // The call returns with less than half of the rows read; the remaining pieces need the
        // event loop, which has not run since.
        QVERIFY(first < size_t(rows) / 2);
        page.DecodingTimer_Tick(); // the running tick is not started again
        QCOMPARE(counter.paints, 0);

        QTRY_COMPARE(points(page, "a").size(), size_t(rows));
        QTRY_COMPARE(counter.paints, 1);
        // One more round of events would bring out a second paint that was still queued.
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 1);
        QCOMPARE(page.Graph->Model().BandBuilds - builds, 1L);
        // Going through every row catches an item lost, split or swapped where one piece ends and
        // the next begins.
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(points(page, "a")[size_t(i)], double(i));
            QCOMPARE(points(page, "b")[size_t(i)], double(-i));
        }
    }

    // Paused, a value that widens the Y labels narrows the plot: the frozen
    // curves are fitted to the new plot as the axis is, for short and long
    // histories, whether the value came in a tick of its own or in the pieces of
    // a long tick during which pause was pressed.
    void pausedCurvesFollowTheAxis_data()
    {
        QTest::addColumn<int>("history");
        QTest::addColumn<bool>("inPieces");
        QTest::addColumn<bool>("cellLess"); // the narrower plot holds one grid cell less
        for (const int n : {300, 2000, 20000, 200000})
            for (const bool pieces : {false, true})
                for (const bool less : {false, true})
                    QTest::addRow("%d points%s%s", n, pieces ? ", paused in a long tick" : "",
                                  less ? ", a cell less" : "")
                        << n << pieces << less;
    }
    void pausedCurvesFollowTheAxis()
    {
        QFETCH(int, history);
        QFETCH(bool, inPieces);
        QFETCH(bool, cellLess);
        constexpr int Every = 200;
        writeLineFile({"a"});
        ShownPage shown;
        ChartPage &page = shown.page;
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        GraphEx &g = *page.Graph;
        QCOMPARE(g.GraphLinesCount(), 1);
        redLine(g);
        auto value = [](int i) { return i % Every == 0 ? 10000 : 0; };
        int n = 0;
        for (; n < (inPieces ? history / 2 : history); ++n)
            g.GraphAddPoint("a", value(n));
        // The rest comes as text long enough for several pieces.
        QByteArray text;
        while (inPieces && (n < history || text.size() < 3 * ChartPage::SliceChars))
            text += "a=" + QByteArray::number(value(n++)) + "\n";
        g.RedrawGraph(true);
        g.Plot()->grab();
        if (cellLess) {
            // A plot a few pixels over a whole number of cells.
            page.resize(page.width() + 803 - int(g.Model().ShowWidth), page.height());
            QTRY_COMPARE(int(g.Model().ShowWidth), 803);
            g.RedrawGraph(true);
            g.Plot()->grab();
        }
        const double left = g.Plot()->PlotLeft();
        if (inPieces) {
            // Pause comes after the first piece.
            page.SerialPort_ReadBytes(bytes(text + "a=-100000\n"));
            page.DecodingTimer_Tick();
            QVERIFY(g.Model().axis.MinY > -100000); // the tick goes on
            g.PauseBtn_Click(true);
            QTRY_VERIFY(page.PendingText().isEmpty() && g.Model().axis.MinY == -100000);
        } else {
            g.PauseBtn_Click(true);
            page.SerialPort_ReadBytes(bytes("a=-100000\n"));
            page.DecodingTimer_Tick();
        }
        QVERIFY(g.isPauseRefresh());
        g.Plot()->grab();
        QVERIFY2(g.Plot()->PlotLeft() > left + 4, qPrintable(QString("%1 %2").arg(left).arg(g.Plot()->PlotLeft())));
        if (cellLess)
            QVERIFY(g.Model().ShowWidth < 800);
        markersWhereTheAxisPutsThem(g, Every);
    }

    // A frame that comes between the pieces of a long tick (an expose, a resize)
    // shows what a fresh chart shows for the points received so far: axes and
    // curves of one and the same moment.
    void frameBetweenPiecesIsWhole_data()
    {
        QTest::addColumn<bool>("resize");
        QTest::addColumn<bool>("empty"); // nothing was drawn before the tick
        QTest::newRow("expose") << false << false;
        QTest::newRow("expose, first data") << false << true;
        QTest::newRow("resize") << true << false;
        QTest::newRow("resize, first data") << true << true;
    }
    void frameBetweenPiecesIsWhole()
    {
        QFETCH(bool, resize);
        QFETCH(bool, empty);
        writeLineFile({"a"});
        ShownPage shown;
        ChartPage &page = shown.page;
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        GraphEx &g = *page.Graph;
        redLine(g);
        for (int i = 0; !empty && i < 1000; ++i)
            g.GraphAddPoint("a", 10 * std::sin(i / 30.0));
        g.RedrawGraph(true);
        g.Plot()->grab();
        // Rising values: every piece widens the Y range and the labels.
        QByteArray text;
        for (int i = 0; text.size() < 5 * ChartPage::SliceChars; ++i)
            text += "a=" + QByteArray::number(i * 7 % 1000 + i) + "\n";
        page.SerialPort_ReadBytes(bytes(text));
        page.DecodingTimer_Tick();
        const std::vector<double> sofar = points(page, "a");
        QVERIFY(sofar.size() > (empty ? 0u : 1000u));
        if (resize) {
            // Resized and laid out without a pass of the event loop, which would
            // parse the next piece.
            const QSize plot = g.Plot()->size();
            page.resize(page.width() - 37, page.height() - 23);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(g.Plot()->size(), plot - QSize(37, 23));
        }
        const QImage frame = g.Plot()->grab().toImage();
        QCOMPARE(points(page, "a").size(), sofar.size()); // still between pieces

        GraphEx fresh;
        fresh.resize(g.size());
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        redLine(fresh);
        for (const double v : sofar)
            fresh.GraphAddPoint("a", v);
        fresh.RedrawGraph(true);
        fresh.ScrollTo(g.Model().HorizontalOffset, 0);
        QCOMPARE(fresh.Plot()->size(), g.Plot()->size());
        const QImage want = fresh.Plot()->grab().toImage();
        int differ = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                differ += frame.pixel(x, y) != want.pixel(x, y);
        QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(differ)));
        QTRY_VERIFY(page.PendingText().isEmpty() && points(page, "a").size() > sofar.size() * 3);
    }

    void secondWindow()
    {
        writeLineFile({"a"});
        SerialPort port;
        EncodeType enc;
        ChartPage page(&port, &enc);
        // The page is never shown here, so isVisible() would be false in any case; isVisibleTo()
        // asks only whether the button itself is hidden.
        QVERIFY(page.Graph->ConfigView()->BtnNewView->isVisibleTo(page.Graph->ConfigView()));
        page.Graph_NewViewClick();
        // A QPointer becomes null when its window is deleted, which is how the check after closing
        // can tell deleted from merely hidden.
        QPointer<QWidget> window = page.AidedWindow();
        QVERIFY(window);
        QVERIFY(ChartPageAided::isOpenAidedChart);
        page.Graph_NewViewClick(); // one at a time
        QCOMPARE(page.AidedWindow(), window.data());

        ChartPage *other = window->findChild<ChartPage *>();
        QVERIFY(other);
        // The page inside the second window must not offer to open a third.
        QVERIFY(!other->Graph->ConfigView()->BtnNewView->isVisibleTo(other->Graph->ConfigView()));
        emit port.ReadBytes(bytes("a=7\n"));
        QTRY_COMPARE(points(page, "a"), std::vector<double>{7});
        QTRY_COMPARE(points(*other, "a"), std::vector<double>{7});

        QSignalSpy closed(&page, &ChartPage::AidedWindowClosed);
        window->close();
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(!window);
        QVERIFY(!ChartPageAided::isOpenAidedChart);
        // The second page was deleted with its window, so its pointer must not be used from here
        // on. A connection left behind would show up on this signal.
        emit port.ReadBytes(bytes("a=8\n")); // the closed page no longer listens
        page.Graph_NewViewClick();
        QVERIFY(page.AidedWindow());
    }
};

QTEST_MAIN(TestChartPage)
#include "tst_chartpage.moc"
