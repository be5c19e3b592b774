// The band-recorded text view: what replays the cached band and what records it
// again, where the band goes when the view leaves it, the first frame, the debug
// line, and that it draws the same coloured text as the plain view.
#include "EditBoxWait.h"
#include "FakeMeasurer.h"
#include "Velkin/UserControls/EditBox/EditBoxVirtual.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

namespace {
// The box is shown before any text arrives, so the surface exists when the first append comes in.
// Tests that count recordings keep the fake measurer; those that look at pixels pass nullptr.
std::unique_ptr<EditBoxVirtual> makeBox(std::shared_ptr<const GlyphMeasurer> measurer = std::make_shared<FakeMeasurer>())
{
    auto box = std::make_unique<EditBoxVirtual>(std::move(measurer));
    box->resize(420, 300);
    box->show();
    return box;
}

// Each line ends in a break, so the view holds one line more than n: the empty one after the last
// break.
QString lines(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("line %1\n").arg(i);
    return s;
}

// A shown view holding n lines with its first band recorded.
std::unique_ptr<EditBoxVirtual> filledBox(int n)
{
    auto box = makeBox();
    box->AppendAsync(lines(n));
    waitIdle(*box);
    // QTRY_VERIFY leaves its function with a plain return, which a function returning a pointer
    // can't compile; the lambda gives it a void function to leave.
    [&] { QTRY_VERIFY(box->HasDrawCmdList()); }();
    // Lets events that are still queued run, so that callers read counters that have settled.
    QTest::qWait(20);
    return box;
}

// Scrolls and lets the view repaint.
void scrollTo(EditBoxVirtual &box, int offset)
{
    // Read before the scroll, so that a repaint done while the value is being set still counts as
    // new.
    const int replays = box.ReplayCount();
    box.verticalScrollBar()->setValue(offset);
    QTRY_VERIFY(box.ReplayCount() > replays);
}

// The height the band may cover: all lines, but at least one view. Ten lines of 20 in a view of
// 290 give 290, not 200.
double extentOf(const EditBoxVirtual &box)
{
    return std::max(box.Text.LinesLength() * box.Text.LineHeight(), box.Text.TextUISize.height());
}

int countPixels(const QImage &img, auto pred)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += pred(QColor(img.pixel(x, y))) ? 1 : 0;
    return n;
}
} // namespace

class TestEditBoxVirtual : public QObject
{
    Q_OBJECT
private slots:
    void scrollInsideTheBandReplaysAndLeavingItRecords()
    {
        auto box = filledBox(400);
        // The redraw after the surface came may still be due (a busy machine):
        // it would record once more.
        QTRY_VERIFY(box->IsFrameSettled());
        const double H = box->Text.TextUISize.height();
        QVERIFY(H > 100);
        QCOMPARE(box->UICanvasOffsetY(), 0.0);
        QCOMPARE(box->CanvasHeight(), 2 * H);

        // Still inside the band: the cached list is only replayed.
        const int records = box->RecordCount();
        for (int offset : {int(H / 4), int(H / 2), int(H) - 2, 10}) {
            scrollTo(*box, offset);
            QCOMPARE(box->RecordCount(), records);
            QCOMPARE(box->UICanvasOffsetY(), 0.0);
        }
        // An uncovered part of the view is replayed too, without recording.
        const int replays = box->ReplayCount();
        box->viewport()->update(QRect(20, 20, 40, 40));
        QTRY_VERIFY(box->ReplayCount() > replays);
        QCOMPARE(box->RecordCount(), records);

        // Past the band's edge: re-centred around the view and recorded again.
        const int c = int(3 * H);
        scrollTo(*box, c);
        QTRY_VERIFY(box->RecordCount() > records);
        QCOMPARE(box->UICanvasOffsetY(), c - 0.5 * H);
        const double b = box->UICanvasOffsetY();
        QVERIFY(b <= c && c + H <= b + box->CanvasHeight());

        // And back up past its start.
        const int again = box->RecordCount();
        const int up = int(b) - 10;
        scrollTo(*box, up);
        QTRY_VERIFY(box->RecordCount() > again);
        QCOMPARE(box->UICanvasOffsetY(), up - 0.5 * H);
    }

