// The text view as a widget: appends read back, the worker loop's order and
// pause, trimming, drawing and the status texts, and the GUI thread turning.
#include "EditBoxWait.h"
#include "FakeMeasurer.h"
#include "PaintLog.h"
#include "Velkin/UserControls/EditBox/EditBoxVirtual.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <thread>

namespace {
QString textOf(EditBox &box)
{
    QFuture<QString> f = box.GetTextAsync();
    QElapsedTimer t;
    t.start();
    while (!f.isFinished() && t.elapsed() < 10000)
        QTest::qWait(5);
    return f.isFinished() ? f.result() : QStringLiteral("<timeout>");
}

std::unique_ptr<EditBox> makeBox(std::shared_ptr<const GlyphMeasurer> measurer = nullptr)
{
    auto box = std::make_unique<EditBox>(std::move(measurer));
    box->resize(420, 300);
    box->show();
    return box;
}

// Counts the turns of the GUI thread's event loop that find the view still busy
// and showing more text than at the turn before.
struct LoopProbe
{
    explicit LoopProbe(EditBox &box)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, &box] {
            if (box.IsIdle() || box.TextLength() == lastLength)
                return;
            lastLength = box.TextLength();
            ++busyTurns;
        });
        timer.start();
    }
    QTimer timer;
    int busyTurns = 0;
    int lastLength = 0;
};

