/*
 * Tests the application as a whole, partly inside this process and partly as a child process that
 * is ended from outside. main builds one App, which initTestCase launches; the following tests
 * share its window, pages and settings, so those that raise the error dialog wait for it to go
 * before they finish. Exceptions are thrown from slots, timers and a pool thread and must end up
 * in that dialog, from which feedback mails are sent. For the shutdown tests the executable starts
 * itself with --run-app, which makes main hand over to runApp, and the parent then inspects the
 * settings file the child left.
 */
#include "App.h"
#include "AppFrame.h"
#include "AppWindow.h"
#include "MainPage.h"

#include "View/ChartPage.h"

#include "Velkin/UserControls/PopupDialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/AppException.h"
#include "Velkin/foundation/ExceptionGuard.h"
#include "Velkin/ports/SerialPort.h"
#include "FileReplaceWatch.h"
#include "PtyPair.h"
#include "ToastTexts.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QUrlQuery>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <fcntl.h>
#include <unistd.h>

// Qt's event delivery runs no destructors while an exception passes through it,
// so each exception this test throws on purpose leaves Qt's copy of the mouse
// event (and an accessibility reference) behind. Sanitizer builds know that.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QSinglePointEvent::QSinglePointEvent\n"
           "leak:QAccessibleObject::QAccessibleObject\n";
}

// Full stacks, so the suppressions above match only Qt's event copies.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

// Not static and not inlined, so its name shows in the captured stack.
__attribute__((noinline)) void throwFromDeepInside(const QString &message)
{
    throw AppException(message);
}

// Takes the place of the desktop's mail program. QDesktopServices calls the handler by slot name,
// so open has to stay a slot of a Q_OBJECT class.
class MailCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

