// The chart tab of the main window read as painted, in every application theme
// (Default, Light, Dark) with the chart's own light or dark theme: the settings
// panel's texts, the line names, the toolbar icons and the axis strips.
#include "TestEnv.h"

#include "App.h"
#include "MainPage.h"
#include "AppFrame.h"

#include "View/ChartPage.h"
#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/ChartControls/GraphEx/GraphExConfigView.h"
#include "Velkin/ChartControls/GraphEx/GraphExPlot.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cmath>

namespace {

// Relative luminance as WCAG defines it for sRGB, from 0 for black to 1 for white; alpha is
// ignored. The channels are made linear before they are weighted, so mid grey (128) comes to about
// 0.22, not 0.5.
double luminance(QRgb c)
{
    auto ch = [](int v) {
        const double s = v / 255.0;
        // The straight part near black covers channel values up to 10, since 10 / 255 is 0.0392.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(qRed(c)) + 0.7152 * ch(qGreen(c)) + 0.0722 * ch(qBlue(c));
}

// The WCAG contrast ratio, the same whichever colour comes first. It runs from 1 for equal
// luminance to 21 for black and white (1.05 / 0.05). The added 0.05 also keeps black from causing
// a division by zero.
double contrast(QRgb a, QRgb b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The colour most pixels of the area have, leaving out those skip() picks.
template<typename Skip>
QRgb commonColour(const QImage &img, const QRect &area, Skip skip)
{
    // The area must lie inside the image. Alpha is forced to opaque, so results can be compared
    // with pixels treated the same way, as lineNamesReadable() does.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = img.pixel(x, y) | 0xff000000;
            if (!skip(c))
                ++counts[c];
        }
    QRgb best = 0;
    // Starts below any count, so the first colour met is taken. With no pixels counted the result
    // stays 0, which reads as black. On a tie the winner depends on the order of the hash, which
    // is not defined.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// Text or an icon on a background: the contrast of its strongest pixel with the
// colour most of the area has.
double inkContrast(const QImage &img, const QRect &area)
{
    // This relies on the background covering more pixels than any one ink colour. A single strong
    // pixel is enough for a high result, so callers must keep borders and other marks out of the
    // area. A plain area gives 1.
    const QRgb back = commonColour(img, area, [](QRgb) { return false; });
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(img.pixel(x, y), back));
    return best;
}

// Has to run before openChart() for the chart to start with this line. The JSON is put together by
// hand, so name and colour must hold no quotes or backslashes.
void writeLineFile(const QString &name, const QString &colour)
{
    QFile f(QDir(AppConfig::LocalFolder()).filePath("GraphLineConfig.json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(("[{\"name\":\"" + name + "\",\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"" + colour
             + "\",\"wavetype\":\"YT\"}]")
                .toUtf8());
}

// Six rows, three application themes by two chart themes. The column names must match the QFETCH
// names in the tests that use these rows.
void themeRows()
{
    QTest::addColumn<int>("appTheme");
    QTest::addColumn<bool>("chartLight");
    for (const int app : {0, 1, 2})
        for (const bool light : {false, true})
            QTest::addRow("%s app, %s chart", app == 0 ? "default" : app == 1 ? "light" : "dark",
                          light ? "light" : "dark")
                << app << light;
}

} // namespace

class TestChartThemes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<QMainWindow> m_window;
    // Owned by m_window and valid until cleanup() destroys that window.
    MainPage *m_page = nullptr;
    QString m_startStyle;
    QPalette m_startPalette;

    // The main window at a real size on its chart tab, in the stored themes.
    GraphEx *openChart(int appTheme, bool chartLight)
    {
        // The default theme leaves the style and palette as it finds them: as the
        // program starts, not as the previous case left them.
        if (appTheme == 0) {
            // The style is made anew from its name because QApplication owns the style it is given
            // and deletes the one before, so a kept pointer would not survive a change.
            QApplication::setStyle(QStyleFactory::create(m_startStyle));
            QApplication::setPalette(m_startPalette);
            QApplication::setPalette(m_startPalette, "QCheckBox");
        }
        // Both themes are stored before MainPage is built: it gets no theme as an argument, so the
        // settings are how the test passes them on.
        AppConfig::Save(QStringLiteral("AppTheme"), appTheme);
        AppConfig::Save(QStringLiteral("GraphExConfigIsLightTheme"), chartLight);
        m_window = std::make_unique<QMainWindow>();
        m_page = new MainPage({}, m_window.get());
        m_window->setCentralWidget(m_page);
        m_window->resize(1100, 720);
        m_window->show();
        // Before the window is exposed its layout and sizes may not be final. Failures here and
        // below come back as null, which the tests check first.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        m_page->pivot->setCurrentWidget(m_page->ChartFrame);
        auto *page = qobject_cast<ChartPage *>(m_page->ChartFrame->Content());
        return page ? page->Graph : nullptr;
    }

    // Draws the window and its children into an image, independent of what covers it on screen.
    // Coordinates from inWindow() match image pixels at a device pixel ratio of 1.
    QImage shot() const { return m_window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect inWindow(const QWidget *w, const QRect &r) const
    {
        // The widget must be inside m_window for mapTo(). For a widget at (100, 50), a rectangle
        // starting at (3, 3) starts at (103, 53); its size is unchanged.
        return QRect(w->mapTo(m_window.get(), r.topLeft()), r.size());
    }

private slots:
    void initTestCase()
    {
        LoadResLanguage(QStringLiteral("en-US"));
        // Taken once, before any MainPage exists, so these are the values the program started with
        // and not those of a theme.
        m_startStyle = QApplication::style()->name();
        m_startPalette = QApplication::palette();
    }
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        AppConfig::SetFolder(m_env->dataFolder());
    }
    void cleanup()
    {
        // The window goes first, so its widgets are gone before the port and encoding objects they
        // may use.
        m_window.reset();
        App::serialPort.reset();
        App::encodeType.reset();
    }

    // Every enabled text of the settings panel stands out from what it is drawn on.
    void settingsPanelTextsReadable_data() { themeRows(); }
    void settingsPanelTextsReadable()
    {
        QFETCH(int, appTheme);
        QFETCH(bool, chartLight);
        GraphEx *g = openChart(appTheme, chartLight);
        QVERIFY(g);
        auto *setBtn = g->findChild<QToolButton *>(QStringLiteral("SetBtn"));
        QVERIFY(setBtn);
        QTest::mouseClick(setBtn, Qt::LeftButton);
        auto *panel = g->findChild<QWidget *>(QStringLiteral("SetPanel"));
        QVERIFY(panel && panel->isVisible());
        const QImage img = shot();
        int texts = 0;
        QStringList poor;
        for (QWidget *w : panel->findChildren<QWidget *>()) {
            // Hidden widgets have no pixels in the picture, and disabled texts are meant to look
            // dimmed.
            if (!w->isVisible() || !w->isEnabled())
                continue;
            QRect area;
            QString text;
            if (auto *l = qobject_cast<QLabel *>(w)) {
                text = l->text();
                area = l->contentsRect();
            } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
                text = c->text();
                QStyleOptionButton o;
                o.initFrom(c);
                // Just the part beside the box. A check box is also a QAbstractButton, so it must
                // be tested before that branch, which would take in the indicator and count its
                // strong pixels as text.
                area = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, c);
            } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                text = b->text();
                // Three pixels off each side keep the border out of the measurement: an 80 by 24
                // button is read over 74 by 18.
                area = b->rect().adjusted(3, 3, -3, -3);
            } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
                text = e->text();
                area = e->rect().adjusted(3, 3, -3, -3);
            }
            // Widgets of other kinds reach this point with no text and an empty area and are
            // passed over.
            if (text.isEmpty() || area.isEmpty())
                continue;
            ++texts;
            const double c = inkContrast(img, inWindow(w, area));
            // 4.5 is the WCAG AA minimum for normal text. Poor texts are collected, so one run
            // names them all.
            if (c < 4.5)
                poor << QStringLiteral("%1 %2:1").arg(text).arg(c, 0, 'f', 2);
        }
        // Without this lower bound a panel in which no text was found would pass.
        QVERIFY(texts >= 15);
        QVERIFY2(poor.isEmpty(), qPrintable(poor.join(QStringLiteral(", "))));
    }

    // Each line's name is shown in its colour, on a background it stands out from.
    void lineNamesReadable_data()
    {
        QTest::addColumn<int>("appTheme");
        QTest::addColumn<bool>("chartLight");
        // Eight digits are read as #AARRGGBB: "#FFFFFF00" is opaque yellow, not transparent white.
        // Some of these are hard to see on a light background and others on a dark one.
        QTest::addColumn<QString>("colour");
        for (const int app : {0, 1, 2})
            for (const bool light : {false, true})
                for (const char *c : {"#FFFFFF00", "#FF0000FF", "#FF808080", "#FFF5F5F5", "#FF000000", "#FF008080"})
                    QTest::addRow("%s app, %s chart, %s", app == 0 ? "default" : app == 1 ? "light" : "dark",
                                  light ? "light" : "dark", c)
                        << app << light << QString::fromLatin1(c);
    }
    void lineNamesReadable()
    {
        QFETCH(int, appTheme);
        QFETCH(bool, chartLight);
        QFETCH(QString, colour);
        writeLineFile(QStringLiteral("hum temp"), colour);
        GraphEx *g = openChart(appTheme, chartLight);
        QVERIFY(g);
        QCOMPARE(g->GraphLinesCount(), 1);
        auto *strip = g->findChild<QWidget *>(QStringLiteral("LineName"));
        QVERIFY(strip && strip->isVisible());
        const QRgb line = QColor(colour).rgb();
        const QImage img = shot();
        const QRect area = inWindow(strip, strip->rect());
        // The page around the names is no part of them, even in a colour near theirs.
        const QRgb page = commonColour(img, area, [](QRgb) { return false; });
        // Near means that the three channel differences add up to at most 40. The page test is
        // needed for close colours: a white page is 3 * 10 = 30 away from #F5F5F5 and would
        // otherwise count as ink.
        auto isInk = [&](QRgb c) {
            return (c | 0xff000000) != page && std::abs(qRed(c) - qRed(line)) + std::abs(qGreen(c) - qGreen(line)) + std::abs(qBlue(c) - qBlue(line))
                   <= 40;
        };
        // The name's pixels, near its colour, and the colour most of the area they
        // span has: what they are seen against.
        QRect ink;
        int inked = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (isInk(img.pixel(x, y))) {
                    ink |= QRect(x, y, 1, 1);
                    ++inked;
                }
        QVERIFY2(inked >= 8, qPrintable(QString::number(inked)));
        // A small mark in the line's colour could supply enough pixels; the width makes sure that
        // something as long as a name was found.
        QVERIFY(ink.width() > 20);
        // Measured inside the span of the name, not over the strip, so a name drawn on a backdrop
        // of its own is judged against that and not against the page.
        const QRgb back = commonColour(img, ink, [](QRgb) { return false; });
        // Uses the line's nominal colour, not the blended edge pixels. Yellow on white would give
        // 1.05 / 0.978, about 1.07, and fail.
        QVERIFY2(contrast(line, back) >= 3,
                 qPrintable(QStringLiteral("%1 on %2: %3:1")
                                .arg(QColor(line).name(), QColor(back).name())
                                .arg(contrast(line, back), 0, 'f', 2)));
    }

    // The toolbar's icons stand out from their buttons, before and after a pause
    // and with the zoom button shown.
    void toolbarIconsReadable_data() { themeRows(); }
    void toolbarIconsReadable()
    {
        QFETCH(int, appTheme);
        QFETCH(bool, chartLight);
        GraphEx *g = openChart(appTheme, chartLight);
        QVERIFY(g);
        // Takes a new picture on each call because the toolbar changes between the steps. A failed
        // QVERIFY leaves just this lambda, so the second step still runs.
        auto check = [&](const char *step) {
            const QImage img = shot();
            int buttons = 0;
            QStringList poor;
            for (const char *name : {"PauseBtn", "PauseBtnAuto", "ClearBtn", "ZoomBtn", "SetBtn"}) {
                QAbstractButton *b = nullptr;
                for (QAbstractButton *c : g->findChildren<QAbstractButton *>(QLatin1String(name)))
                    if (!g->ConfigView()->isAncestorOf(c))
                        b = c;
                if (!b || !b->isVisible())
                    continue;
                ++buttons;
                QVERIFY(!b->icon().isNull());
                // The area is the icon size around the middle of the button, which leaves the
                // button's border out.
                QRect icon(QPoint(0, 0), b->iconSize());
                icon.moveCenter(b->rect().center());
                const double c = inkContrast(img, inWindow(b, icon));
                if (c < 4.5)
                    poor << QStringLiteral("%1 %2:1").arg(QLatin1String(name)).arg(c, 0, 'f', 2);
            }
            QVERIFY2(buttons >= 3, step);
            QVERIFY2(poor.isEmpty(), qPrintable(QLatin1String(step) + QStringLiteral(": ") + poor.join(", ")));
        };
        check("running");
        g->PauseBtn_Click(true);
        g->SetZoomFactor(2);
        // Makes sure that the second check includes the zoom button, since check() silently skips
        // buttons that are not visible.
        QVERIFY(g->IsZoomButtonVisible());
        check("paused and zoomed");
    }

    // The label strips take the chart's theme: dark in its dark theme, light in
    // its light one, with labels that stand out from them.
    void axisStripsFollowTheChartTheme_data() { themeRows(); }
    void axisStripsFollowTheChartTheme()
    {
        QFETCH(int, appTheme);
        QFETCH(bool, chartLight);
        GraphEx *g = openChart(appTheme, chartLight);
        QVERIFY(g);
        GraphExPlot *plot = g->Plot();
        const int left = qRound(plot->PlotLeft());
        const int plotHeight = plot->height() - GraphExPlot::XPanelHeight;
        const QImage img = shot();
        const QRect yStrip = inWindow(plot, QRect(0, 0, left, plotHeight));
        // Starts at the plot's left edge, so the corner below the vertical strip belongs to
        // neither area.
        const QRect xStrip = inWindow(plot, QRect(left, plotHeight, plot->width() - left, GraphExPlot::XPanelHeight));
        for (const QRect &strip : {yStrip, xStrip}) {
            const QRgb back = commonColour(img, strip, [](QRgb) { return false; });
            const double l = luminance(back);
            // The two limits leave a wide gap: a mid grey of about 0.22 fails in both themes. The
            // application theme plays no part in the expected value.
            QVERIFY2(chartLight ? l > 0.6 : l < 0.05, qPrintable(QColor(back).name()));
            const double c = inkContrast(img, strip);
            QVERIFY2(c >= 4.5, qPrintable(QString::number(c)));
        }
    }
};

// Runs on a full QApplication, which the widgets, styles and grabbed pictures need.
QTEST_MAIN(TestChartThemes)
#include "tst_chartthemes.moc"
