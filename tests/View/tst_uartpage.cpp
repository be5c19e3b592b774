#include "View/UartCheckBox.h"
#include "View/UartPage.h"
#include "UserControls/CustomCmd.h"
#include "UserControls/ExCommandControl.h"
#include "UserControls/ExCommands.h"
#include "AllocationCount.h"
#include "PaintLog.h"
#include "PtyPair.h"
#include "SmallDisk.h"
#include "TempHome.h"
#include "TestEnv.h"
#include "NewestShown.h"
#include "UartPacedWriter.h"
#include "Velkin/UserControls/ColorPickerPen.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/UserControls/ToastPopup.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/AppLifecycle.h"
#include "Velkin/foundation/FrameClock.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/BackgroundExtendedRunning.h"
#include "Velkin/ports/EncodeType.h"
#include "platform/SleepInhibitorBackend.h"
#include "Velkin/ports/SerialPort.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QScrollArea>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <dlfcn.h>
#include <memory>
#include <sys/resource.h>
#include <thread>

// Text measured through font metrics (what a label's size hint costs), counted
// where Qt's widgets ask for it: the definition here comes before Qt's own for
// the libraries this program loads.
static std::atomic<int> TextMeasures{0};
QRect QFontMetrics::boundingRect(const QRect &rect, int flags, const QString &text, int tabStops, int *tabArray) const
{
    ++TextMeasures;
    using Real = QRect (*)(const QFontMetrics *, const QRect &, int, const QString &, int, int *);
    static const auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZNK12QFontMetrics12boundingRectERK5QRectiRK7QStringiPi"));
    return real(this, rect, flags, text, tabStops, tabArray);
}