// findChildren searches the whole tree below w, so labels in nested layouts and frames are found
// as well.
QStringList labelTexts(QWidget *w)
{
    QStringList texts;
    for (auto *label : w->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

// The text must match exactly, symbol included. The result is null when no button fits, so callers
// verify it before they click.
QPushButton *buttonWithText(QWidget *w, const QString &text)
{
    for (auto *b : w->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

class TestApp : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other tests; if a check fails here, QtTest runs none of them. The cast
    // holds because main creates an App as the application object.
    void initTestCase()
    {
        auto *app = static_cast<App *>(QCoreApplication::instance());
        app->OnLaunched({});
        QVERIFY(app->Page());
        QVERIFY(app->Page()->isInit);
        QVERIFY(App::serialPort);
        QVERIFY(App::encodeType);
    }

    // Right after the start the title names the port and line settings, as it
    // does after a change.
    void titleShowsTheLinkFromTheStart()
    {
        auto *app = static_cast<App *>(QCoreApplication::instance());
        const SerialPort &link = *App::serialPort;
        // at() needs the selected index to lie inside the list, so the list must have an entry to
        // show even though main points the device folder at an empty directory.
        const QString port = link.ListCOM().at(link.COMSPortSelectedIndex())->Name();
        QCOMPARE(app->Window()->windowTitle(),
                 QStringList({port, link.BaudRate(), link.Parity(), link.DataBits(), link.StopBits()}).join(','));
    }

    void exceptionInAButtonShowsTheErrorDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // One row for each way an exception can be typed. An int carries no text, so the dialog
        // has to show a fixed one for it.
        QTest::newRow("our own") << "app" << "NoDevice";
        QTest::newRow("standard") << "std" << "vector too long";
        QTest::newRow("anything else") << "int" << "Unknown exception";
    }
    void exceptionInAButtonShowsTheErrorDialog()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        auto *app = static_cast<App *>(QCoreApplication::instance());
        int clicks = 0;
        auto *button = new QPushButton(QStringLiteral("Fail"));
        // The handler refers to clicks, kind and message, which live only as long as this
        // function. It counts before it throws, so a click is recorded even though the handler
        // never returns normally.
        connect(button, &QPushButton::clicked, this, [&] {
            ++clicks;
            if (kind == QLatin1String("app"))
                throwFromDeepInside(message);
            if (kind == QLatin1String("std"))
                throw std::length_error(message.toStdString());
            throw 42;
        });
        // The button sits in the app's own frame, so the click travels through the application's
        // normal event delivery, and the exception has to be caught there.
        app->Page()->UartFrame->Navigate(button);
        QVERIFY(QTest::qWaitForWindowExposed(app->Window()));

        // The second round shows that the first exception left the event loop working and that the
        // dialog opens again after it was closed.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(button, Qt::LeftButton);
            // ErrorDialog is null while no dialog is open. QTRY_VERIFY keeps the event loop
            // running, so the dialog may appear, and later vanish, in a later turn of the loop.
            QTRY_VERIFY(app->ErrorDialog() && app->ErrorDialog()->isVisible());
            PopupDialog *box = app->ErrorDialog();
            const QStringList texts = labelTexts(box);
            QVERIFY2(texts.contains(QStringLiteral("💥 Error")), qPrintable(texts.join('|')));
            QVERIFY2(texts.contains(message), qPrintable(texts.join('|')));
            QVERIFY(buttonWithText(box, QStringLiteral("✉ Feedback")));
            QPushButton *close = buttonWithText(box, QStringLiteral("Close"));
            QVERIFY(close);
            QTest::mouseClick(close, Qt::LeftButton);
            QTRY_VERIFY(!app->ErrorDialog());
        }
        // The program kept answering: both clicks reached the handler.
        QCOMPARE(clicks, 2);
        app->Page()->UartFrame->Clear();
    }

    void oneErrorDialogAtATime()
    {
        auto *app = static_cast<App *>(QCoreApplication::instance());
        int fired = 0;
        QTimer timer;
        // At least five exceptions arrive 5 ms apart while the first dialog is still open. They
        // must not pile up further dialogs under the window.
        connect(&timer, &QTimer::timeout, this, [&] {
            ++fired;
            throw std::runtime_error("again");
        });
        timer.start(5);
        QTRY_VERIFY(fired >= 5);
        // The timer stops before the dialog is hidden; otherwise the next shot would bring up a
        // new one and the final wait could fail.
        timer.stop();
        QVERIFY(app->ErrorDialog());
        QCOMPARE(app->Window()->findChildren<PopupDialog *>().size(), 1);
        app->ErrorDialog()->Hide();
        QTRY_VERIFY(!app->ErrorDialog());
    }

    void exceptionOnAPoolThreadReachesTheDialog()
    {
        auto *app = static_cast<App *>(QCoreApplication::instance());
        QThreadPool::globalInstance()->start([] {
            // The exception has to be caught on the pool thread itself, since one that leaves it
            // would end the program. The dialog is a widget of the main thread, so the text must
            // cross over, and the test waits for it.
            ExceptionGuard::Run([] { throw std::runtime_error("pool failure"); });
        });
        QTRY_VERIFY(app->ErrorDialog());
        QVERIFY(labelTexts(app->ErrorDialog()).contains(QStringLiteral("pool failure")));
        app->ErrorDialog()->Hide();
        QTRY_VERIFY(!app->ErrorDialog());
    }

    void feedbackMailsMessageAndStack()
    {
        auto *app = static_cast<App *>(QCoreApplication::instance());
        MailCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        // The zero timer throws from inside the event loop, where the application handles it. A
        // throw straight from this function would go up into QtTest instead. The message contains
        // "&" and "#", which would cut a badly encoded link.
        QTimer::singleShot(0, this, [] { throwFromDeepInside(QStringLiteral("bad & worse #1")); });
        QTRY_VERIFY(app->ErrorDialog());
        QPushButton *feedback = buttonWithText(app->ErrorDialog(), QStringLiteral("✉ Feedback"));
        QVERIFY(feedback);
        QTest::mouseClick(feedback, Qt::LeftButton);
        // The catcher is a local object, so the handler is removed before it goes out of scope.
        // mouseClick delivers the click before it returns, so the link has already been caught.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.urls.size(), 1);
        // The body is read back decoded. The message must come out whole, with CR LF line ends and
        // the first stack frame directly after the StackTrace heading.
        const QString body = QUrlQuery(catcher.urls[0]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
        QVERIFY2(body.contains(QStringLiteral("\r\nMessage:\r\nbad & worse #1\r\n\r\nStackTrace:\r\nat ")), qPrintable(body));
        // The stack is the one of the throw, one frame per line.
        const QStringList lines = body.split(QStringLiteral("\r\n"));
        bool throwSite = false;
        for (const QString &line : lines)
            throwSite = throwSite || (line.startsWith(QStringLiteral("at ")) && line.contains(QStringLiteral("throwFromDeepInside")));
        QVERIFY2(throwSite, qPrintable(body));
        QTRY_VERIFY(!app->ErrorDialog());
    }

    void feedbackWithoutAMailProgramShowsTheAddress()
    {
        // No handler is installed and the test platform opens no mail program.
        auto *app = static_cast<App *>(QCoreApplication::instance());
        // A known address makes the expected notice exact.
        AppConfig::Save(QStringLiteral("FeedbackMailAddress"), QStringLiteral("bugs@example.org"));
        QTimer::singleShot(0, this, [] { throw std::runtime_error("no mailer"); });
        QTRY_VERIFY(app->ErrorDialog());
        QPushButton *feedback = buttonWithText(app->ErrorDialog(), QStringLiteral("✉ Feedback"));
        QVERIFY(feedback);
        QTest::mouseClick(feedback, Qt::LeftButton);
        QTRY_VERIFY(!app->ErrorDialog());
        // Read only after the dialog has gone, since the notice is looked up in the main window
        // and not in the dialog.
        const QStringList shown = ToastTexts(app->Window());
        QVERIFY2(shown.contains(QStringLiteral("No mail program could be opened. Please write to bugs@example.org.")),
                 qPrintable(shown.join('|')));
        // The settings are shared by the tests of this process; the invalid QVariant takes the
        // place of the address so that later tests do not meet it.
        AppConfig::Save(QStringLiteral("FeedbackMailAddress"), QVariant());
    }

    // The program ends in every ordinary way with the link settings saved, the
    // first-start size handled and the window size kept for the next start.
    void endingSavesTheSettings_data()
    {
        // how names a signal to send or the way the child closes itself, laterStart decides
        // whether a window size is stored beforehand, and streaming opens the link to a pseudo
        // terminal.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("laterStart");
        QTest::addColumn<bool>("streaming");
        QTest::newRow("SIGTERM, first start") << "TERM" << false << false;
        QTest::newRow("SIGINT, first start") << "INT" << false << false;
        QTest::newRow("SIGHUP, later start") << "HUP" << true << false;
        QTest::newRow("window closed, first start") << "quit" << false << false;
        QTest::newRow("window closed, later start") << "quit" << true << false;
        // The link is open, data arrives and writes wait on a device that is not
        // read: the read thread calls into the pages, so it must end before they go.
        QTest::newRow("SIGTERM while streaming") << "TERM" << true << true;
        QTest::newRow("window closed while streaming") << "quit" << true << true;
        // The further chart window does not keep the program (and the port) alive.
        QTest::newRow("window closed, chart window open") << "quit-chart" << true << true;
    }
    void endingSavesTheSettings()
    {
        QFETCH(QString, how);
        QFETCH(bool, laterStart);
        QFETCH(bool, streaming);
        // The child opens the slave end as its serial device while the test keeps the master end.
        // The master is never read, so what the child writes backs up.
        PtyPair pty;
        QVERIFY(pty.isValid());
        QTemporaryDir data, devices, config;
        QVERIFY(data.isValid() && devices.isValid() && config.isValid());
        // The offscreen platform takes its screen from this file. A fixed 1920x1080 screen at 96
        // dpi and ratio 1 makes the window sizes compared below independent of the machine.
        const QString screens = config.filePath(QStringLiteral("screens.json"));
        {
            QFile f(screens);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"({"screens":[{"name":"big","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        }
        // The test process points its own settings at the child's folder to prepare them, and goes
        // back to the remembered folder at the end.
        const QString ownFolder = AppConfig::LocalFolder();
        AppConfig::SetFolder(data.path());
        AppConfig::Save(QStringLiteral("SerialConfigBaudRate"), QStringLiteral("115200"));
        if (laterStart) {
            AppConfig::Save(QStringLiteral("FirstStartSetSize"), true);
            AppConfig::Save(QStringLiteral("AppWindowSize"), QStringLiteral("1200x800"));
        }

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MORVANE_DATA_DIR"), data.path());
        env.insert(QStringLiteral("MORVANE_DEVICE_DIR"), devices.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
        child.setProcessEnvironment(env);
        // The child's error output goes straight to the test's own, so its messages stay visible
        // and the captured output holds only what it prints to stdout.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The three signal names all map to wait: that child does nothing by itself and runs until
        // it is signalled.
        QStringList arguments{QStringLiteral("--run-app"),
                              how == QLatin1String("quit")         ? QStringLiteral("close")
                              : how == QLatin1String("quit-chart") ? QStringLiteral("close-chart")
                                                                   : QStringLiteral("wait")};
        if (streaming)
            arguments << pty.slavePath();
        child.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(child.waitForStarted(10000));
        QByteArray out;
        // waitForReadyRead returns false on a timeout and also when the child ends, so the loop
        // cannot hang on a child that failed to start up; the check below then fails.
        while (!out.contains("ready") && child.waitForReadyRead(15000))
            out += child.readAllStandardOutput();
        QVERIFY2(out.contains("ready"), out.constData());
        // Every owner saves on the way out, into one write of the file.
        FileReplaceWatch writes(data.path(), QStringLiteral("settings.json"));
        QVERIFY(writes.isValid());
        // Keeps the device busy until the program has ended; never waits on a
        // full buffer.
        ::fcntl(pty.masterFd(), F_SETFL, ::fcntl(pty.masterFd(), F_GETFL) | O_NONBLOCK);
        // Without streaming the loop condition is false at once and the call returns immediately.
        // Otherwise 2000 bytes (10 bytes, 200 times) are offered per round until the time is up or
        // the child has ended. A full buffer makes write fail or write less, which is fine here,
        // so the result is ignored.
        auto stream = [&](int ms) {
            static const QByteArray lines = QByteArray("a=1\r\nb=2\r\n").repeated(200);
            QElapsedTimer timer;
            timer.start();
            while (streaming && timer.elapsed() < ms && child.state() != QProcess::NotRunning) {
                [[maybe_unused]] const ssize_t n = ::write(pty.masterFd(), lines.constData(), size_t(lines.size()));
                // Doubles as a pause of up to 2 ms and as the call that updates child.state(),
                // which the loop condition depends on.
                child.waitForFinished(2);
            }
        };
        // Gives the traffic 300 ms to get going, so that a signal hits a link that is busy reading
        // and writing.
        stream(300);
        // startsWith covers both quit and quit-chart, whose children close their own window and
        // get no signal.
        if (!how.startsWith(QLatin1String("quit"))) {
            const int signo = how == QLatin1String("TERM") ? SIGTERM : how == QLatin1String("INT") ? SIGINT : SIGHUP;
            QCOMPARE(::kill(pid_t(child.processId()), signo), 0);
        }
        stream(15000);
        // waitForFinished returns false for a process that has already ended, so the state is
        // tested first. The streaming rows normally arrive here with the child gone.
        QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(15000));
        // A process killed by the signal would count as a crash exit, so the child must turn the
        // signal into an orderly end. The exit code also rules out the failure codes of runApp.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(writes.count(), 1);

        // The child has changed the settings file in the meantime, so the folder is set again
        // before its values are read.
        AppConfig::SetFolder(data.path());
        QCOMPARE(AppConfig::ReadString(QStringLiteral("SerialConfigBaudRate")), std::optional<QString>(QStringLiteral("115200")));
        // The test never stored a parity, so this value can only have been saved by the child. The
        // baud rate above was stored and must have survived the run.
        QCOMPARE(AppConfig::ReadString(QStringLiteral("SerialConfigParity")), std::optional<QString>(QStringLiteral("None")));
        QCOMPARE(AppConfig::ReadBool(QStringLiteral("FirstStartSetSize")), std::optional<bool>(true));
        // A stored 1200x800 comes back unchanged after a later start; a first start leaves
        // 930x670.
        QCOMPARE(AppConfig::ReadString(QStringLiteral("AppWindowSize")),
                 std::optional<QString>(laterStart ? QStringLiteral("1200x800") : QStringLiteral("930x670")));
        AppConfig::SetFolder(ownFolder);
    }

    void aidedChartFlagFollowsTheFurtherWindow()
    {
        auto *app = static_cast<App *>(QCoreApplication::instance());
        auto *chart = app->Page()->ChartFrame->findChild<ChartPage *>();
        QVERIFY(chart);
        QVERIFY(!App::isOpenAidedChart);
        chart->Graph_NewViewClick();
        QVERIFY(chart->AidedWindow());
        QVERIFY(App::isOpenAidedChart);
        chart->AidedWindow()->close();
        // close() may leave the deletion to a later turn of the event loop, so the pointer is
        // waited for, and the flag is checked only after it is null.
        QTRY_VERIFY(!chart->AidedWindow());
        QVERIFY(!App::isOpenAidedChart);
    }

    void launchSize_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("size");
        // An invalid QSize means that nothing is stored; the window then gets three quarters of
        // the space: 1920 * 3/4 = 1440 and 1040 * 3/4 = 780.
        QTest::newRow("nothing stored") << QSize() << QSize(1920, 1040) << QSize(1440, 780);
        QTest::newRow("stored") << QSize(930, 670) << QSize(1920, 1040) << QSize(930, 670);
        // Each side is limited to the available space: 1800 becomes 1280 and 1000 becomes 760.
        QTest::newRow("stored on a larger screen") << QSize(1800, 1000) << QSize(1280, 760) << QSize(1280, 760);
    }
    void launchSize()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, available);
        QFETCH(QSize, size);
        QCOMPARE(AppWindow::LaunchSize(stored, available), size);
    }
};