    void bandStopsAtTheEndsOfTheText_data()
    {
        // At 0.01 the view is about six lines down, less than half a view, so centring would put
        // the band's start below zero; it has to stop at 0. The rows at the end mirror this.
        QTest::addColumn<double>("viewAt"); // fraction of the largest offset
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("top") << 0.0 << false;
        QTest::newRow("near the top") << 0.01 << false;
        QTest::newRow("end") << 1.0 << true;
        QTest::newRow("near the end") << 0.99 << true;
    }
    void bandStopsAtTheEndsOfTheText()
    {
        QFETCH(double, viewAt);
        QFETCH(bool, atEnd);
        auto box = filledBox(600);
        QScrollBar *bar = box->verticalScrollBar();
        // Start from the middle so the band has to move.
        scrollTo(*box, bar->maximum() / 2);
        // Confirms that the band has left the top; otherwise the rows expecting 0 would pass
        // without any move.
        QVERIFY(box->UICanvasOffsetY() > 0);
        const int records = box->RecordCount();
        scrollTo(*box, int(bar->maximum() * viewAt));
        QTRY_VERIFY(box->RecordCount() > records);
        if (atEnd)
            QCOMPARE(box->UICanvasOffsetY() + box->CanvasHeight(), extentOf(*box));
        else
            QCOMPARE(box->UICanvasOffsetY(), 0.0);
        const double b = box->UICanvasOffsetY();
        const double c = bar->value();
        // The scroll bar holds whole pixels while the extent may be fractional, hence the
        // tolerance of one pixel at the lower edge.
        QVERIFY(b <= c && c + box->Text.TextUISize.height() <= b + box->CanvasHeight() + 1);
    }

    void shortTextKeepsTheBandAtTheTop()
    {
        // Less than two views of text: the band is the whole text, wherever the view is.
        auto box = filledBox(22);
        QScrollBar *bar = box->verticalScrollBar();
        // The text must still be taller than one view, or there would be nothing to scroll and the
        // test would prove nothing.
        QVERIFY(bar->maximum() > 0);
        const int records = box->RecordCount();
        scrollTo(*box, bar->maximum());
        QCOMPARE(box->UICanvasOffsetY(), 0.0);
        // Here the band is shorter than two views: its height is limited to the extent of the
        // text.
        QCOMPARE(box->CanvasHeight(), extentOf(*box));
        QCOMPARE(box->RecordCount(), records);
    }

    void textShrinkingUnderTheBandKeepsTheViewCovered()
    {
        // Far down a long text, then trimmed to less than two views: the band
        // must not start above the text, or its end would fall short of the view.
        auto box = filledBox(400);
        const double H = box->Text.TextUISize.height();
        const double lh = box->Text.LineHeight();
        scrollTo(*box, int(3 * H));
        QVERIFY(box->UICanvasOffsetY() > H);
        // The limit amounts to 1.8 views of lines. It is set before the append, whose handling
        // then trims the 400 lines.
        box->SetMaxLines(int(1.8 * H / lh));
        box->AppendAsync(QStringLiteral("last\n"));
        waitIdle(*box);
        QTRY_VERIFY(box->Text.LinesLength() <= int(1.8 * H / lh) + 1);
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        // A fixed wait, since the test has no count to wait for: it doesn't say whether this
        // scroll has to record.
        QTest::qWait(50);
        const double b = box->UICanvasOffsetY();
        const double c = box->verticalScrollBar()->value();
        // The view must sit at least half a view down for the case to bite. At 0.8H, centring
        // starts the band at 0.3H, and pulling its end back to the text's end gives 1.8H - 2H =
        // -0.2H, which must become 0.
        QVERIFY2(c >= 0.5 * H, qPrintable(QString::number(c / H)));
        QVERIFY2(b >= 0 && b <= c && c + H <= b + box->CanvasHeight() + 1,
                 qPrintable(QStringLiteral("band %1+%2, view %3+%4").arg(b).arg(box->CanvasHeight()).arg(c).arg(H)));
    }

