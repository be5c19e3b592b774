#include "PaintLog.h"
#include "TestEnv.h"

#include "App.h"
#include "AppPalette.h"
#include "AppStyle.h"
#include "AppWindow.h"
#include "MainPage.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include "SizedPaintDevice.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// A paint device that keeps what is drawn on it, in device pixels, and whether
// it was blended: a gradient, a pattern or a translucent colour (what Qt's
// raster engine splits over its GUI thread pool once it covers about a hundred
// rows), or a pixmap with an alpha channel. An opaque colour or an opaque
// pixmap is copied.
class FillRecorder : public SizedPaintDevice
{
public:
    struct Fill
    {
        QString what;
        QRectF box;
        bool blended = false;
    };

    explicit FillRecorder(QSize size) : SizedPaintDevice(size) {}
    ~FillRecorder() override = default;

    QList<Fill> fills() const { return m_engine.fills; }
    QPaintEngine *paintEngine() const override { return &m_engine; }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        QList<Fill> fills;

        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &s) override
        {
            if (s.state() & DirtyPen)
                m_pen = s.pen();
            if (s.state() & DirtyBrush)
                m_brush = s.brush();
            if (s.state() & DirtyTransform)
                m_transform = s.transform();
        }
        void drawRects(const QRectF *rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                shape(QStringLiteral("rect"), rects[i]);
        }
        void drawRects(const QRect *rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                shape(QStringLiteral("rect"), QRectF(rects[i]));
        }
        void drawLines(const QLineF *lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                stroke(QStringLiteral("line"), QRectF(lines[i].p1(), lines[i].p2()).normalized());
        }
        void drawLines(const QLine *lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                stroke(QStringLiteral("line"), QRectF(lines[i].p1(), lines[i].p2()).normalized());
        }
        void drawEllipse(const QRectF &r) override { shape(QStringLiteral("ellipse"), r); }
        void drawPath(const QPainterPath &path) override { shape(QStringLiteral("path"), path.boundingRect()); }
        void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
        {
            const QRectF box = QPolygonF(QList<QPointF>(points, points + count)).boundingRect();
            mode == PolylineMode ? stroke(QStringLiteral("polyline"), box) : shape(QStringLiteral("polygon"), box);
        }
        void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
        {
            const QRectF box = QPolygon(QList<QPoint>(points, points + count)).boundingRect();
            mode == PolylineMode ? stroke(QStringLiteral("polyline"), box) : shape(QStringLiteral("polygon"), box);
        }
        void drawPoints(const QPointF *points, int count) override
        {
            for (int i = 0; i < count; ++i)
                stroke(QStringLiteral("point"), QRectF(points[i], QSizeF(1, 1)));
        }
        void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &) override
        {
            add(QStringLiteral("pixmap"), r, pm.hasAlphaChannel());
        }
        void drawImage(const QRectF &r, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
        {
            add(QStringLiteral("image"), r, image.hasAlphaChannel());
        }
        void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &) override
        {
            add(QStringLiteral("tiled pixmap"), r, pm.hasAlphaChannel());
        }
        void drawTextItem(const QPointF &p, const QTextItem &) override
        {
            add(QStringLiteral("text"), QRectF(p, QSizeF(1, 1)), true);
        }

    private:
        static bool blends(const QBrush &b)
        {
            return b.style() != Qt::NoBrush && (b.style() != Qt::SolidPattern || b.color().alpha() != 255);
        }
        void shape(const QString &what, const QRectF &r)
        {
            if (m_brush.style() != Qt::NoBrush)
                add(what + QStringLiteral(" fill"), r, blends(m_brush));
            stroke(what + QStringLiteral(" outline"), r);
        }
        void stroke(const QString &what, const QRectF &r)
        {
            if (m_pen.style() != Qt::NoPen)
                add(what, r.adjusted(0, 0, 1, 1), blends(m_pen.brush()));
        }
        void add(const QString &what, const QRectF &r, bool blended)
        {
            fills.append({what, m_transform.mapRect(r), blended});
        }

        QPen m_pen;
        QBrush m_brush;
        QTransform m_transform;
    };

    mutable Engine m_engine;
};