// "--run-app close|close-chart|wait [device]": this executable as the program
// itself, for the tests that end it from outside; "close" closes the window as a
// user would, "close-chart" first opens the further chart window.
// With a device the link is open and writes to it all the time; the program
// fails (exit code 3) when the terminal page goes while the link still reads.
static int runApp(int argc, char **argv)
{
    App app(argc, argv);
    app.OnLaunched({});
    // Comparing five characters matches both close and close-chart, so the window is closed in
    // either mode; the full comparison below picks out the one that opens the chart first.
    const bool close = argc > 2 && std::strncmp(argv[2], "close", 5) == 0;
    if (argc > 2 && std::strcmp(argv[2], "close-chart") == 0) {
        auto *chart = app.Page()->ChartFrame->findChild<ChartPage *>();
        if (!chart)
            return 5;
        chart->Graph_NewViewClick();
        if (!chart->AidedWindow() || !chart->AidedWindow()->isVisible())
            return 5;
    }
    // Declared outside the block so that it lives through exec(), and after app so that it is
    // destroyed before it.
    QTimer writes;
    if (argc > 3) {
        // Opening can fail by returning false or by throwing; both end with code 4. Code 5 stands
        // for a page or window that could not be found or shown.
        try {
            if (!App::serialPort->OpenSerialDeviceAsync(QString::fromLocal8Bit(argv[3])))
                return 4;
        } catch (const std::exception &) {
            return 4;
        }
        QObject *terminal = app.Page()->UartFrame->findChild<QObject *>(QStringLiteral("UartPage"));
        if (!terminal)
            return 5;
        // destroyed is emitted while the page is being torn down. If the link is still up then,
        // its read thread could call into a page that no longer exists. _Exit stops at once
        // without running destructors, so nothing later can change the exit code.
        QObject::connect(terminal, &QObject::destroyed, [] {
            if (App::serialPort && App::serialPort->Linkstate()) {
                std::fputs("the terminal page went while the link was reading\n", stderr);
                std::_Exit(3);
            }
        });
        // 1024 bytes every 5 ms, far more than a device that is never read can take, so writes are
        // still waiting when the program is told to end.
        QObject::connect(&writes, &QTimer::timeout, [] { App::serialPort->SendBytes(QByteArray(1024, 'w')); });
        writes.start(5);
    }
    // Runs in the first turn of the event loop, so ready means that the loop is working and a
    // signal or close will be handled. stdout is fully buffered on a pipe, hence the flush.
    QTimer::singleShot(0, &app, [&app, close] {
        std::puts("ready");
        std::fflush(stdout);
        // The 50 ms leave the parent time to see ready and set up its file watch before the
        // closing writes happen.
        if (close)
            QTimer::singleShot(50, &app, [&app] { app.Window()->close(); });
    });
    return app.exec();
}

int main(int argc, char **argv)
{
    // Decided before the folders below are replaced, so the child keeps the data and device
    // folders its parent handed it.
    if (argc > 1 && std::strcmp(argv[1], "--run-app") == 0)
        return runApp(argc, argv);
    // Declared before app, so the directories are removed only after App has been destroyed and
    // has finished with its files. The variables are set before App is built, so it starts with
    // the temporary folders.
    QTemporaryDir data, devices;
    qputenv("MORVANE_DATA_DIR", data.path().toLocal8Bit());
    qputenv("MORVANE_DEVICE_DIR", devices.path().toLocal8Bit());
    App app(argc, argv);
    TestApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app.moc"