// Text QPainter lays out to paint it, as widgets' styles draw a label's text,
// counted for one paint device.
static std::atomic<const QPaintDevice *> TextPaintsOf{nullptr};
static std::atomic<int> TextPaints{0};
void QPainter::drawText(const QRect &rect, int flags, const QString &text, QRect *boundingRect)
{
    if (device() == TextPaintsOf.load())
        ++TextPaints;
    using Real = void (*)(QPainter *, const QRect &, int, const QString &, QRect *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN8QPainter8drawTextERK5QRectiRK7QStringPS0_"));
    real(this, rect, flags, text, boundingRect);
}

// The terminal page end to end: a pty stands in for the device, the page is
// driven by its element names.
class TstUartPage : public QObject
{
    Q_OBJECT

    struct Rig
    {
        // The page holds plain pointers to the port and the selector, so it is declared after them
        // and goes before them.
        TestEnv env;
        std::unique_ptr<SerialPort> port;
        std::unique_ptr<EncodeType> encode;
        std::unique_ptr<UartPage> page;
        // Leaves the page out, so that a test can still store settings or write files that the
        // page reads when it is made.
        Rig()
        {
            port = std::make_unique<SerialPort>();
            port->Init();
            encode = std::make_unique<EncodeType>();
        }
        void makePage()
        {
            // Can be called again after page.reset(): the new page then starts from what the old
            // one stored, on the same port.
            page = std::make_unique<UartPage>(port.get(), encode.get());
            page->resize(1000, 700);
            page->show();
        }
        template<typename T>
        T *el(const char *name)
        {
            // Looks the widget up by both name and type. A wrong name or type ends the run at
            // once, so callers use the result without a null check.
            auto *w = page->findChild<T *>(QString::fromLatin1(name));
            if (!w)
                qFatal("no element %s", name);
            return w;
        }
        ~Rig()
        {
            // The page goes first, so that closing the device no longer reaches its widgets; the
            // port itself is still alive for the close.
            page.reset();
            port->CloseDevice();
        }
    };

    // Fetches the expected text in the current language, the same way the page does, so the checks
    // do not depend on the wording.
    static QString uart(const char *key) { return GetResString(QStringLiteral("UartRes"), QString::fromLatin1(key)); }

    static QString viewText(UartPage *page)
    {
        // The view answers through a future that needs the event loop. There is no time limit
        // here; the callers' retries put one around the content, not around the answer.
        auto f = page->findChild<EditBox *>(QStringLiteral("ReadEditBox"))->GetTextAsync();
        while (!f.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return f.result();
    }

    // Everything that came so far (sent bytes) is shown.
    // The rows of a test that runs once on text and once on hexadecimal.
    static void textAndHexRows()
    {
        QTest::addColumn<bool>("hex");
        QTest::newRow("text") << false;
        QTest::newRow("hex") << true;
    }

    static bool allShown(Rig &rig, qsizetype sent)
    {
        return rig.port->ReadByteCounter() >= quint64(sent) && rig.page->IsReceivedShown();
    }

    static QString newestShownFault(UartPage *page, const QString &came)
    {
        auto *view = page->findChild<EditBox *>(QStringLiteral("ReadEditBox"));
        return NewestShownFault(viewText(page), came, view->Text.LinesLength(), view->MaxLines());
    }

    // Reads the master while the page's event loop keeps running (continuations
    // of writes run there).
    static QByteArray readPumping(PtyPair &pty, int want, int timeoutMs)
    {
        // readMaster alone blocks the GUI thread, and a send in several parts would then stop
        // after the first. Here both sides get 10 ms in turn. A result shorter than want means
        // that the time ran out, which several tests use to prove that nothing more was sent.
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < want && t.elapsed() < timeoutMs) {
            got += pty.readMaster(want - int(got.size()), 10);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return got;
    }

    static QStringList toasts(QWidget *w)
    {
        QStringList texts;
        for (auto *t : w->window()->findChildren<ToastPopup *>())
            texts << t->Text();
        return texts;
    }

    // Opens the page's link on COM3, which the first pty in the folder becomes.
    static void openOnCom3(Rig &rig, PtyPair &pty)
    {
        QVERIFY(pty.linkInto(rig.env.deviceFolder(), QStringLiteral("ttyUSB0")));
        // The list starts with COM1, so index 2 is COM3.
        rig.el<QComboBox>("CmbComName")->setCurrentIndex(2);
        rig.el<QPushButton>("BtnOpen")->click();
        QVERIFY2(rig.port->Linkstate(), qPrintable(toasts(rig.page.get()).join('|')));
        // The caption names what the next press does, so an open port shows the text for closing.
        QCOMPARE(rig.el<QPushButton>("BtnOpen")->text(), uart("ClosedPort"));
    }

    // The machine's sleep block is granted at once.
    class GrantingInhibitor : public SleepInhibitorBackend
    {
    public:
        // Calls done inside Acquire, so opening the link does not have to wait for an answer from
        // the system.
        void Acquire(const QString &, std::function<void(int)> done) override { done(1); }
        void Release(int) override {}
    };

private slots:
    void initTestCase() { BackgroundExtendedRunning::SetBackend(std::make_unique<GrantingInhibitor>()); }
    // The lifecycle object is shared by the process, and some tests raise suspending on it;
    // without the reset the next test would start in that state.
    void init() { AppLifecycle::Instance()->Reset(); }
    // The language tests load other texts for the whole process, and the remaining tests expect
    // English again.
    void cleanup() { LoadResLanguage(QStringLiteral("en-US")); }

    void receiveAndSendText()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);

        QVERIFY(pty.writeMaster("hello 世界"));
        QTRY_VERIFY_WITH_TIMEOUT(viewText(rig.page.get()).contains(QStringLiteral("hello 世界")), 5000);
        // Bytes are counted, not characters: "hello " is 6 and the two Chinese characters take 3
        // each in UTF-8, 12 together.
        QTRY_COMPARE(rig.el<QLabel>("ReadCounterTxt")->text(), QStringLiteral("12"));

        // Line ending CR: typed line breaks go out as CR.
        rig.el<QComboBox>("CmbLineBreak")->setCurrentIndex(1);
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("ab\ncd"));
        rig.el<QPushButton>("SendBtn")->click();
        // Five bytes: the line break inside the text was replaced, and no extra one was added at
        // the end.
        QCOMPARE(pty.readMaster(5, 3000), QByteArray("ab\rcd"));
        QTRY_COMPARE(rig.el<QLabel>("SendCounterTxt")->text(), QStringLiteral("5"));

        // Hex both ways; the narrow toggle follows the check box.
        rig.el<UartCheckBox>("ChkHexSend")->click();
        QVERIFY(rig.el<QToolButton>("BtnHexSend")->isChecked());
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("01 0a ff"));
        rig.el<QPushButton>("SendBtn")->click();
        // The length is given because the array holds raw bytes rather than text.
        QCOMPARE(pty.readMaster(3, 3000), QByteArray("\x01\x0a\xff", 3));
        rig.el<QToolButton>("BtnHexShow")->click();
        QVERIFY(rig.el<UartCheckBox>("ChkHexShow")->IsOn());
        QVERIFY(pty.writeMaster(QByteArray("\x48\x65", 2)));
        // Only the end is compared, since the greeting received earlier still stands in front of
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(viewText(rig.page.get()).endsWith(QStringLiteral("48 65 ")), 5000);

        // Clearing empties the view and both counters.
        rig.el<QPushButton>("LbtnClear")->click();
        QTRY_COMPARE(viewText(rig.page.get()), QString());
        QCOMPARE(rig.el<QLabel>("ReadCounterTxt")->text(), QStringLiteral("0"));
        QCOMPARE(rig.el<QLabel>("SendCounterTxt")->text(), QStringLiteral("0"));
    }

    // Reads that come one after another, faster than the display, are shown a
    // frame at a time: the view paints and the counter changes at most once per
    // display frame (16 ms), not once per read, and every byte shows in order.
    void receiveIsPacedByFrames()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        auto *view = rig.el<EditBox>("ReadEditBox");
        QTRY_VERIFY(view->IsIdle());
        QTest::qWait(50);
        PaintLog paints(view->viewport());
        int counterChanges = 0;
        connect(rig.page->Vm(), &BindingNotifyBase::PropertyChanged, this,
                [&](const QString &name) { counterChanges += name == QLatin1String("ReadBytesNb") ? 1 : 0; });
        QElapsedTimer clock;
        clock.start();
        QByteArray sent;
        for (int i = 0; i < 100; ++i) {
            const QByteArray chunk = QStringLiteral("%1 温度=23.5\r\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
            sent += chunk;
            QVERIFY(pty.writeMaster(chunk));
            // The next chunk goes once this one was read: one read each.
            QVERIFY(spinUntil([&] { return rig.port->ReadByteCounter() >= quint64(sent.size()); }));
        }
        const QString counter = QString::number(sent.size());
        QVERIFY(spinUntil([&] { return allShown(rig, sent.size()); }));
        QCOMPARE(rig.el<QLabel>("ReadCounterTxt")->text(), counter);
        QVERIFY(spinUntil([&] { return paints.count > 0; }));
        const qint64 elapsed = clock.elapsed();
        const qint64 frames = 2 + elapsed / 16;
        QVERIFY2(paints.count <= frames, qPrintable(QString("%1 paints in %2 ms").arg(paints.count).arg(elapsed)));
        QVERIFY2(counterChanges <= frames,
                 qPrintable(QString("%1 counter changes in %2 ms").arg(counterChanges).arg(elapsed)));
        QCOMPARE(viewText(rig.page.get()), QString::fromUtf8(sent));
    }

    // A hexadecimal flood several times larger than the texts the read thread
    // joins, in rounds, so that the texts' buffers come back from the view and are
    // written again: the view and the stream file hold every byte, in order.
    void hexFloodInRoundsKeepsEveryByte()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rx.txt"));
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        rig.page->PickSaveFile = [path](const QString &) { return path; };
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        rig.el<UartCheckBox>("ChkHexShow")->click();
        QRandomGenerator rng(20261227);
        QByteArray sent;
        for (int round = 0; round < 4; ++round) {
            QByteArray chunk(400 * 1024, Qt::Uninitialized);
            for (char &b : chunk)
                b = char(rng.bounded(256));
            sent += chunk;
            QVERIFY(pty.writeMaster(chunk));
            QVERIFY(spinUntil([&] { return allShown(rig, sent.size()); }));
        }
        const QString expected = QString::fromLatin1(sent.toHex(' ').toUpper()) + QLatin1Char(' ');
        auto firstDifference = [&expected](const QString &shown) {
            qsizetype i = 0;
            while (i < shown.size() && i < expected.size() && shown[i] == expected[i])
                ++i;
            return QStringLiteral("%1 of %2 shown, first difference at %3").arg(shown.size()).arg(expected.size()).arg(i);
        };
        const QString shown = viewText(rig.page.get());
        QVERIFY2(shown == expected, qPrintable(firstDifference(shown)));
        AppLifecycle::Instance()->RaiseSuspending();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(f.readAll());
        QVERIFY2(saved == expected, qPrintable(firstDifference(saved)));
    }

    // What the page does on the read thread for each piece of a read reuses its
    // memory: once warm, an allocation is rare (a step's event, a new buffer for
    // the view's texts, the stream file's bytes growing), never one or two per
    // piece. Counted between a handler connected before the page's and one
    // connected after it.
    void readThreadWorkAllocatesLittle_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("toFile");
        QTest::newRow("text") << false << false;
        QTest::newRow("hex") << true << false;
        QTest::newRow("text, streamed to a file") << false << true;
        QTest::newRow("hex, streamed to a file") << true << true;
    }
    void readThreadWorkAllocatesLittle()
    {
        QFETCH(bool, hex);
        QFETCH(bool, toFile);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rx.txt"));
        Rig rig;
        std::atomic<quint64> startedAt{0}, allocations{0}, pieces{0};
        constexpr quint64 WarmPieces = 64;
        connect(
            rig.port.get(), &SerialPort::ReadBytes, this,
            [&](const ReadBytesEventArgs &) { startedAt = AllocationCount::OfThisThread(); }, Qt::DirectConnection);
        rig.makePage();
        connect(
            rig.port.get(), &SerialPort::ReadBytes, this,
            [&](const ReadBytesEventArgs &) {
                if (++pieces > WarmPieces)
                    allocations += AllocationCount::OfThisThread() - startedAt;
            },
            Qt::DirectConnection);
        PtyPair pty;
        openOnCom3(rig, pty);
        if (hex)
            rig.el<UartCheckBox>("ChkHexShow")->click();
        if (toFile) {
            rig.page->PickSaveFile = [path](const QString &) { return path; };
            rig.el<UartCheckBox>("ChkReadToFile")->click();
        }
        QByteArray round;
        for (int i = 0; round.size() < 64 * 1024; ++i)
            round += QStringLiteral("temperature=%1 湿度=61% 状态正常 voltage=3.31V\r\n").arg(i).toUtf8();
        QByteArray sent;
        for (int i = 0; i < 4; ++i) {
            sent += round;
            QVERIFY(pty.writeMaster(round));
            QVERIFY(spinUntil([&] { return allShown(rig, sent.size()); }));
        }
        const quint64 measured = pieces - WarmPieces;
        QVERIFY(measured > 500);
        QVERIFY2(allocations * 4 <= measured,
                 qPrintable(QStringLiteral("%1 allocations in %2 pieces").arg(allocations).arg(measured)));
        const QString expected = hex ? QString::fromLatin1(sent.toHex(' ').toUpper()) + QLatin1Char(' ')
                                     : QString::fromUtf8(sent);
        QCOMPARE(viewText(rig.page.get()), expected);
        if (!toFile)
            return;
        AppLifecycle::Instance()->RaiseSuspending();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()) == expected);
    }

    // A read longer than one piece, as when the read thread wakes late, the
    // machine is busy or an adapter hands over large transfers: the time since
    // the read before covers the line time of the whole read, so frames break
    // only where the line paused. The line runs at 9600 baud; the read thread is
    // held up in the middle of the first block, so that its next read is larger
    // than a piece.
    // Frames broken at the line's pauses need each delivery read as it comes:
    // the box (as stored, and as clicked) tells the port not to hold its reads.
    void breakingFramesKeepsExactReadTimes()
    {
        {
            Rig rig;
            rig.makePage();
            QVERIFY(!rig.port->ExactReadTimes());
            rig.el<UartCheckBox>("ChkBrokenFrame")->click();
            QVERIFY(rig.port->ExactReadTimes());
        }
        Rig rig;
        AppConfig::Save(QStringLiteral("BrokenFrame"), true);
        rig.makePage();
        QVERIFY(rig.el<UartCheckBox>("ChkBrokenFrame")->IsOn());
        QVERIFY(rig.port->ExactReadTimes());
        rig.el<UartCheckBox>("ChkBrokenFrame")->click();
        QVERIFY(!rig.port->ExactReadTimes());
    }

    void framesBreakOnlyWhereTheLinePaused()
    {
        Rig rig;
        rig.makePage();
        rig.el<QComboBox>("CmbBaudRate")->setCurrentText(QStringLiteral("9600"));
        rig.el<UartCheckBox>("ChkBrokenFrame")->click();
        auto *frameChars = rig.el<QLineEdit>("TxtFrameTime");
        frameChars->setText(QStringLiteral("60")); // 62 ms: room for a late writer
        QTest::keyClick(frameChars, Qt::Key_Return);
        QCOMPARE(rig.page->ReceivePath().BrokenFrameByte.load(), 60.0);
        PtyPair pty;
        openOnCom3(rig, pty);

        UartPacedWriter line(pty.masterFd(), 960);
        line.Add(QByteArray(800, 'a'), 200);
        line.Add(QByteArray(400, 'b'), 200);
        line.Add(QByteArray(300, 'c'));
        line.Start();
        QThread::msleep(200);
        {
            QMutexLocker late(&rig.page->ReceivePath().Lock());
            QThread::msleep(400);
        }
        line.Wait();
        QCOMPARE(line.Refused(), 0);
        QVERIFY(spinUntil([&] { return allShown(rig, line.Written().size()); }));
        QCOMPARE(viewText(rig.page.get()), QString(800, 'a') + "\r\n" + QString(400, 'b') + "\r\n" + QString(300, 'c'));
    }

    // The GUI thread is held up for seconds while a hexadecimal flood comes in
    // from a writer that paces itself like a 1 Mbaud line and never waits: the
    // tty is read at the line's pace (the pty refuses nothing), the counter and
    // the stream file take every byte, what waits for the view stays within what
    // the view keeps, and once the GUI is back the view shows exactly the newest
    // text.
    void blockedGuiNeverHoldsTheReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rx.txt"));
        Rig rig;
        rig.makePage();
        auto *view = rig.el<EditBox>("ReadEditBox");
        view->SetMaxLines(2000); // what the view keeps is well under the flood
        PtyPair pty;
        openOnCom3(rig, pty);
        rig.page->PickSaveFile = [path](const QString &) { return path; };
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        rig.el<UartCheckBox>("ChkHexShow")->click();

        QRandomGenerator rng(20270105);
        QByteArray data(500 * 1000, Qt::Uninitialized);
        for (char &b : data)
            b = char(rng.bounded(256));
        UartPacedWriter line(pty.masterFd(), 100 * 1000);
        line.Add(data);
        line.Start();
        line.Wait(); // the GUI thread does nothing for five seconds
        QCOMPARE(line.Refused(), 0);
        QCOMPARE(line.Written().size(), data.size());
        const qsizetype kept = qsizetype(view->MaxLines()) * EditBox::KeptCharsPerLine;
        QVERIFY2(rig.page->PeakPendingUnits() <= 2 * kept,
                 qPrintable(QString("%1 units waited for a view that keeps %2").arg(rig.page->PeakPendingUnits()).arg(kept)));

        QVERIFY(spinUntil([&] { return allShown(rig, data.size()); }));
        QCOMPARE(rig.el<QLabel>("ReadCounterTxt")->text(), QString::number(data.size()));
        const QString expected = QString::fromLatin1(data.toHex(' ').toUpper()) + QLatin1Char(' ');
        const QString fault = newestShownFault(rig.page.get(), expected);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        AppLifecycle::Instance()->RaiseSuspending();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()) == expected);
    }

    // While paused, the view keeps for its resume only what its line limit can
    // show, however much comes; on resume it shows exactly the newest text.
    void pausedViewKeepsOnlyWhatItCanShow_data() { textAndHexRows(); }
    void pausedViewKeepsOnlyWhatItCanShow()
    {
        QFETCH(bool, hex);
        Rig rig;
        rig.makePage();
        auto *view = rig.el<EditBox>("ReadEditBox");
        view->SetMaxLines(1000);
        PtyPair pty;
        openOnCom3(rig, pty);
        if (hex)
            rig.el<UartCheckBox>("ChkHexShow")->click();
        QVERIFY(pty.writeMaster("before the pause\r\n"));
        QVERIFY(spinUntil([&] { return allShown(rig, 18); }));
        rig.el<QToolButton>("BtnRunPaused")->click();
        QVERIFY(view->IsPauseAddText());

        QByteArray sent("before the pause\r\n");
        for (int round = 0; round < 4; ++round) {
            QByteArray chunk;
            for (int i = 0; i < 10000; ++i)
                chunk += QStringLiteral("%1 温度=%2\r\n").arg(round * 10000 + i, 6, 10, QLatin1Char('0')).arg(i % 40).toUtf8();
            sent += chunk;
            QVERIFY(pty.writeMaster(chunk));
            QVERIFY(spinUntil([&] { return allShown(rig, sent.size()); }));
        }
        const QString came = hex ? QString::fromLatin1(sent.toHex(' ').toUpper()) + QLatin1Char(' ') : QString::fromUtf8(sent);
        QCOMPARE(viewText(rig.page.get()), came.left(hex ? 18 * 3 : 18));
        // A line of the view holds at most 256 characters on average.
        const qsizetype kept = qsizetype(view->MaxLines()) * EditBox::KeptCharsPerLine;
        const qsizetype held = view->cmd.PeakWaitingTextUnits();
        QVERIFY2(held <= 2 * kept && held < came.size() / 4,
                 qPrintable(QString("%1 units held for a view that keeps %2 of %3").arg(held).arg(kept).arg(came.size())));

        rig.el<QToolButton>("BtnRunPaused")->click();
        QVERIFY(!view->IsPauseAddText());
        QVERIFY(spinUntil([&] { return allShown(rig, sent.size()); }));
        const QString fault = newestShownFault(rig.page.get(), came);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A line streaming at 150 KiB/s in 2 KiB bursts, as an adapter hands them
    // over: once the stream runs at its interval, each step of the page costs
    // the GUI thread one wake-up (its clock), not one more for the step's first
    // read, the view's own clock or the counters'; and a new count reaches the
    // window with the text it counts, one window update per frame.
    void streamWakesTheGuiOncePerStep_data() { textAndHexRows(); }
    void streamWakesTheGuiOncePerStep()
    {
        QFETCH(bool, hex);
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        if (hex)
            rig.el<UartCheckBox>("ChkHexShow")->click();
        auto *view = rig.el<EditBox>("ReadEditBox");
        QVERIFY(spinUntil([&] { return allShown(rig, 0); }));
        constexpr int Burst = 2048;
        constexpr double Rate = 150 * 1024;
        // Each burst goes out at 4 MB/s, then the line rests for the rest of
        // its time at the average rate.
        UartPacedWriter line(pty.masterFd(), 4e6);
        const int rest = int(Burst * (4e6 / Rate)) - Burst;
        QByteArray sent;
        for (int i = 0; sent.size() < 3 * Rate; ++i) {
            QByteArray burst;
            while (burst.size() < Burst)
                burst += QStringLiteral("%1 温度=23.5 abcdefghijklmnopqrstuvwxyz\r\n").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
            burst.truncate(Burst);
            sent += burst;
            line.Add(burst, rest);
        }
        // Times the loop slept and was woken (outside any event's handler: a
        // handler's waits for a lock or a pool are not the loop's).
        struct Wakes : QObject
        {
            QObject *window, *counter;
            bool on = false, inPass = false;
            qint64 atBlock = 0, wakes = 0;
            int updates = 0, counterPaints = 0;
            static qint64 switches()
            {
                rusage u;
                getrusage(RUSAGE_THREAD, &u);
                return qint64(u.ru_nvcsw);
            }
            void passBegins()
            {
                if (std::exchange(inPass, false) && on)
                    wakes += switches() - atBlock;
            }
            void aboutToBlock()
            {
                passBegins();
                atBlock = switches();
                inPass = true;
            }
            bool eventFilter(QObject *o, QEvent *e) override
            {
                passBegins();
                if (on && o == window && e->type() == QEvent::UpdateRequest)
                    ++updates;
                if (on && o == counter && e->type() == QEvent::Paint)
                    ++counterPaints;
                return false;
            }
        } log;
        log.window = rig.page->window();
        log.counter = rig.el<QLabel>("ReadCounterTxt");
        QEventLoop loop;
        // The warm-up of a stream steps every frame; measured are the steps at
        // the stream's interval, from the third on, to the last.
        const quint64 firstStep = rig.page->ReceiveSteps();
        quint64 stepsOn = 0, framesOn = 0;
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            log.aboutToBlock();
            if (!log.on && rig.page->ReceiveSteps() > firstStep && view->DataFrames() > 0
                && rig.page->ReceiveSteps() - firstStep >= 3 + FrameClock::StreamAfterMs / FrameClock::FrameIntervalMs) {
                log.on = true;
                stepsOn = rig.page->ReceiveSteps();
                framesOn = view->DataFrames();
            }
            if (line.IsDone() && allShown(rig, sent.size()))
                loop.quit();
        });
        qApp->installEventFilter(&log);
        line.Start();
        loop.exec();
        qApp->removeEventFilter(&log);
        QCOMPARE(line.Refused(), 0);
        QVERIFY(log.on);
        const qint64 steps = qint64(rig.page->ReceiveSteps() - stepsOn);
        const qint64 frames = qint64(view->DataFrames() - framesOn);
        QVERIFY2(steps >= 6, qPrintable(QStringLiteral("%1 steps").arg(steps)));
        // One for each step, one for a timer of the page's that happens to run,
        // one for the read that ends the stream.
        QVERIFY2(log.wakes <= steps + 2,
                 qPrintable(QStringLiteral("%1 wake-ups for %2 steps").arg(log.wakes).arg(steps)));
        QVERIFY2(log.updates <= frames + 1,
                 qPrintable(QStringLiteral("%1 window updates for %2 frames of the view, %3 counter paints")
                                .arg(log.updates)
                                .arg(frames)
                                .arg(log.counterPaints)));
        QCOMPARE(rig.el<QLabel>("ReadCounterTxt")->text(), QString::number(sent.size()));
        if (!hex)
            QCOMPARE(viewText(rig.page.get()), QString::fromUtf8(sent));
    }

    // A new count of as many digits is not measured again (QLabel's size hint
    // lays its text out three times); the label still holds the whole number,
    // and the counter row looks as a fresh rendering of it does.
    void newCountsOfAsManyDigitsAreNotMeasured_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1000, 700);
        QTest::newRow("narrow") << QSize(700, 900);
    }
    void newCountsOfAsManyDigitsAreNotMeasured()
    {
        QFETCH(QSize, size);
        Rig rig;
        rig.makePage();
        rig.page->resize(size);
        PtyPair pty;
        openOnCom3(rig, pty);
        auto *counter = rig.el<QLabel>("ReadCounterTxt");
        qint64 sent = 0;
        auto receive = [&] {
            QVERIFY(pty.writeMaster(QByteArray(100, 'x')));
            sent += 100;
            QVERIFY(spinUntil([&] { return counter->text() == QString::number(sent) && allShown(rig, sent); }));
        };
        receive();
        const QSize fitted = counter->size();
        const int before = TextMeasures.load();
        for (int i = 0; i < 8; ++i) // 200 .. 900
            receive();
        QCOMPARE(TextMeasures.load() - before, 0);
        QCOMPARE(counter->size(), fitted);
        receive(); // 1000: one digit more
        QVERIFY(TextMeasures.load() > before);
        // The label keeps the widest size its counts asked for.
        const QSize hint = counter->sizeHint();
        QCOMPARE(counter->size(), QSize(std::max(fitted.width(), hint.width()), hint.height()));
        QCOMPARE(counter->text(), QStringLiteral("1000"));
        // The row relays out for the wider count: on screen once it is painted.
        QWidget *row = counter->parentWidget();
        QVERIFY(spinUntil([&] { return onScreen(row) == rendered(row); }));
    }

    // A new count of as many digits is painted without laying its text out
    // again, and the label looks exactly as a plain label with that text does:
    // on the page as it is, wide and narrow, and in a larger font, aligned
    // elsewhere, in a box larger or smaller than the count.
    void countsArePaintedWithoutLayingTheirTextOut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("points"); // 0: the page's font
        QTest::addColumn<int>("align");    // 0: the label's own
        QTest::addColumn<QSize>("grow");   // added to the label's size after each count
        QTest::addColumn<QString>("sheet"); // the page's style sheet
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
        const QString none;
        QTest::newRow("wide") << QSize(1000, 700) << 0.0 << 0 << QSize() << none;
        QTest::newRow("narrow") << QSize(700, 900) << 0.0 << 0 << QSize() << none;
        QTest::newRow("larger font, taller box") << QSize(1000, 700) << 15.5 << left << QSize(0, 5) << none;
        QTest::newRow("right") << QSize(1000, 700) << 10.5 << int(Qt::AlignRight | Qt::AlignVCenter) << QSize(9, 3)
                               << none;
        QTest::newRow("centred at the bottom, cut") << QSize(700, 900) << 0.0
                                                   << int(Qt::AlignHCenter | Qt::AlignBottom) << QSize(-5, 1) << none;
        QTest::newRow("cut at the top") << QSize(700, 900) << 0.0 << left << QSize(0, -4) << none;
        // As in the main window, where the pages sit under the tabs' style sheet.
        QTest::newRow("under a style sheet") << QSize(1000, 700) << 0.0 << 0 << QSize()
                                             << QStringLiteral("QTabWidget#pivot::pane { border: none; }");
        QTest::newRow("coloured by a style sheet")
            << QSize(700, 900) << 0.0 << 0 << QSize() << QStringLiteral("QLabel { color: #c03050; }");
    }
    void countsArePaintedWithoutLayingTheirTextOut()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, points);
        QFETCH(int, align);
        QFETCH(QSize, grow);
        QFETCH(QString, sheet);
        Rig rig;
        rig.makePage();
        rig.page->setStyleSheet(sheet);
        rig.page->resize(size);
        PtyPair pty;
        openOnCom3(rig, pty);
        auto *counter = static_cast<CountLabel *>(rig.el<QLabel>("ReadCounterTxt"));
        if (points > 0) {
            QFont f = counter->font();
            f.setPointSizeF(points);
            counter->setFont(f);
        }
        if (align != 0)
            counter->setAlignment(Qt::Alignment(align));
        qint64 sent = 0;
        auto receive = [&] {
            QVERIFY(pty.writeMaster(QByteArray(100, 'x')));
            sent += 100;
            QVERIFY(spinUntil([&] { return counter->text() == QString::number(sent) && allShown(rig, sent); }));
            counter->repaint();
        };
        receive();
        TextPaintsOf = counter;
        auto watching = qScopeGuard([] { TextPaintsOf = nullptr; });
        const int before = TextPaints.load();
        for (int i = 0; i < 8; ++i) // 200 .. 900
            receive();
        QCOMPARE(TextPaints.load() - before, 0);

        // Beside it, a plain label in the same row, set up alike.
        QLabel plain(counter->parentWidget());
        plain.setAutoFillBackground(true);
        plain.setFont(counter->font());
        plain.setAlignment(counter->alignment());
        plain.show();
        for (quint64 count : {quint64(0), quint64(7), quint64(900), quint64(4096), quint64(1234567), quint64(1000000),
                              quint64(98765432109), quint64(18446744073709551615u)}) {
            counter->SetCount(count);
            if (!grow.isNull())
                counter->setFixedSize(counter->sizeHint() + grow);
            plain.setText(counter->text());
            plain.setFixedSize(counter->size());
            QCOMPARE(rendered(counter), rendered(&plain));
        }
    }

    // A new count repaints its label and relays out nothing, unless it needs
    // more room; the label always shows the whole number.
    void countersRelayOutOnlyToGrow()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        auto *counter = rig.el<QLabel>("ReadCounterTxt");
        // Qt posts LayoutRequest to a parent when a child's size needs change. The filter counts
        // these events and returns false, so that the layout still receives them.
        struct LayoutLog : QObject
        {
            int requests = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                requests += e->type() == QEvent::LayoutRequest ? 1 : 0;
                return false;
            }
        } log;
        const QByteArray chunk(100, 'x');
        qint64 sent = 0;
        auto receive = [&] {
            QVERIFY(pty.writeMaster(chunk));
            sent += chunk.size();
            QTRY_COMPARE(counter->text(), QString::number(sent));
            // A layout request is posted, not sent, and can arrive after the text has changed. The
            // pause lets it reach the filter before the next step.
            QTest::qWait(20);
        };
        // Brings the label to three digits before counting starts, because going from one digit to
        // three rightly needs more room.
        receive();
        // Filters every widget above the label up to the window, since a request can travel
        // upwards through the nested layouts.
        for (QWidget *w = counter->parentWidget(); w; w = w->parentWidget())
            w->installEventFilter(&log);
        for (int i = 0; i < 8; ++i) // 200 .. 900: as many digits
            receive();
        QCOMPARE(log.requests, 0);
        receive(); // 1000
        // The fourth digit does need room. This check also proves that the filter would have seen
        // requests in the loop above.
        QVERIFY(log.requests > 0);
        QVERIFY(counter->width() >= counter->sizeHint().width());
        QCOMPARE(counter->text(), QStringLiteral("1000"));
    }

    // A new count repaints its label and nothing behind it, and the counter row
    // looks as a fresh rendering of it does.
    void countersRepaintOnlyThemselves()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        auto *counter = rig.el<QLabel>("ReadCounterTxt");
        struct ShownCount : QObject
        {
            QLabel *label;
            QString painted;
            explicit ShownCount(QLabel *l) : label(l) { l->installEventFilter(this); }
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    painted = label->text();
                return false;
            }
        } shown(counter);
        qint64 sent = 0;
        // One byte at a time: the view's line and its scroll bar stay as they are.
        auto receive = [&] {
            QVERIFY(pty.writeMaster("x"));
            ++sent;
            QVERIFY(spinUntil([&] { return shown.painted == QString::number(sent) && allShown(rig, sent); }));
        };
        receive();
        std::vector<std::unique_ptr<PaintLog>> behind;
        for (QWidget *w = counter->parentWidget(); w; w = w->parentWidget())
            behind.push_back(std::make_unique<PaintLog>(w));
        for (int i = 0; i < 8; ++i)
            receive();
        for (size_t i = 0; i < behind.size(); ++i)
            QVERIFY2(behind[i]->count == 0, qPrintable(QStringLiteral("%1 paints of the widget %2 levels behind the counter")
                                                          .arg(behind[i]->count)
                                                          .arg(i + 1)));
        QCOMPARE(onScreen(counter->parentWidget()), rendered(counter->parentWidget()));
    }

    void panelRowSendsThroughThePage()
    {
        Rig rig;
        rig.makePage();
        auto *panel = rig.page->findChild<ExCommandControl *>();
        QVERIFY(panel);
        // The rows are loaded in the background. The signal is awaited only when they are not
        // there yet; waiting for one already sent would run into the time limit.
        if (panel->listExCommand().size() != ExCommandControl::MaxComLength) {
            QSignalSpy loaded(panel, &ExCommandControl::RowsLoaded);
            QVERIFY(loaded.wait(5000));
        }
        PtyPair pty;
        openOnCom3(rig, pty);
        rig.el<QComboBox>("CmbLineBreak")->setCurrentIndex(2); // "\n"
        ExCommands *row = panel->listExCommand().at(0);
        row->SetHexSend(false);
        // The row takes its ending from the page's line break box, so "AT" goes out with a single
        // "\n", three bytes, although the property is named for CRLF.
        row->SetIsCRLF(true);
        row->SetText(QStringLiteral("AT"));
        panel->SendOneCmdAsync(0, std::nullopt);
        QCOMPARE(pty.readMaster(3, 3000), QByteArray("AT\n"));
        QTRY_COMPARE(rig.el<QLabel>("SendCounterTxt")->text(), QStringLiteral("3"));
    }

    // The list editor's input rows in an 800x600 and a 1280x800 window, idle
    // and while a list runs: never squeezed below their size hint; the editor
    // scrolls to reach each of them.
    void listEditorRowsKeepTheirHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("running");
        QTest::newRow("800x600 idle") << QSize(800, 600) << false;
        QTest::newRow("800x600 running") << QSize(800, 600) << true;
        QTest::newRow("1280x800 running") << QSize(1280, 800) << true;
    }
    void listEditorRowsKeepTheirHeight()
    {
        QFETCH(QSize, size);
        QFETCH(bool, running);
        Rig rig;
        // The list file has to exist before the page is made, so that the panel finds it and has
        // something to run.
        const QString lists = QDir(AppConfig::LocalFolder()).filePath(QStringLiteral("CustomCmd"));
        QVERIFY(QDir().mkpath(lists));
        QFile list(QDir(lists).filePath(QStringLiteral("L.ini")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Delay,600\r\n");
        list.close();
        rig.makePage();
        rig.page->resize(size);
        // Sizes are final only once the window is on screen; earlier the rows could report heights
        // from before the layout.
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        auto *panel = rig.page->findChild<ExCommandControl *>();
        QVERIFY(panel);
        rig.el<QPushButton>("LbtnExCommand")->click();
        panel->BtnCmdList->click();
        PtyPair pty;
        // Watches from before the list is started, so that its end cannot be missed.
        QSignalSpy ended(panel, &ExCommandControl::RunEnded);
        if (running) {
            openOnCom3(rig, pty);
            panel->BtnCmdListSend->click();
            QTRY_COMPARE(panel->LvwShowCmdState->count(), 1);
        }
        QCoreApplication::processEvents();
        CustomCmd *cmd = panel->customCmd;
        QVERIFY(cmd->isVisible());
        const QList<QWidget *> rows{cmd->TxtName, cmd->BtnAdd, cmd->TxtSendCmd, cmd->BtnSendCmd, cmd->TxtDelay,
                                    cmd->BtnDelay, cmd->CmbBaudRate, cmd->BtnChangeBaudTate, cmd->BtnDel};
        for (QWidget *row : rows) {
            QVERIFY2(row->height() >= row->sizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2 px of %3").arg(row->objectName()).arg(row->height())
                                    .arg(row->sizeHint().height())));
            // Translated into the editor's coordinates, which ensureVisible() expects because the
            // editor is what the area scrolls.
            const QRect inArea(row->mapTo(cmd, QPoint(0, 0)), row->size());
            // ensureVisible takes a point and margins around it. The centre with half the size
            // plus one pixel on each side asks for the whole row: one that is 30 high gets 16
            // above and below.
            panel->CmdListArea->ensureVisible(inArea.center().x(), inArea.center().y(), inArea.width() / 2 + 1,
                                              inArea.height() / 2 + 1);
            QCoreApplication::processEvents();
            // visibleRegion leaves out whatever the scroll area cuts off, so equal sizes mean that
            // the row can be seen whole.
            QCOMPARE(row->visibleRegion().boundingRect().size(), row->size());
        }
        if (running) {
            // The same button stops the list. Waiting for its end keeps the run from going on
            // while the page and the pty are taken down.
            panel->BtnCmdListSend->click();
            QVERIFY(ended.wait(3000));
        }
    }

    void echoMarksBothDirections()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        rig.el<UartCheckBox>("ChkShowSend")->click();
        QCOMPARE(rig.page->Vm()->IsShowSend(), std::optional<bool>(true));
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("ping"));
        rig.el<QPushButton>("SendBtn")->click();
        // Asks for 6 bytes although "ping" has 4, so the call waits its full time and would catch
        // a direction mark that went out on the line. The marks belong to the view alone.
        QCOMPARE(readPumping(pty, 6, 3000), QByteArray("ping"));
        QVERIFY(pty.writeMaster("pong"));
        QTRY_VERIFY_WITH_TIMEOUT(viewText(rig.page.get()).contains(QStringLiteral("pong")), 5000);
        const QString text = viewText(rig.page.get());
        QVERIFY2(text.startsWith(QStringLiteral("» ping")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("« pong")), qPrintable(text));
        // Sending after received text that ended mid-line starts a new line.
        rig.el<QPushButton>("SendBtn")->click();
        QTRY_VERIFY_WITH_TIMEOUT(viewText(rig.page.get()).count(QStringLiteral("» ping")) == 2, 5000);
        // The received "pong" had no line break, so without the extra one the next echo would
        // stand on the same line.
        QVERIFY(!viewText(rig.page.get()).contains(QStringLiteral("pong» ")));
    }

    void openRefusals_data()
    {
        QTest::addColumn<bool>("customEmpty");
        QTest::addColumn<bool>("byCom");
        QTest::addColumn<QString>("message");
        // No device is linked either, so two things are wrong here. The single message expected is
        // about the rate, which fixes the order of the checks.
        QTest::newRow("custom rate empty") << true << true << uart("EnterTheBaudRate");
        QTest::newRow("COM name absent") << false << true << uart("NoDevice");
        QTest::newRow("no device chosen") << false << false << uart("NotSelectSerialDevice");
    }
    void openRefusals()
    {
        QFETCH(bool, customEmpty);
        QFETCH(bool, byCom);
        QFETCH(QString, message);
        Rig rig;
        rig.makePage();
        if (!byCom)
            rig.el<QPushButton>("BtnIsCom")->click();
        QCOMPARE(rig.page->Vm()->IsUseCom(), byCom);
        if (customEmpty) {
            rig.el<QToolButton>("BtnIsCustom")->click();
            rig.el<QLineEdit>("TxbCustom")->clear();
        }
        // Index 40 is COM41, a name that no device has. When COM names are off, this choice plays
        // no part and the missing device is reported instead.
        rig.el<QComboBox>("CmbComName")->setCurrentIndex(40);
        rig.el<QPushButton>("BtnOpen")->click();
        QVERIFY(!rig.port->Linkstate());
        QCOMPARE(toasts(rig.page.get()), QStringList{message});
        QCOMPARE(rig.el<QPushButton>("BtnOpen")->text(), uart("OpenPort"));
    }

    // A pty runs 8N1 only: other data bits or a parity are refused with the
    // message, at the open and while open, and the port is closed.
    void ptyRefusesOtherThan8N1_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("7 data bits at the open") << "CmbDataBits" << "7" << false;
        QTest::newRow("even parity at the open") << "CmbParity" << "Even" << false;
        QTest::newRow("5 data bits while open") << "CmbDataBits" << "5" << true;
        QTest::newRow("mark parity while open") << "CmbParity" << "Mark" << true;
    }
    void ptyRefusesOtherThan8N1()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(bool, whileOpen);
        Rig rig;
        rig.makePage();
        PtyPair pty;
        if (whileOpen)
            openOnCom3(rig, pty);
        else
            QVERIFY(pty.linkInto(rig.env.deviceFolder(), QStringLiteral("ttyUSB0")));
        // With the port closed the value is just kept and is refused at the open below; with the
        // port open it is applied, and refused, at once.
        rig.page->findChild<QComboBox *>(box)->setCurrentText(value);
        if (!whileOpen) {
            rig.el<QComboBox>("CmbComName")->setCurrentIndex(2);
            rig.el<QPushButton>("BtnOpen")->click();
        }
        QTRY_COMPARE(toasts(rig.page.get()), QStringList{uart("ValueDoesNotFall")});
        // A refused setting must not leave the link running with the old one, so the port ends up
        // closed in both cases.
        QTRY_VERIFY(!rig.port->Linkstate());
        QCOMPARE(rig.el<QPushButton>("BtnOpen")->text(), uart("OpenPort"));
    }

    void sendWhileClosedRefused()
    {
        Rig rig;
        rig.makePage();
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("x"));
        rig.el<QPushButton>("SendBtn")->click();
        // Exactly one message, and no attempt to open the port for the user.
        QCOMPARE(toasts(rig.page.get()), QStringList{uart("ComNoOpen")});
    }

    void illegalHexNotSent()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        rig.el<UartCheckBox>("ChkHexSend")->click();
        // Typed characters are filtered; set text the filter cannot see.
        rig.el<QPlainTextEdit>("TxtSend")->blockSignals(true);
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("01 zz"));
        rig.el<QPlainTextEdit>("TxtSend")->blockSignals(false);
        rig.el<QPushButton>("SendBtn")->click();
        // The whole text is refused: the legal "01" in front of "zz" must not go out by itself,
        // which the silent line below confirms.
        QCOMPARE(toasts(rig.page.get()).join('|'), uart("HEXLegalChar"));
        QCOMPARE(pty.readMaster(1, 300), QByteArray());
        // The guard was cleared: a legal send goes out.
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("41"));
        rig.el<QPushButton>("SendBtn")->click();
        QCOMPARE(pty.readMaster(1, 3000), QByteArray("A"));
    }

    // A hex send box restored with text that is not hexadecimal: a key typed
    // at the start is the only thing taken away.
    void hexFilterTakesOnlyTheKeyTypedAtTheStart()
    {
        Rig rig;
        // Stored before the page is made, because that is when the box is filled. Text restored
        // this way was never filtered key by key, so it can be illegal in hexadecimal mode.
        AppConfig::Save(QStringLiteral("HexSend"), true);
        AppConfig::Save(QStringLiteral("SendWindowsText"), QStringLiteral("hello world"));
        rig.makePage();
        QVERIFY(rig.el<UartCheckBox>("ChkHexSend")->IsOn());
        auto *box = rig.el<QPlainTextEdit>("TxtSend");
        QCOMPARE(box->toPlainText(), QStringLiteral("hello world"));
        box->moveCursor(QTextCursor::Start);
        QTest::keyClicks(box, QStringLiteral("A"));
        // Typing A at the start gives "Ahello world" for a moment; the key is taken back, the
        // restored text stays whole and the caret returns to 0.
        QCOMPARE(box->toPlainText(), QStringLiteral("hello world"));
        QCOMPARE(box->textCursor().position(), 0);
    }

    // The far end stops reading. A file send ends with its message; a typed
    // send then says it was not written, shows no echo and counts nothing that
    // did not reach the line. Once the far end reads again, the next send goes
    // out on the same open link.
    void stalledLinkReportsEachUnwrittenSendAndRecovers()
    {
        Rig rig;
        rig.makePage();
        rig.el<QComboBox>("CmbBaudRate")->setCurrentText(QStringLiteral("1500000")); // a short stall time
        QCOMPARE(rig.port->BaudRate(), QStringLiteral("1500000"));
        PtyPair pty;
        openOnCom3(rig, pty);
        rig.el<UartCheckBox>("ChkShowSend")->click();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One megabyte is more than the pty takes in while nobody reads, so the writing is
            // certain to stall.
            f.write(QByteArray(1 << 20, 'f'));
        }
        rig.page->SetSendFile(path);
        auto *send = rig.el<QPushButton>("SendBtn");
        send->click();
        QTRY_COMPARE_WITH_TIMEOUT(toasts(rig.page.get()), QStringList{uart("SendFileFailed")}, 15000);
        rig.el<UartCheckBox>("ChkSendFile")->click(); // back to typed sends

        auto *box = rig.el<QPlainTextEdit>("TxtSend");
        auto *counter = rig.el<QLabel>("SendCounterTxt");
        box->setPlainText(QStringLiteral("lost"));
        send->click();
        // contains() rather than an exact list, because the note of the failed file send may still
        // be on screen.
        QTRY_VERIFY_WITH_TIMEOUT(toasts(rig.page.get()).contains(uart("SendFailed")), 15000);
        QVERIFY(!viewText(rig.page.get()).contains(QStringLiteral("lost")));
        // A far end that does not read is not a lost device, so the link has to stay open for the
        // later send.
        QVERIFY(rig.port->Linkstate());

        QByteArray drained;
        // Reads until the line has been quiet for 300 ms, which removes the rest of the stalled
        // file and lets the link move again.
        for (QByteArray got; !(got = readPumping(pty, 1 << 20, 300)).isEmpty();)
            drained += got;
        QVERIFY(!drained.contains("lost"));
        const quint64 counted = counter->text().toULongLong();
        // At most what really arrived: bytes from a write that failed half way may have reached
        // the far end without being counted, but the reverse would be a false count.
        QVERIFY2(counted <= quint64(drained.size()), qPrintable(counter->text()));

        box->setPlainText(QStringLiteral("back"));
        send->click();
        QCOMPARE(readPumping(pty, 4, 5000), QByteArray("back"));
        // Built on the count read before, so exactly the 4 bytes of "back" are added and nothing
        // is made up for the lost text.
        QTRY_COMPARE(counter->text(), QString::number(counted + 4));
        QTRY_VERIFY(viewText(rig.page.get()).contains(QStringLiteral("» back")));
        QVERIFY(!viewText(rig.page.get()).contains(QStringLiteral("lost")));
    }

    // The page goes while a write waits for the far end: the write still
    // ends, and nothing of it comes back to the page that went.
    void pageGoesWhileAWriteWaits()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        const QByteArray data(1 << 20, 'x');
        // Nobody reads yet, so this write fills the pty and waits, and the one-byte write after it
        // queues behind it.
        rig.page->SendBytesAsync(data);
        rig.page->SendBytesAsync("y");
        QTest::qWait(50);
        // The page is destroyed in the middle of the first write. From here the port has to finish
        // both writes alone.
        rig.page.reset();
        QByteArray got;
        for (QByteArray more; !(more = pty.readMaster(1 << 20, 500)).isEmpty();)
            got += more;
        // 1048576 bytes of the first write and 1 of the second: nothing was cut off by the page
        // going.
        QCOMPARE(got.size(), data.size() + 1);
        // Delivers what the finished writes still had queued. A continuation that reached for the
        // destroyed page would run here.
        QCoreApplication::processEvents();
        QCOMPARE(rig.port->SendByteCounter(), quint64(data.size() + 1));
    }

    // Esc sends the box, unless an open list, flyout or menu has it: then it
    // only closes that. Switched off in the settings, it never sends.
    void escSendsOnlyWhenNoPopupHasIt_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::newRow("no popup") << "";
        QTest::newRow("drop-down list") << "combo";
        QTest::newRow("device flyout") << "flyout";
        QTest::newRow("menu") << "menu";
    }
    void escSendsOnlyWhenNoPopupHasIt()
    {
        QFETCH(QString, popup);
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        rig.page->activateWindow();
        // Keys and popups depend on the active window, so the test waits for it before setting the
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        auto *box = rig.el<QPlainTextEdit>("TxtSend");
        box->setPlainText(QStringLiteral("e"));
        box->setFocus();
        QMenu menu(box);
        menu.addAction(QStringLiteral("item"));
        if (!popup.isEmpty()) {
            if (popup == "combo")
                rig.el<QComboBox>("CmbParity")->showPopup();
            else if (popup == "flyout")
                rig.el<QPushButton>("SerialPortBtn")->click();
            else
                menu.popup(box->mapToGlobal(QPoint(4, 4)));
            // The popup can open a little later than the call, and a key sent before that would go
            // to the page.
            QTRY_VERIFY(QApplication::activePopupWidget());
            QWidget *open = QApplication::activePopupWidget();
            // The key goes to the widget that has the focus inside the popup, as a real key would,
            // or to the popup itself when nothing in it has.
            QTest::keyClick(open->focusWidget() ? open->focusWidget() : open, Qt::Key_Escape);
            QTRY_VERIFY(!open->isVisible());
            QCOMPARE(readPumping(pty, 1, 300), QByteArray());
        }
        // With the popup closed, the next Esc sends again: closing used up one key press and no
        // more.
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(readPumping(pty, 1, 3000), QByteArray("e"));
        AppConfig::Save(QStringLiteral("IsEscSend"), false);
        // The page was not made again, so the setting must be looked up at the key press rather
        // than once at the start.
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(readPumping(pty, 1, 300), QByteArray());
    }

    void timerSendRepeatsUntilUnchecked()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("t"));
        auto *time = rig.el<QLineEdit>("TxtTime");
        // Set before the box is ticked, since the value is checked when the timer starts.
        time->setText(QStringLiteral("0.01"));
        auto *timer = rig.el<UartCheckBox>("ChkTimeSend");
        timer->click();
        // Below the minimum: raised to 0.05 s with a message.
        QCOMPARE(time->text(), QStringLiteral("0.05"));
        QCOMPARE(toasts(rig.page.get()), QStringList{uart("MinScheduledTime")});
        // Three bytes for one tick of the box show that the send repeats.
        QCOMPARE(readPumping(pty, 3, 3000), QByteArray("ttt"));
        timer->click();
        // Takes up to 100 leftover bytes for 200 ms, four periods of 50 ms, so that the check
        // after it sees only sends made after the stop.
        readPumping(pty, 100, 200); // a tick may have been on its way
        QCOMPARE(readPumping(pty, 1, 300), QByteArray());
    }

    void timerSendEchoesNothingOnceTheDeviceIsGone()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        rig.el<UartCheckBox>("ChkShowSend")->click();
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("t"));
        rig.el<QLineEdit>("TxtTime")->setText(QStringLiteral("0.05"));
        auto *timer = rig.el<UartCheckBox>("ChkTimeSend");
        timer->click();
        QCOMPARE(readPumping(pty, 2, 3000), QByteArray("tt"));
        // Closing the master is how a pty plays an unplugged device.
        pty.closeMaster();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.port->Linkstate(), 5000);
        QTest::qWait(100); // a tick may have been on its way
        // Compared with itself 300 ms later. At 50 ms a tick about six more sends are due in that
        // time, and none of them may leave an echo.
        const QString shown = viewText(rig.page.get());
        QTest::qWait(300);
        QCOMPARE(viewText(rig.page.get()), shown);
        // The box stays ticked, so the ticks were not simply switched off: the sends themselves
        // have to notice that the link is gone.
        QVERIFY(timer->IsOn());
    }

    void receiveHookReplacedWhileDataArrives()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        // The hook is used while this is on; the text then goes to the hook instead of the view.
        rig.page->Vm()->SetIsUseRecriveJs(true);
        QByteArray sent;
        // A repeating 0 to 9 pattern, so lost or swapped pieces show up in the comparison at the
        // end.
        for (int i = 0; i < 4000; ++i)
            sent.append(char('0' + i % 10));
        // Writes in 100 slices of 40 bytes from its own thread, so that data keeps arriving while
        // the GUI thread replaces the hook.
        std::thread writer([&] {
            for (qsizetype i = 0; i < sent.size(); i += 40) {
                pty.writeMaster(sent.mid(i, 40));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        // The hook is replaced on the GUI thread while the read thread runs; with
        // -fsanitize=thread a read of the hook off the GUI thread is reported.
        QString got;
        QElapsedTimer t;
        t.start();
        while (got.size() < sent.size() && t.elapsed() < 10000) {
            rig.page->RunReceiveScript = [&got](const QString &text) { got += text; };
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        // Joined before the checks, because a failed check leaves the function while the thread
        // still uses sent and pty.
        writer.join();
        QCOMPARE(got, QString::fromLatin1(sent));
        // Everything went to the hook, and nothing may have been shown as well.
        QCOMPARE(viewText(rig.page.get()), QString());
        // Without a hook the text goes to the view.
        rig.page->RunReceiveScript = nullptr;
        QVERIFY(pty.writeMaster("rest"));
        QTRY_COMPARE(viewText(rig.page.get()), QStringLiteral("rest"));
    }

    void deviceGoneClosesSilently()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        pty.closeMaster();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.port->Linkstate(), 5000);
        QCOMPARE(rig.el<QPushButton>("BtnOpen")->text(), uart("OpenPort"));
        // Gives a late message time to appear. An unplugged device is expected to close the port
        // without a word.
        QTest::qWait(100);
        QCOMPARE(toasts(rig.page.get()).join('|'), QString());
    }

    void choosingAnotherPortMovesTheLink()
    {
        Rig rig;
        rig.makePage();
        PtyPair first;
        openOnCom3(rig, first);
        PtyPair second;
        QVERIFY(second.linkInto(rig.env.deviceFolder(), QStringLiteral("ttyUSB1")));
        rig.port->RefreshSerialPort(); // the second device gets its COM name
        // Index 3 is COM4, the second pty. The open button is not pressed again: choosing another
        // port while the link is open moves it.
        rig.el<QComboBox>("CmbComName")->setCurrentIndex(3);
        QVERIFY2(rig.port->Linkstate(), qPrintable(toasts(rig.page.get()).join('|')));
        QVERIFY(second.writeMaster("from second"));
        QTRY_VERIFY_WITH_TIMEOUT(viewText(rig.page.get()).contains(QStringLiteral("from second")), 5000);
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("to second"));
        rig.el<QPushButton>("SendBtn")->click();
        QCOMPARE(second.readMaster(9, 3000), QByteArray("to second"));
        // The first device must get nothing of the text that was sent after the move.
        QCOMPARE(first.readMaster(1, 200), QByteArray());
    }

    // The open device list follows plugging by itself, keeping the row the user
    // is on and the rows in sight where they are.
    void openDeviceListFollowsPlugging()
    {
        Rig rig;
        rig.makePage();
        std::vector<std::unique_ptr<PtyPair>> ptys;
        const auto plug = [&](int n) {
            ptys.push_back(std::make_unique<PtyPair>());
            return ptys.back()->linkInto(rig.env.deviceFolder(), QStringLiteral("ttyUSB%1").arg(n));
        };
        for (int n = 2; n <= 20; ++n)
            QVERIFY(plug(n));
        rig.el<QPushButton>("BtnIsCom")->click();
        auto *choose = rig.el<QPushButton>("SerialPortBtn");
        QVERIFY(choose->isVisible());
        QTest::mouseClick(choose, Qt::LeftButton);
        auto *list = rig.el<QListWidget>("ComListView");
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->count(), 19);
        QCOMPARE(list->currentRow(), -1);
        const auto rowOf = [list](const QString &node) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().startsWith(node + QLatin1Char(' ')) || list->item(i)->text() == node)
                    return i;
            return -1;
        };
        // On a row chosen by keyboard (a click would close the list), scrolled
        // part way down.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        list->scrollToItem(list->item(4), QAbstractItemView::PositionAtTop);
        QCOMPARE(list->verticalScrollBar()->value(), 4);
        QVERIFY(list->verticalScrollBar()->maximum() > 5);
        const QString chosen = list->currentItem()->text();
        const QString topRow = list->itemAt(0, 0)->text();
        QCOMPARE(rig.port->SerialPortName(), chosen);

        // A device before all of them, then one gone from the part in sight.
        QVERIFY(plug(1));
        QTRY_VERIFY(rowOf(QStringLiteral("ttyUSB1")) == 0);
        QCOMPARE(list->count(), 20);
        QVERIFY(list->isVisible());
        QCOMPARE(list->currentItem() ? list->currentItem()->text() : QString(), chosen);
        QCOMPARE(list->itemAt(0, 0)->text(), topRow);
        const int goneRow = list->currentRow() - 1;
        const QString gone = list->item(goneRow)->text().section(QLatin1Char(' '), 0, 0);
        QVERIFY(QFile::remove(rig.env.deviceFolder() + QLatin1Char('/') + gone));
        QTRY_VERIFY(rowOf(gone) < 0);
        QCOMPARE(list->count(), 19);
        QCOMPARE(list->currentItem() ? list->currentItem()->text() : QString(), chosen);
        QCOMPARE(list->itemAt(0, 0)->text(), topRow);
        QCOMPARE(rig.port->SerialPortName(), chosen);
    }

    void fileSendInChunks()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.bin"));
        QByteArray data;
        // 600 bytes need more than one chunk: with the 256 bytes that
        // secondPressStopsFileSendAfterItsChunk() expects, they go as 256, 256 and 88.
        for (int i = 0; i < 600; ++i)
            data.append(char('a' + i % 26));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        rig.page->PickSendFile = [path] { return path; };
        rig.el<UartCheckBox>("ChkSendFile")->click();
        QVERIFY(rig.el<QPlainTextEdit>("TxtSendFile")->toPlainText().endsWith(QStringLiteral("File Size 600 Bytes")));
        // Repeating by timer is for typed text, so its box is disabled as long as a file is
        // chosen.
        QVERIFY(!rig.el<UartCheckBox>("ChkTimeSend")->isEnabled());
        rig.el<QPushButton>("SendBtn")->click();
        // Pumping is needed here, because the next chunk is sent from the event loop once the one
        // before has been written.
        const QByteArray got = readPumping(pty, 600, 5000);
        QCOMPARE(got.size(), data.size());
        QCOMPARE(got, data);
        QTRY_COMPARE(rig.el<QLabel>("SendCounterTxt")->text(), QStringLiteral("600"));
        // The bar goes back to 0 at the end instead of staying full.
        QCOMPARE(rig.el<QProgressBar>("PbFileState")->value(), 0);
        // Unchecking forgets the file and gives the other options back.
        rig.el<UartCheckBox>("ChkSendFile")->click();
        QVERIFY(rig.el<UartCheckBox>("ChkTimeSend")->isEnabled());
        QCOMPARE(rig.el<QPlainTextEdit>("TxtSendFile")->toPlainText(), QString());
    }

    // The send-file picker opens in the pictures folder (the home folder when
    // there is none), from the box and from "Change file" alike.
    void sendFilePickerStartsInPictures_data()
    {
        QTest::addColumn<bool>("picturesExist");
        QTest::newRow("pictures folder") << true;
        QTest::newRow("no pictures folder") << false;
    }
    void sendFilePickerStartsInPictures()
    {
        QFETCH(bool, picturesExist);
        TempHome home;
        if (picturesExist)
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
        const QString expected = QDir(picturesExist ? home.filePath(QStringLiteral("Pictures")) : home.path()).absolutePath();
        Rig rig;
        rig.makePage();
        const auto folderShown = [](QAbstractButton *button) {
            QString folder;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto *picker = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                    folder = picker->directory().absolutePath();
                    picker->reject();
                }
            });
            poll.start(20);
            button->click();
            return folder;
        };
        QCOMPARE(folderShown(rig.el<UartCheckBox>("ChkSendFile")), expected);
        QVERIFY(!rig.el<UartCheckBox>("ChkSendFile")->IsOn());
        QCOMPARE(folderShown(rig.el<QPushButton>("BtnChangeFile")), expected);
    }

    void secondPressStopsFileSendAfterItsChunk()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(100000, 'z'));
        }
        rig.page->SetSendFile(path);
        auto *send = rig.el<QPushButton>("SendBtn");
        send->click();
        // No event runs between the two clicks, so the second surely finds the send still on its
        // first chunk and asks it to stop.
        send->click(); // before the first chunk's write has come back
        // Asks for the whole file and waits 1.5 s, yet gets the one chunk that was already under
        // way. A chunk is finished, never cut.
        QCOMPARE(readPumping(pty, 100000, 1500).size(), 256);
        QCOMPARE(rig.el<QProgressBar>("PbFileState")->value(), 0);
        // The next press starts over from the beginning.
        send->click();
        // All 100000 bytes arrive, so the stopped send left no position behind to go on from.
        QCOMPARE(readPumping(pty, 100000, 10000).size(), 100000);
    }

    void fileSendEndsWithAMessageWhenTheDeviceGoes()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Large enough that the file is still far from its end when the bar first moves and
            // the device is taken away.
            f.write(QByteArray(1000000, 'z'));
        }
        rig.page->SetSendFile(path);
        rig.el<QPushButton>("SendBtn")->click();
        auto *progress = rig.el<QProgressBar>("PbFileState");
        QElapsedTimer t;
        t.start();
        // Reads just enough to keep the send going. Without this the pty would fill up and the
        // send could stall before the device goes.
        while (progress->value() == 0 && t.elapsed() < 5000)
            readPumping(pty, 4096, 50);
        QVERIFY(progress->value() > 0);
        pty.closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT(progress->value(), 0, 5000);
        // One message for the file as a whole, not one for each chunk that could no longer be
        // written.
        QTRY_COMPARE(toasts(rig.page.get()), QStringList{uart("SendFileFailed")});
    }

    void streamingToFile()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rx.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Old content shows whether the file is emptied: right after the box is ticked it has
            // to read as empty.
            f.write("old");
        }
        // Opened afresh on each call, so it sees what is really in the file; the marker tells a
        // missing file from an empty one.
        auto fileText = [path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
        };
        rig.page->PickSaveFile = [path](const QString &) { return path; };
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        QCOMPARE(fileText(), QString());
        QVERIFY(pty.writeMaster("first part"));
        // Received text is gathered and written from time to time, not at once, so the wait is
        // longer than for the view.
        QTRY_VERIFY_WITH_TIMEOUT(fileText() == QStringLiteral("first part"), 7000);
        QTRY_VERIFY(rig.el<QLabel>("TxtSaveFilePath")->text().endsWith(QStringLiteral("   10 Bytes")));

        // Text still pending when the program ends reaches the file.
        QVERIFY(pty.writeMaster(" and the rest"));
        QTRY_VERIFY_WITH_TIMEOUT(viewText(rig.page.get()).endsWith(QStringLiteral("the rest")), 5000);
        // The view already shows the text but the file does not, which proves that something is
        // pending for suspending to write.
        QCOMPARE(fileText(), QStringLiteral("first part"));
        AppLifecycle::Instance()->RaiseSuspending();
        QCOMPARE(fileText(), QStringLiteral("first part and the rest"));
    }

    // The save line counts the bytes the file holds and will hold, received and
    // echoed alike, and follows an echo without waiting for more data.
    void streamLineCountsBytes()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rx.txt"));
        rig.page->PickSaveFile = [path](const QString &) { return path; };
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        auto *line = rig.el<QLabel>("TxtSaveFilePath");
        auto shown = [&path](qint64 bytes) {
            return QDir::toNativeSeparators(path) + QStringLiteral("   %1 Bytes").arg(bytes);
        };
        QVERIFY(pty.writeMaster("ü€\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(line->text(), shown(7), 5000);

        if (!rig.el<UartCheckBox>("ChkShowSend")->IsOn())
            rig.el<UartCheckBox>("ChkShowSend")->click();
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("é"));
        rig.el<QPushButton>("SendBtn")->click();
        QCOMPARE(pty.readMaster(2, 3000), QByteArray("é"));
        QTRY_VERIFY_WITH_TIMEOUT(viewText(rig.page.get()).contains(QStringLiteral("» é")), 5000);
        const QByteArray all = viewText(rig.page.get()).toUtf8();
        QTRY_COMPARE_WITH_TIMEOUT(line->text(), shown(all.size()), 5000);

        rig.el<UartCheckBox>("ChkReadToFile")->click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), all);
    }

    // The stream file's disk fills while the program ends and frees up before
    // streaming is stopped: the file holds every received byte once.
    void streamFileOnAFullDiskKeepsEveryByteOnce()
    {
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        const QString path = disk.path() + QStringLiteral("/rx.txt");
        rig.page->PickSaveFile = [path](const QString &) { return path; };
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        QByteArray sent;
        for (int i = 0; i < 3000; ++i)
            sent += QStringLiteral("%1 reading\n").arg(i, 4, 10, QLatin1Char('0')).toUtf8();
        QVERIFY(pty.writeMaster(sent));
        QTRY_COMPARE_WITH_TIMEOUT(rig.el<QLabel>("TxtSaveFilePath")->text(),
                                  QDir::toNativeSeparators(path) + QStringLiteral("   %1 Bytes").arg(sent.size()), 5000);
        if (QFileInfo(path).size() > 0)
            QSKIP("the five-second save came before the disk was filled");

        // From here on the event loop does not run, so no save tick comes between.
        const QString ballast = disk.path() + QStringLiteral("/ballast");
        {
            QFile f(ballast);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(40 * 1024, 'b')), qint64(40 * 1024));
        }
        AppLifecycle::Instance()->RaiseSuspending();
        QCOMPARE(toasts(rig.page.get()), QStringList{uart("WriteFileError")});
        const qint64 first = QFileInfo(path).size();
        QVERIFY2(first > 0 && first < sent.size(), qPrintable(QString::number(first)));
        QVERIFY(QFile::remove(ballast));
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        QVERIFY2(written == sent, qPrintable(QStringLiteral("%1 bytes for %2 sent").arg(written.size()).arg(sent.size())));
        QCOMPARE(toasts(rig.page.get()).size(), 1);
    }

    // A hexadecimal flood streamed to a file: what waits in memory for the file
    // stays under the early-write length however much came in before the tick,
    // and the file ends with every byte in order.
    void streamFileKeepsLittleOfAFloodInMemory()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rx.txt"));
        rig.page->PickSaveFile = [path](const QString &) { return path; };
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        rig.el<UartCheckBox>("ChkHexShow")->click();
        QRandomGenerator rng(20270105);
        QByteArray sent;
        qint64 mostWaiting = 0;
        // Three characters a byte, so three times the early-write length; the
        // text is ASCII, so the file's bytes count its characters.
        while (sent.size() < UartSaveFile::EarlyWriteLength) {
            QByteArray chunk(512 * 1024, Qt::Uninitialized);
            for (char &b : chunk)
                b = char(rng.bounded(256));
            sent += chunk;
            QVERIFY(pty.writeMaster(chunk));
            QVERIFY(spinUntil([&] { return allShown(rig, sent.size()); }));
            // A write asked for before the view took the text runs with the
            // events already posted.
            QCoreApplication::processEvents();
            mostWaiting = std::max(mostWaiting, 3 * sent.size() - QFileInfo(path).size());
        }
        QVERIFY2(mostWaiting < UartSaveFile::EarlyWriteLength,
                 qPrintable(QStringLiteral("%1 bytes waited for the file").arg(mostWaiting)));
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == sent.toHex(' ').toUpper() + ' ');
    }

    // Saving the received text over a file on a full disk says so and keeps
    // the old file; it used to empty the file and say nothing.
    void saveToFileOnAFullDiskKeepsTheOldFile()
    {
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        QVERIFY(pty.writeMaster("received text"));
        QTRY_VERIFY_WITH_TIMEOUT(viewText(rig.page.get()).contains(QStringLiteral("received text")), 5000);
        const QString path = disk.path() + QStringLiteral("/saved.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old text");
        }
        auto fileText = [path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        };
        QVERIFY(disk.Fill());
        rig.page->PickSaveFile = [path](const QString &) { return path; };
        rig.el<QPushButton>("LbtnSaveToFile")->click();
        QTRY_COMPARE_WITH_TIMEOUT(toasts(rig.page.get()), QStringList{uart("WriteFileError")}, 5000);
        QCOMPARE(fileText(), QByteArray("old text"));

        QVERIFY(disk.Free());
        rig.el<QPushButton>("LbtnSaveToFile")->click();
        QTRY_COMPARE_WITH_TIMEOUT(fileText(), viewText(rig.page.get()).toUtf8(), 5000);
        QCOMPARE(toasts(rig.page.get()).size(), 1);
    }

    // The stream file is offered as a dated .txt name in the documents
    // folder, or in the home folder when there is none.
    void streamFileOfferedAsADatedName_data()
    {
        QTest::addColumn<bool>("documents");
        QTest::newRow("documents folder") << true;
        QTest::newRow("no documents folder") << false;
    }
    void streamFileOfferedAsADatedName()
    {
        QFETCH(bool, documents);
        TempHome home;
        if (documents)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        Rig rig;
        rig.makePage();
        QString offered;
        rig.page->PickSaveFile = [&offered](const QString &start) {
            offered = start;
            return QString();
        };
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        QVERIFY(!rig.el<UartCheckBox>("ChkReadToFile")->IsOn());
        const QFileInfo info(offered);
        QCOMPARE(info.absolutePath(), documents ? home.filePath(QStringLiteral("Documents")) : home.path());
        static const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}\\.txt$"));
        QVERIFY2(dated.match(info.fileName()).hasMatch(), qPrintable(offered));
    }

    void settingsComeBack()
    {
        Rig rig;
        rig.makePage();
        rig.el<UartCheckBox>("ChkHexSend")->click();
        rig.el<UartCheckBox>("ChkHexShow")->click();
        rig.el<UartCheckBox>("ChkBrokenFrame")->click();
        rig.el<ColorPickerPen>("SendStringColor")->SetColorIndex(4);
        rig.el<UartCheckBox>("ChkShowSend")->click();
        // Set after hexadecimal sending was switched on, so the text is not converted and has to
        // come back exactly, final space included.
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("41 42 "));
        rig.el<QLineEdit>("TxtTime")->setText(QStringLiteral("2.5"));
        rig.el<UartCheckBox>("ChkAddCheck")->click();
        rig.el<UartCheckBox>("ChkReceiveScript")->click();
        rig.el<QLineEdit>("TxtFrameTime")->setText(QStringLiteral("33"));
        rig.el<QComboBox>("CmbLineBreak")->setCurrentIndex(2);
        rig.el<QPushButton>("BtnIsCom")->click();
        // Read after the script boxes were ticked and kept for the end, because which script is
        // selected is not fixed here.
        const QString checkScript = rig.el<QComboBox>("CmbJs")->currentText();
        const QString receiveScript = rig.el<QComboBox>("CmbReceiveJs")->currentText();
        // The settings have to be in the store by the time the program suspends. The page is
        // destroyed after that, and a new one is filled from the store.
        AppLifecycle::Instance()->RaiseSuspending();
        rig.page.reset();

        AppLifecycle::Instance()->Reset();
        rig.makePage();
        QVERIFY(rig.el<UartCheckBox>("ChkHexSend")->IsOn());
        QVERIFY(rig.el<UartCheckBox>("ChkHexShow")->IsOn());
        QVERIFY(rig.page->IsHexDisplay());
        QVERIFY(rig.el<UartCheckBox>("ChkBrokenFrame")->IsOn());
        QCOMPARE(rig.el<ColorPickerPen>("SendStringColor")->ColorIndex(), 4);
        QCOMPARE(rig.page->Vm()->IsShowSend(), std::optional<bool>(true));
        QCOMPARE(rig.el<QPlainTextEdit>("TxtSend")->toPlainText(), QStringLiteral("41 42 "));
        QCOMPARE(rig.el<QLineEdit>("TxtTime")->text(), QStringLiteral("2.5"));
        QVERIFY(rig.el<UartCheckBox>("ChkAddCheck")->IsOn());
        QVERIFY(rig.page->Vm()->IsUseRecriveJs());
        QCOMPARE(rig.el<QLineEdit>("TxtFrameTime")->text(), QStringLiteral("33"));
        // The restored text has to reach the value used by the receiving side, not just the box on
        // the page.
        QCOMPARE(rig.page->ReceivePath().BrokenFrameByte.load(), 33.0);
        QCOMPARE(rig.el<QComboBox>("CmbLineBreak")->currentIndex(), 2);
        QCOMPARE(rig.page->Vm()->LineBreakString(), QStringLiteral("\n"));
        QVERIFY(!rig.page->Vm()->IsUseCom());
        // A script list without a selection stores nothing.
        auto stored = [](const QString &name) { return name.isEmpty() ? std::nullopt : std::optional<QString>(name); };
        QCOMPARE(AppConfig::ReadString(QStringLiteral("UartCmbJsFileName")), stored(checkScript));
        QCOMPARE(AppConfig::ReadString(QStringLiteral("UartCmbjsReceiveFileName")), stored(receiveScript));
    }

    // A megabyte without a line break, pasted and then restored at the next
    // start through the store, comes back whole and is wrapped at any
    // character (a linear layout; word wrap costs minutes on such a line).
    // Ordinary text wraps at words again.
    void longSendTextWithoutBreaksStaysUsable()
    {
        Rig rig;
        rig.makePage();
        QString big;
        big.reserve(1 << 20);
        for (int i = 0; i < (1 << 20); ++i)
            big.append(QChar('a' + i % 26));
        auto *box = rig.el<QPlainTextEdit>("TxtSend");
        box->setPlainText(QStringLiteral("start "));
        box->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(big);
        box->paste();
        // The pasted text and the 6 characters of "start ", so nothing was cut off. The space in
        // front does not matter: the long run behind it is what asks for the other wrapping.
        QCOMPARE(box->toPlainText().size(), big.size() + 6);
        QCOMPARE(box->wordWrapMode(), QTextOption::WrapAnywhere);
        // Grabbing forces the layout and the painting, which is where a slow wrap mode would show.
        QVERIFY(!box->grab().isNull());
        // Takes the words away again, so that the stored text is exactly the line without a break.
        box->setPlainText(big);
        AppLifecycle::Instance()->RaiseSuspending();
        rig.page.reset();

        AppLifecycle::Instance()->Reset();
        rig.makePage();
        box = rig.el<QPlainTextEdit>("TxtSend");
        QCOMPARE(box->toPlainText(), big);
        QCOMPARE(box->wordWrapMode(), QTextOption::WrapAnywhere);
        QVERIFY(!rig.page->grab().isNull());
        bool turned = false;
        // A timer of 0 fires on the next turn of the event loop, so it shows that the page is not
        // stuck in a layout.
        QTimer::singleShot(0, rig.page.get(), [&turned] { turned = true; });
        QTRY_VERIFY(turned);

        box->setPlainText(QStringLiteral("short words again"));
        QTRY_COMPARE(box->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    void receivedDataCannotBeTypedOver()
    {
        Rig rig;
        rig.makePage();
        PtyPair pty;
        openOnCom3(rig, pty);
        QVERIFY(pty.writeMaster("data"));
        QTRY_COMPARE(viewText(rig.page.get()), QStringLiteral("data"));
        auto *view = rig.page->findChild<EditBox *>(QStringLiteral("ReadEditBox"));
        // Read-only, yet the view still takes the focus and offers Copy and Select all with
        // translated captions.
        QVERIFY(view && view->IsReadOnly());
        QCOMPARE(view->RightItem().Copy(), GetResString(QString(), QStringLiteral("Copy")));
        QCOMPARE(view->RightItem().SelectAll(), GetResString(QString(), QStringLiteral("SelectAll")));
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("xy"));
        QTest::keyClick(view, Qt::Key_Backspace);
        // An edit could be queued and show up later, so the text is compared after a pause.
        QTest::qWait(100);
        QCOMPARE(viewText(rig.page.get()), QStringLiteral("data"));
    }

    void firstStartDefaults()
    {
        Rig rig;
        rig.makePage();
        QVERIFY(!rig.el<UartCheckBox>("ChkHexSend")->IsOn());
        QVERIFY(!rig.el<UartCheckBox>("ChkHexShow")->IsOn());
        QCOMPARE(rig.page->Vm()->IsShowSend(), std::optional<bool>(false));
        QCOMPARE(rig.el<QLineEdit>("TxtTime")->text(), QStringLiteral("1.0"));
        QCOMPARE(rig.el<QLineEdit>("TxtFrameTime")->text(), QStringLiteral("20"));
        QCOMPARE(rig.page->Vm()->LineBreakString(), QStringLiteral("\r\n"));
        QVERIFY(rig.page->Vm()->IsUseCom());
        QVERIFY(rig.el<QComboBox>("CmbComName")->isVisibleTo(rig.page.get()));
        QVERIFY(!rig.el<QPushButton>("SerialPortBtn")->isVisibleTo(rig.page.get()));
        // Frame length 4 or less is refused and reset.
        auto *frame = rig.el<QLineEdit>("TxtFrameTime");
        frame->setText(QStringLiteral("3"));
        // setText does not count as finishing the input, so the signal that Enter would give is
        // sent by hand.
        emit frame->returnPressed();
        QCOMPARE(frame->text(), QStringLiteral("20"));
        QCOMPARE(toasts(rig.page.get()), QStringList{uart("MinFrameByte")});
        // A nullable box never reaches the partial state by clicks.
        auto *hex = rig.el<UartCheckBox>("ChkHexShow");
        // A plain three-state box goes through all its states in three clicks, so the partial one
        // would turn up here.
        for (int i = 0; i < 3; ++i) {
            hex->click();
            QVERIFY(hex->checkState() != Qt::PartiallyChecked);
        }
    }

    void bindingsWriteBack()
    {
        Rig rig;
        rig.makePage();
        // The custom rate reaches the link on focus-out only, changed or not.
        auto *custom = rig.el<QLineEdit>("TxbCustom");
        custom->setText(QStringLiteral("250000"));
        // Setting the text alone changes nothing on the port; the old rate stays until the box
        // loses the focus.
        QCOMPARE(rig.port->CustomBaudRate(), QStringLiteral("9600"));
        // Sent directly, so the test does not depend on the window being active.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(custom, &out);
        QCOMPARE(rig.port->CustomBaudRate(), QStringLiteral("250000"));
        // Link changes show in the widgets.
        rig.port->SetParity(QStringLiteral("Odd"));
        QCOMPARE(rig.el<QComboBox>("CmbParity")->currentText(), QStringLiteral("Odd"));
        rig.el<QComboBox>("CmbDataBits")->setCurrentText(QStringLiteral("7"));
        QCOMPARE(rig.port->DataBits(), QStringLiteral("7"));
        rig.el<UartCheckBox>("ChkDTR")->click();
        QCOMPARE(rig.port->DTR(), std::optional<bool>(true));
        // The narrow hex-send toggle checks the box, and the box's handler runs.
        rig.el<QPlainTextEdit>("TxtSend")->setPlainText(QStringLiteral("AB"));
        rig.el<QToolButton>("BtnHexSend")->click();
        QVERIFY(rig.el<UartCheckBox>("ChkHexSend")->IsOn());
        // Switching to hexadecimal converts the text in the box: A is 41 and B is 42, each
        // followed by a space. Switching back below gives "AB" again.
        QCOMPARE(rig.el<QPlainTextEdit>("TxtSend")->toPlainText(), QStringLiteral("41 42 "));
        rig.el<UartCheckBox>("ChkHexSend")->click();
        QVERIFY(!rig.el<QToolButton>("BtnHexSend")->isChecked());
        QCOMPARE(rig.el<QPlainTextEdit>("TxtSend")->toPlainText(), QStringLiteral("AB"));
        // Counters follow the view model.
        rig.page->Vm()->SetReadBytesNb(42);
        QCOMPARE(rig.el<QLabel>("ReadCounterTxt")->text(), QStringLiteral("42"));
    }

    static void languages()
    {
        // Shared by two tests. The names are spelled exactly as LoadResLanguage returns them,
        // since both tests compare the result with the name.
        QTest::addColumn<QString>("language");
        for (const char *l : {"en-US", "zh-Hans", "Zh-Hant", "ja"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }

    // Pixels that stand out from the image's most common colour.
    static int inkPixels(const QImage &image)
    {
        // Finds the background as the most frequent colour, so the count works on light and dark
        // buttons alike.
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb back = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most)
                most = it.value(), back = it.key();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAbs(qGray(image.pixel(x, y)) - qGray(back)) > 80 && qAlpha(image.pixel(x, y)) > 128)
                    ++ink;
        return ink;
    }

    // At 700 px the open pane lies over the view: the right end of each of
    // its controls takes the click, in every language.
    void narrowPaneControlsCanBeReached_data() { languages(); }
    void narrowPaneControlsCanBeReached()
    {
        QFETCH(QString, language);
        // Returns the language that was really loaded; a fallback to another one would make the
        // row test the wrong texts.
        QCOMPARE(LoadResLanguage(language), language);
        Rig rig;
        rig.makePage();
        rig.page->resize(700, 600);
        QTRY_VERIFY(rig.el<QWidget>("SimpleBtnPanel")->isVisible());
        rig.el<QPushButton>("NarrowPanelBtn")->click();
        auto *pane = rig.el<QScrollArea>("SplitViewPane");
        QVERIFY(pane->isVisible());
        const QStringList names{"CmbComName", "BtnIsCom", "CmbBaudRate", "BtnIsCustom", "TxbCustom",
                                "CmbDataBits", "CmbParity", "CmbStopBits", "ChkRTS", "BtnOpen",
                                "TxtFrameTime", "CmbLineBreak", "BtnChangeFile", "CmbJs", "BtnEditJs",
                                "CmbReceiveJs", "BtnEditReceiveJs", "LbtnSaveToFile"};
        for (const QString &name : names) {
            auto *w = pane->findChild<QWidget *>(name);
            QVERIFY2(w && w->isVisible(), qPrintable(name));
            // The pane is scrolled so that the control is in sight; only then does the point below
            // lie inside the page.
            pane->ensureWidgetVisible(w);
            // Three pixels from the right edge at half the height, where a control that is too
            // wide would be cut off or covered first.
            const QPoint end = w->mapTo(rig.page.get(), QPoint(w->width() - 3, w->height() / 2));
            // childAt gives the topmost widget at the point, the one a click would reach. It may
            // be a part of the control, such as the edit field of a box.
            QWidget *hit = rig.page->childAt(end);
            QVERIFY2(hit && (hit == w || w->isAncestorOf(hit)),
                     qPrintable(name + " is covered by " + (hit ? hit->objectName() + "/" + hit->metaObject()->className() : "nothing")));
        }
    }

    // What appears as options change gets room kept for it: the controls a
    // user may click next stay where they are, in both layouts and every language.
    void optionsChangingMoveNothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("narrow");
        for (const char *l : {"en-US", "zh-Hans", "Zh-Hant", "ja"}) {
            QTest::addRow("%s wide", l) << QString::fromLatin1(l) << false;
            QTest::addRow("%s narrow", l) << QString::fromLatin1(l) << true;
        }
    }
    void optionsChangingMoveNothing()
    {
        QFETCH(QString, language);
        QFETCH(bool, narrow);
        QCOMPARE(LoadResLanguage(language), language);
        Rig rig;
        rig.makePage();
        if (narrow) {
            rig.page->resize(700, 900);
            QTRY_VERIFY(rig.el<QWidget>("SimpleBtnPanel")->isVisible());
            rig.el<QPushButton>("NarrowPanelBtn")->click();
        }
        QVERIFY(rig.el<QScrollArea>("SplitViewPane")->isVisible());
        const QStringList names{"PortBorder", "BtnIsCom", "CmbBaudRate", "BtnOpen", "ChkAddCheck",
                                "CmbJs", "BtnEditJs", "ChkReceiveScript", "CmbReceiveJs",
                                "BtnEditReceiveJs", "ChkReadToFile", "LbtnSaveToFile"};
        const auto places = [&] {
            // Laid out first: nested layouts post their requests one after another.
            for (int i = 0; i < 4; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QMap<QString, QRect> at;
            for (const QString &name : names) {
                auto *w = rig.page->findChild<QWidget *>(name);
                at[name] = QRect(w->mapTo(rig.page.get(), QPoint(0, 0)), w->size());
            }
            return at;
        };
        const auto unmoved = [&](const QMap<QString, QRect> &before, const char *step) {
            const QMap<QString, QRect> now = places();
            for (const QString &name : names)
                if (now[name] != before[name])
                    return QStringLiteral("%1: %2 moved from %3,%4 %5x%6 to %7,%8 %9x%10")
                        .arg(QLatin1String(step), name)
                        .arg(before[name].x()).arg(before[name].y()).arg(before[name].width()).arg(before[name].height())
                        .arg(now[name].x()).arg(now[name].y()).arg(now[name].width()).arg(now[name].height());
            return QString();
        };
        const QMap<QString, QRect> start = places();
        QString moved;

        // From the COM names to the device button and back.
        rig.el<QPushButton>("BtnIsCom")->click();
        QVERIFY(rig.el<QPushButton>("SerialPortBtn")->isVisible());
        moved = unmoved(start, "device button");
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        rig.el<QPushButton>("BtnIsCom")->click();
        QVERIFY(rig.el<QComboBox>("CmbComName")->isVisible());

        // The scripts' markers.
        rig.el<UartCheckBox>("ChkReceiveScript")->click();
        QVERIFY(rig.el<QWidget>("ReceiveJsTipMarker")->isVisible());
        moved = unmoved(start, "receive script");
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        rig.el<UartCheckBox>("ChkAddCheck")->click();
        QVERIFY(rig.el<QWidget>("CheckTipMarker")->isVisible());
        moved = unmoved(start, "check script");
        QVERIFY2(moved.isEmpty(), qPrintable(moved));

        // The stream line: shown, wrapped over several lines, gone.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("received data of the bench supply/second rig/today"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/2027-01-05_00-36-12 temperature and current.txt");
        rig.page->PickSaveFile = [path](const QString &) { return path; };
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        QVERIFY(rig.el<UartCheckBox>("ChkReadToFile")->IsOn());
        auto *line = rig.el<QLabel>("TxtSaveFilePath");
        QVERIFY(line->isVisible());
        places();
        QVERIFY(line->height() >= 2 * line->fontMetrics().lineSpacing());
        moved = unmoved(start, "streaming");
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        rig.el<UartCheckBox>("ChkReadToFile")->click();
        QVERIFY(!rig.el<UartCheckBox>("ChkReadToFile")->IsOn());
        moved = unmoved(start, "streaming ended");
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
    }

    // A press in the pane keeps it open; a press anywhere else closes it, and
    // Esc closes it without sending.
    void narrowPaneClosesOnAClickOutside()
    {
        Rig rig;
        rig.makePage();
        rig.page->resize(700, 600);
        QTRY_VERIFY(rig.el<QWidget>("SimpleBtnPanel")->isVisible());
        auto *toggle = rig.el<QPushButton>("NarrowPanelBtn");
        auto *pane = rig.el<QScrollArea>("SplitViewPane");
        toggle->click();
        QVERIFY(pane->isVisible());
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(pane->isVisible());
        auto *view = rig.el<EditBox>("ReadEditBox");
        // The pane lies over part of the view, so the press is made near the right end, which is
        // still free.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() - 10, 10));
        QVERIFY(!pane->isVisible());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(pane->isVisible());
        // A real mouse press rather than click(), because the press is also one outside the pane.
        // If it closed the pane and the button then toggled it, the pane would be open again.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!pane->isVisible());
        toggle->click();
        // The key goes to a box inside the pane. The link is not open, so an Esc that sent would
        // not reach any device.
        QTest::keyClick(rig.el<QComboBox>("CmbParity"), Qt::Key_Escape);
        QVERIFY(!pane->isVisible());
    }

    // At 700 px every bar button is as wide as its caption needs and draws
    // ink; the icons come from the program's own drawings, not font glyphs.
    void narrowBarShowsWholeCaptionsAndIcons_data() { languages(); }
    void narrowBarShowsWholeCaptionsAndIcons()
    {
        QFETCH(QString, language);
        QCOMPARE(LoadResLanguage(language), language);
        Rig rig;
        rig.makePage();
        rig.page->resize(700, 600);
        auto *bar = rig.el<QWidget>("SimpleBtnPanel");
        QTRY_VERIFY(bar->isVisible());
        // Two rounds: the first with the pane closed, the second after the click at the end of the
        // loop has opened it. The second click closes it again.
        for (int open = 0; open < 2; ++open) {
            for (auto *b : bar->findChildren<QAbstractButton *>()) {
                if (!b->isVisible())
                    continue;
                const QString name = b->objectName();
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(name + QString(" %1 < %2").arg(b->width()).arg(b->sizeHint().width())));
                // The right end of the button must lie inside the page; a bar that is too wide
                // would push its last buttons out.
                QVERIFY2(b->mapTo(rig.page.get(), QPoint(b->width(), 0)).x() <= rig.page->width(), qPrintable(name));
                // A caption or icon that is missing leaves an even surface with next to no ink.
                QVERIFY2(inkPixels(b->grab().toImage()) > 20, qPrintable(name));
            }
            rig.el<QPushButton>("NarrowPanelBtn")->click(); // the open pane takes no width from the bar
        }
        // An icon that failed to load is empty or transparent, so more than 20 opaque pixels are
        // asked for.
        auto drawn = [](const QPixmap &p) {
            const QImage image = p.toImage();
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 128;
            return opaque > 20;
        };
        auto *power = rig.el<QLabel>("NarrowOpenBtnPath");
        QVERIFY(power->text().isEmpty());
        QVERIFY(drawn(power->pixmap()));
        auto *menu = rig.el<QPushButton>("NarrowPanelBtn");
        QVERIFY(menu->text().isEmpty());
        QVERIFY(drawn(menu->icon().pixmap(20)));
        auto *pause = rig.el<QToolButton>("BtnRunPaused");
        QVERIFY(pause->text().isEmpty());
        // Kept as an image, to prove further down that pausing changes the drawing and not just
        // the state.
        const QImage running = pause->icon().pixmap(20).toImage();
        QVERIFY(drawn(QPixmap::fromImage(running)));
        pause->click();
        QVERIFY(rig.el<UartCheckBox>("ChkSuspendShow")->IsOn());
        QVERIFY(drawn(pause->icon().pixmap(20)));
        QVERIFY(pause->icon().pixmap(20).toImage() != running);
    }

    void narrowArrangement()
    {
        Rig rig;
        rig.makePage();
        auto *bar = rig.el<QWidget>("SimpleBtnPanel");
        QVERIFY(!bar->isVisible());
        rig.page->resize(500, 700);
        QTRY_VERIFY(bar->isVisible());
        // The arrangement is also published as a property, which must agree with what is visible.
        QCOMPARE(rig.page->property("PageSizeStatesGroup").toString(), QStringLiteral("NarrowState"));
        auto *pane = rig.el<QWidget>("SplitViewPane");
        // Becoming narrow closes the pane, since it would otherwise lie over the view until the
        // user opens it.
        QVERIFY(!pane->isVisible());
        rig.el<QPushButton>("NarrowPanelBtn")->click();
        QVERIFY(pane->isVisible());
        rig.page->resize(1000, 700);
        QTRY_VERIFY(!bar->isVisible());
        // Wide again, the bar is gone and with it the button that opens the pane, so the pane has
        // to be there by itself.
        QVERIFY(pane->isVisible());
    }
};

QTEST_MAIN(TstUartPage)
#include "tst_uartpage.moc"