// A view at geometry in a shown window with room around it, without focus (no
// caret blinking between two pictures).
EditBox *boxInWindow(QWidget &window, QRect geometry)
{
    window.resize(geometry.right() + 25, geometry.bottom() + 20);
    auto *box = new EditBox(&window);
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(geometry);
    window.show();
    return box;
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

class TestEditBox : public QObject
{
    Q_OBJECT
private slots:
    void appendReadBack_data()
    {
        QTest::addColumn<QStringList>("appends");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("lines");
        QTest::newRow("cr lf split across appends") << QStringList{"a\r", "\nb"} << "a\r\nb" << 2;
        QTest::newRow("every break form") << QStringList{"x\r\ny\rz\vw\fv"} << "x\r\ny\r\nz\r\nwv" << 4;
        QTest::newRow("untrusted bytes")
            << QStringList{QString("a") + QChar(0) + QChar(27) + "[31m" + QChar(7) + QChar(0xD800) + QChar(0x202E) + "b\tc"}
            << QString("a") + QChar(0) + QChar(27) + "[31m" + QChar(7) + QChar(0xD800) + QChar(0x202E) + "b\tc" << 1;
        QTest::newRow("emoji and CJK") << QStringList{QString::fromUcs4(U"😀 中文\n")} << QString::fromUcs4(U"😀 中文\r\n") << 2;
    }
    void appendReadBack()
    {
        QFETCH(QStringList, appends);
        QFETCH(QString, expected);
        QFETCH(int, lines);
        auto box = makeBox();
        for (const QString &s : appends)
            box->AppendAsync(s, true);
        waitIdle(*box);
        QCOMPARE(textOf(*box), expected);
        QCOMPARE(box->Text.LinesLength(), lines);
        QVERIFY(!box->grab().isNull()); // draws without trouble
    }

    void clearKeepsTheCarryAndLaterTexts()
    {
        auto box = makeBox();
        box->AppendAsync("a\r");
        waitIdle(*box);
        // All queued before the loop runs: the clear drops only what came before it.
        box->AppendAsync("old");
        box->ClearAsync();
        box->AppendAsync("\nnew");
        waitIdle(*box);
        QCOMPARE(textOf(*box), QString("new"));
    }

    void commandsBeforeTextsAndOneBatch()
    {
        auto box = makeBox();
        waitIdle(*box);
        box->AppendAsync("a");
        box->AppendAsync("b");
        box->AppendAsync("c");
        box->cmd.SetCmd(Cmd::Redraw{});
        waitIdle(*box);
        QCOMPARE(box->cmd.AddStrCounter.load(), 3);
        QCOMPARE(textOf(*box), QString("abc"));
    }

    void pauseHoldsTextsUntilCleared()
    {
        auto box = makeBox();
        box->SetIsPauseAddText(true);
        box->AppendAsync("held ");
        box->AppendAsync("back");
        box->SetLineSpacing(6); // commands still run
        waitIdle(*box);
        QCOMPARE(box->TextLength(), 0);
        QCOMPARE(box->Text.LineSpacing(), 6.0f);
        box->SetIsPauseAddText(false);
        waitIdle(*box);
        QCOMPARE(textOf(*box), QString("held back"));
        QCOMPARE(box->cmd.AddStrCounter.load(), 2);
    }

    void scrollFlag()
    {
        auto box = makeBox();
        QString many;
        for (int i = 0; i < 200; ++i)
            many += QString("line %1\n").arg(i);
        box->AppendAsync(many, true);
        waitIdle(*box);
        QScrollBar *bar = box->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(box->Text.EditingCursorIndex(), box->TextLength());
        // The user scrolls up: an append without the flag leaves caret and view alone.
        bar->setValue(0);
        box->Text.SetEditingCursorIndex(3);
        box->AppendAsync("more\n", QColor(Qt::red));
        box->AppendAsync("more\n");
        waitIdle(*box);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(box->Text.EditingCursorIndex(), 3);
        box->AppendAsync("end", true);
        waitIdle(*box);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A batch on the pool must not take the scroll requests of the texts that
    // arrive meanwhile: those form the next batch, which has to follow them too.
    void followsTextArrivingDuringALargeBatch_data()
    {
        QTest::addColumn<bool>("isVirtual");
        QTest::newRow("plain") << false;
        QTest::newRow("virtual") << true;
    }
    void followsTextArrivingDuringALargeBatch()
    {
        QFETCH(bool, isVirtual);
        auto measurer = std::make_shared<FakeMeasurer>();
        std::unique_ptr<EditBox> box = isVirtual ? std::make_unique<EditBoxVirtual>(measurer)
                                                 : std::make_unique<EditBox>(measurer);
        box->resize(420, 300);
        box->show();
        box->SetIsReadOnly(true);
        box->SetMaxLines(5000);
        QString big;
        for (int i = 0; big.size() < 3 * TxtCmd::MaxTextUnits / 2; ++i)
            big += QString("big line %1 with some words to wrap\n").arg(i);
        box->AppendAsync(big, true); // more than one batch, the first on the pool
        std::atomic<bool> done{false};
        QString last;
        std::thread producer([&] {
            quint32 seed = 7;
            for (int i = 0; i < 3000; ++i) {
                seed = seed * 1103515245u + 12345u;
                QString chunk = QString("chunk %1 ").arg(i);
                chunk += QString(int(seed >> 16) % 90, QChar('a' + i % 26));
                if (seed & 0x100)
                    chunk += '\n';
                box->AppendAsync(chunk, true);
                last = chunk;
                if (i % 100 == 0)
                    std::this_thread::yield();
            }
            done = true;
        });
        while (!done || !box->IsIdle())
            QTest::qWait(5);
        producer.join();
        waitIdle(*box);
        // The layout for the scroll bar that appeared can come after the last
        // batch; the line limit is applied by the batch after it.
        box->AppendAsync(QStringLiteral("end\n"), true);
        waitIdle(*box);
        QVERIFY(textOf(*box).endsWith(QString(last).replace("\n", "\r\n") + QStringLiteral("end\r\n")));
        QVERIFY(box->Text.LinesLength() <= 5005);
        QCOMPARE(box->Text.EditingCursorIndex(), box->TextLength());
        QScrollBar *bar = box->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(box->ShowLastLine(), box->Text.LinesLength() - 1);
    }

    void maxLinesTrimsAfterEachBatch()
    {
        auto box = makeBox();
        box->SetMaxLines(100);
        for (int i = 0; i < 1000; ++i)
            box->AppendAsync(QString("%1\n").arg(i), true);
        waitIdle(*box);
        QVERIFY(box->Text.LinesLength() <= 101);
        const QString all = textOf(*box);
        QVERIFY(all.endsWith("998\r\n999\r\n"));
        QVERIFY(!all.contains("\r\n800\r\n"));
        QCOMPARE(box->Text.EditingCursorIndex(), box->TextLength());
    }

    // Characters that take no room fill 4096 to a display line: the line limit
    // alone would keep millions of them. What the view keeps stays bounded.
    void zeroWidthFloodsAreBounded_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("fontWidths");
        QTest::newRow("NUL, no width") << QString(QChar(0)) << false;
        QTest::newRow("zero-width joiner, no width") << QString(QChar(0x200D)) << false;
        QTest::newRow("NUL, the font's width") << QString(QChar(0)) << true;
        QTest::newRow("zero-width joiner, the font's width") << QString(QChar(0x200D)) << true;
    }
    void zeroWidthFloodsAreBounded()
    {
        QFETCH(QString, unit);
        QFETCH(bool, fontWidths);
        auto box = makeBox(fontWidths ? nullptr
                                      : std::make_shared<FakeMeasurer>(QHash<char32_t, float>{{0, 0}, {0x200D, 0}}));
        constexpr int MaxLines = 1000;
        box->SetMaxLines(MaxLines);
        const QString read = unit.repeated(64 * 1024);
        std::thread producer([&] {
            for (int i = 0; i < 64; ++i) // 4 M characters
                box->AppendAsync(read, true);
            box->AppendAsync("end\n", true);
        });
        producer.join();
        waitIdle(*box, 60000);
        QVERIFY2(box->TextLength() <= MaxLines * 256 * 1001 / 1000, qPrintable(QString::number(box->TextLength())));
        QVERIFY(box->Text.LinesLength() <= MaxLines * 1001 / 1000);
        QVERIFY(textOf(*box).endsWith(unit + "end\r\n"));
        QCOMPARE(box->Text.EditingCursorIndex(), box->TextLength());
    }

    void hiddenViewKeepsItsLineLimit()
    {
        EditBox box; // never shown: no width yet
        box.SetMaxLines(100);
        for (int i = 0; i < 1000; ++i)
            box.AppendAsync(QString("%1 a line long enough to wrap in any narrow view\n").arg(i), true);
        waitIdle(box);
        QVERIFY(box.Text.LinesLength() <= 101);
        box.resize(200, 300);
        box.show();
        QTRY_VERIFY(box.Text.LinesLength() > 101); // wrapped at the real width
        waitIdle(box);
        QVERIFY(textOf(box).endsWith("999 a line long enough to wrap in any narrow view\r\n"));
    }

    // Recorded edits would point at moved text after a trim, and at nothing after a
    // clear: both drop the history.
    void trimAndClearDropTheHistory()
    {
        auto box = makeBox();
        box->SetMaxLines(10);
        auto record = [&] {
            box->RevocationList.push_back(RevocationType{0, 1, "x", false, 0, 0, QString()});
            box->RevocationIndex = 1;
        };
        record();
        box->AppendAsync("1\n2\n3\n");
        waitIdle(*box);
        QVERIFY(box->IsCanRevocation()); // no trim yet
        for (int i = 0; i < 20; ++i)
            box->AppendAsync(QString("%1\n").arg(i));
        waitIdle(*box);
        QVERIFY(!box->IsCanRevocation());
        QVERIFY(box->RevocationList.empty());
        record();
        box->ClearAsync();
        waitIdle(*box);
        QVERIFY(!box->IsCanRevocation());
        QVERIFY(!box->IsCanRecovery());
        record();
        box->InitEditActionAsync();
        QVERIFY(!box->IsCanRevocation());
        QVERIFY(!box->IsCanRecovery());
    }

    void largeAppendGoesThroughThePool()
    {
        auto box = makeBox();
        QString big;
        while (big.size() < 2'000'000)
            big += QString::fromUcs4(U"0123456789 abcdef 中文 😀\r\n");
        box->AppendAsync("head\n");
        box->AppendAsync(big, true);
        box->AppendAsync("tail");
        waitIdle(*box);
        QCOMPARE(textOf(*box), "head\r\n" + big + "tail");
        const LineType last = box->Text.LineAt(box->Text.LinesLength() - 1);
        QCOMPARE(last.End(), box->TextLength());
        // The same text laid out again in one piece gives the same lines.
        std::vector<LineType> full{LineType{0, 0, 0}};
        LineLayout::LayoutFrom(box->Text.View(), 0, box->TextLength(), full, box->Text.Sizes(),
                               box->Text.LayoutParams());
        QCOMPARE(int(full.size()), box->Text.LinesLength());
        QVERIFY(full.back() == last);
    }

    void fontAndWidthChangesLayOutAgain()
    {
        auto box = makeBox();
        QString s;
        for (int i = 0; i < 3000; ++i)
            s += QString("word%1 ").arg(i);
        box->AppendAsync(s);
        waitIdle(*box);
        const int before = box->Text.LinesLength();
        const double lh = box->Text.LineHeight();
        box->SetFont(box->font().family(), box->font().pointSizeF() * 2);
        waitIdle(*box);
        QVERIFY(box->Text.LineHeight() > lh);
        QVERIFY(box->Text.LinesLength() > before);
        QCOMPARE(box->Text.LineAt(box->Text.LinesLength() - 1).End(), box->TextLength());
        // A size within 0.1 of the current one changes nothing; later commands run.
        const int lines = box->Text.LinesLength();
        box->SetFont(box->Text.FontFormat(), box->Text.FontSize() + 0.05);
        box->SetLineSpacing(9);
        waitIdle(*box);
        QCOMPARE(box->Text.LinesLength(), lines);
        QCOMPARE(box->Text.LineSpacing(), 9.0f);
        // A wider view needs fewer lines, once the debounce has passed.
        box->resize(800, 300);
        QTRY_VERIFY_WITH_TIMEOUT(box->Text.LinesLength() < lines, 3000);
        waitIdle(*box);
        QCOMPARE(box->Text.LineAt(box->Text.LinesLength() - 1).End(), box->TextLength());
    }

    // A burst of width changes lays out once, after the burst, and brings back the
    // character that was at the top before it.
    void widthChangesAreDebounced()
    {
        auto box = makeBox(std::make_shared<FakeMeasurer>());
        QString s;
        for (int i = 0; i < 300; ++i)
            s += QString("%1 some words to wrap around in a narrow view, and a few more words to make it long\n").arg(i, 3, 10, QChar('0'));
        box->AppendAsync(s);
        waitIdle(*box);
        box->verticalScrollBar()->setValue(int(box->Text.LineHeight() * 200));
        const int topChar = int(box->Text.LineAt(200).Start);
        const int lines = box->Text.LinesLength();
        box->resize(380, 300);
        QTest::qWait(60);
        box->resize(340, 300);
        QTest::qWait(60);
        box->resize(300, 300);
        QElapsedTimer sinceLast;
        sinceLast.start();
        QTest::qWait(60);
        if (sinceLast.elapsed() < 150) // a loaded machine may have slept past the delay
            QCOMPARE(box->Text.LinesLength(), lines); // still the old layout
        QTRY_VERIFY_WITH_TIMEOUT(box->Text.LinesLength() > lines, 2000);
        waitIdle(*box);
        const LineType top = box->Text.LineAt(int(box->VerticalOffset() / box->Text.LineHeight()));
        QVERIFY(top.Start >= topChar);
        QVERIFY(box->Text.LineAt(int(box->VerticalOffset() / box->Text.LineHeight()) - 1).Start < topChar);
    }

    // The scroll bar appearing narrows the text area: lines are laid out at the
    // new width at once, not after the drag debounce, or they are cut at the edge.
    // A view that follows the end is still at the end after that layout.
    void scrollBarAppearingLaysOutAtOnce_data()
    {
        QTest::addColumn<bool>("toEnd");
        QTest::newRow("staying at the top") << false;
        QTest::newRow("following the end") << true;
    }
    void scrollBarAppearingLaysOutAtOnce()
    {
        QFETCH(bool, toEnd);
        auto box = makeBox(std::make_shared<FakeMeasurer>());
        box->AppendAsync("x");
        waitIdle(*box);
        QVERIFY(!box->verticalScrollBar()->isVisible());
        const double wide = box->Text.TextUISize.width();
        const int perLine = int(std::ceil(wide / 10)) - 1; // 10 per character, strictly less than the width
        box->AppendAsync(QString(perLine * 40 - 1, QChar('x')), toEnd);
        waitIdle(*box);
        QScrollBar *bar = box->verticalScrollBar();
        QVERIFY(bar->isVisible());
        const double narrow = box->Text.TextUISize.width();
        QVERIFY(narrow < wide - 10);
        for (int l = 0; l < box->Text.LinesLength(); ++l)
            QVERIFY2(box->Text.LineAt(l).Width < narrow, qPrintable(QString("line %1").arg(l)));
        QVERIFY(box->Text.LinesLength() > 40);
        QCOMPARE(bar->value(), toEnd ? bar->maximum() : 0);
        if (toEnd)
            QCOMPARE(box->ShowLastLine(), box->Text.LinesLength() - 1);
    }

    void spacingChangesCoalesceInTheLoop()
    {
        auto box = makeBox(std::make_shared<FakeMeasurer>());
        box->AppendAsync("abcdefghij");
        waitIdle(*box);
        const double w = box->Text.TextUISize.width();
        box->SetCharSpacing(1);
        box->SetCharSpacing(2);
        box->SetCharSpacing(int(w / 2)); // every character on its own line
        waitIdle(*box);
        QCOMPARE(box->Text.CharacterSpacing(), float(int(w / 2)));
        QCOMPARE(box->Text.LinesLength(), 10);
    }

    // Numbered appends from a pool thread mixed with commands from the GUI thread
    // end as the in-order concatenation.
    void orderingStress()
    {
        auto box = makeBox();
        constexpr int N = 10000;
        std::atomic<bool> done{false};
        std::thread producer([&] {
            for (int i = 0; i < N; ++i)
                box->AppendAsync(QString::number(i) + ',', i % 7 == 0, i % 5 ? std::nullopt : std::optional(QColor(Qt::blue)));
            done = true;
        });
        int k = 0;
        while (!done) {
            switch (k++ % 4) {
            case 0: box->cmd.SetCmd(Cmd::Redraw{}); break;
            case 1: box->cmd.SetCmd(Cmd::HeightSizeChanged{}); break;
            case 2: box->SetLineSpacing(k % 5); break;
            case 3: box->cmd.SetCmd(Cmd::NUll{}); break;
            }
            QTest::qWait(1);
        }
        producer.join();
        waitIdle(*box);
        QString expected;
        for (int i = 0; i < N; ++i)
            expected += QString::number(i) + ',';
        QCOMPARE(textOf(*box), expected);
    }

    // 50 MB fed in 256-character reads from another thread: the GUI thread keeps
    // turning and shows the text as it comes (the length of its gaps is measured
    // in bench/editbox), the line limit holds and the text ends right.
    void threadFeedKeepsTheLoopTurning()
    {
        auto box = makeBox();
        box->SetMaxLines(100000);
        QString chunk;
        while (chunk.size() < 256)
            chunk += QString::fromUcs4(U"data 0123456789 ABCDEF 中文 ");
        chunk.truncate(255);
        chunk += '\n';
        constexpr qint64 Total = 50LL * 1024 * 1024;
        std::atomic<bool> done{false};
        LoopProbe probe(*box);
        std::thread producer([&] {
            for (qint64 sent = 0; sent < Total; sent += chunk.size() * 2)
                box->AppendAsync(chunk, true);
            done = true;
        });
        while (!done || !box->IsIdle())
            QTest::qWait(5);
        producer.join();
        QVERIFY2(probe.busyTurns >= 3, qPrintable(QString::number(probe.busyTurns)));
        QVERIFY(box->Text.LinesLength() <= 100100);
        QVERIFY(box->TextLength() <= 100100 * 256);
        QVERIFY(textOf(*box).endsWith(chunk.left(chunk.size() - 1) + "\r\n"));
    }

    // One huge append is taken in pieces: the GUI thread turns between them.
    void hugeSingleAppendKeepsTheLoopTurning()
    {
        auto box = makeBox();
        QString line = QString::fromUcs4(U"one long received line with 中文 and 😀 in it\r\n");
        QString big;
        big.reserve(20'000'000);
        while (big.size() < 20'000'000)
            big += line;
        LoopProbe probe(*box);
        box->AppendAsync(big, true);
        waitIdle(*box, 60000);
        QVERIFY2(probe.busyTurns >= 3, qPrintable(QString::number(probe.busyTurns)));
        QCOMPARE(box->TextLength(), int(big.size() / line.size() * (line.size() - 2)));
    }

    void grabShowsTheColours()
    {
        auto box = makeBox();
        QFont f = box->font();
        f.setPixelSize(28);
        box->SetFont(f.family(), f.pointSizeF() > 0 ? f.pointSizeF() * 2.5 : 28);
        box->AppendAsync(QString(20, QChar('M')) + '\n', QColor(255, 0, 0));
        box->AppendAsync(QString(20, QChar('M')) + '\n', QColor(0, 0, 255));
        box->AppendAsync(QString(20, QChar('M')));
        waitIdle(*box);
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
        // The first line is red, the second blue: red pixels lie above blue ones.
        int redY = -1, blueY = -1;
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

    // Emoji go the draw-as-text way, CJK through a fallback font's glyphs: both show.
    void emojiAndFallbackGlyphsDraw_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("emoji") << QString::fromUcs4(U"😀😀😀😀");
        QTest::newRow("CJK") << QString::fromUcs4(U"中文字符");
        QTest::newRow("ASCII") << QString("MMMM");
    }
    void emojiAndFallbackGlyphsDraw()
    {
        QFETCH(QString, text);
        auto box = makeBox();
        box->SetFont(box->font().family(), 30);
        box->AppendAsync(text, true);
        waitIdle(*box);
        box->clearFocus(); // no caret in the picture
        const QColor bg = box->palette().color(QPalette::Base);
        const QImage img = box->grab().toImage();
        const int ink = countPixels(img, [&](QColor c) { return std::abs(c.lightness() - bg.lightness()) > 100; });
        QVERIFY2(ink > 200, qPrintable(QString::number(ink)));
    }

    // Glyphs copied from tiles must leave exactly the pixels QPainter draws:
    // the reference is the same view with every glyph drawn by QPainter, both
    // through grab() and in the window's backing store (the view at an odd
    // offset in its window), before and after the text arrives.
    void glyphTilesMatchQPainter_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("select");
        QString hex;
        for (int i = 0; i < 3000; ++i)
            hex += QString::asprintf("%02X ", (i * 37 + i / 7) & 255);
        QString mixed;
        for (int i = 0; i < 60; ++i)
            mixed += QStringLiteral("temperature=%1.5 湿度=61% 状态正常 voltage=3.31V WMgjy_|{}\n").arg(i);
        QTest::newRow("narrow hex") << 260 << 0.0 << hex << false;
        QTest::newRow("wide hex") << 1100 << 0.0 << hex << false;
        QTest::newRow("narrow mixed, selected") << 300 << 0.0 << mixed << true;
        QTest::newRow("wide mixed, large font") << 1000 << 19.5 << mixed << false;
        QTest::newRow("wide hex, selected, odd size") << 900 << 11.3 << hex << true;
    }

    void glyphTilesMatchQPainter()
    {
        QFETCH(int, width);
        QFETCH(double, size);
        QFETCH(QString, text);
        QFETCH(bool, select);
        QWidget window;
        EditBox *box = boxInWindow(window, QRect(37, 23, width, 301));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (size > 0)
            box->SetFont(box->font().family(), size);
        waitIdle(*box);
        QStringList mismatches;
        auto compare = [&](const QString &when) {
            QWidget *vp = box->viewport();
            box->SetGlyphTiles(true);
            const auto before = box->DrawnGlyphs();
            const QImage tiled = rendered(box);
            vp->repaint();
            const QImage tiledOnScreen = onScreen(vp);
            const auto after = box->DrawnGlyphs();
            box->SetGlyphTiles(false);
            const QImage reference = rendered(box);
            vp->repaint();
            const QImage referenceOnScreen = onScreen(vp);
            box->SetGlyphTiles(true);
            if (tiled != reference)
                mismatches << when + QStringLiteral(" (grab)");
            if (tiledOnScreen != referenceOnScreen)
                mismatches << when + QStringLiteral(" (on screen)");
            return after.first - before.first;
        };
        compare(QStringLiteral("before the text"));
        box->AppendAsync(text.left(text.size() / 2), true);
        box->AppendAsync(QStringLiteral("echo: 7E 00 FF 41 42 43\n"), true, QColor(200, 40, 30));
        box->AppendAsync(text.mid(text.size() / 2), true);
        waitIdle(*box);
        if (select) {
            box->Text.IsSelect = true;
            box->Text.SelectRange = {box->TextLength() - 700, box->TextLength() - 200};
        }
        const qint64 tiledGlyphs = compare(QStringLiteral("after the text"));
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QStringLiteral(", "))));
        QVERIFY2(tiledGlyphs > 100, qPrintable(QString::number(tiledGlyphs)));
    }

    // Streamed hex, frame after frame: once the tiles exist, a frame leaves to
    // QPainter only the glyphs its clip cuts; before, every glyph went through it.
    void streamedFramesCopyGlyphsFromTiles()
    {
        QWidget window;
        EditBox *box = boxInWindow(window, QRect(10, 10, 680, 400));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        qint64 tiled = 0, painted = 0;
        for (int frame = 0; frame < 6; ++frame) {
            QString hex;
            for (int i = 0; i < 2000; ++i)
                hex += QString::asprintf("%02X ", (i * 53 + frame * 11) & 255);
            box->AppendAsync(hex, true);
            waitIdle(*box);
            const auto before = box->DrawnGlyphs();
            box->viewport()->repaint();
            const auto after = box->DrawnGlyphs();
            if (frame == 0)
                continue; // the first frame renders the tiles
            tiled += after.first - before.first;
            painted += after.second - before.second;
        }
        QVERIFY2(tiled > 5 * 1000, qPrintable(QString::number(tiled)));
        // Only the rows cut by the view's top and bottom edge are left to QPainter.
        QVERIFY2(painted * 5 <= tiled, qPrintable(QStringLiteral("%1 of %2 glyphs through QPainter").arg(painted).arg(tiled + painted)));
    }

    void selectionIndexStrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("strip");
        QTest::newRow("hex pairs") << "AA BB" << "index = [4]    isHex? = [1]";
        QTest::newRow("line break counts twice") << "A\nB" << "index = [3]    isHex? = [0]";
    }
    void selectionIndexStrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, strip);
        auto box = makeBox();
        box->SetIsShowStausIndex(true);
        box->AppendAsync(text);
        waitIdle(*box);
        box->grab();
        QVERIFY(!box->IsStausIndexShown()); // no selection, no strip
        box->SelectAll();
        box->grab();
        QVERIFY(box->IsStausIndexShown());
        QCOMPARE(box->StausIndexText(), strip);
        // The selection is painted in the highlight colour.
        const QColor hl = box->palette().color(QPalette::Highlight);
        const QImage img = box->grab().toImage();
        QVERIFY(countPixels(img, [&](QColor c) { return c == hl; }) > 20);
    }

    void statusLine()
    {
        auto box = makeBox();
        box->SetIsShowStausBar(true);
        box->AppendAsync("abc", true);
        waitIdle(*box);
        box->grab();
        static const QRegularExpression re(
            "^FPS=0 光标=3  IsSelect=False  SelectStart=3  SelectEnd=3  Text=3  Line=1  EditLine=0  "
            "AddStrCounter=1  selectBegin0  FristLine0 LaseLine\\d+ Time=00:00:00\\.\\d{7}$");
        QVERIFY2(re.match(box->StausBarText()).hasMatch(), qPrintable(box->StausBarText()));
    }

    void drawsOnlyWhatIsVisible()
    {
        auto box = makeBox();
        QString many;
        for (int i = 0; i < 2000; ++i)
            many += QString("row %1 with some text to draw\n").arg(i);
        box->AppendAsync(many, true);
        waitIdle(*box);
        // A half-scrolled top line: the frame still draws, caret parked below (the
        // frame's time is measured in bench/editbox).
        box->verticalScrollBar()->setValue(int(box->Text.LineHeight() * 10.5));
        box->Text.SetEditingCursorIndex(0);
        QVERIFY(!box->grab().isNull());
    }

    // A batch whose work throws is reported and dropped; the loop is not stuck.
    void failingWorkDoesNotStopTheLoop()
    {
        class Throwing final : public GlyphMeasurer
        {
        public:
            float Advance(char32_t cp) const override
            {
                if (cp == U'\u2603')
                    throw std::runtime_error("cannot measure");
                return 10;
            }
            float Height() const override { return 18; }
            float Ascent() const override { return 14; }
            QFont Font() const override { return QFont(); }
        };
        auto box = makeBox(std::make_shared<Throwing>());
        box->AppendAsync(QString::fromUcs4(U"bad \u2603"));
        waitIdle(*box);
        box->AppendAsync("good");
        box->SetLineSpacing(4);
        waitIdle(*box);
        QCOMPARE(textOf(*box), QString("good"));
        QCOMPARE(box->Text.LineSpacing(), 4.0f);
    }

    // Texts that arrive one per pass of the event loop, as reads do, are shown a
    // display frame at a time: at most one paint per frame (16 ms), however many
    // texts came, and all of them in order.
    void appendsArePacedByFrames()
    {
        auto box = makeBox(std::make_shared<FakeMeasurer>());
        box->SetIsReadOnly(true); // as the terminal's view
        waitIdle(*box);
        QTest::qWait(50);
        PaintLog paints(box->viewport());
        QElapsedTimer clock;
        clock.start();
        QString all;
        for (int i = 0; i < 150; ++i) {
            const QString s = QString("read %1\n").arg(i);
            all += s;
            box->AppendAsync(s, true);
            // Each text is taken by the loop in a pass of its own.
            QVERIFY(spinUntil([&] { return box->TextLength() == all.size(); }));
        }
        waitIdle(*box);
        QVERIFY(spinUntil([&] { return paints.count > 0; }));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(paints.count <= 2 + elapsed / 16,
                 qPrintable(QString("%1 paints in %2 ms").arg(paints.count).arg(elapsed)));
        QCOMPARE(textOf(*box), QString(all).replace("\n", "\r\n"));
        QCOMPARE(box->VerticalOffset(), double(box->verticalScrollBar()->maximum()));
    }

    // After appended text, what is still shown is moved, and only the changed
    // and uncovered lines are painted; the pixels are those of a full repaint.
    void appendMovesWhatIsShown_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("toEnd");
        QTest::addColumn<int>("paintedLines");
        QTest::newRow("a new line at the end") << 0 << "\n" << "next\n" << true << 3;
        QTest::newRow("the line limit drops the top") << 60 << "\n" << "next\n" << true << 3;
        QTest::newRow("the last line grows") << 0 << "" << " and more" << true << 2;
        QTest::newRow("scrolled up, out of sight") << 0 << "\n" << "next\n" << false << 0;
    }
    void appendMovesWhatIsShown()
    {
        QFETCH(int, maxLines);
        QFETCH(QString, last);
        QFETCH(QString, added);
        QFETCH(bool, toEnd);
        QFETCH(int, paintedLines);
        auto box = makeBox(std::make_shared<FakeMeasurer>());
        box->SetMaxLines(maxLines);
        QString many;
        for (int i = 0; i < 100; ++i)
            many += QString("line %1").arg(i) + (i < 99 ? QString("\n") : last);
        box->AppendAsync(many, true);
        waitIdle(*box);
        if (!toEnd)
            box->verticalScrollBar()->setValue(0);
        QTest::qWait(50);
        QCOMPARE(onScreen(box->viewport()), rendered(box->viewport()));

        PaintLog paints(box->viewport());
        const qint64 before = box->Text.Base() + box->TextLength();
        box->AppendAsync(added, toEnd);
        waitIdle(*box);
        QTest::qWait(50);
        QCOMPARE(box->Text.Base() + box->TextLength(), before + added.size());
        const double lh = box->Text.LineHeight();
        QVERIFY2(paints.painted.boundingRect().height() <= paintedLines * lh,
                 qPrintable(QString("painted %1 px, lines of %2 px").arg(paints.painted.boundingRect().height()).arg(lh)));
        QCOMPARE(onScreen(box->viewport()), rendered(box->viewport()));
        if (maxLines)
            QVERIFY(box->Text.Base() > 0 && box->Text.LinesLength() <= maxLines + 1);
    }

    // Text growing at the end moves the scroll bar's range and value every frame;
    // the bar is painted again only when that changes what it shows.
    void scrollBarPaintedWhenItsLookChanges_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("painted");
        QTest::newRow("handle at its smallest, at the end") << 5000 << false;
        QTest::newRow("handle still shrinking") << 30 << true;
    }
    void scrollBarPaintedWhenItsLookChanges()
    {
        QFETCH(int, lines);
        QFETCH(bool, painted);
        auto box = makeBox(std::make_shared<FakeMeasurer>());
        box->SetIsReadOnly(true);
        QString many;
        for (int i = 0; i < lines; ++i)
            many += QString("line %1\n").arg(i);
        box->AppendAsync(many, true);
        waitIdle(*box);
        QTest::qWait(50);
        QScrollBar *bar = box->verticalScrollBar();
        QVERIFY(bar->isVisible());
        PaintLog paints(bar);
        for (int i = 0; i < 10; ++i) {
            box->AppendAsync(QString("more %1\n").arg(i), true);
            waitIdle(*box);
            QTest::qWait(30); // a frame of its own
        }
        QCOMPARE(box->VerticalOffset(), double(bar->maximum()));
        QCOMPARE(paints.count > 0, painted);
        QCOMPARE(onScreen(bar), rendered(bar));
        // Scrolled away from the end, the handle moves and is painted there.
        bar->setValue(0);
        QTest::qWait(50);
        QVERIFY(paints.count > 0);
        QCOMPARE(onScreen(bar), rendered(bar));
    }

    // The progress bar of a layout on the pool shows from its first progress step
    // (30 ms) on: an append that is over sooner never flashes it.
    void progressBarWaitsForTheFirstStep()
    {
        auto box = makeBox();
        waitIdle(*box);
        auto *bar = box->findChild<QProgressBar *>();
        QVERIFY(bar);
        struct ShowLog : QObject
        {
            QElapsedTimer since;
            QList<qint64> shownAt;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Show)
                    shownAt << since.elapsed();
                return false;
            }
        } log;
        bar->installEventFilter(&log);
        QString text;
        for (int i = 0; text.size() < 300'000; ++i) // laid out on the pool
            text += QString("line %1 of the received text\n").arg(i);
        log.since.start();
        box->AppendAsync(text, true);
        waitIdle(*box);
        QVERIFY(!bar->isVisible());
        for (qint64 at : std::as_const(log.shownAt))
            QVERIFY2(at >= 30, qPrintable(QString("shown %1 ms after the append").arg(at)));
        QCOMPARE(box->TextLength(), int(text.size()));
    }

    void destroyedWhileWorking()
    {
        QString big(3'000'000, QChar('x'));
        for (int i = 0; i < 3; ++i) {
            auto box = makeBox();
            box->AppendAsync(big);
            QTest::qWait(i * 20);
        } // the destructor waits for the pool work
    }
};

QTEST_MAIN(TestEditBox)
#include "tst_editbox.moc"