    void firstFrameComesAfterTheSurfaceExists()
    {
        auto box = filledBox(50);
        // Hiding drops both the surface and the recorded list at once, as the two checks right
        // after it show without waiting.
        box->hide();
        QVERIFY(!box->IsVirtualControInit());
        QVERIFY(!box->HasDrawCmdList());
        // Nothing records while the surface is gone.
        box->AppendAsync(QStringLiteral("more\n"));
        waitIdle(*box);
        QVERIFY(!box->HasDrawCmdList());

        QElapsedTimer shown;
        box->show();
        shown.start();
        // The surface is back as soon as show() returns, but the first recording follows later;
        // the checks below tell the two apart.
        QVERIFY(box->IsVirtualControInit());
        QTest::qWait(40);
        if (shown.elapsed() < 90) // a loaded machine may already be past the timer
            QVERIFY(!box->HasDrawCmdList());
        QTRY_VERIFY(box->HasDrawCmdList());
        // The lower bound proves that the frame came from the delay and not straight from show().
        QVERIFY2(shown.elapsed() >= 90, qPrintable(QString::number(shown.elapsed())));
    }

    void changesRecordAgain_data()
    {
        // The number selects a case of the switch in the test function.
        QTest::addColumn<int>("change");
        QTest::newRow("append") << 0;
        QTest::newRow("select all") << 1;
        QTest::newRow("resize") << 2;
        QTest::newRow("focus") << 3;
    }
    void changesRecordAgain()
    {
        QFETCH(int, change);
        auto box = filledBox(40);
        const int records = box->RecordCount();
        switch (change) {
        case 0:
            box->AppendAsync(QStringLiteral("tail\n"));
            break;
        case 1:
            box->SelectAll();
            break;
        case 2:
            box->resize(420, 200);
            break;
        case 3:
            // Keyboard focus takes effect in the active window, so the window is activated first.
            box->activateWindow();
            box->setFocus();
            break;
        }
        QTRY_VERIFY(box->RecordCount() > records);
        // The count may rise before the new height is in use, so the band's height is polled too.
        // The 41 lines must fill two of the smaller views for it to be exactly twice the height.
        if (change == 2)
            QTRY_COMPARE(box->CanvasHeight(), 2 * box->Text.TextUISize.height());
    }

    void debugLineOnlyWhenShown()
    {
        auto box = filledBox(300);
        QCOMPARE(box->DebugInfoText(), QString());
        const double H = box->Text.TextUISize.height();
        int records = box->RecordCount();
        scrollTo(*box, int(3 * H));
        QTRY_VERIFY(box->RecordCount() > records);
        QCOMPARE(box->DebugInfoText(), QString()); // not kept up while hidden

        box->SetIsShowDebugInfo(true);
        records = box->RecordCount();
        // Asks for a new recording without moving the view, so the line gets written for the
        // position already reached.
        box->DrawTextUI();
        QTRY_VERIFY(box->RecordCount() > records);
        // The optional fraction of the time is a group of its own, number 2, so the offset is
        // group 3 and the band's height group 4.
        const QRegularExpression re(QStringLiteral(
            R"(^State: Fps=(\d+)  timm=\d\d:\d\d:\d\d(\.\d{7})? offset=(\S+)  ccc=1 uiHeight=(\S+)  lins=(\d+) height=(\S+)$)"));
        const QRegularExpressionMatch m = re.match(box->DebugInfoText());
        QVERIFY2(m.hasMatch(), qPrintable(box->DebugInfoText()));
        QCOMPARE(m.captured(3).toDouble(), box->UICanvasOffsetY());
        QCOMPARE(m.captured(4).toDouble(), box->CanvasHeight());
        QCOMPARE(m.captured(5).toInt(), box->Text.LinesLength());
        QCOMPARE(m.captured(6).toDouble(), extentOf(*box));

        // Frames per second count replays: after a second of scrolling it is not 0.
        for (int i = 0; i < 12; ++i) {
            scrollTo(*box, int(3 * H) + (i % 2) * 5);
            QTest::qWait(100);
        }
        records = box->RecordCount();
        // The scrolling above need not record, so a recording is requested to bring the frame
        // count into the line.
        box->DrawTextUI();
        QTRY_VERIFY(box->RecordCount() > records);
        QVERIFY2(re.match(box->DebugInfoText()).captured(1).toInt() > 0, qPrintable(box->DebugInfoText()));

        // Switched off again: the line keeps its last text.
        box->SetIsShowDebugInfo(false);
        const QString last = box->DebugInfoText();
        records = box->RecordCount();
        // Offset 0 lies outside the band around 3H, which forces a recording; the unchanged text
        // then shows that recording leaves the line alone while it is off.
        scrollTo(*box, 0);
        QTRY_VERIFY(box->RecordCount() > records);
        QCOMPARE(box->DebugInfoText(), last);
    }