// A scroll bar in a given look: the state a user's mouse gives it (hovered or
// pressed on a part), set where the style reads it.
class StatedBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;
    QStyle::State extra = QStyle::State_None;
    QStyle::SubControls active = QStyle::SC_None;

protected:
    void initStyleOption(QStyleOptionSlider *option) const override
    {
        QScrollBar::initStyleOption(option);
        option->state |= extra;
        if (active != QStyle::SC_None)
            option->activeSubControls = active;
    }
};

enum class Look { Plain, SliderHovered, SliderPressed, AddLineHovered, SubLinePressed, Disabled };

const char *lookName(Look look)
{
    switch (look) {
    case Look::Plain:
        return "plain";
    case Look::SliderHovered:
        return "slider hovered";
    case Look::SliderPressed:
        return "slider pressed";
    case Look::AddLineHovered:
        return "down arrow hovered";
    case Look::SubLinePressed:
        return "up arrow pressed";
    case Look::Disabled:
        return "disabled";
    }
    return "";
}

void setLook(StatedBar &bar, Look look)
{
    bar.setEnabled(look != Look::Disabled);
    switch (look) {
    case Look::SliderHovered:
        bar.extra = QStyle::State_MouseOver;
        bar.active = QStyle::SC_ScrollBarSlider;
        break;
    case Look::SliderPressed:
        bar.extra = QStyle::State_Sunken | QStyle::State_MouseOver;
        bar.active = QStyle::SC_ScrollBarSlider;
        break;
    case Look::AddLineHovered:
        bar.extra = QStyle::State_MouseOver;
        bar.active = QStyle::SC_ScrollBarAddLine;
        break;
    case Look::SubLinePressed:
        bar.extra = QStyle::State_Sunken | QStyle::State_MouseOver;
        bar.active = QStyle::SC_ScrollBarSubLine;
        break;
    case Look::Plain:
    case Look::Disabled:
        break;
    }
}

// The three ways a bar reaches pixels: grab(), and rendered into an opaque and
// a transparent image, at one and two device pixels per pixel.
QList<QImage> pixelsOf(QWidget &w, qreal dpr)
{
    QList<QImage> out;
    if (dpr == 1)
        out.append(w.grab().toImage());
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image(w.size() * dpr, format);
        image.setDevicePixelRatio(dpr);
        image.fill(format == QImage::Format_RGB32 ? QColor(Qt::magenta) : QColor(Qt::transparent));
        w.render(&image);
        out.append(image);
    }
    return out;
}

QPalette themePalette(int theme, const QPalette &desktop)
{
    return theme == 1 ? AppPalette::Light() : theme == 2 ? AppPalette::Dark() : desktop;
}

const char *themeName(int theme)
{
    return theme == 1 ? "light" : theme == 2 ? "dark" : "default";
}

} // namespace

class TestAppStyle : public QObject
{
    Q_OBJECT

    QString m_startStyle;
    QPalette m_startPalette;
    std::unique_ptr<AppStyle> m_app;
    std::unique_ptr<QStyle> m_fusion;

