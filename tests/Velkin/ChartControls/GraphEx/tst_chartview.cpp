#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEngine>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <QWheelEvent>
#include <QToolButton>

#include "PaintLog.h"
#include "ReadOnlyFile.h"
#include "SizedPaintDevice.h"
#include "SmallDisk.h"
#include "TestEnv.h"
#include "ToastTexts.h"
#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/ChartControls/GraphEx/GraphExConfigView.h"
#include "Velkin/ChartControls/GraphEx/GraphExDenseTrace.h"
#include "Velkin/ChartControls/GraphEx/GraphExPlot.h"
#include "Velkin/UserControls/ColorsControl.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/UIElementToFile.h"

namespace {

// What the painter's fill of colour makes of an opaque pixel.
QRgb painterFill(QRgb under, const QColor &colour)
{
    static QHash<std::pair<QRgb, QRgb>, QRgb> done;
    const std::pair<QRgb, QRgb> key(under, colour.rgba());
    auto it = done.find(key);
    if (it == done.end()) {
        QImage px(1, 1, QImage::Format_RGB32);
        px.setPixel(0, 0, under);
        QPainter(&px).fillRect(QRect(0, 0, 1, 1), colour);
        it = done.insert(key, px.pixel(0, 0));
    }
    return *it;
}

// Sums the red, green and blue differences and counts a pixel when the sum stays below the
// tolerance; alpha is ignored. Pure red drawn at alpha 240 over black reads as 240, 0, 0, which is
// 15 away from 255, 0, 0 and so counts at the default of 40.
int countColor(const QImage &img, const QColor &c, int tolerance = 40)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue())
                < tolerance)
                ++n;
        }
    return n;
}

// Rows of the image holding pixels of colour c, in the plot area only.
QSet<int> rowsOf(const QImage &img, const QColor &c, int left)
{
    // Works for reddish colours only: green and blue have to stay under 60 while red exceeds a
    // third of the wanted red. For 240, 0, 0 the limit is 80, so a half-strength row of about 120
    // still counts. The X label panel at the bottom and the first two columns beside the Y panel
    // are left out.
    QSet<int> rows;
    for (int y = 0; y < img.height() - GraphExPlot::XPanelHeight; ++y)
        for (int x = left + 2; x < img.width(); ++x)
            // Antialiasing may split a one-pixel line over two rows at half strength.
            if (img.pixelColor(x, y).red() > c.red() / 3 && img.pixelColor(x, y).green() < 60
                && img.pixelColor(x, y).blue() < 60)
                rows.insert(y);
    return rows;
}

