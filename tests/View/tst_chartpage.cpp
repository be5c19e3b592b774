/*
 * Feeds raw bytes to ChartPage and compares the points that end up in its graph. Bytes come in by
 * a direct call or through the port's ReadBytes signal, wait as text, and turn into points when
 * DecodingTimer_Tick runs, which a test either calls itself or leaves to the page's timer while
 * the event loop spins. An item needs a line of the same name, so writeLineFile has to run before
 * the page is constructed, unless the test adds the line itself.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <thread>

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