    // The real window in a stored theme, the text view holding more lines than
    // it shows, as while a stream comes in.
    struct Window
    {
        TestEnv env;
        std::unique_ptr<AppWindow> window;
        EditBox *view = nullptr;
        QScrollBar *bar = nullptr;
    };
    std::unique_ptr<Window> openWindow(int theme, QSize size)
    {
        // The default theme leaves the style and palette as the program finds them.
        QApplication::setStyle(QStyleFactory::create(m_startStyle));
        QApplication::setPalette(m_startPalette);
        QApplication::setPalette(m_startPalette, "QCheckBox");
        auto w = std::make_unique<Window>();
        AppConfig::SetFolder(w->env.dataFolder());
        AppConfig::Save(QStringLiteral("AppTheme"), theme);
        w->window = std::make_unique<AppWindow>();
        auto *page = new MainPage({}, w->window.get());
        w->window->setCentralWidget(page);
        w->window->resize(size);
        w->window->show();
        if (!QTest::qWaitForWindowExposed(w->window.get()))
            return nullptr;
        w->view = page->findChild<EditBox *>(QStringLiteral("ReadEditBox"));
        if (!w->view)
            return nullptr;
        QString lines;
        for (int i = 0; i < 3000; ++i)
            lines += QStringLiteral("temperature=23.5 voltage=3.31V line %1\r\n").arg(i);
        auto done = w->view->AppendAsync(lines, true);
        w->bar = w->view->verticalScrollBar();
        // Shown: the text is in, no frame or step of the view is pending, and
        // the bar the longer text needs has come up.
        if (!spinUntil([&] { return done.isFinished() && w->view->IsIdle() && w->bar->isVisible(); }))
            return nullptr;
        if (w->bar->value() != w->bar->maximum())
            return nullptr;
        return w;
    }

private slots:
    void initTestCase()
    {
        LoadResLanguage(QStringLiteral("en-US"));
        m_startStyle = QApplication::style()->name();
        m_startPalette = QApplication::palette();
        m_app = std::make_unique<AppStyle>();
        m_fusion.reset(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(m_fusion);
    }
    void cleanup()
    {
        App::serialPort.reset();
        App::encodeType.reset();
    }
    void cleanupTestCase()
    {
        App::serialPort.reset();
        App::encodeType.reset();
    }

    // A bar in the application's style has Fusion's pixels, whatever its
    // orientation, colours, state, size and handle: the groove drawn once at
    // another handle place is the groove at this one.
    void barLooksLikeFusion_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("look");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("page");
        const QList<Look> looks = {Look::Plain,          Look::SliderHovered,  Look::SliderPressed,
                                   Look::AddLineHovered, Look::SubLinePressed, Look::Disabled};
        // At the text view's real length, with a short handle (a long text) and
        // a long one (a pane a little taller than the window).
        for (const Qt::Orientation o : {Qt::Vertical, Qt::Horizontal})
            for (int theme : {0, 1, 2})
                for (const Look look : looks)
                    for (int page : {40, 1000}) {
                        const QSize size = o == Qt::Vertical ? QSize(16, 396) : QSize(560, 16);
                        QTest::addRow("%s %s %s, %s handle", o == Qt::Vertical ? "vertical" : "horizontal",
                                      themeName(theme), lookName(look), page == 40 ? "short" : "long")
                            << o << theme << int(look) << size << qreal(1) << 700 << page;
                    }
        for (const Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
            const auto sized = [o](int w, int h) { return o == Qt::Vertical ? QSize(w, h) : QSize(h, w); };
            const char *name = o == Qt::Vertical ? "vertical" : "horizontal";
            QTest::addRow("%s short", name) << o << 1 << int(Look::Plain) << sized(16, 40) << qreal(1) << 0 << 40;
            QTest::addRow("%s narrow", name) << o << 2 << int(Look::Plain) << sized(9, 200) << qreal(1) << 1000 << 40;
            QTest::addRow("%s thick", name)
                << o << 0 << int(Look::SliderHovered) << sized(30, 300) << qreal(1) << 500 << 400;
            QTest::addRow("%s long", name) << o << 2 << int(Look::Plain) << sized(16, 1400) << qreal(1) << 1000 << 40;
            QTest::addRow("%s two device pixels", name)
                << o << 1 << int(Look::SliderPressed) << sized(16, 396) << qreal(2) << 300 << 40;
            QTest::addRow("%s two device pixels, long handle", name)
                << o << 0 << int(Look::SliderHovered) << sized(16, 396) << qreal(2) << 300 << 600;
            QTest::addRow("%s two device pixels dark", name)
                << o << 2 << int(Look::Disabled) << sized(16, 396) << qreal(2) << 1000 << 1000;
        }
    }
    void barLooksLikeFusion()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, theme);
        QFETCH(int, look);
        QFETCH(QSize, size);
        QFETCH(qreal, dpr);
        QFETCH(int, value);
        QFETCH(int, page);
        StatedBar ours(orientation), fusion(orientation);
        for (auto [bar, style] : {std::pair<StatedBar *, QStyle *>{&ours, m_app.get()}, {&fusion, m_fusion.get()}}) {
            bar->setStyle(style);
            bar->setPalette(themePalette(theme, m_startPalette));
            bar->setRange(0, 1000);
            bar->setPageStep(page);
            bar->resize(size);
            setLook(*bar, Look(look));
        }
        // The groove is first drawn with the handle elsewhere.
        ours.setValue(value == 0 ? 1000 : 0);
        pixelsOf(ours, dpr);
        ours.setValue(value);
        fusion.setValue(value);
        const QList<QImage> got = pixelsOf(ours, dpr);
        const QList<QImage> want = pixelsOf(fusion, dpr);
        QCOMPARE(got.size(), want.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            QCOMPARE(got[i], want[i]);
    }

    // The text view's bar in the real window has Fusion's pixels, on screen and
    // grabbed, in every theme, narrow and wide.
    void viewBarLooksLikeFusion_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QSize>("size");
        for (int theme : {0, 1, 2})
            for (const auto &[name, size] : {std::pair{"narrow", QSize(700, 900)}, {"launch", QSize(930, 670)},
                                             {"wide", QSize(1280, 800)}})
                QTest::addRow("%s %s", themeName(theme), name) << theme << size;
    }
    void viewBarLooksLikeFusion()
    {
        QFETCH(int, theme);
        QFETCH(QSize, size);
        auto w = openWindow(theme, size);
        QVERIFY(w);
        QVERIFY(qobject_cast<AppStyle *>(QApplication::style()));
        QVERIFY(w->bar->height() > 200);
        // Into the window's backing store now, not at the next frame.
        w->bar->repaint();
        const QImage screen = onScreen(w->bar);
        const QImage grabbed = rendered(w->bar);
        w->bar->setStyle(m_fusion.get());
        const QImage fusion = rendered(w->bar);
        QCOMPARE(grabbed, fusion);
        QCOMPARE(screen, fusion);
    }

    // While a stream comes in the view repaints its bar several times a second:
    // each repaint blends nothing over the bar's length (Fusion's groove is a
    // gradient over all of it, outlined in translucent lines).
    // The window repaints the settings pane's bar (a long handle) with the view
    // when the counters grow.
    void streamingBarRepaintBlendsNothingLong_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("pane");
        for (int theme : {0, 1, 2})
            for (bool pane : {false, true})
                QTest::addRow("%s, %s", themeName(theme), pane ? "settings pane" : "text view") << theme << pane;
    }
    void streamingBarRepaintBlendsNothingLong()
    {
        QFETCH(int, theme);
        QFETCH(bool, pane);
        auto w = openWindow(theme, AppWindow::LaunchSize(QSize(), QSize(1280, 800)));
        QVERIFY(w);
        QScrollBar *bar = w->bar;
        if (pane) {
            auto *area = w->window->findChild<QScrollArea *>(QStringLiteral("SplitViewPane"));
            QVERIFY(area);
            bar = area->verticalScrollBar();
            QVERIFY(bar->isVisible());
        }
        QVERIFY(bar->height() > 200);
        // Twice: the first paint of a look may draw it, the repaints are what a stream costs.
        for (int paint = 0; paint < 2; ++paint) {
            FillRecorder recorder(bar->size());
            bar->render(&recorder);
            const QList<FillRecorder::Fill> fills = recorder.fills();
            QVERIFY(!fills.isEmpty());
            if (paint == 0)
                continue;
            for (const FillRecorder::Fill &f : fills)
                if (f.blended && f.box.height() > 64)
                    QFAIL(qPrintable(QStringLiteral("%1 blended over %2 rows of %3")
                                         .arg(f.what)
                                         .arg(f.box.height())
                                         .arg(bar->height())));
        }
    }
};

QTEST_MAIN(TestAppStyle)
#include "tst_appstyle.moc"