// Has to run after init has set the folder and before the chart or panel that should read the file
// is made. The file is closed when f goes out of scope, so the text is on disk on return. A failed
// QVERIFY here leaves only this helper; the calling test is marked failed but carries on.
void writeLineFile(const QByteArray &text)
{
    QFile f(QDir(AppConfig::LocalFolder()).filePath("GraphLineConfig.json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// One record of the line file.
QByteArray lineRecord(const QByteArray &name, const QByteArray &width, const QByteArray &style, const QByteArray &color)
{
    // The parts are pasted in without escaping, so they must hold no quotes or backslashes. The
    // width is written as a JSON string, as in the literal files used by the other tests.
    return "{\"name\":\"" + name + "\",\"width\":\"" + width + "\",\"lineStyle\":\"" + style + "\",\"color\":\""
           + color + "\",\"wavetype\":\"YT\"}";
}

QByteArray readLineFile()
{
    QFile f(QDir(AppConfig::LocalFolder()).filePath("GraphLineConfig.json"));
    // A file that can't be opened reads as empty. An empty text also passes a "does not contain"
    // check, so pair such a check with one for something that must be there.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The order of the model is kept, so comparing the result with a list checks the order of the
// lines as well as their names.
QStringList lineNames(const GraphEx &g)
{
    QStringList names;
    for (const LineInfo &l : g.Model().lines)
        names << l.Name;
    return names;
}

// A paint device that keeps where pictures and fills land and draws nothing.
class CoverageDevice : public SizedPaintDevice
{
public:
    explicit CoverageDevice(QSize size) : SizedPaintDevice(size) {}

    // The area drawn, counted once per time it was drawn, and its union.
    double area() const { return m_engine.area; }
    QRegion covered() const { return m_engine.covered; }

    // QPaintDevice declares this const but hands out a pointer that can be changed, which is why
    // m_engine is mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }

private:
    struct Engine : QPaintEngine
    {
        // Claiming all features makes QPainter pass calls on with the transform still to be
        // applied, instead of emulating what an engine lacks. That is why add() maps each
        // rectangle itself.
        Engine() : QPaintEngine(AllFeatures) {}
        // Must return true, otherwise the painter doesn't become active and nothing is recorded.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        Type type() const override { return User; }
        void add(const QRectF &r)
        {
            // Maps the rectangle from logical to device coordinates. The result is a bounding box,
            // so the area is exact for moves and scaling but not for rotation.
            const QRectF mapped = state->transform().mapRect(r);
            // Overlaps add up here but not in the region: a 10 by 20 rectangle drawn twice gives
            // an area of 400 and a covered region of 200 pixels. Comparing the two exposes
            // overdraw.
            area += mapped.width() * mapped.height();
            // Rounds outwards to whole pixels, so pieces that meet at a fractional edge leave no
            // gap in the region.
            covered += mapped.toAlignedRect();
        }
        void drawRects(const QRectF *rects, int n) override
        {
            for (int i = 0; i < n; ++i)
                add(rects[i]);
        }
        // Both the integer and the floating-point form are handled, so a fill is counted whichever
        // overload the painter picks.
        void drawRects(const QRect *rects, int n) override
        {
            for (int i = 0; i < n; ++i)
                add(rects[i]);
        }
        // Only the target rectangle counts, whatever the pixmap holds and however transparent it
        // is.
        void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { add(r); }
        void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { add(r); }
        // Curves, outlines and text lie on top of the filled layers and are left out of the
        // totals. The empty bodies matter: the base class would turn some of these calls into
        // other drawing calls or warn about them.
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPoints(const QPointF *, int) override {}
        void drawTextItem(const QPointF &, const QTextItem &) override {}

        double area = 0;
        QRegion covered;
    };
    mutable Engine m_engine;
};

} // namespace

class TestChartView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // A single device for all touch tests, so that the press, move and release events sent one
    // after another belong to the same touch sequence.
    QPointingDevice *m_touch = QTest::createTouchDevice();

    // Resizes before showing, so the first layout already has 900 by 500. Returns null when the
    // window isn't exposed in time, so each caller checks the pointer before using it.
    std::unique_ptr<GraphEx> makeChart()
    {
        auto g = std::make_unique<GraphEx>();
        g->resize(900, 500);
        g->show();
        if (!QTest::qWaitForWindowExposed(g.get()))
            return nullptr;
        return g;
    }

    // A chart with one red line "a" of points values cycling through 0 .. period - 1,
    // scrolled to its end.
    std::unique_ptr<GraphEx> makeChartWithData(int points, int period)
    {
        // Passes on the null from makeChart, so the caller's own QVERIFY reports the failure. With
        // a period of 100 the values run 0 to 99 and start again at 0.
        auto g = makeChart();
        if (!g)
            return nullptr;
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, Qt::red, 1);
        for (int i = 0; i < points; ++i)
            g->GraphAddPoint("a", i % period);
        g->RedrawGraph(true);
        return g;
    }

private slots:
    // The tests compare English texts, such as the suggested name of the help file, so the
    // language is fixed once before the first test.
    void initTestCase() { LoadResLanguage(QStringLiteral("en-US")); }
    void init()
    {
        // Runs before every test and every data row, so no row sees settings or line files left by
        // another. The new environment is built first and the old one is destroyed by the
        // assignment; AppConfig is then pointed at the new folder.
        m_env = std::make_unique<TestEnv>();
        AppConfig::SetFolder(m_env->dataFolder());
    }

    void twoLinesShowBothColours()
    {
        auto g = makeChart();
        QVERIFY(g);
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, QColor(255, 0, 0), 2);
        g->GraphAddLine("b", LineViewMode::YT, LineStyle::Line, QColor(0, 0, 255), 2);
        // One cycle takes about 126 points (2π × 20), so 300 points hold more than two. Sine and
        // cosine are a quarter cycle apart, which keeps both colours visible over most of the
        // width.
        for (int i = 0; i < 300; ++i) {
            g->GraphAddPoint("a", std::sin(i / 20.0) * 100);
            g->GraphAddPoint("b", std::cos(i / 20.0) * 100);
        }
        g->RedrawGraph(true);
        const QImage img = g->Plot()->grab().toImage();
        QVERIFY(countColor(img, QColor(255, 0, 0)) > 100);
        QVERIFY(countColor(img, QColor(0, 0, 255)) > 100);
    }

    // A value that is no number is refused by the chart itself: the line, its Y
    // range and the picture stay as if it had never been sent.
    void nonFiniteValuesAreRefused_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    }
    void nonFiniteValuesAreRefused()
    {
        QFETCH(double, value);
        auto clean = makeChart(), dirty = makeChart();
        QVERIFY(clean && dirty);
        for (GraphEx *g : {clean.get(), dirty.get()})
            g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, QColor(255, 0, 0), 1);
        for (int i = 0; i < 300; ++i) {
            clean->GraphAddPoint("a", 50 * std::sin(i / 15.0));
            dirty->GraphAddPoint("a", 50 * std::sin(i / 15.0));
            if (i % 100 == 50) {
                dirty->GraphAddPoint("a", value);
                dirty->GraphAddPoint("a", QList<double>{value, value});
            }
        }
        clean->RedrawGraph(true);
        dirty->RedrawGraph(true);
        const QImage want = clean->Plot()->grab().toImage();
        QVERIFY(countColor(want, QColor(240, 0, 0)) > 100);
        QVERIFY(dirty->Plot()->grab().toImage() == want);
        QCOMPARE(dirty->GraphGetMaxLineCounter(), 300);
        QCOMPARE(dirty->Model().axis.MaxYShow, clean->Model().axis.MaxYShow);
        QCOMPARE(dirty->Model().axis.MinYShow, clean->Model().axis.MinYShow);
    }

    void constantSeriesFlatAndDots()
    {
        auto g = makeChart();
        QVERIFY(g);
        // Solid colours, no blending: alpha 240 over black gives 240, 0, 0.
        g->GraphAddLine("flat", LineViewMode::YT, LineStyle::Line, QColor(255, 0, 0), 1);
        for (int i = 0; i < 200; ++i)
            g->GraphAddPoint("flat", 42);
        g->RedrawGraph(true);
        QImage img = g->Plot()->grab().toImage();
        QSet<int> rows = rowsOf(img, QColor(240, 0, 0), int(g->Model().axis.YPanelWidth));
        // Checked first, because a plot without any red would also pass the limit of two rows.
        QVERIFY(!rows.isEmpty());
        QVERIFY2(rows.size() <= 2, qPrintable(QString::number(rows.size())));

        // Dots: separate circles, so along the row there are gaps between them.
        g->GraphDeleteAll();
        g->GraphAddLine("d", LineViewMode::YT, LineStyle::Dot, QColor(0, 255, 0), 3);
        for (int i = 0; i < 50; ++i)
            g->GraphAddPoint("d", 7);
        g->GraphSetAxisSize(80, -10, 10); // ten pixels a point
        g->RedrawGraph(true);
        img = g->Plot()->grab().toImage();
        // The pixel row through the centres of the circles, where each is at its widest.
        const int row = int(g->Model().ConvertPointY(7));
        int runs = 0;
        bool in = false;
        // Counts the changes from background to green along the row. Circles that ran together
        // would give one long run, while 50 separate ones give about 50; the limit of 40 leaves
        // room for some at the edges.
        for (int x = int(g->Model().axis.YPanelWidth); x < img.width(); ++x) {
            const bool on = img.pixelColor(x, row).green() > 150 && img.pixelColor(x, row).red() < 80;
            if (on && !in)
                ++runs;
            in = on;
        }
        QVERIFY2(runs >= 40, qPrintable(QString::number(runs)));
    }

    // Many points per pixel: every column of the trace is drawn and every peak shows.
    void denseTraceKeepsPeaksAndColumns()
    {
        auto g = makeChart();
        QVERIFY(g);
        // Turns the automatic Y range off, so the -1000 to 1000 set below stays in force and the
        // rows computed from the model can be relied on.
        g->GraphYAxisMode(false);
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, QColor(255, 0, 0), 1);
        // One sample in every hundred is a peak, at 50, 150, 250 and so on, which makes 800 peaks
        // in 80000 points. Drawing that merely skipped samples would lose most of them.
        for (int i = 0; i < 80000; ++i)
            g->GraphAddPoint("a", i % 100 == 50 ? 500 : 0);
        g->GraphSetAxisSize(80000, -1000, 1000);
        g->RedrawGraph(true);
        QVERIFY(g->Model().K() > 2);
        const QImage img = g->Plot()->grab().toImage();
        const int left = int(g->Model().axis.YPanelWidth);
        // Rounds to the nearest pixel row; plain truncation could land one row above the line.
        const int zero = int(std::floor(g->Model().ConvertPointY(0) + 0.5));
        const int peak = int(std::floor(g->Model().ConvertPointY(500) + 0.5));
        auto red = [&](int x, int y) { return img.pixelColor(x, y).red() > 200 && img.pixelColor(x, y).green() < 60; };
        // The pixels that the 80000 points take up in the shown range, less two at the right end
        // where the last column may be only partly covered.
        const int traceWidth = int(g->Model().ShowWidth * 80000 / g->Model().Range()) - 2;
        int peaks = 0;
        for (int x = left + 1; x < left + traceWidth; ++x) {
            // Every pixel column holds samples of value 0, so a single gap along this row means
            // that a column was left out.
            QVERIFY2(red(x, zero), qPrintable(QString("column %1").arg(x)));
            if (red(x, peak))
                ++peaks;
        }
        // With about 800 columns and 800 peaks nearly every column should show one. The limit
        // allows for peaks that fall two to a column or into the margin.
        QVERIFY2(peaks >= 700, qPrintable(QString::number(peaks)));
    }

    void barFillsAboveAndBelowZero()
    {
        auto g = makeChart();
        QVERIFY(g);
        g->GraphYAxisMode(false);
        g->GraphAddLine("b", LineViewMode::YT, LineStyle::Bar, QColor(0, 0, 255), 1);
        // The first half of the range is at 500 and the second half at -500. Each is a quarter of
        // the 2000-unit range, so a bar reaches a quarter of the plot's height from zero; the
        // probes 40 pixels away lie inside it when the plot is over 160 pixels high.
        for (int i = 0; i < 800; ++i)
            g->GraphAddPoint("b", i < 400 ? 500 : -500);
        g->GraphSetAxisSize(800, -1000, 1000);
        g->RedrawGraph(true);
        const QImage img = g->Plot()->grab().toImage();
        const int left = int(g->Model().axis.YPanelWidth);
        const int zero = int(g->Model().ConvertPointY(0));
        // The bar's body is expected to be a faint blue. The upper limit of 120 keeps a
        // full-strength line pixel from passing as a fill, and the lower one of 50 keeps out the
        // bare background.
        auto filled = [&](int x, int y) {
            const QColor c = img.pixelColor(x, y);
            return c.blue() > 50 && c.blue() < 120 && c.red() < 40;
        };
        QVERIFY(filled(left + 200, zero - 40));  // above zero under the first half
        QVERIFY(!filled(left + 200, zero + 40));
        QVERIFY(filled(left + 600, zero + 40));  // below zero under the second half
        QVERIFY(!filled(left + 600, zero - 40));
    }

    void lineFileStylesAndColours()
    {
        // Four records, of which two should survive: the third repeats the name "b" and the fourth
        // has no name. Colours are written alpha first, so #FF0000FF is opaque blue.
        writeLineFile("[{\"name\":\"b\",\"width\":\"2.5\",\"lineStyle\":\"Bar\",\"color\":\"#FF0000FF\",\"wavetype\":\"YT\"},"
                      "{\"name\":\"c\",\"width\":\"x\",\"lineStyle\":\"dot\",\"color\":\"#FF123456\",\"wavetype\":\"YT\"},"
                      "{\"name\":\"b\",\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"#FF0000FF\",\"wavetype\":\"YT\"},"
                      "{\"name\":\"\",\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"#FF0000FF\",\"wavetype\":\"YT\"}]");
        auto g = makeChart();
        QVERIFY(g);
        const auto &lines = g->Model().lines;
        QCOMPARE(lines.size(), size_t(2)); // duplicate and empty names refused
        QCOMPARE(lines[0].Name, QString("b"));
        QCOMPARE(lines[0].Style, LineStyle::Line); // "Bar" is not "bar"
        // The first "b" wins: its width is 2.5, while the refused duplicate asks for 1.0.
        QCOMPARE(lines[0].Width, 2.5f);
        // The chart puts its own alpha of 240 in place of the FF from the file.
        QCOMPARE(lines[0].color(), QColor(0, 0, 255, 240));
        QCOMPARE(lines[1].Style, LineStyle::Dot);
        // The width "x" is no number, so the line is expected to fall back to 1.0 and not to be
        // refused.
        QCOMPARE(lines[1].Width, 1.0f);
        QCOMPARE(lines[1].color(), QColor(255, 255, 0, 240)); // not a palette colour
    }

    // The file arrives in one announcement, whatever its length; refused names are
    // told once per kind, not once per line.
    void lineFileLoadsInOneStep()
    {
        QByteArray text = "[";
        QStringList expected;
        for (int i = 0; i < 2000; ++i) {
            // Record 7 has no name and record 9 repeats "line3", one refusal of each kind. Both
            // are missing from the expected list, which ends up with 1998 names.
            const QByteArray name = i == 7 ? QByteArray() : i == 9 ? QByteArray("line3") : "line" + QByteArray::number(i);
            if (i != 7 && i != 9)
                expected << QString::fromLatin1(name);
            text += QByteArray(i ? "," : "") + lineRecord(name, "1.0", "Line", "#FF0000FF");
        }
        writeLineFile(text + "]");
        GraphExConfigView v;
        // The spies are attached before InitLinesAsync, because the checks that follow expect the
        // announcement to have been made by the time the call returns.
        QSignalSpy changed(&v, &GraphExConfigView::LineChanged);
        QSignalSpy loaded(&v, &GraphExConfigView::LinesLoaded);
        v.InitLinesAsync();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(loaded.size(), 1);
        QStringList names;
        // Takes the first argument of the first emission, the full batch, and compares it in order
        // with the names written.
        for (const WaveInfo &w : loaded.at(0).at(0).value<QList<WaveInfo>>())
            names << w.Name;
        QCOMPARE(names, expected);
        QCOMPARE(v.LvwLines->count(), expected.size());
        // One toast for the empty name and one for the duplicate.
        QCOMPARE(ToastTexts(&v).size(), 2);

        // The chart takes the whole batch with one rebuild.
        GraphEx g;
        // The chart has already taken in the file's lines when it was constructed, so a spy
        // attached now counts only the rebuild caused by the batch sent below.
        QSignalSpy rebuilt(&g, &GraphEx::LinesChanged);
        QList<WaveInfo> more;
        for (int i = 0; i < 500; ++i)
            more << WaveInfo{QStringLiteral("more%1").arg(i), "1.0", "Line", "#FF0000FF", "YT"};
        // Emits the panel's signal directly, with names not in the file, so the chart's handling
        // is tested apart from reading. 1998 lines from the file plus 500 from here make 2498.
        emit g.ConfigView()->LinesLoaded(more);
        QCOMPARE(rebuilt.size(), 1);
        QCOMPARE(g.GraphLinesCount(), int(expected.size()) + 500);
        QCOMPARE(g.Model().lines.back().Name, QString("more499"));
    }

    // A long line file opens whole, in file order, with the colours it names.
    void longLineFileOpens()
    {
        QByteArray text = "[";
        QStringList expected;
        for (int i = 0; i < 20000; ++i) {
            expected << QStringLiteral("l%1").arg(i);
            text += QByteArray(i ? "," : "")
                    + lineRecord("l" + QByteArray::number(i), "2.0", i % 2 ? "dot" : "Line", i % 3 ? "#FF0000FF" : "#FFFF0000");
        }
        writeLineFile(text + "]");
        auto g = makeChart();
        QVERIFY(g);
        QCOMPARE(lineNames(*g), expected);
        const auto &lines = g->Model().lines;
        QCOMPARE(lines[3].color(), QColor(255, 0, 0, 240));
        QCOMPARE(lines[4].color(), QColor(0, 0, 255, 240));
        QCOMPARE(lines[1].Style, LineStyle::Dot);
        QCOMPARE(lines[19999].Width, 2.0f);
        QCOMPARE(g->ConfigView()->LvwLines->count(), 20000);
        // The names strip shows what fits and does not widen the chart.
        QCOMPARE(g->width(), 900);
    }

    void panelDefaultsAndStoredIndexes()
    {
        // Both stored indexes lie beyond their lists. The panel is expected to replace them with
        // its defaults, width 1.0 and colour 32, without failing.
        AppConfig::Save("GraphExConfigLineColor", 500);
        AppConfig::Save("GraphExConfigLineWidth", 42);
        GraphExConfigView v;
        QCOMPARE(v.RightX->text(), QString("800"));
        QCOMPARE(v.BottomY->text(), QString("-1000"));
        QCOMPARE(v.TopY->text(), QString("1000"));
        QVERIFY(v.IsYAxisAuto());
        QVERIFY(v.IsLessGrid());
        QVERIFY(!v.IsLightTheme());
        QVERIFY(!v.IsAutoPause());
        // While the Y range is automatic its boxes are locked; tests that type into them switch to
        // a fixed range first.
        QVERIFY(!v.TopY->isEnabled());
        QCOMPARE(v.CmbLineWidth->currentText(), QString("1.0"));
        QCOMPARE(v.CmbLineType->currentText(), QString("Line"));
        QCOMPARE(v.ColorsControlView->ColorIndex(), 32);
        QCOMPARE(v.ColorsControlView->CurrentColor(), QColor(255, 255, 0));
    }

    void rangeBoxes_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("bottom");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("accepted");
        // The only accepted row. It has a negative and a fractional bound, so both have to be
        // parsed and stored just as they were typed.
        QTest::newRow("numbers") << "500" << "-5" << "5.5" << true;
        QTest::newRow("text") << "abc" << "-5" << "5" << false;
        QTest::newRow("zero range") << "0" << "-5" << "5" << false;
        QTest::newRow("huge range") << "2000000" << "-5" << "5" << false;
        // Equal bounds of 5 and 5 are refused too: the top has to be strictly above the bottom, or
        // the range would have no height.
        QTest::newRow("top not above bottom") << "500" << "5" << "5" << false;
        // Comparisons with NaN are false, so a limit check that looks only for values too small or
        // too large would let it through.
        QTest::newRow("nan") << "NaN" << "-5" << "5" << false;
        // A comma isn't taken as a decimal point, whatever the system's locale.
        QTest::newRow("comma decimal") << "500" << "-5" << "5,5" << false;
    }
    void rangeBoxes()
    {
        QFETCH(QString, x);
        QFETCH(QString, bottom);
        QFETCH(QString, top);
        QFETCH(bool, accepted);
        GraphExConfigView v;
        QSignalSpy axis(&v, &GraphExConfigView::AxisChanged);
        // Unlocks the Y boxes. The change may itself announce an axis, so the spy is cleared
        // afterwards and counts only what the Enter key causes.
        v.SetIsYAxisAuto(false);
        axis.clear();
        v.SetAxisTexts(x, bottom, top);
        QTest::keyClick(v.RightX, Qt::Key_Return);
        QCOMPARE(axis.size(), accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(AppConfig::ReadString("GraphExConfigRightX"), std::optional<QString>(x));
            QCOMPARE(AppConfig::ReadString("GraphExConfigTopY"), std::optional<QString>(top));
        } else {
            // A refused input must leave no trace: nothing is stored, even for the boxes whose own
            // text was fine, and all of them go back to valid numbers.
            QVERIFY(!AppConfig::Read("GraphExConfigRightX"));
            QCOMPARE(v.RightX->text(), QString("1000")); // nothing stored yet
            QCOMPARE(v.BottomY->text(), QString("-1000"));
        }
    }

    // A box holding a text that is no range, while data arrives and after Enter
    // refused it: the curves stay drawn with the last valid ranges, also on an
    // idle link where nothing else asks for a redraw.
    void refusedRangeKeepsDrawing_data()
    {
        // The last column tells whether the Y range is fixed. The rows for TopY and BottomY need
        // that, since those boxes are locked while the range is automatic.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("x text") << "RightX" << "abc" << false;
        QTest::newRow("x empty") << "RightX" << "" << false;
        QTest::newRow("x zero") << "RightX" << "0" << false;
        QTest::newRow("x too large") << "RightX" << "5000000" << false;
        QTest::newRow("top text, fixed") << "TopY" << "1e" << true;
        QTest::newRow("bottom above top, fixed") << "BottomY" << "2000" << true;
        QTest::newRow("bottom sign only, fixed") << "BottomY" << "-" << true;
    }
    void refusedRangeKeepsDrawing()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, fixed);
        auto g = makeChart();
        QVERIFY(g);
        GraphExConfigView &v = *g->ConfigView();
        v.SetIsYAxisAuto(!fixed);
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, QColor(255, 0, 0), 2);
        // Adds 200 points of a sine between -500 and 500 and redraws. Called twice it makes 400
        // points with the same peaks, so the new data gives the ranges no reason to change.
        auto feed = [&] {
            for (int i = 0; i < 200; ++i)
                g->GraphAddPoint("a", std::sin(i / 10.0) * 500);
            g->RedrawGraph(true);
        };
        feed();
        const auto drawn = [&] { return countColor(g->Plot()->grab().toImage(), QColor(240, 0, 0)) > 100; };
        QVERIFY(drawn());
        // Noted before the box is touched, to be compared exactly at the end: neither the typed
        // text nor the Enter may move the ranges.
        const double right = g->Model().axis.ShowXRight, top = g->Model().axis.ShowYTop;

        auto *edit = v.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Typing an empty text sends no keys, so the selected content has to be deleted with
        // Backspace.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        // Makes sure that the box took the text as typed. A validator that dropped characters
        // would leave the test checking something else.
        QCOMPARE(edit->text(), text);
        feed(); // data arrives while the box holds the text
        QVERIFY(drawn());
        QTest::keyClick(edit, Qt::Key_Return);
        // Enter must replace the refused text; that alone doesn't prove a redraw, which the next
        // check covers.
        QVERIFY(edit->text() != text);
        QVERIFY(drawn()); // idle link: no further data
        QCOMPARE(g->Model().axis.ShowXRight, right);
        QCOMPARE(g->Model().axis.ShowYTop, top);
    }

    void addAndDeleteLines()
    {
        auto g = makeChart();
        QVERIFY(g);
        GraphExConfigView &v = *g->ConfigView();
        QSignalSpy changed(&v, &GraphExConfigView::LineChanged);
        // The blanks are trimmed before the name is used. Hence "temp" below counts as a duplicate
        // and a name of blanks only counts as empty.
        v.CmbLineName->setText(" temp ");
        QVERIFY(v.AddOneLineAsync());
        QCOMPARE(g->Model().lines.at(0).Name, QString("temp"));
        v.CmbLineName->setText("temp");
        QVERIFY(!v.AddOneLineAsync());
        v.CmbLineName->setText("   ");
        QVERIFY(!v.AddOneLineAsync());
        // Three attempts, one success: refused names announce nothing.
        QCOMPARE(changed.size(), 1);
        for (const char *n : {"a", "b", "c"}) {
            v.CmbLineName->setText(n);
            QVERIFY(v.AddOneLineAsync());
        }
        // Newest first, in the chart and in the file.
        QCOMPARE(g->Model().lines.at(0).Name, QString("c"));
        // The keys appear in alphabetical order, so the text can be compared from the start of the
        // file. #FFFFFF00 is opaque yellow, the panel's default colour on the dark theme.
        QVERIFY(readLineFile().startsWith("[{\"color\":\"#FFFFFF00\",\"lineStyle\":\"Line\",\"name\":\"c\""));

        // Edit mode allows several rows to be selected at once. The list now reads c, b, a, temp,
        // so rows 0, 1 and 3 leave only "a".
        v.BtnEdit->setChecked(true);
        for (int r : {0, 1, 3})
            v.LvwLines->item(r)->setSelected(true);
        v.DeleteSelectedLines();
        QCOMPARE(g->Model().lines.size(), size_t(1));
        QCOMPARE(g->Model().lines.at(0).Name, QString("a"));
        // Deleting also ends edit mode, which shows in the list going back to single selection.
        QCOMPARE(v.LvwLines->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!readLineFile().contains("\"c\""));
        QVERIFY(readLineFile().contains("\"a\""));
    }

    // A line file we may not write: the chart shows its lines, an edit says it was
    // not saved, and the next start finds the file as it was.
    void readOnlyLineFile()
    {
        writeLineFile("[{\"name\":\"b\",\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"#FF0000FF\",\"wavetype\":\"YT\"},"
                      "{\"name\":\"a\",\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"#FFFF0000\",\"wavetype\":\"YT\"}]");
        const QByteArray before = readLineFile();
        // Some systems or accounts can't take the write permission away. The test is then skipped,
        // as the save would succeed and prove nothing.
        if (!RestrictFile(QDir(AppConfig::LocalFolder()).filePath("GraphLineConfig.json"), QFile::ReadOwner))
            QSKIP("cannot make the file read-only here");
        // Asks the saving class for its own message, so the check holds whatever the wording is.
        const QString message = LineInfoToJson("GraphLineConfig.json").SaveFailedMessage();
        {
            // This chart lives in an inner scope and is destroyed before the file is read again,
            // so a write made while closing would be noticed too.
            auto g = makeChart();
            QVERIFY(g);
            QCOMPARE(lineNames(*g), (QStringList{"b", "a"}));
            GraphExConfigView &v = *g->ConfigView();
            QCOMPARE(v.LvwLines->count(), 2);
            v.CmbLineName->setText("c");
            QVERIFY(v.AddOneLineAsync());
            QCOMPARE(ToastTexts(g.get()), QStringList{message});
            QCOMPARE(lineNames(*g), (QStringList{"c", "b", "a"}));
            // After "c" went to the front the order is c, b, a, so row 2 is "a". The deletion
            // takes effect on screen although it can't be saved, and adds a second toast.
            v.LvwLines->item(2)->setSelected(true);
            v.DeleteSelectedLines();
            QCOMPARE(lineNames(*g), (QStringList{"c", "b"}));
            QCOMPARE(ToastTexts(g.get()).size(), 2);
        }
        QCOMPARE(readLineFile(), before);
        auto g = makeChart();
        QVERIFY(g);
        QCOMPARE(lineNames(*g), (QStringList{"b", "a"}));
    }

    // A hand edit that broke the line file: the chart starts with no lines and says
    // once where the file was kept; adding a line does not touch the kept copy, and
    // the next start shows the new line without a word.
    void damagedLineFileIsKept()
    {
        const QByteArray text = "[" + lineRecord("b", "1.0", "Line", "#FF0000FF") + ","
                                + lineRecord("a", "1.0", "Line", "#FFFF0000") + ",]";
        writeLineFile(text);
        const QDir folder(AppConfig::LocalFolder());
        {
            auto g = makeChart();
            QVERIFY(g);
            QVERIFY(lineNames(*g).isEmpty());
            const QStringList kept = folder.entryList({"GraphLineConfig.json.damaged-*"}, QDir::Files);
            QCOMPARE(kept.size(), 1);
            const QString message = GetResString("GraphRes", "LineFileDamagedKept")
                                        .arg(QDir::toNativeSeparators(folder.filePath(kept[0])));
            QCOMPARE(ToastTexts(g.get()), QStringList{message});
            GraphExConfigView &v = *g->ConfigView();
            v.CmbLineName->setText("c");
            QVERIFY(v.AddOneLineAsync());
            QCOMPARE(lineNames(*g), QStringList{"c"});
            QCOMPARE(ToastTexts(g.get()).size(), 1);
            QFile copy(folder.filePath(kept[0]));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), text);
        }
        auto g = makeChart();
        QVERIFY(g);
        QCOMPARE(lineNames(*g), QStringList{"c"});
        QVERIFY(ToastTexts(g.get()).isEmpty());
    }

    void autoPauseByDrag()
    {
        auto g = makeChartWithData(5000, 100);
        QVERIFY(g);
        g->ConfigView()->SetIsAutoPause(true);
        // There has to be room to scroll back, or the drag to the right would move nothing.
        QVERIFY(g->Model().HorizontalOffset > 1000);

        // A drag of 40 pixels must not pause yet and one of 60 must, which puts the trigger
        // distance between the two. The distance is measured from the press, not from the last
        // move.
        g->PlotPressed(QPointF(100, 100), Qt::LeftButton);
        g->PlotMoved(QPointF(140, 100), Qt::LeftButton);
        QVERIFY(!g->isPauseRefresh());
        g->PlotMoved(QPointF(160, 100), Qt::LeftButton);
        g->PlotReleased();
        QVERIFY(g->isPauseRefresh());
        QVERIFY(g->IsResumeButtonVisible());
        QCOMPARE(g->Model().lines[0].PlaybackLength, 5000);

        // Points keep arriving but the view stays on the frozen length.
        const double width = g->Model().FatherBorderWidth;
        // The content width stands for the number of points shown. It must stay put through 500
        // new points and a refresh, and grow only once the chart is resumed.
        for (int i = 0; i < 500; ++i)
            g->GraphAddPoint("a", 1);
        g->GraphRefresh();
        QCOMPARE(g->Model().FatherBorderWidth, width);
        g->PauseBtnAuto_Click();
        QVERIFY(!g->isPauseRefresh());
        QVERIFY(!g->IsResumeButtonVisible());
        QVERIFY(g->Model().FatherBorderWidth > width);
    }

    // Paused, nobody redraws after a batch, so the frozen curves follow a widening
    // range by themselves: once per frame, not once per point that widened it.
    void pausedRangeFollowedOncePerFrame()
    {
        auto g = makeChart();
        QVERIFY(g);
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, Qt::red, 1);
        for (int i = 0; i < 100; ++i)
            g->GraphAddPoint("a", i);
        g->RedrawGraph(true);
        g->PauseBtn_Click(true);
        QVERIFY(g->isPauseRefresh());
        // Lets any redraw still pending from the pause run now, so that it isn't counted as part
        // of the baseline.
        QCoreApplication::processEvents();
        const long builds = g->Model().BandBuilds;
        // The values run from 1000 to 10990 in steps of ten, so each of the 1000 points raises the
        // maximum. One rebuild per widening would show as up to 1000 builds instead of one.
        for (int i = 100; i < 1100; ++i)
            g->GraphAddPoint("a", i * 10.0);
        QTRY_COMPARE(g->Model().BandBuilds, builds + 1);
        // Runs the event loop once more, because the waiting check above stops at the first match
        // and would miss a second build queued behind it.
        QCoreApplication::processEvents();
        QCOMPARE(g->Model().BandBuilds, builds + 1);
        // The frozen 100 points are drawn in the new range: the newest, 99, now sits
        // near the bottom of a range that reaches 10,990.
        const QPolygonF &band = g->Model().Band()[0];
        QVERIFY(!band.isEmpty());
        QVERIFY(qAbs(band.last().y() - g->Model().ConvertPointY(99)) < 0.01);
        // Y grows downwards in pixels. 99 is less than one percent of the range up to 10990, so
        // its point lies close to the full height and well below the 70 percent line.
        QVERIFY(band.last().y() > g->Model().ShowHeitht * 0.7);
    }

    void wheelZoomNeedsFullSteps()
    {
        auto g = makeChart();
        QVERIFY(g);
        // Holds down the X key, which turns wheel steps into a zoom of the X axis.
        QVERIFY(g->PlotKeyPressed(Qt::Key_X, false));
        // Nine events of 12 add up to 108, less than the 120 of one wheel step, so nothing may
        // change. The tenth completes the step and gives a factor of 1/0.95, about 1.053.
        // High-resolution wheels send such small parts.
        for (int i = 0; i < 9; ++i)
            g->PlotWheel(QPointF(200, 100), QPoint(0, 12));
        QCOMPARE(g->Model().axis.ZoomX, 1.0);
        g->PlotWheel(QPointF(200, 100), QPoint(0, 12));
        QVERIFY(qAbs(g->Model().axis.ZoomX - 1 / 0.95) < 1e-9);
        QVERIFY(g->IsZoomButtonVisible());
        g->PlotWheel(QPointF(200, 100), QPoint(120, 0)); // sideways: no step
        QVERIFY(qAbs(g->Model().axis.ZoomX - 1 / 0.95) < 1e-9);
        // A key held while the focus left is forgotten.
        g->PlotFocusLost();
        // Two full steps that would zoom out if the X key still counted as held.
        g->PlotWheel(QPointF(200, 100), QPoint(0, -240));
        QVERIFY(qAbs(g->Model().axis.ZoomX - 1 / 0.95) < 1e-9);
        g->ZoomBtn_Click();
        QCOMPARE(g->Model().axis.ZoomX, 1.0);
        QVERIFY(!g->IsZoomButtonVisible());
    }

    void keyZoomKeepsCentre()
    {
        auto g = makeChartWithData(3000, 50);
        QVERIFY(g);
        // The middle of the shown X range in samples; one zoom step has to keep it to within one
        // sample.
        const double centre = (g->Model().axis.ShowXLeft + g->Model().axis.ShowXRight) / 2;
        QVERIFY(g->PlotKeyPressed(Qt::Key_A, false));
        QVERIFY(qAbs(g->Model().ZoomFactor - 1 / 0.9) < 1e-9);
        QVERIFY(g->IsZoomButtonVisible());
        const double after = (g->Model().axis.ShowXLeft + g->Model().axis.ShowXRight) / 2;
        QVERIFY2(qAbs(after - centre) < 1, qPrintable(QString("%1 %2").arg(centre).arg(after)));
        // Zooming out stops at the whole content.
        for (int i = 0; i < 5; ++i)
            g->PlotKeyPressed(Qt::Key_Z, false);
        QCOMPARE(g->Model().ZoomFactor, 1.0);
    }

    // One finger drags the data along, through the same path as the mouse: a
    // drag towards older data pauses.
    void touchPan()
    {
        auto g = makeChartWithData(5000, 100);
        QVERIFY(g);
        g->ConfigView()->SetIsAutoPause(true);
        const double end = g->Model().HorizontalOffset;
        QVERIFY(end > 1000);
        QWidget *plot = g->Plot();
        const int left = int(g->Model().axis.YPanelWidth);
        // Each such statement builds one touch event, sent when the temporary object goes away at
        // the end of the line.
        QTest::touchEvent(plot, m_touch).press(0, QPoint(left + 300, 200));
        QTest::touchEvent(plot, m_touch).move(0, QPoint(left + 330, 200));
        // The data follows the finger pixel for pixel: 30 to the right takes 30 off the offset.
        // The next move ends 120 from the press, and the offset is again counted from there.
        QCOMPARE(g->Model().HorizontalOffset, end - 30);
        QVERIFY(!g->isPauseRefresh());
        // The slight drift of five pixels downwards must not disturb the horizontal drag.
        QTest::touchEvent(plot, m_touch).move(0, QPoint(left + 420, 205));
        QCOMPARE(g->Model().HorizontalOffset, end - 120);
        QVERIFY(g->isPauseRefresh());
        QVERIFY(g->IsResumeButtonVisible());
        QTest::touchEvent(plot, m_touch).release(0, QPoint(left + 420, 205));
        QTest::touchEvent(plot, m_touch).press(0, QPoint(left + 100, 100));
        QTest::touchEvent(plot, m_touch).release(0, QPoint(left + 100, 100));
        QCOMPARE(g->Model().HorizontalOffset, end - 120); // a tap does not scroll
    }

    // Two fingers zoom the view by their spread around their middle, which keeps
    // its sample; the zoom button and ruler texts follow as for the keys.
    void pinchZoom()
    {
        auto g = makeChartWithData(3000, 50);
        QVERIFY(g);
        g->ConfigView()->SetIsCheckedRuler(true);
        const QString ruler = g->TxtX();
        QWidget *plot = g->Plot();
        const int left = int(g->Model().axis.YPanelWidth);
        const GraphExModel &m = g->Model();
        // Translates a pixel in the plot, counted from the right edge of the Y panel, into a
        // sample number. With 2200 to 3000 shown over 800 pixels, pixel 300 is sample 2500.
        auto sampleAt = [&](double x) { return m.axis.ShowXLeft + (m.axis.ShowXRight - m.axis.ShowXLeft) * x / m.ShowWidth; };
        const double middle = sampleAt(300);
        // Both fingers go down in one event, 100 pixels apart around pixel 300. The moves spread
        // them to 150 and then 200, twice the start, while the middle stays put, so the expected
        // zoom is 2.
        QTest::touchEvent(plot, m_touch).press(0, QPoint(left + 250, 150)).press(1, QPoint(left + 350, 150));
        QTest::touchEvent(plot, m_touch).move(0, QPoint(left + 225, 150)).move(1, QPoint(left + 375, 150));
        QTest::touchEvent(plot, m_touch).move(0, QPoint(left + 200, 150)).move(1, QPoint(left + 400, 150));
        QVERIFY2(qAbs(m.ZoomFactor - 2) < 1e-6, qPrintable(QString::number(m.ZoomFactor)));
        QVERIFY2(qAbs(sampleAt(300) - middle) < 1, qPrintable(QString("%1 %2").arg(middle).arg(sampleAt(300))));
        QVERIFY(g->IsZoomButtonVisible());
        QVERIFY(g->TxtX() != ruler);
        // Moving both fingers pans by the move of their middle.
        const double h = m.HorizontalOffset;
        // Both fingers move 20 pixels left. Their spread stays 200, so the zoom doesn't change,
        // and the middle goes from 300 to 280, which adds 20 to the offset.
        QTest::touchEvent(plot, m_touch).move(0, QPoint(left + 180, 150)).move(1, QPoint(left + 380, 150));
        QVERIFY(qAbs(m.HorizontalOffset - (h + 20)) < 1e-6);
        // Lifting one finger ends the pinch without a jump; pinching in zooms out.
        QTest::touchEvent(plot, m_touch).release(1, QPoint(left + 380, 150)).stationary(0);
        // The finger that stays down travels 80 pixels. It must not take over as a one-finger
        // drag, so the offset stays as it was.
        QTest::touchEvent(plot, m_touch).move(0, QPoint(left + 100, 150));
        QVERIFY(qAbs(m.HorizontalOffset - (h + 20)) < 1e-6);
        QTest::touchEvent(plot, m_touch).release(0, QPoint(left + 100, 150));
        // A new pinch starts from its own spread: going from 400 to 200 halves the zoom of 2 back
        // to 1.
        QTest::touchEvent(plot, m_touch).press(0, QPoint(left + 100, 150)).press(1, QPoint(left + 500, 150));
        QTest::touchEvent(plot, m_touch).move(0, QPoint(left + 200, 150)).move(1, QPoint(left + 400, 150));
        QVERIFY(qAbs(m.ZoomFactor - 1) < 1e-6);
        QTest::touchEvent(plot, m_touch).release(0, QPoint(left + 200, 150)).release(1, QPoint(left + 400, 150));
    }

    // Ctrl+wheel and a touchpad pinch zoom the view around the pointer; the plain
    // wheel still scrolls.
    void ctrlWheelAndTouchpadZoom()
    {
        auto g = makeChartWithData(3000, 50);
        QVERIFY(g);
        const GraphExModel &m = g->Model();
        auto sampleAt = [&](double x) { return m.axis.ShowXLeft + (m.axis.ShowXRight - m.axis.ShowXLeft) * x / m.ShowWidth; };
        QWidget *plot = g->Plot();
        const int left = int(m.axis.YPanelWidth);
        // In the plot widget's coordinates, which include the Y panel. Pixel 150 of the drawing
        // area is the matching argument for sampleAt.
        const QPointF at(left + 150, 120);
        auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
            // The pixel delta is left empty and only the angle delta is set, as an ordinary mouse
            // wheel reports it. The event is sent directly, so its effect is in the model when the
            // lambda returns.
            QWheelEvent e(at, plot->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(plot, &e);
        };
        const double under = sampleAt(150);
        wheel(120, Qt::ControlModifier);
        QVERIFY(qAbs(m.ZoomFactor - 1 / 0.9) < 1e-9);
        QVERIFY(qAbs(sampleAt(150) - under) < 1);
        QVERIFY(g->IsZoomButtonVisible());
        // One step back multiplies by 0.9 and undoes the 1/0.9 of the step before.
        wheel(-120, Qt::ControlModifier);
        QVERIFY(qAbs(m.ZoomFactor - 1) < 1e-9);
        const double h = m.HorizontalOffset;
        // Without Ctrl the same step leaves the zoom alone and scrolls 120 pixels towards older
        // data.
        wheel(120, Qt::NoModifier);
        QCOMPARE(m.ZoomFactor, 1.0);
        QCOMPARE(m.HorizontalOffset, h - 120);

        // The value 0.5 of a zoom gesture is a relative change, so the factor goes from 1 to 1.5.
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at,
                                  plot->mapTo(plot->window(), at), plot->mapToGlobal(at), 0.5, QPointF());
        // Measured again, because the plain wheel above has scrolled another sample under the
        // pointer.
        const double under2 = sampleAt(150);
        QApplication::sendEvent(plot, &pinch);
        QVERIFY(qAbs(m.ZoomFactor - 1.5) < 1e-9);
        QVERIFY(qAbs(sampleAt(150) - under2) < 1);
    }

    // Tapping twice shows the tip at the tap and fills it; twice again hides it.
    void doubleTapTogglesTip()
    {
        auto g = makeChart();
        QVERIFY(g);
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, Qt::red, 1);
        for (int i = 0; i < 400; ++i)
            g->GraphAddPoint("a", 7);
        g->RedrawGraph(true);
        QWidget *plot = g->Plot();
        const int left = int(g->Model().axis.YPanelWidth);
        // A press and a release at the same spot without any wait, so two taps in a row fall
        // within the double-click time.
        auto tap = [&](QPoint p) {
            QTest::touchEvent(plot, m_touch).press(0, p);
            QTest::touchEvent(plot, m_touch).release(0, p);
        };
        tap(QPoint(left + 100, 80));
        QVERIFY(!g->IsTipVisible());
        // Two pixels off the first tap, as a real finger would be. The tip goes to the second tap,
        // given without the Y panel: left + 102 becomes 102.
        tap(QPoint(left + 102, 81));
        QVERIFY(g->IsTipVisible());
        QCOMPARE(g->TipPosition(), QPointF(102, 81));
        QCOMPARE(g->TipEntries().size(), size_t(1));
        QVERIFY(g->TipEntries()[0].Text.contains("y = 7.000"));
        tap(QPoint(left + 300, 200)); // a third tap starts a new pair
        QVERIFY(g->IsTipVisible());
        tap(QPoint(left + 300, 200));
        QVERIFY(!g->IsTipVisible());
        // Two taps far apart are no double tap.
        tap(QPoint(left + 50, 50));
        tap(QPoint(left + 250, 150));
        QVERIFY(!g->IsTipVisible());
    }

    // The tip is dragged where it is drawn.
    void dragTip()
    {
        auto g = makeChart();
        QVERIFY(g);
        g->PlotDoubleClicked(QPointF(100, 100));
        g->Plot()->grab(); // the tip is measured where it is painted
        const QRectF tip = g->Plot()->TipRect();
        QVERIFY(!tip.isEmpty());
        // Pressing inside the painted rectangle takes hold of the tip rather than the curves. It
        // then moves by the same 40 and 30 pixels as the pointer, from 100, 100 to 140, 130.
        const QPointF grip = tip.center();
        g->PlotPressed(grip, Qt::LeftButton);
        g->PlotMoved(grip + QPointF(40, 30), Qt::LeftButton);
        g->PlotReleased();
        QCOMPARE(g->TipPosition(), QPointF(140, 130));
    }

    void themeColours()
    {
        auto g = makeChart();
        QVERIFY(g);
        QCOMPARE(g->Vm()->XRulerBrush().color(), QColor("gold"));
        g->ConfigView()->SetIsLightTheme(true);
        QCOMPARE(g->Vm()->XRulerBrush().color(), QColor("sienna"));
        QCOMPARE(g->Vm()->YRulerBrush().color(), QColor("forestgreen"));
        QCOMPARE(AppConfig::ReadBool("GraphExConfigIsLightTheme"), std::optional<bool>(true));
        const QImage img = g->Plot()->grab().toImage();
        // The vertical grid lines stand at multiples of ten pixels from the left edge of the plot,
        // so five pixels in falls between them and shows the background.
        QCOMPARE(img.pixelColor(int(g->Model().axis.YPanelWidth) + 5, 5), QColor(Qt::white));
    }

    // The settings panel takes the chart's theme, as shown on screen: its
    // background, its boxes and its texts.
    void panelFollowsTheme()
    {
        auto g = makeChart();
        QVERIFY(g);
        auto *setBtn = g->findChild<QToolButton *>("SetBtn");
        QVERIFY(setBtn);
        QTest::mouseClick(setBtn, Qt::LeftButton);
        auto *panel = g->findChild<QWidget *>("SetPanel");
        QVERIFY(panel && panel->isVisible());
        // The share of dark pixels in the panel's area, taken from a grab of the chart and not of
        // the panel, so whatever shows through the panel counts as well. Texts and controls keep
        // the share from being all or nothing, hence the limits of 0.6 and 0.2.
        auto darkShare = [&] {
            const QImage img = g->grab(panel->geometry()).toImage();
            int dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    dark += img.pixelColor(x, y).lightness() < 80;
            return double(dark) / (img.width() * img.height());
        };
        GraphExConfigView &v = *g->ConfigView();
        QVERIFY2(darkShare() > 0.6, qPrintable(QString::number(darkShare())));
        QVERIFY(v.RightX->palette().color(QPalette::Base).lightness() < 80);
        QVERIFY(v.RightX->palette().color(QPalette::Text).lightness() > 180);
        v.SetIsLightTheme(true);
        QVERIFY2(darkShare() < 0.2, qPrintable(QString::number(darkShare())));
        QVERIFY(v.RightX->palette().color(QPalette::Text).lightness() < 80);
        // Switching back has to restore the dark look in full, which catches colours set for one
        // theme and not reset.
        v.SetIsLightTheme(false);
        QVERIFY(darkShare() > 0.6);
    }

    // Labels at the edges move inside: the top Y label is not under the button
    // bar and the last X label is not cut at the right edge. Sizes that put a
    // label row or column right at an edge.
    void axisLabelsInside_data()
    {
        QTest::addColumn<int>("plotWidth");
        QTest::addColumn<int>("plotHeight");
        QTest::newRow("narrow, top row at 1") << 401 << 402;
        QTest::newRow("top row at 0.5") << 905 << 301;
        QTest::newRow("wide, right label at the edge") << 1201 << 603;
        QTest::newRow("even") << 650 << 500;
    }
    void axisLabelsInside()
    {
        QFETCH(int, plotWidth);
        QFETCH(int, plotHeight);
        auto g = makeChart();
        QVERIFY(g);
        g->resize(g->width() + plotWidth - int(g->Model().ShowWidth),
                  g->height() + plotHeight - int(g->Model().ShowHeitht));
        QTRY_COMPARE(int(g->Model().ShowHeitht), plotHeight);
        QCOMPARE(int(g->Model().ShowWidth), plotWidth);
        const QImage img = g->Plot()->grab().toImage();
        const int left = int(g->Model().axis.YPanelWidth);
        // Label pixels stand out from the strip, light or dark.
        const int strip = g->ConfigView()->Theme().GridAxisColor.lightness();
        auto ink = [&](int x, int y) { return std::abs(img.pixelColor(x, y).lightness() - strip) > 110; };
        // The top label's row: 50-pixel steps up from the middle.
        const double h = plotHeight / 2.0;
        const int topRow = int(h - 50 * (std::ceil(h / 50) - 1));
        int labelInk = 0, cutTop = 0, cutRight = 0;
        for (int x = 0; x < left; ++x) {
            cutTop += ink(x, 0);
            for (int y = 0; y < topRow + 10; ++y)
                labelInk += ink(x, y);
        }
        for (int y = plotHeight; y < img.height(); ++y)
            cutRight += ink(img.width() - 1, y);
        QVERIFY(labelInk > 0); // the top label is there, just inside
        QCOMPARE(cutRight, 0);
        QCOMPARE(cutTop, 0);
    }

    // The tip's background hides what is under it: nothing of the curves shows
    // between its texts.
    void tipIsOpaque_data()
    {
        QTest::addColumn<bool>("light");
        QTest::newRow("dark") << false;
        QTest::newRow("light") << true;
    }
    void tipIsOpaque()
    {
        QFETCH(bool, light);
        auto g = makeChart();
        QVERIFY(g);
        g->ConfigView()->SetIsLightTheme(light);
        g->GraphYAxisMode(false);
        g->GraphSetAxisSize(800, -1000, 1000);
        // At a value of 900 the bars fill the plot from its middle up to five percent below the
        // top, so the tip shown at 200, 100 has red behind it.
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Bar, QColor(255, 0, 0), 3);
        for (int i = 0; i < 800; ++i)
            g->GraphAddPoint("a", 900);
        g->RedrawGraph(true);
        g->PlotDoubleClicked(QPointF(200, 100));
        QVERIFY(g->IsTipVisible());
        const QImage img = g->Plot()->grab().toImage();
        // TipRect is relative to the drawing area, while the image also holds the Y panel, hence
        // the shift by PlotLeft.
        const QRect tip = g->Plot()->TipRect().translated(g->Plot()->PlotLeft(), 0).toAlignedRect();
        // Guards the loop below, which would check nothing if the tip were empty.
        QVERIFY(tip.height() > 10);
        const QColor bg = g->ConfigView()->Theme().TipBackground;
        QCOMPARE(bg.alpha(), 255);
        // The left padding column, top to bottom inside the border.
        for (int y = tip.top() + 2; y < tip.bottom() - 1; ++y)
            QCOMPARE(img.pixelColor(tip.left() + 3, y), bg);
    }

    // A noisy curve inks most of the plot: it is drawn as solid runs (the
    // painter's antialiased stroker cost a core there); a smooth one keeps its
    // antialiasing.
    void steepCurvesAreDrawnAsSolidRuns_data()
    {
        QTest::addColumn<bool>("noisy");
        QTest::newRow("noisy") << true;
        QTest::newRow("smooth") << false;
    }
    void steepCurvesAreDrawnAsSolidRuns()
    {
        QFETCH(bool, noisy);
        auto g = makeChart();
        QVERIFY(g);
        g->GraphYAxisMode(false);
        g->GraphSetAxisSize(800, -1000, 1000);
        const QColor red(255, 0, 0);
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, red, 1);
        g->RedrawGraph(true);
        // Taken with the line present but without points, in the same fixed range. It gives what
        // lies under each pixel, so that the blend can be worked out exactly.
        const QImage empty = g->Plot()->grab().toImage();
        // The noisy data jumps between about -900 and 900 on each sample, with (i * 37) % 100
        // varying the ends; the smooth data is a slow sine of height 600.
        for (int i = 0; i < 800; ++i)
            g->GraphAddPoint("a", noisy ? (i % 2 ? 900 : -900) + (i * 37) % 100 : 600 * std::sin(i * 0.01));
        g->RedrawGraph(true);
        const QImage img = g->Plot()->grab().toImage();
        QCOMPARE(img.size(), empty.size());
        int solid = 0, blended = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = g->Plot()->PlotLeft(); x < img.width(); ++x) {
                // Pixels that equal the empty plot weren't touched by the curve and are left out
                // of both counts.
                const QRgb c = img.pixel(x, y), under = empty.pixel(x, y);
                if (c == under)
                    continue;
                // Lines are drawn at alpha 240 over what lies beneath.
                auto full = [](int line, int below) { return (line * 240 + below * 15 + 127) / 255; };
                // Whole means the line's colour at exactly alpha 240: red over black gives 240. A
                // difference of one per channel is allowed for rounding; anything weaker is an
                // antialiased edge.
                const bool whole = std::abs(qRed(c) - full(255, qRed(under))) <= 1
                                   && std::abs(qGreen(c) - full(0, qGreen(under))) <= 1
                                   && std::abs(qBlue(c) - full(0, qBlue(under))) <= 1;
                (whole ? solid : blended)++;
            }
        // Without this a curve that wasn't drawn at all would pass the noisy case, having no
        // blended pixels.
        QVERIFY(solid > 0);
        if (noisy)
            QVERIFY2(blended == 0, qPrintable(QString("%1 blended, %2 solid").arg(blended).arg(solid)));
        else
            QVERIFY2(blended > solid / 10, qPrintable(QString("%1 blended, %2 solid").arg(blended).arg(solid)));
    }

    // A chart of 800 samples over eight grid cells (one sample a pixel), with the
    // Y range fixed at -1000 .. 1000 and one red line "a".
    std::unique_ptr<GraphEx> makePixelChart()
    {
        auto g = makeChart();
        if (!g)
            return nullptr;
        g->GraphYAxisMode(false);
        g->GraphSetAxisSize(800, -1000, 1000);
        if (g->Model().ShowWidth < 800 || g->Model().ShowWidth >= 900 || g->Model().K() != 1)
            return nullptr;
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, QColor(255, 0, 0), 1);
        return g;
    }

    // Of the pixels a red line changed from the empty chart, in plot columns
    // [x0, x1), the share that have the colour the painter's fill of the line
    // colour gives there: 1 for column runs, well below for an antialiased stroke.
    static double solidShare(const GraphEx &g, const QImage &empty, const QImage &frame, int x0, int x1)
    {
        const QImage img = frame.convertToFormat(QImage::Format_RGB32);
        const int left = qRound(g.Plot()->PlotLeft());
        long solid = 0, all = 0;
        for (int y = 0; y < int(g.Model().ShowHeitht); ++y)
            for (int x = left + x0; x < left + x1; ++x) {
                const QRgb under = empty.pixel(x, y), c = img.pixel(x, y);
                if (c == under)
                    continue;
                ++all;
                solid += c == painterFill(under, QColor(255, 0, 0, 240));
            }
        return all ? double(solid) / all : -1;
    }

    // Following a smooth trace while a few noisy samples come in: the part of the
    // trace far from them keeps its antialiased look in every frame.
    void farPartKeepsItsLookWhenNoiseComesIn()
    {
        auto g = makePixelChart();
        QVERIFY(g);
        g->RedrawGraph(true);
        const QImage empty = g->Plot()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int i = 0;
        auto smooth = [&] { return 600 * std::sin(i * 0.01); };
        for (; i < 2000; ++i)
            g->GraphAddPoint("a", smooth());
        // The columns more than 500 px left of the newest sample.
        const int far = int(g->Model().ShowWidth) - 520;
        for (int step = 0; step < 120; ++step, ++i) {
            const bool noisy = step >= 10 && step < 18;
            g->GraphAddPoint("a", noisy ? (i % 2 ? 1000 : -1000) : smooth());
            g->RedrawGraph(true);
            const double share = solidShare(*g, empty, g->Plot()->grab().toImage(), 0, far);
            QVERIFY2(share >= 0 && share < 0.7, qPrintable(QStringLiteral("step %1: %2 of the far part solid").arg(step).arg(share)));
        }
        // The stretch holding the noise is drawn as solid runs.
        const double noiseAt = 2010 - g->Model().axis.ShowXLeft;
        const double share = solidShare(*g, empty, g->Plot()->grab().toImage(), int(noiseAt), int(noiseAt) + 8);
        QVERIFY2(share > 0.9, qPrintable(QString::number(share)));
    }

    // A trace whose steepness stays near the point where its look would change
    // keeps one look frame after frame while it is followed.
    void traceNearTheThresholdKeepsItsLook()
    {
        auto g = makePixelChart();
        QVERIFY(g);
        g->RedrawGraph(true);
        const QImage empty = g->Plot()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const GraphExModel &m = g->Model();
        const double pixelsPerUnit = m.ShowHeitht / (m.axis.CurrentYTop - m.axis.CurrentYBottom);
        // A zig-zag of 3.5 px a column with a spike every 100 samples, sized so
        // that a plot's width of it travels about 4 px a column: as spikes come
        // into view and leave it, the whole view's average goes above and below.
        const double W = m.ShowWidth, base = 3.5, spike = (4 * W - (W + 7) * base) / 8.5;
        int i = 0;
        auto next = [&] { return ((i % 2 ? 1 : -1) * base / 2 + (i % 100 == 1 ? spike / 2 : 0)) / pixelsPerUnit; };
        for (; i < 1000; ++i)
            g->GraphAddPoint("a", next());
        int changes = 0;
        std::optional<bool> solidLook;
        for (int frame = 0; frame < 200; ++frame, ++i) {
            g->GraphAddPoint("a", next());
            g->RedrawGraph(true);
            const double share = solidShare(*g, empty, g->Plot()->grab().toImage(), 0, int(m.ShowWidth));
            const bool solid = share > 0.9;
            QVERIFY2(solid || (share >= 0 && share < 0.7), qPrintable(QString::number(share)));
            if (solidLook && *solidLook != solid)
                ++changes;
            solidLook = solid;
        }
        QCOMPARE(changes, 0);
    }

    // A frame is the label panels and the plot, each drawn once and opaque: the
    // window's pixels are not filled and then covered again by blended layers.
    void frameDrawsEachPixelOnce()
    {
        auto g = makeChartWithData(3000, 97);
        QVERIFY(g);
        // The rulers are drawn over the plot, so they are switched off for this measurement.
        g->ConfigView()->SetIsCheckedRuler(false);
        for (int i = 0; i < 300; ++i)
            g->GraphAddPoint("a", (i * 31) % 97);
        g->RedrawGraph(true);
        GraphExPlot *plot = g->Plot();
        CoverageDevice device(plot->size());
        {
            // The painter lives in its own scope, so painting has ended before the device's totals
            // are read.
            QPainter p(&device);
            plot->Render(p);
        }
        const double whole = double(plot->width()) * plot->height();
        // Nothing may be left unpainted. Together with the area limit below this says that each
        // pixel is filled once: a background under a full second layer would give about twice the
        // area.
        QCOMPARE(device.covered(), QRegion(plot->rect()));
        // The allowance of 0.1 percent takes up fractional edges between the label panels and the
        // plot.
        QVERIFY2(device.area() <= whole * 1.001, qPrintable(QString("%1 of %2").arg(device.area()).arg(whole)));
    }

    // What a frame reuses (the grid, the label panels, the plot) shows the same as
    // a frame drawn afresh, after every kind of change.
    void reusedFramesMatchAFreshFrame()
    {
        auto g = makeChartWithData(2000, 50);
        QVERIFY(g);
        GraphExPlot *plot = g->Plot();
        // The first grab may use anything kept from earlier frames; after InvalidateGrid the
        // second has to build it anew. The warning names the step, as a bare QVERIFY would only
        // say that the images differ.
        auto same = [&](const char *step) {
            const QImage reused = plot->grab().toImage();
            plot->InvalidateGrid();
            const QImage fresh = plot->grab().toImage();
            if (reused != fresh)
                qWarning("after %s", step);
            return reused == fresh;
        };
        QVERIFY(same("the first frame"));
        for (int i = 0; i < 150; ++i)
            g->GraphAddPoint("a", i % 50);
        g->RedrawGraph(true);
        QVERIFY(same("new points"));
        // The values 400 to 409 go far beyond the 0 to 49 seen so far, so the labels and the
        // vertical scale have to change.
        for (int i = 0; i < 10; ++i)
            g->GraphAddPoint("a", 400 + i);
        g->RedrawGraph(true);
        QVERIFY(same("a wider Y range"));
        // A fractional offset, so that a reused plot which was shifted by whole pixels only would
        // show a difference.
        g->ScrollTo(g->Model().HorizontalOffset - 333.3, 0);
        QVERIFY(same("a scroll"));
        g->ConfigView()->SetIsCheckedRuler(true);
        QVERIFY(same("the rulers"));
        g->ConfigView()->SetIsLightTheme(!g->ConfigView()->IsLightTheme());
        QVERIFY(same("a theme change"));
        g->resize(700, 420);
        // Lets the layout and the paints caused by the resize finish before the two grabs are
        // compared.
        QCoreApplication::processEvents();
        QVERIFY(same("a resize"));
        g->GraphSetAxisSize(5000, -10, 10);
        QVERIFY(same("a new X range"));
    }

    // Following the newest data sets the scroll bar's value every tick; with the
    // thumb at its smallest and at the end, that moves nothing on screen and paints
    // nothing, and the screen still shows what a fresh paint gives.
    void followingScrollBarPaintsOnlyWhenItsThumbMoves()
    {
        // 200,000 points make the content so long that the thumb is at its smallest size and 200
        // more points don't shrink it.
        auto g = makeChartWithData(200'000, 50);
        QVERIFY(g);
        auto *bar = g->findChild<QScrollBar *>("HScroll");
        QVERIFY(bar);
        // Gets the paints left over from showing the window out of the way before counting begins.
        QCoreApplication::processEvents();
        PaintLog paints(bar);
        int value = bar->value();
        for (int tick = 0; tick < 5; ++tick) {
            for (int i = 0; i < 200; ++i)
                g->GraphAddPoint("a", i % 50);
            g->RedrawGraph(true);
            QCoreApplication::processEvents();
            // The value really has to move on each tick; otherwise the count of zero paints would
            // say nothing.
            QVERIFY(bar->value() > value);
            QCOMPARE(bar->value(), bar->maximum());
            value = bar->value();
        }
        QCOMPARE(paints.count, 0);
        // Skipping paints is only right if the screen is not out of date, so it is compared with a
        // fresh rendering of the bar.
        QCOMPARE(onScreen(bar), rendered(bar));
        // Scrolling back moves the thumb: that paints.
        g->ScrollTo(g->Model().HorizontalOffset / 2, 0);
        QTRY_VERIFY(paints.count > 0);
    }

    // Data that widens the Y labels narrows the plot; the grid, anchored at the
    // plot's left edge, is not drawn again for that, only for a new height.
    void gridIsNotRedrawnWhenTheLabelsWiden()
    {
        auto g = makeChartWithData(100, 10);
        QVERIFY(g);
        GraphExPlot *plot = g->Plot();
        // The first grab builds the grid, so that the counter read next is a settled baseline.
        plot->grab();
        const long builds = plot->GridBuilds;
        const double left = plot->PlotLeft();
        // Goes down to -1,111,104, whose label is far wider than those for 0 to 9.
        for (int i = 0; i < 10; ++i)
            g->GraphAddPoint("a", -123456.0 * i);
        g->RedrawGraph(true);
        plot->grab();
        // Confirms that the plot did get narrower by more than ten pixels, without which the
        // unchanged counter would prove nothing.
        QVERIFY(plot->PlotLeft() > left + 10);
        QCOMPARE(plot->GridBuilds, builds);
        g->resize(g->width(), g->height() + 40);
        QCoreApplication::processEvents();
        plot->grab();
        QCOMPARE(plot->GridBuilds, builds + 1);
    }

    // The grid's half-pixel lines, filled as one-pixel rectangles, look as the
    // painter draws them, for both themes and densities.
    void gridLooksAsThePainterDrawsIt_data()
    {
        QTest::addColumn<bool>("light");
        QTest::addColumn<bool>("less");
        QTest::newRow("dark") << false << false;
        QTest::newRow("light") << true << false;
        QTest::newRow("light, less") << true << true;
    }
    void gridLooksAsThePainterDrawsIt()
    {
        QFETCH(bool, light);
        QFETCH(bool, less);
        // Saved before the chart is made, because it reads its theme and grid density on
        // construction; the two comparisons below confirm that it did.
        AppConfig::Save("GraphExConfigIsLightTheme", light);
        AppConfig::Save("GraphExConfigIsLessGrid", less);
        // The second size has odd dimensions, which puts the middle line and its neighbours at
        // other fractions of a pixel.
        for (const QSize size : {QSize(900, 500), QSize(613, 377)}) {
            auto g = makeChart();
            QVERIFY(g);
            QCOMPARE(g->ConfigView()->IsLightTheme(), light);
            QCOMPARE(g->ConfigView()->IsLessGrid(), less);
            g->resize(size);
            QCoreApplication::processEvents();
            GraphExPlot *plot = g->Plot();
            // Both images are brought to the same format without alpha, so the comparison looks at
            // colours only.
            const QImage img = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const double left = plot->PlotLeft();
            const QSizeF area(plot->width() - left, plot->height() - GraphExPlot::XPanelHeight);
            QImage want(area.toSize(), QImage::Format_RGB32);
            {
                const GraphExTheme t = g->ConfigView()->Theme();
                QPainter p(&want);
                // A new QImage holds undefined pixels, so the background has to be filled before
                // the lines are blended onto it.
                p.fillRect(QRectF(QPointF(0, 0), area), t.GridBackground);
                const QPen major(t.GridColorLight, 0.5), minor(t.GridColorDark, 0.5);
                const double W = area.width(), H = area.height(), h = H / 2;
                // Vertical lines every ten pixels from the left edge, starting at the second
                // because none stands on the edge itself. Every tenth one, at 100, 200 and so on,
                // is a major line and the only kind left in the sparse grid.
                for (int i = 1; i < W / 10; ++i) {
                    if (i % 10 != 0 && less)
                        continue;
                    p.setPen(i % 10 == 0 ? major : minor);
                    p.drawLine(QPointF(10.0 * i, 0), QPointF(10.0 * i, H));
                }
                // Horizontal lines go outwards from the middle in both directions, with every
                // fifth a major one, 50 pixels apart.
                for (int j = 0; j < h / 10; ++j) {
                    if (j % 5 != 0 && less)
                        continue;
                    p.setPen(j % 5 == 0 ? major : minor);
                    p.drawLine(QPointF(0, h - 10.0 * j), QPointF(W, h - 10.0 * j));
                    // The middle line is skipped here, since drawing it twice would blend it twice
                    // and make it darker or lighter than in the chart.
                    if (j > 0)
                        p.drawLine(QPointF(0, h + 10.0 * j), QPointF(W, h + 10.0 * j));
                }
            }
            QCOMPARE(img.copy(QRect(QPoint(qRound(left), 0), want.size())), want);
        }
    }

    // Column runs of one-pixel traces, drawn together and four columns at a time,
    // blend each pixel of a run once, in the traces' order, as the painter blends
    // a filled one-pixel column; wider traces keep their place in that order.
    void denseTracesBlendAsFilledColumns_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("spread"); // rows a column's run may span
        QTest::newRow("noisy") << int(QImage::Format_RGB32) << 1 << 120;
        QTest::newRow("smooth") << int(QImage::Format_RGB32) << 1 << 6;
        QTest::newRow("argb32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << 1 << 120;
        // The middle trace is three pixels wide, so the narrow ones before and after it can't
        // simply be drawn together.
        QTest::newRow("a wide one between") << int(QImage::Format_RGB32) << 3 << 120;
    }
    void denseTracesBlendAsFilledColumns()
    {
        QFETCH(int, format);
        QFETCH(int, width);
        QFETCH(int, spread);
        // Not a multiple of four columns wide.
        const QSize size(203, 120);
        QImage background(size, QImage::Format(format));
        // The fixed seed gives the same picture on each run. A noisy background makes a pixel that
        // was blended twice or not at all stand out.
        QRandomGenerator rng(7);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                background.setPixel(x, y, 0xff000000 | (rng.generate() & 0xffffff));
        // Zig-zags with two points in each column, the second one just before the
        // column's right edge: each column's run goes from its two points to where
        // the next column's trace starts. The first and the last columns of the
        // second trace stay empty.
        const QColor colours[3] = {QColor(255, 0, 0, 240), QColor(0, 255, 0, 240), QColor(0, 0, 255, 240)};
        // Both vectors get their final size here. The traces are later referred to by pointer, so
        // they must not be moved or resized after that.
        std::vector<QPolygonF> traces(3);
        std::vector<std::vector<std::pair<int, int>>> runs(3);
        for (int t = 0; t < 3; ++t) {
            std::vector<std::pair<int, int>> ends;
            for (int c = 0; c < size.width(); ++c) {
                // Smooth traces wander slowly around their own height.
                const int centre = spread >= size.height() ? 0 : 20 + 35 * t + int(10 * std::sin(c / 9.0));
                const int a = std::min(centre + int(rng.bounded(spread)), size.height() - 1);
                // In every fifth column of the third trace both points are on the same row, which
                // covers runs that may be a single pixel high.
                const int b = t == 2 && c % 5 == 0 ? a : std::min(centre + int(rng.bounded(spread)), size.height() - 1);
                // Leaves columns 0, 1 and 200 to 202 of the second trace empty, so that a group of
                // four can contain both drawn and empty columns.
                const bool empty = t == 1 && (c < 2 || c > size.width() - 4);
                ends.push_back(empty ? std::pair(-1, -1) : std::pair(a, b));
                if (!empty)
                    traces[size_t(t)] << QPointF(c, a) << QPointF(c + 0.999, b);
            }
            for (size_t c = 0; c < ends.size(); ++c) {
                auto [a, b] = ends[c];
                int top = std::min(a, b), bottom = std::max(a, b);
                // The line leads on into the next column, so the run is stretched to the next
                // column's first point: from 10 to 30 followed by 50 gives 10 to 50. No stretch is
                // made at the last column or towards an empty one.
                if (a >= 0 && c + 1 < ends.size() && ends[c + 1].first >= 0) {
                    top = std::min(top, ends[c + 1].first);
                    bottom = std::max(bottom, ends[c + 1].first);
                }
                // An empty column keeps -1 for both ends, which is how the reference drawing below
                // knows to skip it.
                runs[size_t(t)].push_back({top, bottom});
            }
        }
        QImage drawn = background;
        std::vector<DenseTrace> all;
        for (int t = 0; t < 3; ++t)
            all.push_back({&traces[size_t(t)], 0, 0, colours[t], t == 1 ? float(width) : 1.0f});
        DrawDenseTraces(drawn, all);

        QImage want = background;
        for (int t = 0; t < 3; ++t) {
            if (t == 1 && width > 1) {
                // The wide trace is drawn by the single-trace function in its place in the order.
                // The test therefore checks when it is blended, not what a wide trace should look
                // like.
                DrawDenseTrace(want, traces[1], 0, 0, colours[1], float(width));
                continue;
            }
            QPainter p(&want);
            for (int c = 0; c < size.width(); ++c) {
                const auto [top, bottom] = runs[size_t(t)][size_t(c)];
                // Both ends belong to the run, hence the plus one: rows 10 to 50 are 41 pixels.
                if (top >= 0)
                    p.fillRect(QRect(c, top, 1, bottom - top + 1), colours[t]);
            }
        }
        QCOMPARE(drawn, want);
    }

    // A column run is the colour the painter gives a filled rectangle of the same
    // colour over the same pixel, for colours whose premultiplied channels are
    // not whole numbers and for every kind of alpha.
    void denseRunsBlendAsThePainter_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("format");
        const QRgb rgbs[] = {0x8c00ff, 0xffff00, 0x123456, 0x7f7f7f, 0x01fe80, 0xc0ffee, 0x000000, 0xffffff};
        const int alphas[] = {1, 80, 127, 128, 200, 240, 254, 255};
        for (const QRgb rgb : rgbs)
            for (const int a : alphas) {
                QColor c(rgb);
                c.setAlpha(a);
                QTest::addRow("%s/%d", qPrintable(c.name()), a) << c << int(QImage::Format_RGB32);
            }
        QTest::newRow("#8c00ff/240 premultiplied") << QColor(0x8c, 0x00, 0xff, 240)
                                                   << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("#8c00ff/80 premultiplied") << QColor(0x8c, 0x00, 0xff, 80)
                                                  << int(QImage::Format_ARGB32_Premultiplied);
    }
    void denseRunsBlendAsThePainter()
    {
        QFETCH(QColor, colour);
        QFETCH(int, format);
        // Every grey and a few colours underneath; runs of 1 to 16 rows, so that
        // both the four-pixel and the single-pixel blends are used.
        const QSize size(257, 40);
        QImage background(size, QImage::Format(format));
        QRandomGenerator rng(11);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                background.setPixel(x, y, 0xff000000 | (y < 20 ? 0x010101u * uint(x % 256) : rng.generate() & 0xffffff));
        QPolygonF trace;
        std::vector<std::pair<int, int>> runs;
        for (int c = 0; c < size.width(); ++c) {
            const int top = int(rng.bounded(20)), bottom = top + int(rng.bounded(16));
            // The last point sits just before the next column: the run reaches on to
            // where that column starts.
            trace << QPointF(c, top) << QPointF(c + 0.5, bottom) << QPointF(c + 0.999, top);
            runs.push_back({top, bottom});
        }
        QImage drawn = background;
        DrawDenseTrace(drawn, trace, 0, 0, colour, 1);
        QImage want = background;
        {
            QPainter p(&want);
            for (int c = 0; c < size.width(); ++c) {
                const int next = c + 1 < size.width() ? runs[size_t(c + 1)].first : runs[size_t(c)].first;
                const int top = std::min(runs[size_t(c)].first, next);
                const int bottom = std::max(runs[size_t(c)].second, next);
                p.fillRect(QRect(c, top, 1, bottom - top + 1), colour);
            }
        }
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                wrong += drawn.pixel(x, y) != want.pixel(x, y);
        QVERIFY2(wrong == 0, qPrintable(QString("%1 pixels differ").arg(wrong)));
    }

    // On the chart: every pixel of a noisy trace is what the painter makes of its
    // colour (alpha 240) over the empty chart's pixel there.
    void noisyTraceHasThePaintersColour_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("light");
        QTest::newRow("#8c00ff dark") << QColor(0x8c, 0x00, 0xff) << false;
        QTest::newRow("#8c00ff light") << QColor(0x8c, 0x00, 0xff) << true;
        QTest::newRow("#3cb371 light") << QColor(0x3c, 0xb3, 0x71) << true;
        QTest::newRow("#ff7f50 dark") << QColor(0xff, 0x7f, 0x50) << false;
    }
    void noisyTraceHasThePaintersColour()
    {
        QFETCH(QColor, colour);
        QFETCH(bool, light);
        AppConfig::Save("GraphExConfigIsLightTheme", light);
        auto g = makeChart();
        QVERIFY(g);
        g->GraphYAxisMode(false);
        g->GraphSetAxisSize(800, -1000, 1000);
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, colour, 1);
        g->RedrawGraph(true);
        const QImage empty = g->Plot()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < 800; ++i)
            g->GraphAddPoint("a", (i % 2 ? 900 : -900) + (i * 37) % 100);
        g->RedrawGraph(true);
        const QImage img = g->Plot()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QColor line = colour;
        line.setAlpha(240);
        int changed = 0, wrong = 0;
        for (int y = 0; y < img.height() - GraphExPlot::XPanelHeight; ++y)
            for (int x = qRound(g->Plot()->PlotLeft()); x < img.width(); ++x) {
                if (img.pixel(x, y) == empty.pixel(x, y))
                    continue;
                ++changed;
                wrong += img.pixel(x, y) != painterFill(empty.pixel(x, y), line);
            }
        QVERIFY(changed > 10000);
        QVERIFY2(wrong == 0, qPrintable(QString("%1 of %2 pixels differ").arg(wrong).arg(changed)));
    }

    // Until the user picks a colour, a new line gets one that stands out on the
    // theme; a stored choice stays whatever the theme.
    void defaultLineColourContrasts_data()
    {
        QTest::addColumn<bool>("light");
        QTest::addColumn<QVariant>("stored");
        // An invalid QVariant stands for a setting that was never stored, as opposed to 500, which
        // is stored but not usable.
        QTest::newRow("dark, none stored") << false << QVariant();
        QTest::newRow("light, none stored") << true << QVariant();
        QTest::newRow("light, out of range") << true << QVariant(500);
        // Index 32 is the yellow that the dark theme starts with. It stands out poorly on a light
        // background, yet as the user's own choice it has to stay.
        QTest::newRow("light, stored") << true << QVariant(32);
        QTest::newRow("dark, stored") << false << QVariant(5);
    }
    void defaultLineColourContrasts()
    {
        QFETCH(bool, light);
        QFETCH(QVariant, stored);
        AppConfig::Save("GraphExConfigIsLightTheme", light);
        if (stored.isValid())
            AppConfig::Save("GraphExConfigLineColor", stored);
        // Indexes from 107 up are taken as no choice at all, just like a missing setting.
        const bool valid = stored.isValid() && stored.toInt() < 107;
        // The contrast ratio of two colours from their relative luminance: 1 for equal colours, 21
        // for black on white. The larger luminance goes on top, so the order of the arguments
        // doesn't matter.
        auto contrast = [](const QColor &a, const QColor &b) {
            auto lum = [](const QColor &c) {
                auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
                return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
            };
            const double x = lum(a), y = lum(b);
            return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
        };
        GraphExConfigView v;
        QCOMPARE(v.IsLightTheme(), light);
        if (valid) {
            QCOMPARE(v.ColorsControlView->ColorIndex(), stored.toInt());
        } else {
            QVERIFY2(contrast(v.ColorsControlView->CurrentColor(), v.Theme().GridBackground) >= 4.5,
                     qPrintable(v.ColorsControlView->CurrentColor().name()));
        }
        // Switching the theme: the default follows, a stored choice stays, and
        // nothing new is stored.
        v.SetIsLightTheme(!light);
        if (valid) {
            QCOMPARE(v.ColorsControlView->ColorIndex(), stored.toInt());
        } else {
            QVERIFY(contrast(v.ColorsControlView->CurrentColor(), v.Theme().GridBackground) >= 4.5);
            // The fallback colour must not be written back. A missing setting stays missing and
            // 500 stays 500, so the default remains free to follow the theme.
            QCOMPARE(AppConfig::ReadInt("GraphExConfigLineColor"), stored.isValid() ? std::optional<int>(500) : std::nullopt);
        }
        // A line added now has that colour.
        v.CmbLineName->setText("n");
        QVERIFY(v.AddOneLineAsync());
        // The new line's stored colour is translated back and compared, so the panel's choice and
        // the line added from it can't drift apart.
        QCOMPARE(v.GetColor(v.waveList().first().LineColor), v.ColorsControlView->CurrentColor());
    }

    void tipAndRulers()
    {
        auto g = makeChart();
        QVERIFY(g);
        g->PlotDoubleClicked(QPointF(100, 100));
        QVERIFY(g->IsTipVisible());
        // The tip also opens on a chart without lines and then has no entries.
        QVERIFY(g->TipEntries().empty()); // drawn as "No Line"
        g->PlotDoubleClicked(QPointF(100, 100));
        QVERIFY(!g->IsTipVisible());

        g->ConfigView()->SetIsCheckedRuler(true);
        QVERIFY(g->IsRulerVisible());
        // The rulers start at a fixed share of the plot, the first at a quarter of its width.
        QCOMPARE(g->RulerX1(), g->Model().ShowWidth * 0.25);
        QVERIFY(g->TxtX().startsWith("△X="));
    }

    void clearResetsRange()
    {
        auto g = makeChart();
        QVERIFY(g);
        g->GraphAddLine("a", LineViewMode::YT, LineStyle::Line, Qt::red, 1);
        g->GraphAddPoint("a", 5);
        g->RedrawGraph(true);
        // With a single point of 5 the automatic range is expected to end just above it, at 5.01.
        QVERIFY(qAbs(g->Model().axis.BaseYTop - 5.01) < 1e-9);
        g->GraphClear();
        QVERIFY(qAbs(g->Model().axis.BaseYTop - 5.01) < 1e-9); // kept
        // The two ways of clearing differ: GraphClear drops the points but keeps the range, while
        // the button also puts the top back to 1000. Neither removes the line.
        g->ClearBtn_Click();
        QCOMPARE(g->Model().axis.BaseYTop, 1000.0);
        QCOMPARE(g->Model().lines.size(), size_t(1));
    }

    void screenshotSignatures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("png") << "shot.png" << QByteArray("\x89PNG");
        // The image type is chosen by the file's extension, which has to work in capitals too.
        QTest::newRow("PNG upper case") << "shot.PNG" << QByteArray("\x89PNG");
        QTest::newRow("bmp") << "shot.bmp" << QByteArray("BM");
        QTest::newRow("jpg") << "shot.jpg" << QByteArray("\xFF\xD8\xFF");
    }
    void screenshotSignatures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        auto g = makeChart();
        QVERIFY(g);
        const QString path = QDir(m_env->dataFolder()).filePath(name);
        QString suggested;
        // Stands in for the save dialog, which would otherwise block the test. It notes the
        // suggested name and returns a path in the test's own folder.
        UIElementToFile::SetSaveFilePicker([&](QWidget *, const QString &s, const QStringList &) {
            suggested = s;
            return path;
        });
        QVERIFY(g->SaveScreenshot());
        // The picker is shared by the whole program and the lambda refers to local variables, so
        // it is taken out again before they go away.
        UIElementToFile::SetSaveFilePicker({});
        QVERIFY(suggested.startsWith("Morvane 20"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(magic.size()) == magic);
    }

    void helpCopy()
    {
        GraphExConfigView v;
        const QString path = QDir(m_env->dataFolder()).filePath("help.pdf");
        {
            // A long old file is put at the target, so that a copy written over it without cutting
            // it first could leave a tail of x behind.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(200000, 'x'));
        }
        QString suggested;
        v.SetHelpSavePicker([&](QWidget *, const QString &s) {
            suggested = s;
            return path;
        });
        v.Help_Click();
        QCOMPARE(suggested, QString("Serial Waveform Usage Instructions"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(!pdf.contains("xxxxxxxx")); // replaced whole, not written over
        QFile original(":/docs/Serial Waveform Usage Instructions.pdf");
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The saved file has to match the document built into the program byte for byte.
        QCOMPARE(pdf, original.readAll());
        QVERIFY(QFile::exists(":/docs/串口波形使用说明.pdf"));

        // A folder that does not exist: nothing is written and nothing crashes.
        v.SetHelpSavePicker([&](QWidget *, const QString &) { return path + "/no/such/dir/x.pdf"; });
        v.Help_Click();
        QVERIFY(!QFile::exists(path + "/no/such/dir/x.pdf"));
    }

    // The chart's screenshot on a full disk says it failed and keeps the old file.
    void screenshotOnAFullDisk()
    {
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        auto g = makeChart();
        QVERIFY(g);
        const QString path = disk.path() + "/shot.png";
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old image");
        }
        QVERIFY(disk.Fill());
        UIElementToFile::SetSaveFilePicker([&](QWidget *, const QString &, const QStringList &) { return path; });
        QVERIFY(!g->SaveScreenshot());
        UIElementToFile::SetSaveFilePicker({});
        QCOMPARE(ToastTexts(g.get()), QStringList{GetResString("", "ImageSaveFailed")});
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old image"));
    }

    void screenshotCancelled()
    {
        auto g = makeChart();
        QVERIFY(g);
        // An empty path is how the picker reports that the user cancelled; SaveScreenshot then has
        // to return false.
        UIElementToFile::SetSaveFilePicker([](QWidget *, const QString &, const QStringList &) { return QString(); });
        QVERIFY(!g->SaveScreenshot());
        UIElementToFile::SetSaveFilePicker({});
    }
};

// Makes the application object that widgets need and runs the slots. The class is declared in a
// .cpp file, so the generated .moc has to be included after it for the slots to be found.
QTEST_MAIN(TestChartView)
#include "tst_chartview.moc"