    void grabShowsTheColours()
    {
        auto box = makeBox(nullptr);
        // Large letters have strokes wide enough to hold pixels of the full colour, not just
        // blended edges.
        box->SetFont(box->font().family(), 28);
        box->AppendAsync(QString(20, QChar('M')) + '\n', QColor(255, 0, 0));
        box->AppendAsync(QString(20, QChar('M')) + '\n', QColor(0, 0, 255));
        // Appended without a colour after two coloured lines, so it must fall back to the
        // palette's text colour and not go on in blue.
        box->AppendAsync(QString(20, QChar('M')));
        waitIdle(*box);
        QTRY_VERIFY(box->HasDrawCmdList());
        const QImage img = box->grab().toImage();
        const int red = countPixels(img, [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; });
        const int blue = countPixels(img, [](QColor c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; });
        const QColor fg = box->palette().color(QPalette::Text);
        const int plain = countPixels(img, [&](QColor c) {
            return std::abs(c.red() - fg.red()) < 40 && std::abs(c.green() - fg.green()) < 40 && std::abs(c.blue() - fg.blue()) < 40;
        });
        QVERIFY2(red > 100, qPrintable(QString::number(red)));
        QVERIFY2(blue > 100, qPrintable(QString::number(blue)));
        QVERIFY2(plain > 100, qPrintable(QString::number(plain)));
        int redY = -1, blueY = -1;
        // Finds the first row with red and the first with blue, and stops once both are known.
        // Blue below red shows that the colours sit on the right lines, which the counts alone
        // can't tell.
        for (int y = 0; y < img.height() && (redY < 0 || blueY < 0); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c(img.pixel(x, y));
                if (redY < 0 && c.red() > 180 && c.green() < 90)
                    redY = y;
                if (blueY < 0 && c.blue() > 180 && c.red() < 90)
                    blueY = y;
            }
        QVERIFY(redY >= 0 && blueY > redY);
    }

    void scrolledViewMatchesAFreshPlainView()
    {
        // The replayed band, moved by the scroll, shows what the plain view draws
        // at the same offset.
        auto twin = makeBox(nullptr);
        auto plain = std::make_unique<EditBox>();
        plain->resize(420, 300);
        plain->show();
        const QString text = lines(120);
        twin->AppendAsync(text, QColor(0, 0, 255));
        plain->AppendAsync(text, QColor(0, 0, 255));
        waitIdle(*twin);
        waitIdle(*plain);
        QTRY_VERIFY(twin->HasDrawCmdList());
        // At 0.7 of a view the view ends at 1.7H, inside the first band of 2H, so the picture
        // comes from a replay moved by the offset.
        const int offset = int(twin->Text.TextUISize.height() * 0.7);
        scrollTo(*twin, offset);
        plain->verticalScrollBar()->setValue(offset);
        QTest::qWait(20);
        const QImage a = twin->grab().toImage();
        const QImage b = plain->grab().toImage();
        QCOMPARE(a.size(), b.size());
        // The middle row of each band of blue rows: one per visible line.
        auto lineRows = [](const QImage &img) {
            QList<double> mids;
            int first = -1;
            // Runs one row past the image. That row counts as empty and closes a band touching the
            // bottom edge; the height check in the inner loop keeps it from reading pixels there.
            for (int y = 0; y <= img.height(); ++y) {
                bool ink = false;
                for (int x = 0; y < img.height() && x < img.width() && !ink; ++x) {
                    const QColor c(img.pixel(x, y));
                    ink = c.blue() > 150 && c.red() < 100;
                }
                if (ink && first < 0)
                    first = y;
                if (!ink && first >= 0) {
                    // y is the first row without ink, so the band ends at y - 1: rows 10 to 19 are
                    // closed at y = 20 and give 14.5.
                    mids << (first + y - 1) / 2.0;
                    first = -1;
                }
            }
            return mids;
        };
        const QList<double> ra = lineRows(a);
        const QList<double> rb = lineRows(b);
        // Two blank images would also agree, so a minimum number of lines is required.
        QVERIFY(rb.size() > 10);
        QCOMPARE(ra.size(), rb.size());
        for (qsizetype i = 0; i < ra.size(); ++i)
            QVERIFY2(std::abs(ra[i] - rb[i]) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(ra[i]).arg(rb[i])));
    }
};

// Creates the QApplication that widgets need. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestEditBoxVirtual)
#include "tst_editboxvirtual.moc"
